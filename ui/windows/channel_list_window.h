// The "Channel list (NETWORK)" window: a filter field (text in a channel's
// name or topic), a minimum member count, a List button, the count and a
// progress mark while the listing comes, and the table of channel, members
// and topic (formatting drawn), sortable by each column. Enter or a double
// click on a row joins its channel.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/view.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace zelko {

class ChannelListModel;

QString ChannelListTitle(std::string_view network);

class TChannelListWindow final : public QWidget, public ChannelListView {
  Q_OBJECT

 public:
  // `join` is given a row's channel; `request` the minimum member count
  // when List is pressed.
  TChannelListWindow(std::function<void(const std::string&)> join, std::function<void(int)> request,
                     QWidget* parent = nullptr);

  void StartListing(std::string_view network) override;
  void AddChannel(std::string_view name, int members, std::string_view topic) override;
  void EndListing() override;

  QTableView* Table() const { return table_; }
  ChannelListModel& Model() const { return *model_; }
  QLineEdit* Filter() const { return filter_; }
  QSpinBox* MinMembers() const { return minMembers_; }
  QPushButton* ListButton() const { return list_; }
  QLabel* Count() const { return count_; }
  QProgressBar* Progress() const { return progress_; }
  bool Listing() const { return listing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What arrived since the last batch becomes rows (at most `most`), the
  // selection kept.
  void Flush(int most);
  void QueueBatch();
  void ApplyFilter();
  void ShowCount();
  void JoinRow(int row);

  std::function<void(const std::string&)> join_;
  ChannelListModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QSpinBox* minMembers_ = nullptr;
  QPushButton* list_ = nullptr;
  QLabel* count_ = nullptr;
  QProgressBar* progress_ = nullptr;
  // A batch is queued behind the running tick: it is shown before the next
  // tick of a burst takes more lines (a timer would wait for the burst's end).
  bool batchQueued_ = false;
  bool ended_ = false;  // the server's listing is whole; rows may still wait
  bool listing_ = false;
};

}  // namespace zelko
