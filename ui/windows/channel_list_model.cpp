#include "ui/windows/channel_list_model.h"

#include <algorithm>

#include "ui/display/formatting.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldedText(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

// -1, 0, 1 ignoring ASCII case.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

ChannelListModel::ChannelListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ChannelListModel::Clear() {
  beginResetModel();
  channels_.clear();
  shown_.clear();
  flushed_ = 0;
  cut_ = false;
  endResetModel();
}

void ChannelListModel::Add(std::string_view name, int members, std::string_view topic) {
  if (ListedCount() >= kMaxChannels) {
    cut_ = true;
    return;
  }
  channels_.push_back({std::string(name), std::string(topic), members, {}, false});
}

const std::string& ChannelListModel::Folded(const Channel& channel) const {
  if (!channel.isFolded) {
    channel.folded = FoldedText(channel.name) + '\n' + FoldedText(StripFormatting(channel.topic));
    channel.isFolded = true;
  }
  return channel.folded;
}

bool ChannelListModel::Passes(const Channel& channel) const {
  if (channel.members < minMembers_) return false;
  return filter_.empty() || Folded(channel).find(filter_) != std::string::npos;
}

// The chosen column in the chosen order; equal rows by name, then as they came.
bool ChannelListModel::Before(int a, int b) const {
  ++comparisons_;
  const Channel& x = channels_[static_cast<std::size_t>(a)];
  const Channel& y = channels_[static_cast<std::size_t>(b)];
  int order = 0;
  switch (sortColumn_) {
    case MembersColumn:
      order = x.members == y.members ? 0 : (x.members < y.members ? -1 : 1);
      break;
    case TopicColumn: {
      const std::string& fx = Folded(x);
      const std::string& fy = Folded(y);
      order = CompareFolded(std::string_view(fx).substr(fx.find('\n') + 1),
                            std::string_view(fy).substr(fy.find('\n') + 1));
      break;
    }
    case NameColumn: order = CompareFolded(x.name, y.name); break;
    default: break;
  }
  if (sortOrder_ == Qt::DescendingOrder) order = -order;
  if (order == 0 && sortColumn_ >= 0) order = CompareFolded(x.name, y.name);
  if (order == 0) return a < b;
  return order < 0;
}

void ChannelListModel::SortRows(std::vector<int>& rows) const {
  if (sortColumn_ < 0) return;  // arrival order: the indices are in it already
  std::sort(rows.begin(), rows.end(), [this](int a, int b) { return Before(a, b); });
}

bool ChannelListModel::Flush(int most) {
  if (flushed_ == ListedCount()) return false;
  const int end = ListedCount() - flushed_ > most ? flushed_ + most : ListedCount();
  std::vector<int> batch;
  for (int k = flushed_; k < end; ++k) {
    if (Passes(channels_[static_cast<std::size_t>(k)])) batch.push_back(k);
  }
  flushed_ = end;
  if (batch.empty()) return true;
  SortRows(batch);
  if (sortColumn_ < 0) {
    // Arrival order: the batch goes after every shown row.
    const int first = static_cast<int>(shown_.size());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.size()) - 1);
    shown_.insert(shown_.end(), batch.begin(), batch.end());
    endInsertRows();
    return true;
  }
  std::vector<int> merged;
  merged.reserve(shown_.size() + batch.size());
  std::merge(shown_.begin(), shown_.end(), batch.begin(), batch.end(), std::back_inserter(merged),
             [this](int a, int b) { return Before(a, b); });
  beginResetModel();
  shown_ = std::move(merged);
  endResetModel();
  return true;
}

void ChannelListModel::Rebuild() {
  beginResetModel();
  shown_.clear();
  for (int k = 0; k < flushed_; ++k) {
    if (Passes(channels_[static_cast<std::size_t>(k)])) shown_.push_back(k);
  }
  SortRows(shown_);
  endResetModel();
}

void ChannelListModel::SetFilter(const QString& text, int minMembers) {
  const std::string folded = FoldedText(EncodeTyped(text.trimmed()));
  if (folded == filter_ && minMembers == minMembers_) return;
  filter_ = folded;
  minMembers_ = minMembers;
  Rebuild();
}

void ChannelListModel::sort(int column, Qt::SortOrder order) {
  if (column == sortColumn_ && order == sortOrder_) return;
  sortColumn_ = column;
  sortOrder_ = order;
  Rebuild();
}

const std::string& ChannelListModel::NameAt(int row) const {
  return channels_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])].name;
}

int ChannelListModel::RowOf(std::string_view name) const {
  for (std::size_t row = 0; row < shown_.size(); ++row) {
    if (channels_[static_cast<std::size_t>(shown_[row])].name == name) {
      return static_cast<int>(row);
    }
  }
  return -1;
}

int ChannelListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ChannelListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Channel& channel =
      channels_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())])];
  if (role == kRawTopicRole) {
    return QByteArray(channel.topic.data(), static_cast<qsizetype>(channel.topic.size()));
  }
  if (role == Qt::TextAlignmentRole && index.column() == MembersColumn) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case NameColumn: return DecodeForDisplay(channel.name);
    case MembersColumn: return channel.members;
    case TopicColumn: return DecodeForDisplay(StripFormatting(channel.topic));
    default: return {};
  }
}

QVariant ChannelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case NameColumn: return tr("Channel");
    case MembersColumn: return tr("Members");
    case TopicColumn: return tr("Topic");
    default: return {};
  }
}

}  // namespace zelko
