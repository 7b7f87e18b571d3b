// The Networks dialog ("NETWORKSDLG"): every network of the run with its
// state, and Add, Edit, Remove, Connect and Disconnect; "Connect at start"
// is the chosen network's autoconnect. The first network (ZELKO.INI) is in
// the list: Edit on it is the Server options dialog. What changes for a
// saved network is written to ZELKO.CFG at once.
//
// The network editor ("NETWORKDLG"): the section's own keys on a first page,
// and the key table's connection page for the keys the network holds for
// itself (those equal to the top-level ones are not written).
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "core/settings/network_config.h"
#include "core/settings/options.h"
#include "ui/dialogs/options_page.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zelko {

class NetworkList;
struct Network;

class TNetworkEditDialog : public QDialog {
  Q_OBJECT

 public:
  // `top`: the top-level options, under the network's own.
  TNetworkEditDialog(QWidget* owner, const NetworkConfig& config, const Options& top,
                     bool nameFixed);
  const NetworkConfig& Result() const { return result_; }
  // A name for which `taken` holds is refused in place, the entries kept.
  void RefuseTakenNames(std::function<bool(const std::string&)> taken) {
    taken_ = std::move(taken);
  }
  QLineEdit* Field(const char* name) const;
  QLabel* Problem() const { return problem_; }
  QTabWidget* Tabs() const { return tabs_; }
  void accept() override;

 private:
  NetworkConfig result_;
  Options top_;
  QTabWidget* tabs_;
  std::vector<QLineEdit*> fields_;
  QCheckBox* autoconnect_;
  QPlainTextEdit* autojoin_;
  QPlainTextEdit* onConnect_;
  std::vector<NamedPage> pages_;
  QLabel* problem_;
  std::function<bool(const std::string&)> taken_;
};

class TNetworksDialog : public QDialog {
  Q_OBJECT

 public:
  // `runEditor` runs a network editor modally (the frame's modal loop)
  // and answers whether it was accepted; `editFirst` edits the first network.
  TNetworksDialog(QWidget* owner, NetworkList& networks,
                  std::function<bool(TNetworkEditDialog&)> runEditor,
                  std::function<void()> editFirst);

  // Edits a further network (its section written at once); false when
  // cancelled.
  static bool EditFurther(QWidget* owner, NetworkList& networks, Network& network,
                          const std::function<bool(TNetworkEditDialog&)>& runEditor);

  QListWidget* List() const { return list_; }
  QPushButton* Button(const char* name) const;
  QCheckBox* AtStart() const { return atStart_; }
  // The list as the networks are now.
  void Refresh();

 private:
  Network* Selected() const;
  void AddNetwork();
  void EditNetwork();
  void RemoveNetwork();
  void ConnectNetwork();
  void DisconnectNetwork();
  void AtStartChanged(bool on);
  void SelectionChanged();
  void Save();

  NetworkList& networks_;
  std::function<bool(TNetworkEditDialog&)> runEditor_;
  std::function<void()> editFirst_;
  QListWidget* list_;
  QCheckBox* atStart_;
  std::vector<QPushButton*> buttons_;
};

}  // namespace zelko
