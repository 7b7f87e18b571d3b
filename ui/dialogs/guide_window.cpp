/*
 * Shows a Markdown page in a separate top-level browser window that deletes itself when closed, so
 * a plain pointer to it dangles after that.
 */
#include "ui/dialogs/guide_window.h"

#include <QUrl>

namespace zelko {

TGuideWindow::TGuideWindow(const QString& page, QWidget* owner) : QTextBrowser(owner) {
  setWindowFlag(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("UserGuide");
  setWindowTitle(tr("User's guide"));
  setAccessibleName(tr("User's guide"));
  setOpenExternalLinks(true);
  resize(720, 560);
  setSource(QUrl::fromLocalFile(page), QTextDocument::MarkdownResource);
}

}  // namespace zelko
