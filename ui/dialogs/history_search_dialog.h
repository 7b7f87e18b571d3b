// The search window of the history ("HISTORYSEARCH"): a query field (words,
// "phrases", nick:, in: and network: filters), and the results newest
// first, each with its time, network, window and the line as its window
// drew it, the words found marked. Enter or a double click on a result
// opens its window at that line with the lines around it; where no window
// can show it, the lines around it are shown here.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "core/records/history_line.h"
#include "core/records/history_query.h"

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelko {

struct ClientContext;

// The line's formatting as rich text, the bytes of `words` marked (ASCII
// case ignored).
QString FormattedLineHtml(std::string_view raw, const std::vector<std::string>& words);

class THistorySearchDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxResults = 100;

  // `open` shows a result in its window; false when no window can.
  THistorySearchDialog(QWidget* owner, ClientContext& context,
                       std::function<bool(const HistoryLine&)> open);

  QLineEdit* Query() const { return query_; }
  QTreeWidget* Results() const { return results_; }
  QLabel* Status() const { return status_; }
  QTextBrowser* Around() const { return around_; }
  const std::vector<HistoryLine>& Found() const { return found_; }
  // Searches for the query field's text.
  void Search();

 private:
  void Open(QTreeWidgetItem* item);

  ClientContext& context_;
  std::function<bool(const HistoryLine&)> open_;
  QLineEdit* query_;
  QTreeWidget* results_;
  QLabel* status_;
  QTextBrowser* around_;
  HistoryQuery last_;
  std::vector<HistoryLine> found_;
};

}  // namespace zelko
