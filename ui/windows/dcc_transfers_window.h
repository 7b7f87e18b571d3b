// The "DCC transfers" window: one row per transfer with its file, nick,
// direction, size, what is done, the rate, the time left, a progress bar, its
// state and a Cancel button.
#pragma once

#include <QWidget>
#include <functional>
#include <map>

#include "core/view.h"

class QTableWidget;

namespace zelko {

inline constexpr const char* kTransfersWindowTitle = "DCC transfers";

class TDccTransfersWindow final : public QWidget, public DccTransfersView {
  Q_OBJECT

 public:
  // `cancel` is asked to end the transfer of a row whose Cancel is pressed.
  explicit TDccTransfersWindow(std::function<void(int id)> cancel, QWidget* parent = nullptr);

  void ShowTransfer(const DccTransferRow& row) override;

  QTableWidget* Table() const { return table_; }
  // The table row of a transfer; -1 when it has none.
  int RowOf(int id) const;

 private:
  int AddRow(int id);

  std::function<void(int)> cancel_;
  QTableWidget* table_;
  std::map<int, int> rows_;  // transfer id -> table row
};

}  // namespace zelko
