/*
 * Shows how many members and operators a name list holds, folding a burst of changes into one
 * rewrite of the label.
 */
#include "ui/windows/member_counts.h"

#include "ui/windows/name_list.h"

namespace zelko {

QString MemberCountsText(int members, int operators) {
  const QString people = members == 1 ? QObject::tr("1 member")
                                      : QObject::tr("%1 members").arg(members);
  const QString ops = operators == 1 ? QObject::tr("1 op") : QObject::tr("%1 ops").arg(operators);
  return people + ", " + ops;
}

TMemberCounts::TMemberCounts(QWidget* parent, const NameListModel& names)
    : QLabel(parent), names_(names) {
  setObjectName("MemberCounts");
  setAlignment(Qt::AlignCenter);
  // The list is narrow: "1,234 members, 56 ops" fits in a smaller face.
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  setFont(small);
  Show();
}

void TMemberCounts::NamesChanged() {
  // The waiting Show reads the counts when it runs, so 500 names added in one go cost one rewrite.
  if (queued_) return;
  queued_ = true;
  // With the label as context object, Qt drops the waiting call if the label is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Left set, this would block every later update.
        queued_ = false;
        Show();
      },
      Qt::QueuedConnection);
}

void TMemberCounts::Show() {
  setText(MemberCountsText(names_.NameCount(), names_.OperatorCount()));
}

}  // namespace zelko
