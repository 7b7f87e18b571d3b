// The program's beginning and end as the person sees them: the first-start
// dialogs and their fatal boxes, the settings dialogs, the About box, and
// what the end writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>

#include "core/session.h"
#include "core/settings_file.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/about_dialog.h"
#include "ui/settings_dialogs.h"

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
  const char* fatal;  // the box's text; nullptr: the program goes on
};

void PrintTo(const FirstStart& c, std::ostream* out) { *out << c.name; }

class FirstStartTest : public DesktopFixture, public ::testing::WithParamInterface<FirstStart> {};

// The two dialogs come in order, owned by the frame; then the checks.
TEST_P(FirstStartTest, AsksForTheSettingsAndEndsOnAMissingOne) {
  const FirstStart& c = GetParam();
  QString boxText, boxCaption;
  QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
  int boxButtons = 0;
  WhenModalOf<TServerDialog>([&](TServerDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Server options");
    EXPECT_EQ(LabelFor(dialog, Field(dialog, "101")), "&Address");
    EXPECT_EQ(LabelFor(dialog, Field(dialog, "102")), "&Port");
    Field(dialog, "101")->setText(c.host);
    Field(dialog, "102")->setText(c.port);
    WhenModalOf<TPersonalDialog>([&](TPersonalDialog& personal) {
      EXPECT_EQ(personal.windowTitle(), "Personal Data");
      // The described labels, each with its key for the keyboard.
      EXPECT_EQ(LabelFor(personal, Field(personal, "101")), "&Nick");
      EXPECT_EQ(LabelFor(personal, Field(personal, "102")), "&Real Name");
      EXPECT_EQ(LabelFor(personal, Field(personal, "103")), "&Login name");
      Field(personal, "101")->setText(c.nick);
      Field(personal, "102")->setText(c.realName);
      Field(personal, "103")->setText(c.login);
      WhenModalOf<QMessageBox>([&](QMessageBox& box) {
        boxText = box.text();
        boxCaption = box.windowTitle();
        boxIcon = box.icon();
        boxButtons = static_cast<int>(box.buttons().size());
        box.accept();
      });
      QTest::keyClick(personal.findChild<QPushButton*>("1"), Qt::Key_Space);
    });
    QTest::keyClick(dialog.findChild<QPushButton*>("1"), Qt::Key_Space);
  });
  const bool goesOn = StartUp();
  if (!c.fatal) {
    EXPECT_TRUE(goesOn);
    EXPECT_EQ(frame->windowTitle(), QString("Zelko Client for Windows (") + c.nick + ")");
    EXPECT_EQ(connector.Attempts().size(), 1u);
    // Saved at once: a crash later does not ask again.
    EXPECT_TRUE(std::filesystem::exists(directory / "ZELKO.INI"));
    return;
  }
  EXPECT_FALSE(goesOn);
  EXPECT_EQ(frame->EndRequested(), 0);
  EXPECT_EQ(boxText, c.fatal);
  EXPECT_EQ(boxCaption, "Fatal error");
  EXPECT_EQ(boxIcon, QMessageBox::Critical);
  EXPECT_EQ(boxButtons, 1);
  EXPECT_FALSE(std::filesystem::exists(directory / "ZELKO.INI"));
  EXPECT_TRUE(connector.Attempts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, FirstStartTest,
    ::testing::Values(
        FirstStart{"NoServerName", "", "6667", "bob", "Bob B", "bob", "Cannot proceed without Server name"},
        FirstStart{"NoPort", "10.1.2.3", "", "bob", "Bob B", "bob", "Cannot proceed without Port number"},
        FirstStart{"NoNick", "10.1.2.3", "6667", "", "Bob B", "bob", "Cannot proceed without Nickname"},
        FirstStart{"NoLoginName", "10.1.2.3", "6667", "bob", "Bob B", "", "Cannot proceed without Login name"},
        FirstStart{"NoRealName", "10.1.2.3", "6667", "bob", "", "bob", "Cannot proceed without your real name"},
        FirstStart{"NothingGiven", "", "", "", "", "", "Cannot proceed without Server name"},
        FirstStart{"PortNotANumber", "10.1.2.3", "abc", "bob", "Bob B", "bob", nullptr}),
    [](const ::testing::TestParamInfo<FirstStart>& info) { return std::string(info.param.name); });

class SettingsTest : public DesktopFixture {};

TEST_F(SettingsTest, CancelInTheServerDialogStillAsksForThePersonalData) {
  bool personalShown = false;
  WhenModalOf<TServerDialog>([&](TServerDialog& dialog) {
    WhenModalOf<TPersonalDialog>([&](TPersonalDialog& personal) {
      personalShown = true;
      WhenModalOf<QMessageBox>([](QMessageBox& box) { box.accept(); });
      personal.reject();
    });
    QTest::keyClick(dialog.findChild<QPushButton*>("2"), Qt::Key_Space);
  });
  EXPECT_FALSE(StartUp());
  EXPECT_TRUE(personalShown);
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
    EXPECT_THAT(texts, ::testing::IsSupersetOf({QString("Zelko Client for Windows"),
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
