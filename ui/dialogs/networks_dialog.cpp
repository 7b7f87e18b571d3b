#include "ui/dialogs/networks_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "commands/connection_commands.h"
#include "commands/network_list.h"
#include "core/settings/config_file.h"
#include "core/settings/option_keys.h"
#include "core/windows.h"
#include "ui/dialogs/dialog_look.h"

namespace zelko {

namespace {

// The section's one-line keys, in the editor's order.
struct FieldRow {
  const char* key;
  const char* label;
};
constexpr FieldRow kFieldRows[] = {
    {"name", "&Name"}, {"host", "&Host"},   {"port", "&Port (+ for TLS)"},
    {"nick", "N&ick"}, {"login", "&Login"}, {"real_name", "&Real name"},
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString Lines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << Text(line);
  return list.join('\n');
}

std::vector<std::string> LinesOf(const QPlainTextEdit& edit) {
  std::vector<std::string> lines;
  for (const QString& line : edit.toPlainText().split('\n')) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) lines.push_back(trimmed.toStdString());
  }
  return lines;
}

}  // namespace

TNetworkEditDialog::TNetworkEditDialog(QWidget* owner, const NetworkConfig& config,
                                       const Options& top, bool nameFixed)
    : QDialog(owner), result_(config), top_(top) {
  setWindowTitle(tr("Network"));
  setObjectName("NETWORKDLG");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  auto* own = new QWidget(tabs_);
  auto* form = new QFormLayout(own);
  const std::string values[] = {config.name, config.host,  config.portText,
                                config.nick, config.login, config.realName};
  for (std::size_t i = 0; i < std::size(kFieldRows); ++i) {
    auto* field = new QLineEdit(Text(values[i]), own);
    field->setObjectName(kFieldRows[i].key);
    form->addRow(tr(kFieldRows[i].label), field);
    fields_.push_back(field);
  }
  fields_[0]->setReadOnly(nameFixed);
  autoconnect_ = new QCheckBox(tr("&Connect at start"), own);
  autoconnect_->setObjectName("autoconnect");
  autoconnect_->setChecked(config.autoconnect);
  form->addRow(QString(), autoconnect_);
  autojoin_ = new QPlainTextEdit(Lines(config.autojoin), own);
  autojoin_->setObjectName("autojoin");
  autojoin_->setTabChangesFocus(true);
  form->addRow(tr("&Join (a channel a line, a key after it)"), autojoin_);
  onConnect_ = new QPlainTextEdit(Lines(config.onConnect), own);
  onConnect_->setObjectName("on_connect");
  onConnect_->setTabChangesFocus(true);
  form->addRow(tr("C&ommands after connecting"), onConnect_);
  tabs_->addTab(own, tr("Network"));
  // The key table's connection page, as the Options dialog makes it.
  const Options mine = NetworkOptions(top, config);
  for (const NamedPage& page : MakeOptionsPages(tabs_)) {
    if (page.name.toStdString() != kConnectionPage) {
      delete page.page;
      continue;
    }
    page.page->Load(mine);
    tabs_->addTab(page.page, page.name);
    pages_.push_back(page);
  }
  layout->addWidget(tabs_);
  problem_ = AddProblemLine(*this, *layout);
  AddOkCancelRow(*this, *layout);
}

QLineEdit* TNetworkEditDialog::Field(const char* name) const {
  for (QLineEdit* field : fields_) {
    if (field->objectName() == name) return field;
  }
  return nullptr;
}

void TNetworkEditDialog::accept() {
  const auto refuse = [this](int tab, const QString& why) {
    tabs_->setCurrentIndex(tab);
    problem_->setText(why);
    problem_->show();
  };
  NetworkConfig edited;
  edited.keys = result_.keys;
  edited.name = fields_[0]->text().trimmed().toStdString();
  if (!IsNetworkName(edited.name)) {
    return refuse(0, tr("A network's name is letters, digits, - _ and . (at most 32)"));
  }
  if (taken_ && taken_(edited.name)) {
    return refuse(0, Text("A network named " + edited.name + " is already open"));
  }
  for (std::size_t i = 1; i < std::size(kFieldRows); ++i) {
    const std::string value = fields_[i]->text().trimmed().toStdString();
    if (value.empty() && i != 1) continue;  // the first network's, or the default port
    if (const auto problem = ReadNetworkLine(edited, kFieldRows[i].key, value)) {
      return refuse(0, Text(std::string(kFieldRows[i].key) + ": " + *problem));
    }
  }
  edited.autoconnect = autoconnect_->isChecked();
  const std::pair<const char*, QPlainTextEdit*> lists[] = {{"autojoin", autojoin_},
                                                           {"on_connect", onConnect_}};
  for (const auto& [key, edit] : lists) {
    for (const std::string& line : LinesOf(*edit)) {
      if (const auto problem = ReadNetworkLine(edited, key, line)) {
        return refuse(0, Text(std::string(key) + ": " + *problem));
      }
    }
  }
  Options mine = NetworkOptions(top_, result_);
  for (const NamedPage& page : pages_) {
    if (const std::optional<QString> problem = page.page->Store(mine)) {
      return refuse(tabs_->indexOf(page.page), *problem);
    }
  }
  KeepNetworkOptions(edited, top_, mine);
  result_ = std::move(edited);
  QDialog::accept();
}

TNetworksDialog::TNetworksDialog(QWidget* owner, NetworkList& networks,
                                 std::function<bool(TNetworkEditDialog&)> runEditor,
                                 std::function<void()> editFirst)
    : QDialog(owner), networks_(networks), runEditor_(std::move(runEditor)),
      editFirst_(std::move(editFirst)) {
  setWindowTitle(tr("Networks"));
  setObjectName("NETWORKSDLG");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  list_ = new QListWidget(this);
  list_->setObjectName("networks");
  left->addWidget(list_);
  atStart_ = new QCheckBox(tr("Connect at &start"), this);
  atStart_->setObjectName("atStart");
  left->addWidget(atStart_);
  layout->addLayout(left, 1);
  auto* column = new QVBoxLayout;
  const std::pair<const char*, const char*> buttons[] = {
      {"add", "&Add..."},      {"edit", "&Edit..."},          {"remove", "&Remove"},
      {"connect", "&Connect"}, {"disconnect", "&Disconnect"}, {"close", "Close"}};
  const std::function<void()> actions[] = {
      [this] { AddNetwork(); },     [this] { EditNetwork(); },       [this] { RemoveNetwork(); },
      [this] { ConnectNetwork(); }, [this] { DisconnectNetwork(); }, [this] { accept(); }};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    auto* button = new QPushButton(tr(buttons[i].second), this);
    button->setObjectName(buttons[i].first);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, actions[i]);
    column->addWidget(button);
    buttons_.push_back(button);
  }
  column->addStretch();
  layout->addLayout(column);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
  connect(list_, &QListWidget::itemActivated, this, [this] { EditNetwork(); });
  connect(atStart_, &QCheckBox::toggled, this, [this](bool on) { AtStartChanged(on); });
  Refresh();
  list_->setCurrentRow(0);
  list_->setFocus();
}

QPushButton* TNetworksDialog::Button(const char* name) const {
  for (QPushButton* button : buttons_) {
    if (button->objectName() == name) return button;
  }
  return nullptr;
}

void TNetworksDialog::Refresh() {
  const int row = list_->currentRow();
  list_->clear();
  for (const auto& network : networks_.All()) {
    if (network->removed) continue;
    const ClientContext& context = *network->context;
    QString text = Text(networks_.ShownName(*network)) + "  -  " +
                   Text(context.settings.serverHost) + "  (" +
                   (context.session.connected ? tr("connected") : tr("not connected")) + ")";
    if (!network->First() && !network->saved) text += tr(", this run only");
    list_->addItem(text);
  }
  list_->setCurrentRow(std::min(row, list_->count() - 1));
  SelectionChanged();
}

Network* TNetworksDialog::Selected() const {
  int row = list_->currentRow();
  for (const auto& network : networks_.All()) {
    if (network->removed) continue;
    if (row-- == 0) return network.get();
  }
  return nullptr;
}

void TNetworksDialog::SelectionChanged() {
  Network* network = Selected();
  const bool further = network && !network->First();
  const bool connected = network && network->context->session.connected;
  Button("edit")->setEnabled(network != nullptr);
  Button("remove")->setEnabled(further);
  Button("connect")->setEnabled(network && !connected);
  Button("disconnect")->setEnabled(connected);
  const QSignalBlocker quiet(atStart_);
  atStart_->setEnabled(further && network->saved);
  bool autoconnect = false;
  if (further) {
    for (const NetworkConfig& config : networks_.FirstContext().networkConfigs) {
      if (SameNetworkName(config.name, network->name)) autoconnect = config.autoconnect;
    }
  }
  atStart_->setChecked(autoconnect);
}

void TNetworksDialog::Save() { WriteConfigFile(networks_.FirstContext()); }

void TNetworksDialog::AddNetwork() {
  ClientContext& first = networks_.FirstContext();
  NetworkConfig fresh;
  TNetworkEditDialog editor(this, fresh, first.options, false);
  editor.RefuseTakenNames(
      [this](const std::string& name) { return networks_.Find(name) != nullptr; });
  if (!runEditor_(editor)) return;
  const NetworkConfig& config = editor.Result();
  Network* network = networks_.Add(config, true, &first);
  if (!network) return;
  first.networkConfigs.push_back(config);
  Save();
  Refresh();
  list_->setCurrentRow(list_->count() - 1);
}

void TNetworksDialog::EditNetwork() {
  Network* network = Selected();
  if (!network) return;
  if (network->First()) {
    editFirst_();
  } else {
    EditFurther(this, networks_, *network, runEditor_);
  }
  Refresh();
}

bool TNetworksDialog::EditFurther(QWidget* owner, NetworkList& networks, Network& network,
                                  const std::function<bool(TNetworkEditDialog&)>& runEditor) {
  ClientContext& first = networks.FirstContext();
  NetworkConfig config = network.config;
  for (const NetworkConfig& kept : first.networkConfigs) {
    if (SameNetworkName(kept.name, network.name)) config = kept;
  }
  TNetworkEditDialog editor(owner, config, first.options, true);
  ++network.busy;  // it stays in the list while the editor is open
  const bool accepted = runEditor(editor);
  --network.busy;
  if (!accepted || network.removed) return false;
  const NetworkConfig& edited = editor.Result();
  networks.Reconfigure(network, edited);
  bool found = false;
  for (NetworkConfig& kept : first.networkConfigs) {
    if (SameNetworkName(kept.name, edited.name)) {
      kept = edited;
      found = true;
    }
  }
  if (!found) first.networkConfigs.push_back(edited);  // kept from now on
  network.saved = true;
  WriteConfigFile(first);
  return true;
}

void TNetworksDialog::RemoveNetwork() {
  Network* network = Selected();
  if (!network || network->First()) return;
  networks_.Remove(*network);
  Save();
  Refresh();
}

void TNetworksDialog::ConnectNetwork() {
  if (Network* network = Selected()) networks_.Connect(*network);
  Refresh();
}

void TNetworksDialog::DisconnectNetwork() {
  if (Network* network = Selected(); network && network->context->session.connected) {
    DisconnectCommand(*network->context);
  }
  Refresh();
}

void TNetworksDialog::AtStartChanged(bool on) {
  Network* network = Selected();
  if (!network || network->First()) return;
  for (NetworkConfig& config : networks_.FirstContext().networkConfigs) {
    if (SameNetworkName(config.name, network->name)) config.autoconnect = on;
  }
  Save();
}

}  // namespace zelko
