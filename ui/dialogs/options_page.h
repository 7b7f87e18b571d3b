// A page of the Options dialog: it shows settings of ZELKO.CFG and puts
// what the person changed back into the options. The pages are made in one
// place (MakeOptionsPages): a page name of the key table gets the page that
// shows its keys, or the page class registered for that name.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/settings/options.h"

namespace zelko {

class OptionsPage : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  virtual void Load(const Options& options) = 0;
  // The page's values into `options`; what is wrong, in words, or nothing.
  virtual std::optional<QString> Store(Options& options) const = 0;
};

struct NamedPage {
  QString name;
  OptionsPage* page;  // owned by the parent given
};

// Every page, in the order the key table first names them.
std::vector<NamedPage> MakeOptionsPages(QWidget* parent);

}  // namespace zelko
