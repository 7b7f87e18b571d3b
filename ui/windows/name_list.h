// Control 204 of a conversation window: the name list. Kept sorted ignoring
// ASCII case, equal names kept side by side, one entry selectable; a
// double-click on an entry is reported. Names added in a run (a NAMES reply,
// a channel listing) are merged into the sorted list in one step, when the
// list is next read or the event loop gets to it.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPoint>
#include <QString>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelko {

class NameListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void Add(std::string_view name);
  // How the entries of `nick` show (whatever their marks): greyed when away,
  // with the tool tip; not away and no tip: plain again.
  void SetLook(std::string_view nick, bool away, std::string_view toolTip);
  // Takes one entry that is exactly `name` out; none: nothing.
  void Remove(std::string_view name);
  void Clear();
  // Counted without merging: a reply that asks for the count before each
  // name it adds must not merge the whole list each time.
  int NameCount() const { return static_cast<int>(names_.size() + pending_.size()); }
  // Entries shown as operators or above ("@", "&", "~"), kept as names come and go.
  int OperatorCount() const { return operators_; }
  std::string NameAt(int position);
  // Merges the names added since the last merge.
  void Merge();
  const std::vector<std::string>& Names() {
    Merge();
    return names_;
  }

  // Names moved into place by merges since the list was made: the work the
  // merges did, linear in the names added when they are merged in runs.
  std::size_t MergeWork() const { return mergeWork_; }

  // Without the base's checks through rowCount and columnCount: the view
  // lays out every row after each merge and asks for each row's index.
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<std::string> names_;    // sorted
  std::vector<std::string> pending_;  // added, not yet merged
  bool mergeQueued_ = false;
  struct Look {
    bool away = false;
    QString toolTip;
  };
  const Look* LookOf(const std::string& entry) const;
  void ShowLooks();
  std::unordered_map<std::string, Look> looks_;  // by upper-cased nick
  bool looksQueued_ = false;
  std::size_t mergeWork_ = 0;
  int operators_ = 0;
};

// Ascending, ignoring ASCII case; bytes compared unsigned.
bool NameBefore(std::string_view a, std::string_view b);

class TNameList : public QListView {
  Q_OBJECT

 public:
  // With a list of its own, or showing `model`, which its owner keeps (a
  // window keeps its names while it shows no list).
  explicit TNameList(QWidget* parent);
  TNameList(QWidget* parent, NameListModel& model);

  void ClearNames();
  void AddName(std::string_view name);
  int NameCount();
  std::string NameAt(int position);
  int SelectedIndex();
  std::string SelectedName();  // at most 50 bytes
  void Select(int position);

 signals:
  void NameDoubleClicked();
  // A right click on an entry (now the selected one), at `where` on the screen.
  void NameMenuRequested(QPoint where);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Configure();

  std::unique_ptr<NameListModel> own_;
  NameListModel& model_;
};

}  // namespace zelko
