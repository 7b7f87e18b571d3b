// The rows of the channel list window: every channel of the listing as it
// arrived, and the rows shown (those the filter passes, in the chosen
// order). Entries are taken at once and shown in batches (Flush): a batch
// is sorted by itself and merged into the shown rows, so that filling a
// sorted table of 100,000 channels costs a merge per batch, never a sort
// of everything.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

class ChannelListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { NameColumn, MembersColumn, TopicColumn, ColumnCount };
  // The topic's bytes as received, formatting codes and all (a QByteArray).
  static constexpr int kRawTopicRole = Qt::UserRole + 1;
  // A listing of a server that never ends it cannot grow without bound.
  static constexpr int kMaxChannels = 500'000;

  explicit ChannelListModel(QObject* parent = nullptr);

  // The listing.
  void Clear();
  void Add(std::string_view name, int members, std::string_view topic);
  // Entries added since the last flush become rows, at most `most` of them;
  // true when any came.
  bool Flush(int most = kMaxChannels);
  // Entries wait to be flushed.
  bool Waiting() const { return flushed_ < ListedCount(); }
  int ListedCount() const { return static_cast<int>(channels_.size()); }
  bool Cut() const { return cut_; }

  // Rows whose name or topic holds `text` (ignoring case) and that have at
  // least `minMembers` members.
  void SetFilter(const QString& text, int minMembers);
  const std::string& NameAt(int row) const;
  // The shown row of a channel; -1 when it is not shown.
  int RowOf(std::string_view name) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

  // Comparisons made while sorting and merging: the work a batch costs.
  std::uint64_t Comparisons() const { return comparisons_; }

 private:
  struct Channel {
    std::string name;
    std::string topic;
    int members = 0;
    // Name and topic without formatting, folded to lower case, once asked for.
    mutable std::string folded;
    mutable bool isFolded = false;
  };
  const std::string& Folded(const Channel& channel) const;
  bool Passes(const Channel& channel) const;
  bool Before(int a, int b) const;
  void SortRows(std::vector<int>& rows) const;
  // The shown rows afresh from every channel.
  void Rebuild();

  std::vector<Channel> channels_;  // in arrival order
  std::vector<int> shown_;         // indices into channels_
  int flushed_ = 0;                // channels_ before this have been considered for shown_
  bool cut_ = false;
  int sortColumn_ = -1;  // -1: arrival order
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  std::string filter_;  // folded
  int minMembers_ = 0;
  mutable std::uint64_t comparisons_ = 0;
};

}  // namespace zelko
