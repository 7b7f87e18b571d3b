// The header of a channel window's name list: how many members the list
// holds and how many of them are operators ("201 members, 3 ops").
#pragma once

#include <QLabel>
#include <QString>

namespace zelko {

class NameListModel;

QString MemberCountsText(int members, int operators);

class TMemberCounts final : public QLabel {
  Q_OBJECT

 public:
  TMemberCounts(QWidget* parent, const NameListModel& names);
  // The names changed: the text follows once the event loop gets to it, so
  // that a reply of many names updates it once.
  void NamesChanged();

 private:
  void Show();
  const NameListModel& names_;
  bool queued_ = false;
};

}  // namespace zelko
