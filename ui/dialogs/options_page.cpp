#include "ui/dialogs/options_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <climits>
#include <functional>

#include "core/settings/option_keys.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

QString Label(std::string_view label) {
  return QString::fromUtf8(label.data(), static_cast<int>(label.size()));
}

// One key's row: how its widget shows a value and gives it back as text.
struct KeyRow {
  const OptionKey* key;
  std::function<void(const std::vector<std::string>&)> show;
  std::function<std::vector<std::string>()> take;
};

KeyRow TextRow(const OptionKey& key, QFormLayout& form, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Label(key.name));
  edit->setMinimumWidth(260);
  if (key.secret) edit->setEchoMode(QLineEdit::Password);
  auto* label = new QLabel(Label(key.label), parent);
  label->setBuddy(edit);
  form.addRow(label, edit);
  return {&key,
          [edit](const std::vector<std::string>& v) {
            edit->setText(DecodeForDisplay(v.empty() ? "" : v[0]));
          },
          [edit] { return std::vector<std::string>{EncodeTyped(edit->text().trimmed())}; }};
}

KeyRow YesNoRow(const OptionKey& key, QFormLayout& form, QWidget* parent) {
  auto* box = new QCheckBox(Label(key.label), parent);
  box->setObjectName(Label(key.name));
  form.addRow(box);
  return {
      &key,
      [box](const std::vector<std::string>& v) { box->setChecked(!v.empty() && v[0] == "yes"); },
      [box] { return std::vector<std::string>{box->isChecked() ? "yes" : "no"}; }};
}

KeyRow NumberRow(const OptionKey& key, QFormLayout& form, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(Label(key.name));
  spin->setRange(static_cast<int>(std::max<std::int64_t>(key.min, INT_MIN)),
                 static_cast<int>(std::min<std::int64_t>(key.max, INT_MAX)));
  auto* label = new QLabel(Label(key.label), parent);
  label->setBuddy(spin);
  form.addRow(label, spin);
  return {&key,
          [spin](const std::vector<std::string>& v) {
            spin->setValue(v.empty() ? 0 : std::stoi(v[0]));
          },
          [spin] { return std::vector<std::string>{std::to_string(spin->value())}; }};
}

KeyRow ChoiceRow(const OptionKey& key, QFormLayout& form, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(Label(key.name));
  for (std::string_view choice : key.choices) combo->addItem(Label(choice));
  auto* label = new QLabel(Label(key.label), parent);
  label->setBuddy(combo);
  form.addRow(label, combo);
  return {&key,
          [combo](const std::vector<std::string>& v) {
            combo->setCurrentText(DecodeForDisplay(v.empty() ? "" : v[0]));
          },
          [combo] { return std::vector<std::string>{EncodeTyped(combo->currentText())}; }};
}

// A repeatable key: its values listed; the person may remove them.
KeyRow RecordsRow(const OptionKey& key, QFormLayout& form, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(Label(key.name));
  list->setMinimumHeight(60);
  list->setMaximumHeight(90);
  auto* remove = new QPushButton(QObject::tr("&Remove"), parent);
  remove->setObjectName(Label(key.name) + "-remove");
  remove->setAutoDefault(false);
  QObject::connect(remove, &QPushButton::clicked, list, [list] { delete list->currentItem(); });
  auto* column = new QVBoxLayout;
  column->addWidget(list);
  column->addWidget(remove, 0, Qt::AlignRight);
  auto* label = new QLabel(Label(key.label), parent);
  label->setBuddy(list);
  form.addRow(label, column);
  return {&key,
          [list](const std::vector<std::string>& values) {
            list->clear();
            for (const std::string& v : values) list->addItem(DecodeForDisplay(v));
          },
          [list] {
            std::vector<std::string> values;
            for (int i = 0; i < list->count(); ++i)
              values.push_back(EncodeTyped(list->item(i)->text()));
            return values;
          }};
}

// The page that shows every key of its page name, each with the widget of
// its kind.
class KeyTablePage final : public OptionsPage {
 public:
  KeyTablePage(std::string_view page, QWidget* parent) : OptionsPage(parent) {
    setObjectName(Label(page));
    auto* form = new QFormLayout(this);
    for (const OptionKey& key : OptionKeys()) {
      if (key.page != page) continue;
      switch (key.codec.kind) {
        case OptionKind::YesNo: rows_.push_back(YesNoRow(key, *form, this)); break;
        case OptionKind::Number: rows_.push_back(NumberRow(key, *form, this)); break;
        case OptionKind::Choice: rows_.push_back(ChoiceRow(key, *form, this)); break;
        case OptionKind::Records: rows_.push_back(RecordsRow(key, *form, this)); break;
        case OptionKind::Text:
        case OptionKind::Words: rows_.push_back(TextRow(key, *form, this)); break;
      }
    }
  }

  void Load(const Options& options) override {
    for (const KeyRow& row : rows_) row.show(row.key->codec.values(*row.key, options));
  }

  std::optional<QString> Store(Options& options) const override {
    for (const KeyRow& row : rows_) {
      const OptionKey& key = *row.key;
      if (key.codec.clear) key.codec.clear(options);
      for (const std::string& text : row.take()) {
        if (!key.codec.read(key, text, options)) {
          QString label = Label(key.label);
          label.remove('&');
          return QObject::tr("%1: %2").arg(label, DecodeForDisplay(ExpectedForm(key)));
        }
      }
    }
    return std::nullopt;
  }

 private:
  std::vector<KeyRow> rows_;
};

// Pages with a class of their own, by page name; every other page name of
// the key table gets a KeyTablePage.
struct CustomPage {
  std::string_view name;
  OptionsPage* (*make)(QWidget* parent);
};
constexpr std::array<CustomPage, 0> kCustomPages = {};

}  // namespace

std::vector<NamedPage> MakeOptionsPages(QWidget* parent) {
  std::vector<NamedPage> pages;
  std::vector<std::string_view> names;
  for (const OptionKey& key : OptionKeys()) {
    if (std::find(names.begin(), names.end(), key.page) != names.end()) continue;
    names.push_back(key.page);
    OptionsPage* page = nullptr;
    for (const CustomPage& custom : kCustomPages) {
      if (custom.name == key.page) page = custom.make(parent);
    }
    if (!page) page = new KeyTablePage(key.page, parent);
    pages.push_back({Label(key.page), page});
  }
  return pages;
}

}  // namespace zelko
