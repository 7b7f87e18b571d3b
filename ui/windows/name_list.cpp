#include "ui/windows/name_list.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "protocol/listed_nick.h"
#include "protocol/text.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Eight bytes of the name from `from`, ASCII case folded, first byte
// highest; past the end zero, which no byte is below.
std::uint64_t FoldedWord(std::string_view name, std::size_t from) {
  std::uint64_t word = 0;
  for (std::size_t k = from; k < from + sizeof word; ++k) {
    word = (word << 8) | (k < name.size() ? Folded(name[k]) : 0);
  }
  return word;
}

// A name's first sixteen bytes folded: two names whose keys differ are in
// the keys' order; equal keys need the whole names compared.
struct SortKey {
  std::uint64_t high, low;
  std::uint32_t at;  // position in the names added
};

}  // namespace

bool NameBefore(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  // Bytes equal as they are are equal folded: a shared start (the "#" and
  // words that the channels of a listing share) is skipped a word at a time.
  std::size_t k = 0;
  for (; k + sizeof(std::uint64_t) <= n; k += sizeof(std::uint64_t)) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a.data() + k, sizeof x);
    std::memcpy(&y, b.data() + k, sizeof y);
    if (x != y) break;
  }
  for (; k < n; ++k) {
    const unsigned char x = Folded(a[k]), y = Folded(b[k]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

namespace {

bool ShownAsOperator(std::string_view name) {
  return !name.empty() && (name[0] == '@' || name[0] == '&' || name[0] == '~');
}

}  // namespace

void NameListModel::Add(std::string_view name) {
  if (ShownAsOperator(name)) ++operators_;
  pending_.emplace_back(name);
  if (mergeQueued_) return;
  mergeQueued_ = true;
  QMetaObject::invokeMethod(this, &NameListModel::Merge, Qt::QueuedConnection);
}

void NameListModel::SetLook(std::string_view nick, bool away, std::string_view toolTip) {
  const std::string key = UpperCase(nick, kWhole);
  if (!away && toolTip.empty()) {
    if (looks_.erase(key) == 0) return;
  } else {
    looks_[key] = Look{away, DecodeForDisplay(toolTip)};
  }
  // Many looks set in a run (a WHO reply, a NAMES reply with hosts) repaint once.
  if (looksQueued_) return;
  looksQueued_ = true;
  QMetaObject::invokeMethod(this, &NameListModel::ShowLooks, Qt::QueuedConnection);
}

void NameListModel::ShowLooks() {
  looksQueued_ = false;
  if (names_.empty()) return;
  emit dataChanged(index(0, 0), index(static_cast<int>(names_.size()) - 1, 0),
                   {Qt::ForegroundRole, Qt::ToolTipRole});
}

const NameListModel::Look* NameListModel::LookOf(const std::string& entry) const {
  if (looks_.empty()) return nullptr;
  const auto found = looks_.find(UpperCase(ListedNick(entry), kWhole));
  return found == looks_.end() ? nullptr : &found->second;
}

void NameListModel::Remove(std::string_view name) {
  const auto waiting = std::find(pending_.begin(), pending_.end(), name);
  if (waiting != pending_.end()) {
    if (ShownAsOperator(name)) --operators_;
    pending_.erase(waiting);
    return;
  }
  // Equal names ignoring case stand side by side; the one with these bytes.
  const auto [first, last] =
      std::equal_range(names_.begin(), names_.end(), name,
                       [](std::string_view a, std::string_view b) { return NameBefore(a, b); });
  const auto found = std::find(first, last, name);
  if (found == last) return;
  if (ShownAsOperator(name)) --operators_;
  const int row = static_cast<int>(found - names_.begin());
  beginRemoveRows({}, row, row);
  names_.erase(found);
  endRemoveRows();
}

void NameListModel::Clear() {
  beginResetModel();
  names_.clear();
  pending_.clear();
  operators_ = 0;
  looks_.clear();
  endResetModel();
}

void NameListModel::Merge() {
  mergeQueued_ = false;
  if (pending_.empty()) return;
  // Sorted by keys of sixteen bytes, which decide nearly every comparison of
  // a reply's names without reading the names; equal names keep their order.
  std::vector<SortKey> keys(pending_.size());
  for (std::size_t k = 0; k < pending_.size(); ++k) {
    keys[k] = {FoldedWord(pending_[k], 0), FoldedWord(pending_[k], 8),
               static_cast<std::uint32_t>(k)};
  }
  std::stable_sort(keys.begin(), keys.end(), [this](const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return NameBefore(pending_[a.at], pending_[b.at]);
  });
  const std::size_t listed = names_.size(), added = pending_.size();
  mergeWork_ += listed + added;
  emit layoutAboutToBeChanged();
  if (listed == 0) {
    // The first fill: the names are put in order where they stand, and the
    // list takes them over; no second list of them is made.
    for (std::size_t k = 0; k < added; ++k) {
      if (keys[k].at == k) continue;
      std::string held = std::move(pending_[k]);
      std::size_t at = k;
      for (std::size_t from = keys[at].at; from != k; from = keys[at].at) {
        pending_[at] = std::move(pending_[from]);
        keys[at].at = static_cast<std::uint32_t>(at);
        at = from;
      }
      pending_[at] = std::move(held);
      keys[at].at = static_cast<std::uint32_t>(at);
    }
    names_.swap(pending_);
    pending_.clear();
    emit layoutChanged();
    return;
  }
  const QModelIndexList before = persistentIndexList();
  // Merged in place from the back, into room made at the end: no second
  // list of every name at each merge. New names go after equal names already
  // listed, in the order they came.
  names_.resize(listed + added);
  std::vector<int> newRow(before.isEmpty() ? 0 : listed);
  std::size_t i = listed, j = added, out = listed + added;
  while (j > 0) {
    std::string& next = pending_[keys[j - 1].at];
    if (i > 0 && NameBefore(next, names_[i - 1])) {
      --i;
      if (!newRow.empty()) newRow[i] = static_cast<int>(out - 1);
      names_[--out] = std::move(names_[i]);
    } else {
      names_[--out] = std::move(next);
      --j;
    }
  }
  for (std::size_t k = 0; k < i && !newRow.empty(); ++k) newRow[k] = static_cast<int>(k);
  pending_.clear();
  QModelIndexList after;
  for (const QModelIndex& index : before) after << this->index(newRow[index.row()], 0);
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

QModelIndex NameListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0 || parent.isValid() || row >= static_cast<int>(names_.size()))
    return {};
  return createIndex(row, column);
}

int NameListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::string& entry = names_[static_cast<std::size_t>(index.row())];
  if (role == Qt::ForegroundRole) {
    const Look* look = LookOf(entry);
    return look && look->away ? QVariant(QColor(Qt::gray)) : QVariant();
  }
  if (role == Qt::ToolTipRole) {
    // What the client knows of the member, else the whole name where the
    // narrow list cuts it off.
    const Look* look = LookOf(entry);
    if (look && !look->toolTip.isEmpty()) return look->toolTip;
  } else if (role != Qt::DisplayRole) {
    return {};
  }
  return DecodeForDisplay(entry);
}

std::string NameListModel::NameAt(int position) {
  const auto& names = Names();
  if (position < 0 || position >= static_cast<int>(names.size())) return {};
  return names[static_cast<std::size_t>(position)];
}

TNameList::TNameList(QWidget* parent)
    : QListView(parent), own_(std::make_unique<NameListModel>()), model_(*own_) {
  setModel(&model_);
  Configure();
}

TNameList::TNameList(QWidget* parent, NameListModel& model) : QListView(parent), model_(model) {
  setModel(&model_);
  Configure();
}

void TNameList::Configure() {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A long name is cut at the edge, not shortened with an ellipsis, which
  // would hide the very characters that tell "member0123" from "member0124".
  setTextElideMode(Qt::ElideNone);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  connect(this, &QListView::doubleClicked, this, [this] { emit NameDoubleClicked(); });
}

void TNameList::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex entry = indexAt(event->pos());
  if (!entry.isValid()) return;
  Select(entry.row());
  emit NameMenuRequested(event->globalPos());
}

void TNameList::ClearNames() { model_.Clear(); }

void TNameList::AddName(std::string_view name) { model_.Add(name); }

int TNameList::NameCount() { return model_.NameCount(); }

std::string TNameList::NameAt(int position) { return model_.NameAt(position); }

int TNameList::SelectedIndex() {
  model_.Merge();
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

std::string TNameList::SelectedName() {
  const int index = SelectedIndex();
  if (index < 0) return {};
  return std::string(CutWholeCharacters(NameAt(index), kMaxSetting));
}

void TNameList::Select(int position) {
  model_.Merge();
  setCurrentIndex(model_.index(position, 0));
}

}  // namespace zelko
