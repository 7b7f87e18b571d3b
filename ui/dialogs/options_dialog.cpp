#include "ui/dialogs/options_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_look.h"

namespace zelko {

TOptionsDialog::TOptionsDialog(QWidget* owner, const Options& options)
    : QDialog(owner), result_(options) {
  setWindowTitle(tr("Options"));
  setObjectName("OPTIONSDLG");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  pages_ = MakeOptionsPages(tabs_);
  for (const NamedPage& page : pages_) {
    page.page->Load(options);
    tabs_->addTab(page.page, page.name);
  }
  layout->addWidget(tabs_);
  problem_ = AddProblemLine(*this, *layout);
  auto* clear = new QPushButton(tr("Clear &history..."), this);
  clear->setObjectName("clearHistory");
  clear->setAutoDefault(false);
  connect(clear, &QPushButton::clicked, this, &TOptionsDialog::ClearHistoryRequested);
  layout->addWidget(clear, 0, Qt::AlignLeft);
  AddOkCancelRow(*this, *layout);
}

void TOptionsDialog::accept() {
  Options changed = result_;
  for (const NamedPage& page : pages_) {
    if (const std::optional<QString> problem = page.page->Store(changed)) {
      tabs_->setCurrentWidget(page.page);
      problem_->setText(*problem);
      problem_->show();
      return;
    }
  }
  result_ = std::move(changed);
  QDialog::accept();
}

}  // namespace zelko
