// The program's beginning and end as the person sees them: the first-start
// dialogs and their fatal boxes, the settings dialogs, the About box, and
// what the end writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>

#include "core/session.h"
#include "core/settings/settings_file.h"
#include "platform/account.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/settings_dialogs.h"

namespace zelko {
namespace {

using ::testing::ElementsAre;

QLineEdit* Field(QWidget& dialog, const char* id) { return dialog.findChild<QLineEdit*>(id); }
QString LabelFor(QWidget& dialog, QLineEdit* field) {
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->buddy() == field) return label->text();
  }
  return {};
}

struct FirstStart {
  const char* name;  // the case's name in test listings
  const char* host;
  const char* port;
  const char* nick;
  const char* realName;
  const char* login;
  const char* problem;  // shown in the dialog, then the fatal box's text on Cancel; nullptr: none
  bool inServerDialog;  // which dialog shows the problem
};

void PrintTo(const FirstStart& c, std::ostream* out) { *out << c.name; }

class FirstStartTest : public DesktopFixture, public ::testing::WithParamInterface<FirstStart> {
 protected:
  // Notes the box that ends the program, and closes it; a dialog that
  // comes first instead is noted and cancelled (no handler is left waiting
  // for a later test).
  void ExpectFatalBox() {
    WhenModalOf<QDialog>([this](QDialog& modal) {
      auto* box = qobject_cast<QMessageBox*>(&modal);
      if (!box) {
        otherDialog = modal.windowTitle();
        modal.reject();
        ExpectFatalBox();
        return;
      }
      boxText = box->text();
      boxCaption = box->windowTitle();
      boxIcon = box->icon();
      boxButtons = static_cast<int>(box->buttons().size());
      box->accept();
    });
  }
  // OK with a problem: the dialog stays, says what is wrong; then Cancel.
  void ExpectRefusedThenCancel(TSettingsDialog& dialog, const char* problem) {
    QTest::keyClick(dialog.findChild<QPushButton*>("1"), Qt::Key_Space);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Problem()->isVisible());
    EXPECT_EQ(dialog.Problem()->text(), problem);
    ExpectFatalBox();
    QTest::keyClick(dialog.findChild<QPushButton*>("2"), Qt::Key_Space);
  }

  QString boxText, boxCaption, otherDialog;
  QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
  int boxButtons = 0;
};

// The two dialogs come in order, owned by the frame; an answer that cannot
// be used keeps its dialog open, and only Cancel then ends the program.
TEST_P(FirstStartTest, AsksUntilTheAnswersAreUsableAndEndsOnlyOnCancel) {
  const FirstStart& c = GetParam();
  WhenModalOf<TServerDialog>([&](TServerDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Server options");
    EXPECT_EQ(LabelFor(dialog, Field(dialog, "101")), "&Address");
    EXPECT_EQ(LabelFor(dialog, Field(dialog, "102")), "&Port");
    Field(dialog, "101")->setText(c.host);
    Field(dialog, "102")->setText(c.port);
    if (c.problem && c.inServerDialog) {
      ExpectRefusedThenCancel(dialog, c.problem);  // the start ends there
      return;
    }
    WhenModalOf<TPersonalDialog>([&](TPersonalDialog& personal) {
      EXPECT_EQ(personal.windowTitle(), "Personal Data");
      // The described labels, each with its key for the keyboard.
      EXPECT_EQ(LabelFor(personal, Field(personal, "101")), "&Nick");
      EXPECT_EQ(LabelFor(personal, Field(personal, "102")), "&Real Name");
      EXPECT_EQ(LabelFor(personal, Field(personal, "103")), "&Login name");
      Field(personal, "101")->setText(c.nick);
      Field(personal, "102")->setText(c.realName);
      Field(personal, "103")->setText(c.login);
      if (c.problem) {
        ExpectRefusedThenCancel(personal, c.problem);
      } else {
        QTest::keyClick(personal.findChild<QPushButton*>("1"), Qt::Key_Space);
      }
    });
    QTest::keyClick(dialog.findChild<QPushButton*>("1"), Qt::Key_Space);
  });
  const bool goesOn = StartUp();
  if (!c.problem) {
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(frame->windowTitle(), QString("Zelko Client for Windows (") + c.nick + ")");
    EXPECT_EQ(connector.Attempts().size(), 1u);
    // Saved at once: a crash later does not ask again.
    EXPECT_TRUE(std::filesystem::exists(directory / "ZELKO.INI"));
    return;
  }
  EXPECT_FALSE(goesOn);
  EXPECT_EQ(otherDialog, "") << "no dialog after a Cancel";
  EXPECT_EQ(frame->EndRequested(), 0);
  EXPECT_EQ(boxText, c.problem);
  EXPECT_EQ(boxCaption, "Fatal error");
  EXPECT_EQ(boxIcon, QMessageBox::Critical);
  EXPECT_EQ(boxButtons, 1);
  EXPECT_FALSE(std::filesystem::exists(directory / "ZELKO.INI"));
  EXPECT_TRUE(connector.Attempts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, FirstStartTest,
    ::testing::Values(
        FirstStart{"NoServerName", "", "6667", "bob", "Bob B", "bob",
                   "Cannot proceed without Server name", true},
        FirstStart{"NoPort", "10.1.2.3", "", "bob", "Bob B", "bob",
                   "Cannot proceed without Port number", true},
        FirstStart{"BlankPort", "10.1.2.3", "   ", "bob", "Bob B", "bob",
                   "Cannot proceed without Port number", true},
        FirstStart{"NoNick", "10.1.2.3", "6667", "", "Bob B", "bob",
                   "Cannot proceed without Nickname", false},
        FirstStart{"NoLoginName", "10.1.2.3", "6667", "bob", "Bob B", "",
                   "Cannot proceed without Login name", false},
        FirstStart{"NoRealName", "10.1.2.3", "6667", "bob", "", "bob",
                   "Cannot proceed without your real name", false},
        FirstStart{"NothingGiven", "", "", "", "", "", "Cannot proceed without Server name", true},
        FirstStart{"PortNotANumber", "10.1.2.3", "abc", "bob", "Bob B", "bob", nullptr, false}),
    [](const ::testing::TestParamInfo<FirstStart>& info) { return std::string(info.param.name); });

class SettingsTest : public DesktopFixture {};

// The first start offers TLS on 6697 (6667 without it) and the account's
// name; a refused answer, once mended, is taken.
TEST_F(SettingsTest, TheFirstStartSuggestsTlsAndTheAccountName) {
  const QString account = QString::fromStdString(AccountName());
  ASSERT_FALSE(account.isEmpty());
  WhenModalOf<TServerDialog>([&](TServerDialog& dialog) {
    auto* tls = dialog.findChild<QCheckBox*>("103");
    ASSERT_NE(tls, nullptr);
    EXPECT_EQ(tls->text(), "&Secure connection (TLS)");
    EXPECT_TRUE(tls->isChecked());
    EXPECT_EQ(Field(dialog, "102")->text(), "6697");
    tls->click();
    EXPECT_EQ(Field(dialog, "102")->text(), "6667");
    tls->click();
    EXPECT_EQ(Field(dialog, "102")->text(), "6697");
    QTest::keyClick(dialog.findChild<QPushButton*>("1"), Qt::Key_Space);
    EXPECT_EQ(dialog.Problem()->text(), "Cannot proceed without Server name");
    Field(dialog, "101")->setText("irc.test");
    WhenModalOf<TPersonalDialog>([&](TPersonalDialog& personal) {
      EXPECT_EQ(Field(personal, "101")->text(), account.left(50));
      EXPECT_EQ(Field(personal, "103")->text(), account.left(50));
      Field(personal, "102")->setText("Some One");
      QTest::keyClick(personal.findChild<QPushButton*>("1"), Qt::Key_Space);
    });
    QTest::keyClick(dialog.findChild<QPushButton*>("1"), Qt::Key_Space);
  });
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(context->settings.portText, "+6697");
  EXPECT_EQ(context->settings.serverHost, "irc.test");
  EXPECT_EQ(QString::fromStdString(context->settings.ownNick), account.left(50));
  ASSERT_EQ(connector.Attempts().size(), 1u);
  EXPECT_EQ(connector.Attempts()[0].second, 6697);
}

// The box reads and writes the port's '+'; the usual port follows it.
TEST_F(SettingsTest, TheSecureConnectionBoxIsThePortsTlsMark) {
  struct Case {
    const char* portBefore;
    bool tick;          // the box is clicked
    const char* typed;  // typed into the port field afterwards; nullptr: nothing
    bool shownTicked;   // as the dialog opens
    const char* shownPort;
    const char* after;  // the port text taken
  };
  const Case cases[] = {
      {"6667", true, nullptr, false, "6667", "+6697"},
      {"+6697", true, nullptr, true, "6697", "6667"},
      {"+7000", true, nullptr, true, "7000", "7000"},
      {"7000", true, "7001", false, "7000", "+7001"},
      {"6667", false, "+7002", false, "6667", "+7002"},  // the file's own mark, typed
      {"6667", true, "", false, "6667", ""},
  };
  StartConnected();
  for (const Case& c : cases) {
    context->settings.portText = c.portBefore;
    WhenModalOf<TServerDialog>([&](TServerDialog& dialog) {
      auto* tls = dialog.findChild<QCheckBox*>("103");
      EXPECT_EQ(tls->isChecked(), c.shownTicked) << c.portBefore;
      EXPECT_EQ(Field(dialog, "102")->text(), c.shownPort) << c.portBefore;
      if (c.tick) tls->click();
      if (c.typed) Field(dialog, "102")->setText(c.typed);
      dialog.accept();  // outside the first start nothing is refused
    });
    frame->CommandAction(CommandId::ServerOptions)->trigger();
    EXPECT_EQ(context->settings.portText, c.after) << c.portBefore;
  }
}

TEST_F(SettingsTest, FieldsGiveNinetyNineCharactersAndSettingsKeepFifty) {
  StartConnected();
  WhenModalOf<TServerDialog>([](TServerDialog& dialog) {
    EXPECT_EQ(Field(dialog, "101")->text(), "127.0.0.1");  // shows what is set
    Field(dialog, "101")->setText(QString(60, 'h'));
    Field(dialog, "102")->setText(QString(120, QChar(0xE9)));  // two bytes each in UTF-8
    dialog.accept();
  });
  frame->CommandAction(CommandId::ServerOptions)->trigger();
  EXPECT_EQ(context->settings.serverHost, std::string(60, 'h').substr(0, 50));
  std::string accents;
  for (int k = 0; k < 25; ++k) accents += "\xC3\xA9";
  EXPECT_EQ(context->settings.portText, accents);  // 50 bytes, no character split

  WhenModalOf<TPersonalDialog>([](TPersonalDialog& dialog) {
    Field(dialog, "101")->setText("newnick");
    dialog.accept();
  });
  frame->CommandAction(CommandId::PersonalData)->trigger();
  EXPECT_THAT(TakeWritten(), ElementsAre("NICK newnick"));
  EXPECT_EQ(context->settings.ownNick, "me");  // until the server confirms it
}

TEST_F(SettingsTest, TheEndWritesTheSettingsAndSaysFarewell) {
  StartConnected();
  frame->close();
  EXPECT_TRUE(context->ClosingDown);
  frame->ShutDown();
  std::ifstream file(directory / "ZELKO.INI", std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  ASSERT_EQ(content.str().size(), kSettingsRecordSize);
  EXPECT_EQ(DecodeSettingsRecord(content.str())->ownNick, "me");
  SayFarewell(*context);
  EXPECT_THAT(connector.Written(), ::testing::Contains("QUIT :Bye everybody!!!\r\n"));
}

// A settings file that cannot be written is named in a box before the end.
TEST_F(SettingsTest, AnEndThatCannotWriteTheSettingsSaysSo) {
  StartConnected();
  frame->close();
  std::filesystem::remove(directory / "ZELKO.INI");
  std::filesystem::create_directory(directory / "ZELKO.INI");
  QString shown;
  WhenModalOf<QMessageBox>([&shown](QMessageBox& box) {
    shown = box.text();
    box.accept();
  });
  frame->ShutDown();
  EXPECT_TRUE(shown.startsWith(QString::fromStdString((directory / "ZELKO.INI").string()) +
                               " could not be written ("))
      << shown.toStdString();
}

TEST_F(SettingsTest, TheAboutBoxShowsPictureNameVersionAndOk) {
  StartConnected();
  bool shown = false;
  WhenModalOf<TAboutDialog>([&](TAboutDialog& about) {
    shown = true;
    EXPECT_EQ(about.windowTitle(), "About");
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) {
      if (label->text().isEmpty()) continue;
      texts << label->text();
      // Every text shows whole, inside the box.
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->text().toStdString();
      EXPECT_TRUE(about.rect().contains(label->geometry())) << label->text().toStdString();
    }
    EXPECT_THAT(texts,
                ::testing::IsSupersetOf({QString("Zelko Client for Windows"),
                                         QString("Version 1.00"), QString(kAboutThirdLine)}));
    const QLabel* picture = about.findChild<QLabel*>("1101");
    ASSERT_NE(picture, nullptr);
    const QImage image = picture->pixmap().toImage();
    EXPECT_EQ(image.size(), QSize(128, 128));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    EXPECT_LE(colours.size(), 16);
    QTest::keyClick(about.findChild<QPushButton*>("1"), Qt::Key_Space);
  });
  frame->CommandAction(CommandId::About)->trigger();
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace zelko
