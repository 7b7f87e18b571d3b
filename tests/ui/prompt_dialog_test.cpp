// The prompt dialogs: their texts and places, and what a prompt run by the
// frame's modal runner gives back for each way the user leaves it.
#include "ui/dialogs/prompt_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/frame/tick_loop.h"

namespace zelko {
namespace {

struct Expected {
  const char* resource;
  const char* caption;
  const char* label;
  bool wide;
};

const Expected kPrompts[] = {
    {"JOINDLG", "Join channel", "Enter channel to join", false},
    {"QUERYDLG", "Query user", "Enter user nick to start query with", false},
    {"TOPICDLG", "Set topic", "Enter the topic to set on this channel", false},
    {"OPDLG", "Op user", "Enter user nick to op", false},
    {"DEOPDLG", "Deop user", "Enter user nick to deop", false},
    {"BANDLG", "Ban user", "Enter user name/login to ban", false},
    {"UNBANDLG", "Unban user", "Enter user nick/login to unban", false},
    {"KICKDLG", "Kick user", "Enter user nick to kick", false},
    {"INVITEDLG", "Invite user", "Enter user nick to invite", false},
    {"EXAMINEDLG", "Examine user", "Enter user nick to examine", false},
    {"IGNOREDLG", "Ignore user", "Enter user nick to ignore", false},
    {"UNIGNOREDLG", "Unignore user", "Enter user nick to unignore", false},
    {"CTCPDLG", "CTCP query user",
     "Enter user nick to perfrom the CTCP query to and then CTCP command", true},
};

TEST(PromptDialog, TextsAndPlaces) {
  for (const Expected& e : kPrompts) {
    const PromptResource* resource = FindPromptResource(e.resource);
    ASSERT_NE(resource, nullptr) << e.resource;
    TPromptDialog dialog(nullptr, *resource, "");
    const auto x = [&](int units) { return dialog.DialogUnitsX(units); };
    const auto y = [&](int units) { return dialog.DialogUnitsY(units); };
    EXPECT_EQ(dialog.windowTitle(), e.caption);
    EXPECT_EQ(dialog.Label()->text(), e.label);
    EXPECT_EQ(dialog.Field()->objectName(), "101");
    EXPECT_EQ(dialog.OkButton()->objectName(), "1");
    EXPECT_EQ(dialog.CancelButton()->objectName(), "2");
    EXPECT_EQ(dialog.size(), QSize(x(e.wide ? 274 : 182), y(92))) << e.resource;
    EXPECT_EQ(dialog.Field()->geometry(), QRect(x(9), y(26), x(e.wide ? 238 : 165), y(12)));
    EXPECT_EQ(dialog.Label()->pos(), QPoint(x(9), y(18)));
    EXPECT_LE(dialog.Label()->geometry().right(), dialog.width())
        << "the label fits: " << e.resource;
    // The tabled places, widened to the labels where the font needs it.
    for (const auto& [button, left] :
         {std::pair{dialog.OkButton(), 26}, {dialog.CancelButton(), 109}}) {
      EXPECT_EQ(button->geometry().topLeft(), QPoint(x(left), y(56)));
      EXPECT_EQ(button->height(), y(20));
      EXPECT_EQ(button->width(), std::max(x(32), button->sizeHint().width()));
    }
    // The buttons are the program's dialog buttons, with their check and cross.
    EXPECT_FALSE(dialog.OkButton()->icon().isNull()) << e.resource;
    EXPECT_FALSE(dialog.CancelButton()->icon().isNull()) << e.resource;
    EXPECT_TRUE(dialog.OkButton()->isDefault()) << e.resource;
  }
  EXPECT_EQ(FindPromptResource("ABOUTDLG"), nullptr);
  EXPECT_EQ(FindPromptResource("joindlg"), nullptr);
}

// Runs the prompt as the frame runs one, a child of `owner`, and, once it is
// on screen, does `act` to it. The answer on OK; nothing otherwise, and
// nothing when the prompt went with its owner.
std::optional<std::string> RunAndAct(const std::function<void(TPromptDialog&)>& act, QWidget* owner,
                                     std::string_view resource, std::string_view initial) {
  bool acted = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TPromptDialog*>(QApplication::activeModalWidget());
    if (!dialog || acted) return;
    acted = true;
    act(*dialog);
  });
  poll.start(1);
  const PromptResource* found = FindPromptResource(resource);
  EXPECT_NE(found, nullptr) << resource;
  if (!found) return std::nullopt;
  TTickLoop loop([] { return false; });
  const QPointer<TPromptDialog> dialog = new TPromptDialog(owner, *found, initial);
  const std::optional<int> result = loop.RunModal(*dialog, nullptr);
  const std::unique_ptr<TPromptDialog> done(dialog.data());
  EXPECT_TRUE(acted) << "the dialog was shown";
  if (result != QDialog::Accepted) return std::nullopt;
  EXPECT_TRUE(done) << "an answer comes only from a dialog still there";
  return done->Answer();
}

void ClickOk(TPromptDialog& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); }

TEST(PromptDialog, OkGivesTheFieldsText) {
  EXPECT_EQ(RunAndAct(ClickOk, nullptr, "OPDLG", "bob"), "bob") << "the initial text";
  EXPECT_EQ(RunAndAct(
                [](TPromptDialog& d) {
                  QTest::keyClicks(d.Field(), "carl");  // replaces the selected initial text
                  QTest::keyClick(d.Field(), Qt::Key_Return);
                },
                nullptr, "KICKDLG", "bob"),
            "carl");
  EXPECT_EQ(RunAndAct(ClickOk, nullptr, "JOINDLG", ""), "") << "OK on an empty field";
}

TEST(PromptDialog, CancelEscapeAndCloseGiveNothing) {
  EXPECT_EQ(RunAndAct([](TPromptDialog& d) { QTest::mouseClick(d.CancelButton(), Qt::LeftButton); },
                      nullptr, "BANDLG", "bob"),
            std::nullopt);
  EXPECT_EQ(RunAndAct([](TPromptDialog& d) { QTest::keyClick(d.Field(), Qt::Key_Escape); }, nullptr,
                      "BANDLG", "bob"),
            std::nullopt);
  EXPECT_EQ(RunAndAct([](TPromptDialog& d) { d.close(); }, nullptr, "BANDLG", "bob"), std::nullopt);
  EXPECT_EQ(RunAndAct(
                [](TPromptDialog& d) {
                  d.CancelButton()->setFocus();
                  QTest::keyClick(d.CancelButton(), Qt::Key_Return);
                },
                nullptr, "BANDLG", "bob"),
            std::nullopt)
      << "Enter on a focused Cancel cancels";
}

TEST(PromptDialog, OwnerDestroyedWhileOpenGivesNothing) {
  auto* owner = new QWidget;
  owner->show();
  EXPECT_EQ(RunAndAct(
                [owner](TPromptDialog& d) {
                  d.Field()->setText("bob");
                  delete owner;
                },
                owner, "KICKDLG", ""),
            std::nullopt);
  QWidget kept;
  kept.show();
  EXPECT_EQ(RunAndAct(ClickOk, &kept, "KICKDLG", "bob"), "bob");
}

// The answer is at most 99 bytes of UTF-8 and never ends in part of a character.
TEST(PromptDialog, FieldHoldsAtMost99Bytes) {
  const auto typed = [](const QString& text) {
    return [text](TPromptDialog& d) {
      d.Field()->setText(text);
      ClickOk(d);
    };
  };
  EXPECT_EQ(RunAndAct(typed(QString(120, 'a')), nullptr, "TOPICDLG", ""), std::string(99, 'a'));
  std::string e;
  for (int i = 0; i < 49; ++i) e += "\xc3\xa9";
  EXPECT_EQ(RunAndAct(typed(QString(60, QChar(0xe9))), nullptr, "TOPICDLG", ""), e)
      << "49 two-byte characters";
  const std::string initial(150, 'x');
  EXPECT_EQ(RunAndAct(ClickOk, nullptr, "TOPICDLG", initial), std::string(99, 'x'));
  std::string mixed = std::string(98, 'a') + "\xc3\xa9";
  EXPECT_EQ(RunAndAct(ClickOk, nullptr, "TOPICDLG", mixed), std::string(98, 'a'));
}

TEST(PromptDialog, InitialBytesAreShownAsTheWindowsShowThem) {
  // Not UTF-8: shown as Windows-1252, answered in UTF-8.
  std::string shown;
  EXPECT_EQ(RunAndAct(
                [&](TPromptDialog& d) {
                  shown = d.Field()->text().toStdString();
                  ClickOk(d);
                },
                nullptr, "OPDLG", "\xe9t\xe9"),
            "\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(shown, "\xc3\xa9t\xc3\xa9");
}

}  // namespace
}  // namespace zelko
