// The toolbar as the user meets it: its layouts, its pixels and its mouse
// handling, driven through the window system's event path.
#include "ui/tool_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/display/hint_table.h"
#include "ui/tool_item.h"

namespace zelko {
namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kLightGray = 0xFFC0C0C0;
constexpr QRgb kDarkGray = 0xFF808080;
const QString kIdle = QString::fromUtf8(StatusIdleText.data(), StatusIdleText.size());

QString Hint(CommandId id) { return QString::fromUtf8(HintFor(id).data(), HintFor(id).size()); }

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// A toolbar placed in a window as a conversation window places it, at (1, 1).
class ToolBarTest : public ::testing::Test {
 protected:
  void Make(const QString& layout, int width = 410) {
    host = std::make_unique<QWidget>();
    host->resize(width + 40, 80);
    bar = new TToolBar(host.get(), layout);
    bar->setGeometry(1, 1, width, 30);
    QObject::connect(bar, &TToolBar::StatusText, [this](const QString& t) { status.push_back(t); });
    QObject::connect(bar, &TToolBar::CommandPosted, [this](CommandId id) { posted.push_back(id); });
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }
  // QTest remembers held buttons across tests: let go of any.
  void TearDown() override {
    if (host) QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(0, 79));
  }

  QWindow* Window() const { return host->windowHandle(); }
  // A point of the toolbar's client area, in the host window.
  QPoint InHost(QPoint client) const {
    return bar->mapTo(host.get(), client + bar->ClientOrigin());
  }
  TToolButton& Button(CommandId command) const {
    for (const auto& item : bar->Items()) {
      auto* button = dynamic_cast<TToolButton*>(item.get());
      if (button && button->HasCommand(command)) return *button;
    }
    throw std::runtime_error("no button " + std::string(CommandName(command)));
  }
  QPoint Centre(CommandId command) const { return InHost(Button(command).Rect().center()); }
  void Press(QPoint p) { QTest::mousePress(Window(), Qt::LeftButton, {}, p); }
  void Move(QPoint p) { QTest::mouseMove(Window(), p); }
  void Release(QPoint p) { QTest::mouseRelease(Window(), Qt::LeftButton, {}, p); }
  std::vector<CommandId> Posted() {
    QApplication::processEvents();
    return posted;
  }
  // The toolbar's pixels; Pixel reads them in client coordinates.
  QImage Shot() const { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static QRgb Pixel(const QImage& shot, int x, int y) { return shot.pixel(x + 1, y + 1); }
  static QImage Picture(int id) {
    return QImage(QStringLiteral(":/bitmaps/%1").arg(id)).convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<QWidget> host;
  TToolBar* bar = nullptr;
  std::vector<QString> status;
  std::vector<CommandId> posted;
};

struct Layout {
  const char* name;
  std::vector<CommandId> commands;
  std::vector<int> xs;
};

// The layouts' command words are the registry's commands (a word the
// registry does not know would come out as None).
TEST_F(ToolBarTest, LayoutsPlaceTheirButtonsAsTabled) {
  using enum CommandId;
  const std::vector<Layout> layouts = {
      {"ServerBar",
       {Connect, Disconnect, ServerOptions, PersonalData, JoinChannel, QueryToUser, ExamineUser,
        IgnoreUser, UnignoreUser, DccSend, DccChat, CtcpQuery, ListChannels},
       {2, 26, 50, 74, 116, 140, 182, 206, 230, 272, 296, 320, 362}},
      {"ChannelBar",
       {LeaveChannel, ChangeTopic, MakeInviteOnly, RemoveInviteOnly, MakePrivate, RemovePrivate,
        LockTopic, UnlockTopic, Ban, Unban, Op, Deop, Invite, Kick},
       {2, 43, 67, 91, 115, 139, 163, 187, 211, 235, 276, 300, 341, 365}},
      {"QueryBar",
       {ExamineUser, IgnoreUser, UnignoreUser, DccSend, DccChat, CtcpQuery},
       {2, 26, 50, 81, 105, 129}},
  };
  for (const Layout& layout : layouts) {
    Make(layout.name);
    ASSERT_TRUE(bar->IsValid()) << layout.name;
    std::vector<CommandId> commands;
    std::vector<int> xs;
    for (const auto& item : bar->Items()) {
      if (auto* button = dynamic_cast<TToolButton*>(item.get())) {
        commands.push_back(button->Command());
        xs.push_back(button->Rect().left());
        EXPECT_EQ(button->Rect(), QRect(button->Rect().left(), 2, 24, 24)) << layout.name;
      }
    }
    EXPECT_EQ(commands, layout.commands) << layout.name;
    EXPECT_EQ(xs, layout.xs) << layout.name;
    EXPECT_EQ(bar->RecordedSize(), QSize(13, 32)) << layout.name;
  }
}

TEST_F(ToolBarTest, ServerBarPixelsShowTheRowAndItsGaps) {
  Make("ServerBar");
  const QImage shot = Shot();
  for (int x :
       {2, 26, 50, 74, 98, 116, 140, 164, 182, 206, 230, 254, 272, 296, 320, 344, 362, 386}) {
    EXPECT_EQ(Pixel(shot, x, 14), kBlack) << "a button's left or right border at x = " << x;
  }
  for (int x : {99, 107, 115, 165, 255, 345, 387}) {
    EXPECT_EQ(Pixel(shot, x, 14), kLightGray) << "a gap at x = " << x;
  }
  // The frame's border, and the white highlight over the recorded width.
  EXPECT_EQ(shot.pixel(0, 0), kBlack);
  EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), kBlack);
  for (int x = 0; x <= 13; ++x) EXPECT_EQ(Pixel(shot, x, 0), kWhite) << x;
  EXPECT_EQ(Pixel(shot, 14, 0), kLightGray);
}

TEST_F(ToolBarTest, ReleasedButtonIsRaised) {
  Make("ServerBar");
  const QImage shot = Shot();
  const int l = 2, t = 2, r = 26, b = 26;
  for (QPoint p : {QPoint(l, t), QPoint(r, t), QPoint(l, b), QPoint(r, b), QPoint(l + 9, b)}) {
    EXPECT_EQ(Pixel(shot, p.x(), p.y()), kBlack) << p.x() << "," << p.y();
  }
  for (QPoint p : {QPoint(l + 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 2, t + 1)}) {
    EXPECT_EQ(Pixel(shot, p.x(), p.y()), kWhite) << p.x() << "," << p.y();
  }
  for (QPoint p : {QPoint(r - 1, t + 1), QPoint(r - 1, b - 1), QPoint(l + 2, b - 1)}) {
    EXPECT_EQ(Pixel(shot, p.x(), p.y()), kDarkGray) << p.x() << "," << p.y();
  }
  const QImage picture = Picture(501);
  ASSERT_EQ(picture.size(), QSize(20, 20));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Pixel(shot, l + 2 + x, t + 2 + y), picture.pixel(x, y));
}

TEST_F(ToolBarTest, PressedButtonIsSunk) {
  Make("ServerBar");
  Press(Centre(CommandId::Connect));
  const QImage shot = Shot();
  const int l = 2, t = 2, r = 26, b = 26;
  for (QPoint p : {QPoint(l + 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 1, t + 1)}) {
    EXPECT_EQ(Pixel(shot, p.x(), p.y()), kDarkGray) << p.x() << "," << p.y();
  }
  for (QPoint p : {QPoint(r - 1, b - 1), QPoint(l + 2, b - 1), QPoint(l + 2, t + 2)}) {
    EXPECT_EQ(Pixel(shot, p.x(), p.y()), kLightGray) << "no highlight or shadow at " << p.x();
  }
  const QImage picture = Picture(501);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(Pixel(shot, l + 3 + x, t + 3 + y), picture.pixel(x, y));
}

// background AND (pattern OR picture), the pattern dark gray where x + y of
// the toolbar's client area is odd.
TEST_F(ToolBarTest, DisabledButtonIsDithered) {
  Make("ServerBar");
  bar->EnableButton(CommandId::Disconnect, false);
  const QImage shot = Shot();
  const QImage picture = Picture(502);
  const int left = 26 + 2, top = 2 + 2;
  int dark = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const QRgb pattern = (left + x + top + y) % 2 ? kDarkGray : kWhite;
      const QRgb expected = kLightGray & (pattern | picture.pixel(x, y));
      ASSERT_EQ(Pixel(shot, left + x, top + y), expected) << x << "," << y;
      if (expected == kDarkGray) ++dark;
    }
  }
  EXPECT_GT(dark, 20) << "the picture's dark parts show as a checkerboard";
}

TEST_F(ToolBarTest, HeldButtonShowsItsHintAndSendsOnRelease) {
  Make("ServerBar");
  Press(Centre(CommandId::Connect));
  EXPECT_TRUE(Button(CommandId::Connect).Pressed());
  EXPECT_EQ(status, std::vector<QString>{Hint(CommandId::Connect)});
  // Straight to the widget, so that no event loop runs before the check.
  const QPointF at = bar->mapFrom(host.get(), Centre(CommandId::Connect));
  QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &release);
  EXPECT_FALSE(Button(CommandId::Connect).Pressed());
  EXPECT_EQ(status.back(), kIdle);
  EXPECT_TRUE(posted.empty()) << "posted, not sent during the release";
  EXPECT_EQ(Posted(), std::vector<CommandId>{CommandId::Connect});
}

TEST_F(ToolBarTest, EveryButtonSendsItsCommand) {
  for (const char* layout : {"ServerBar", "ChannelBar", "QueryBar"}) {
    Make(layout);
    std::vector<CommandId> commands;
    for (const auto& item : bar->Items()) {
      if (auto* button = dynamic_cast<TToolButton*>(item.get())) {
        commands.push_back(button->Command());
        QTest::mouseClick(Window(), Qt::LeftButton, {}, Centre(button->Command()));
      }
    }
    EXPECT_EQ(Posted(), commands) << layout;
    posted.clear();
  }
}

TEST_F(ToolBarTest, ReleaseOverANeighbourSendsNothing) {
  Make("ServerBar");
  Press(Centre(CommandId::Connect));
  Move(Centre(CommandId::Disconnect));
  EXPECT_FALSE(Button(CommandId::Connect).Pressed());
  EXPECT_FALSE(Button(CommandId::Disconnect).Pressed()) << "only the captured button is tested";
  Release(Centre(CommandId::Disconnect));
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(status.back(), kIdle);
}

TEST_F(ToolBarTest, MovingOffAndBack) {
  Make("ServerBar");
  const QPoint outside = InHost(QPoint(80, 40));  // below the bar: the capture holds
  Press(Centre(CommandId::PersonalData));
  Move(outside);
  EXPECT_FALSE(Button(CommandId::PersonalData).Pressed());
  EXPECT_EQ(status.back(), kIdle);
  Move(Centre(CommandId::PersonalData));
  EXPECT_TRUE(Button(CommandId::PersonalData).Pressed());
  EXPECT_EQ(status.back(), Hint(CommandId::PersonalData));
  Move(outside);
  Release(outside);
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(status.back(), kIdle);
  EXPECT_FALSE(Button(CommandId::PersonalData).Captured());
}

TEST_F(ToolBarTest, DisabledButtonShowsItsHintButSendsNothing) {
  Make("ServerBar");
  bar->EnableButton(CommandId::Connect, false);
  Press(Centre(CommandId::Connect));
  EXPECT_FALSE(Button(CommandId::Connect).Pressed());
  EXPECT_EQ(status, std::vector<QString>{Hint(CommandId::Connect)});
  Release(Centre(CommandId::Connect));
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(status.back(), kIdle);
}

TEST_F(ToolBarTest, GapsAndTheEmptyBarDoNothing) {
  Make("ServerBar");
  for (QPoint client : {QPoint(100, 14), QPoint(390, 14), QPoint(10, 27)}) {
    QTest::mouseClick(Window(), Qt::LeftButton, {}, InHost(client));
  }
  EXPECT_TRUE(status.empty());
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ToolBarTest, HidingTheBarLetsGoOfAHeldButton) {
  Make("ServerBar");
  Press(Centre(CommandId::Connect));
  bar->hide();
  EXPECT_FALSE(Button(CommandId::Connect).Pressed());
  EXPECT_FALSE(Button(CommandId::Connect).Captured());
  EXPECT_EQ(status.back(), kIdle);
  Release(Centre(CommandId::Connect));
  EXPECT_TRUE(Posted().empty());
}

TEST_F(ToolBarTest, EnablingRepaintsOnlyOnAChange) {
  Make("ServerBar");
  PaintCounter counter;
  bar->installEventFilter(&counter);
  QApplication::processEvents();
  const auto paintsAfter = [&](CommandId id, bool on) {
    const int before = counter.paints;
    bar->EnableButton(id, on);
    QApplication::processEvents();
    return counter.paints - before;
  };
  EXPECT_EQ(paintsAfter(CommandId::Connect, true), 0) << "already enabled";
  EXPECT_EQ(paintsAfter(CommandId::Exit, false), 0) << "no such button";
  EXPECT_GE(paintsAfter(CommandId::Connect, false), 1);
  EXPECT_EQ(paintsAfter(CommandId::Connect, false), 0) << "already disabled";
  EXPECT_FALSE(Button(CommandId::Connect).Enabled());
  EXPECT_GE(paintsAfter(CommandId::Connect, true), 1);
}

TEST_F(ToolBarTest, OnlyTheFirstButtonWithTheIdChanges) {
  Make("ChannelBar");
  bar->EnableButton(CommandId::Connect, false);
  for (const auto& item : bar->Items()) {
    if (auto* button = dynamic_cast<TToolButton*>(item.get())) {
      EXPECT_TRUE(button->Enabled()) << CommandName(button->Command());
    }
  }
  bar->EnableButton(CommandId::Kick, false);
  EXPECT_FALSE(Button(CommandId::Kick).Enabled());
}

// A bar narrower than its row wraps onto more rows: every button inside the
// bar, none over another, and each one still sends its command.
TEST_F(ToolBarTest, ANarrowBarWrapsSoEveryButtonStaysReachable) {
  const struct {
    const char* layout;
    int width;
    int height;
  } cases[] = {{"ChannelBar", 392, 30},
               {"ChannelBar", 391, 56},
               {"ChannelBar", 100, 134},
               {"ServerBar", 60, 212},
               {"QueryBar", 30, 160}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " at " + std::to_string(c.width));
    Make(c.layout, c.width);
    host->resize(c.width + 40, c.height + 40);
    EXPECT_EQ(bar->HeightForWidth(c.width), c.height);
    bar->setGeometry(1, 1, c.width, bar->HeightForWidth(c.width));
    QApplication::processEvents();
    const QRect inside(0, 0, c.width - 2 * TToolBar::kBorder,
                       bar->height() - 2 * TToolBar::kBorder);
    std::vector<QRect> seen;
    for (const auto& item : bar->Items()) {
      const auto* button = dynamic_cast<const TToolButton*>(item.get());
      if (!button) continue;
      EXPECT_TRUE(inside.contains(button->Rect())) << CommandName(button->Command());
      for (const QRect& other : seen) EXPECT_FALSE(other.intersects(button->Rect()));
      seen.push_back(button->Rect());
      posted.clear();
      QTest::mouseClick(Window(), Qt::LeftButton, {}, InHost(button->Rect().center()));
      EXPECT_EQ(Posted(), std::vector<CommandId>{button->Command()})
          << CommandName(button->Command());
    }
  }
}

TEST_F(ToolBarTest, ALayoutThatCannotBeLoadedLeavesAnEmptyInvalidBar) {
  for (const char* name : {"NoSuchBar", "../toolbars/ServerBar", ""}) {
    Make(name);
    EXPECT_FALSE(bar->IsValid()) << name;
    EXPECT_TRUE(bar->Items().empty()) << name;
    EXPECT_FALSE(bar->isVisible()) << "not shown with its window: " << name;
    QTest::mouseClick(Window(), Qt::LeftButton, {}, InHost(QPoint(14, 14)));
    EXPECT_TRUE(Posted().empty());
  }
}

TEST(ToolBarPictures, EveryPictureIs20By20In16Colours) {
  for (int id = 501; id <= 530; ++id) {
    if (id == 503 || id == 523) continue;
    const QImage picture(QStringLiteral(":/bitmaps/%1").arg(id));
    ASSERT_FALSE(picture.isNull()) << id;
    EXPECT_EQ(picture.size(), QSize(20, 20)) << id;
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    EXPECT_LE(colours.size(), 16u) << id;
    EXPECT_GE(colours.size(), 2u) << "a picture, not a blank: " << id;
  }
  const QImage graying(QStringLiteral(":/bitmaps/GrayingBitmap"));
  ASSERT_EQ(graying.size(), QSize(8, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(graying.pixel(x, y) | 0xFF000000, (x + y) % 2 ? kDarkGray : kWhite);
}

}  // namespace
}  // namespace zelko

namespace zelko {
namespace {

// Resting over any button shows its hint as a tool tip; a gap shows none.
TEST_F(ToolBarTest, EveryButtonHasItsHintAsToolTip) {
  Make("ChannelBar");
  int buttons = 0;
  for (const auto& item : bar->Items()) {
    const auto* button = dynamic_cast<const TToolButton*>(item.get());
    if (!button) continue;
    ++buttons;
    const QPoint at = button->Rect().center() + bar->ClientOrigin();
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &help);
    EXPECT_EQ(QToolTip::text(), Hint(button->Command())) << CommandName(button->Command());
  }
  EXPECT_GT(buttons, 10);
  const QPoint gap(bar->width() - 3, 15);
  QHelpEvent help(QEvent::ToolTip, gap, bar->mapToGlobal(gap));
  QApplication::sendEvent(bar, &help);
  EXPECT_FALSE(help.isAccepted());
}

}  // namespace
}  // namespace zelko
