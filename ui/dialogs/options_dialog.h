// The Options dialog ("OPTIONSDLG"): the pages of ZELKO.CFG's settings in
// tabs over "Clear history...", OK and Cancel. OK checks every page; a page with a bad value is
// shown with what is wrong and the dialog stays open.
#pragma once

#include <QDialog>
#include <vector>

#include "core/settings/options.h"
#include "ui/dialogs/options_page.h"

class QLabel;
class QTabWidget;

namespace zelko {

class TOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  TOptionsDialog(QWidget* owner, const Options& options);
  // What the pages hold, once the dialog was accepted.
  const Options& Result() const { return result_; }
  QTabWidget* Tabs() const { return tabs_; }
  QLabel* Problem() const { return problem_; }

  void accept() override;

 signals:
  // "Clear history..." was pressed (the frame asks and clears).
  void ClearHistoryRequested();

 private:
  Options result_;
  std::vector<NamedPage> pages_;
  QTabWidget* tabs_;
  QLabel* problem_;
};

}  // namespace zelko
