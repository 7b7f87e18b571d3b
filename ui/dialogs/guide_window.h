// The user's guide: the installed README and the pages it links to, read in
// a window of the program's own (links to other pages follow inside it,
// web addresses open in the desktop's browser).
#pragma once

#include <QTextBrowser>

namespace zelko {

class TGuideWindow : public QTextBrowser {
  Q_OBJECT

 public:
  // `page`: the guide's first page, a Markdown file. A top-level window that
  // its frame `owner` outlives.
  TGuideWindow(const QString& page, QWidget* owner);
};

}  // namespace zelko
