#include "ui/tool_bar.h"

namespace zelko {

// Placeholder until the toolbar's buttons are drawn: an empty bar.
TToolBar::TToolBar(QWidget* parent, const QString& layoutName) : QWidget(parent) {
  setObjectName(layoutName);
}

void TToolBar::EnableButton(int, bool) {}

}  // namespace zelko
