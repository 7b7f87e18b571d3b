// The Options dialog from the Server menu: its pages come from the key
// table; OK checks, writes ZELKO.CFG and takes effect in the open windows; a
// bad value keeps it open; Cancel changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings/option_keys.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/pane/output_pane.h"

namespace zelko {
namespace {

constexpr const char* kFingerprintA =
    "irc.a.test 1111111111111111111111111111111111111111111111111111111111111111";
constexpr const char* kFingerprintB =
    "irc.b.test 2222222222222222222222222222222222222222222222222222222222222222";

class OptionsDialogTest : public DesktopFixture {
 protected:
  void SetUp() override {
    std::ofstream(directory / "ZELKO.CFG") << "# kept as written\n"
                                           << "some_later_key = kept too\n"
                                           << "tls_trusted_fingerprint = " << kFingerprintA << "\n"
                                           << "tls_trusted_fingerprint = " << kFingerprintB << "\n";
    StartConnected();
    channel = Join("#a");
    ASSERT_NE(channel, nullptr);
    fileBefore = FileText();
  }

  std::string FileText() const {
    std::ifstream file(directory / "ZELKO.CFG");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Opens the dialog through the Server menu's item and runs `action` in it.
  void WithDialog(std::function<void(TOptionsDialog&)> action) {
    bool shown = false;
    WhenModalOf<TOptionsDialog>([&](TOptionsDialog& dialog) {
      shown = true;
      action(dialog);
    });
    frame->CommandAction(CommandId::Options)->trigger();
    EXPECT_TRUE(shown);
  }

  template <typename Widget>
  static Widget* Find(TOptionsDialog& dialog, const char* key) {
    Widget* widget = dialog.findChild<Widget*>(key);
    EXPECT_NE(widget, nullptr) << key;
    return widget;
  }

  TIrcWindow* channel = nullptr;
  std::string fileBefore;
};

TEST_F(OptionsDialogTest, ShowsEveryPageOfTheKeyTableWithSecretsMasked) {
  WithDialog([](TOptionsDialog& dialog) {
    QStringList tabs;
    for (int k = 0; k < dialog.Tabs()->count(); ++k) tabs << dialog.Tabs()->tabText(k);
    EXPECT_EQ(tabs, QStringList({"Connection", "Logging", "Display", "DCC"}));
    // Every key has its widget, on its page.
    for (const OptionKey& key : OptionKeys()) {
      QWidget* widget =
          dialog.findChild<QWidget*>(QString::fromUtf8(key.name.data(), key.name.size()));
      ASSERT_NE(widget, nullptr) << key.name;
      EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), key.page) << key.name;
    }
    for (const char* secret : {"server_password", "sasl_password"}) {
      EXPECT_EQ(Find<QLineEdit>(dialog, secret)->echoMode(), QLineEdit::Password) << secret;
    }
    EXPECT_EQ(Find<QLineEdit>(dialog, "sasl_account")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Find<QListWidget>(dialog, "tls_trusted_fingerprint")->count(), 2);
    dialog.reject();
  });
}

TEST_F(OptionsDialogTest, OkWritesTheFileAndTheOptionsAndRedisplaysTheWindows) {
  ASSERT_TRUE(channel->OutputPane()->Settings().wrap);
  WithDialog([](TOptionsDialog& dialog) {
    Find<QComboBox>(dialog, "sasl_mechanism")->setCurrentText("scram-sha-512");
    Find<QLineEdit>(dialog, "sasl_account")->setText("alice");
    // A password longer than other texts may be.
    Find<QLineEdit>(dialog, "sasl_password")->setText(QString(600, 'p'));
    Find<QLineEdit>(dialog, "alternate_nicks")->setText("  al  ali ");
    Find<QCheckBox>(dialog, "wrap")->setChecked(false);
    QListWidget* trusted = Find<QListWidget>(dialog, "tls_trusted_fingerprint");
    trusted->setCurrentRow(0);
    Find<QPushButton>(dialog, "tls_trusted_fingerprint-remove")->click();
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  const Options& o = context->options;
  EXPECT_EQ(o.saslMechanism, SaslMechanism::ScramSha512);
  EXPECT_EQ(o.saslAccount, "alice");
  EXPECT_EQ(o.saslPassword, std::string(600, 'p'));
  EXPECT_EQ(o.alternateNicks, (std::vector<std::string>{"al", "ali"}));
  EXPECT_FALSE(o.wrap);
  ASSERT_EQ(o.tlsTrustedFingerprints.size(), 1u);
  EXPECT_EQ(o.tlsTrustedFingerprints[0].host, "irc.b.test");
  // Every open window shows the new look at once.
  EXPECT_FALSE(channel->OutputPane()->Settings().wrap);
  EXPECT_FALSE(ServerWindow()->OutputPane()->Settings().wrap);

  const std::string text = FileText();
  for (const std::string& line :
       {std::string("# kept as written\n"), std::string("some_later_key = kept too\n"),
        std::string("sasl_mechanism = scram-sha-512\n"), std::string("sasl_account = alice\n"),
        "sasl_password = " + std::string(600, 'p') + "\n", std::string("wrap = no\n")}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
  EXPECT_EQ(text.find(kFingerprintA), std::string::npos) << text;
  EXPECT_NE(text.find(kFingerprintB), std::string::npos) << text;
  struct stat info {};
  ASSERT_EQ(stat((directory / "ZELKO.CFG").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The password went to the file only: no window shows it.
  EXPECT_FALSE(PaneText(ServerWindow()).contains("s3cret"));
}

// A bad value is named in the dialog, on its page, and nothing is taken
// until it is mended; Cancel then leaves everything as it was.
TEST_F(OptionsDialogTest, ABadValueKeepsTheDialogOpenAndCancelChangesNothing) {
  const Options before = context->options;
  WithDialog([](TOptionsDialog& dialog) {
    Find<QLineEdit>(dialog, "sasl_account")->setText("changed");
    Find<QLineEdit>(dialog, "dcc_ports")->setText("80-90");
    dialog.findChild<QPushButton*>("1")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Problem()->isVisible());
    EXPECT_TRUE(dialog.Problem()->text().startsWith("Ports to listen on: FIRST-LAST"))
        << dialog.Problem()->text().toStdString();
    EXPECT_EQ(dialog.Tabs()->tabText(dialog.Tabs()->currentIndex()), "DCC");
    dialog.findChild<QPushButton*>("2")->click();
    EXPECT_FALSE(dialog.isVisible());
  });
  EXPECT_EQ(context->options, before);
  EXPECT_EQ(FileText(), fileBefore);
}

}  // namespace
}  // namespace zelko
