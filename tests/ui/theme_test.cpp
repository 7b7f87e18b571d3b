// The themes by the pixels of the offscreen windows: the dark theme reaches
// every open window at once (frame, window area, output pane, name list,
// input line, dialogs), keeps formatted text readable, and classic comes
// back as it was.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>

#include "core/core_context.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/display/nick_colour.h"
#include "ui/display/theme_colours.h"
#include "ui/frame/status_line.h"
#include "ui/frame/window_tree.h"
#include "ui/irc_application.h"
#include "ui/pane/output_pane.h"
#include "ui/tool_bar.h"
#include "ui/tool_item.h"
#include "ui/windows/find_bar.h"
#include "ui/windows/formatted_text.h"
#include "ui/windows/input_line.h"
#include "ui/windows/name_list.h"
#include "ui/windows/topic_bar.h"

namespace zelko {
namespace {

std::uint32_t Rgb(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }

class ThemeTest : public DesktopFixture {
 protected:
  ~ThemeTest() override { Use(Theme::Classic); }  // the other tests' look
  void Use(Theme theme) {
    context->options.theme = theme;
    frame->ApplyComforts();
    QApplication::processEvents();
  }
  static QImage Shot(QWidget* widget) { return widget->grab().toImage(); }
  // The colour of most pixels: the widget's background.
  static std::uint32_t Background(QWidget* widget) {
    const QImage shot = Shot(widget);
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < shot.height(); y += 2) {
      for (int x = 0; x < shot.width(); x += 2) ++counts[Rgb(shot.pixelColor(x, y))];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](auto a, auto b) { return a.second < b.second; })
        ->first;
  }
  TIrcWindow* ChannelWithText() {
    StartConnected();
    TIrcWindow* channel = Join("#a");
    ServerSends({":irc.test 353 me = #a :me @bob alice", ":irc.test 366 me #a :End",
                 ":bob!b@h PRIVMSG #a :\x03"
                 "1black\x03"
                 "2navy\x03"
                 "5maroon plain"});
    channel->InputLine()->setText("typed");
    frame->WindowArea()->tileSubWindows();
    QApplication::processEvents();
    return channel;
  }
};

TEST_F(ThemeTest, DarkReachesEveryOpenWindowAndClassicComesBack) {
  TIrcWindow* channel = ChannelWithText();
  const std::uint32_t classicPane = Background(channel->OutputPane()->viewport());
  const auto area = [this] { return Rgb(frame->WindowArea()->background().color()); };
  EXPECT_EQ(classicPane, 0xFFFFFFu);
  EXPECT_EQ(area(), kClassicWorkspace);

  Use(Theme::Dark);
  const DarkColours& dark = kDarkColours;
  EXPECT_EQ(Background(channel->OutputPane()->viewport()), dark.base);
  EXPECT_EQ(Background(channel->NameList()->viewport()), dark.base);
  EXPECT_EQ(Background(channel->InputLine()), dark.base);
  EXPECT_EQ(area(), dark.workspace);
  EXPECT_EQ(Background(frame->menuBar()), dark.window);
  EXPECT_EQ(Background(frame->StatusLine()), dark.window);
  // For a person to look at: theme-dark.png in the build directory.
  frame->grab().save(QStringLiteral(ZELKO_UI_OUTPUT "/theme-dark.png"));
  // A dialog opened now: dark too, its fields as dark as the input line.
  TOptionsDialog dialog(frame.get(), context->options);
  dialog.show();
  EXPECT_LT(QColor::fromRgb(Background(&dialog)).lightnessF(), 0.3);
  auto* field = dialog.findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->palette().color(QPalette::Base), QColor::fromRgb(dark.base));
  dialog.hide();

  // The desktop's own colours: here the platform's, whatever they are.
  Use(Theme::System);
  EXPECT_EQ(Background(channel->OutputPane()->viewport()),
            Rgb(QApplication::palette().color(QPalette::Base)));
  EXPECT_NE(Background(channel->OutputPane()->viewport()), dark.base);

  Use(Theme::Classic);
  EXPECT_EQ(Background(channel->OutputPane()->viewport()), classicPane);
  EXPECT_EQ(area(), kClassicWorkspace);
  EXPECT_EQ(Background(frame->StatusLine()), 0xC0C0C0u);
}

// The toolbar strip and its buttons take the dark face, and every pixel of
// a picture is that face or reads against it (the pictures were drawn with
// black lines for the grey face); the tree's list is dark too. Classic comes
// back pixel for pixel.
TEST_F(ThemeTest, DarkToolbarPicturesReadAndTheTreeIsDark) {
  TIrcWindow* channel = ChannelWithText();
  // The frame makes its tree with a second network; this one is made alike.
  TWindowTree tree(
      frame.get(), [](QMdiSubWindow&) {},
      [](const CoreContext&) { return std::vector<QMdiSubWindow*>{}; });
  tree.show();
  QApplication::processEvents();
  TToolBar* bar = channel->ToolBar();
  const QImage classic = Shot(bar);

  Use(Theme::Dark);
  const std::uint32_t face = kDarkColours.button;
  EXPECT_EQ(Background(bar), face);
  EXPECT_EQ(Background(tree.Tree()->viewport()), kDarkColours.base);
  const QImage shot = Shot(bar);
  int buttons = 0, unreadable = 0, drawn = 0;
  for (const auto& item : bar->Items()) {
    const auto* button = dynamic_cast<const TToolButton*>(item.get());
    if (!button) continue;
    ++buttons;
    const QRect picture = button->Rect().adjusted(2, 2, -2, -2).translated(bar->ClientOrigin());
    for (int y = picture.top(); y <= picture.bottom(); ++y) {
      for (int x = picture.left(); x <= picture.right(); ++x) {
        const std::uint32_t pixel = Rgb(shot.pixelColor(x, y));
        if (pixel == face) continue;
        ++drawn;
        unreadable += ContrastRatio(pixel, face) < 3.0;
      }
    }
  }
  EXPECT_GT(buttons, 0);
  EXPECT_GT(drawn, 100);
  EXPECT_EQ(unreadable, 0);
  frame->grab().save(QStringLiteral(ZELKO_UI_OUTPUT "/theme-dark-toolbar.png"));

  Use(Theme::Classic);
  EXPECT_EQ(Shot(bar), classic);
}

// Black, navy and maroon text sent for a white pane is drawn lighter than the
// dark pane, never darker: every pixel of the pane is at least as light as
// its background, and some, the text, read well against it.
TEST_F(ThemeTest, FormattedTextStaysReadableOnTheDarkPane) {
  TIrcWindow* channel = ChannelWithText();
  Use(Theme::Dark);
  channel->OutputPane()->Flush();
  const QImage shot = Shot(channel->OutputPane()->viewport());
  const std::uint32_t base = kDarkColours.base;
  const double baseLightness = QColor::fromRgb(base).lightnessF();
  int readable = 0, darker = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor pixel = shot.pixelColor(x, y);
      darker += pixel.lightnessF() < baseLightness - 0.02;
      readable += ContrastRatio(Rgb(pixel), base) >= 4.5;
    }
  }
  EXPECT_EQ(darker, 0);
  EXPECT_GT(readable, 50);
}

// The red that says something is wrong (a search that finds nothing, a
// dialog's problem line) still reads on the dark theme.
TEST_F(ThemeTest, WarningRedsReadOnTheDarkTheme) {
  TIrcWindow* channel = ChannelWithText();
  Use(Theme::Dark);
  TFindBar* bar = channel->FindBar();
  bar->show();
  QTest::keyClicks(bar->Field(), "nowhere in the pane");
  QTest::keyClick(bar->Field(), Qt::Key_Return);
  const QPalette field = bar->Field()->palette();
  EXPECT_NE(field.color(QPalette::Base), channel->OutputPane()->palette().color(QPalette::Base));
  EXPECT_GE(ContrastRatio(Rgb(field.color(QPalette::Base)), Rgb(field.color(QPalette::Text))), 4.5);

  TOptionsDialog dialog(frame.get(), context->options);
  auto* problem = dialog.findChild<QLabel*>(QStringLiteral("problem"));
  ASSERT_NE(problem, nullptr);
  const QColor red(problem->styleSheet().section(u':', 1).trimmed());
  ASSERT_TRUE(red.isValid()) << problem->styleSheet().toStdString();
  EXPECT_GE(ContrastRatio(Rgb(red), Rgb(dialog.palette().color(QPalette::Window))), 4.5);
}

// How many pixels of `shot` read against `background` as text must.
int ReadablePixels(const QImage& shot, std::uint32_t background) {
  int readable = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      readable += ContrastRatio(Rgb(shot.pixelColor(x, y)), background) >= 4.5;
    }
  }
  return readable;
}

// A topic in black and navy, sent for a light background, reads on the
// dark topic bar when the topic came before the theme changed.
TEST_F(ThemeTest, ATopicInDarkColoursReadsOnTheDarkTopicBar) {
  TIrcWindow* channel = ChannelWithText();
  ServerSends(
      {":bob!b@h TOPIC #a :\x03"
       "1black words \x03"
       "2navy words"});
  Use(Theme::Dark);
  TTopicBar* bar = channel->TopicBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_GT(ReadablePixels(Shot(bar), kDarkColours.window), 50);
}

// Text drawn into a table row: lightened on a dark row, kept on a light one
// (black stays black there), a span with its own background untouched.
TEST_F(ThemeTest, FormattedRowsReadOnTheirBackground) {
  struct Case {
    std::uint32_t background;
    const char* raw;
    bool lightened;
  };
  const char* const black =
      "\x03"
      "1black words, black words";
  const Case cases[] = {
      {kDarkColours.base, black, true},
      {0xFFFFFF, black, false},
      {kDarkColours.base,
       "\x03"
       "1,0black words on white",
       false},
  };
  for (const Case& c : cases) {
    QImage row(300, 20, QImage::Format_RGB32);
    row.fill(QColor::fromRgb(c.background));
    QPainter painter(&row);
    PaintFormatted(painter, row.rect(), c.raw, QApplication::font(), Qt::gray,
                   QColor::fromRgb(c.background));
    painter.end();
    bool black = false;
    for (int y = 0; y < row.height(); ++y) {
      for (int x = 0; x < row.width(); ++x) black |= Rgb(row.pixelColor(x, y)) == 0;
    }
    EXPECT_EQ(black, !c.lightened) << c.raw;
    if (c.lightened) {
      EXPECT_GT(ReadablePixels(row, c.background), 20) << c.raw;
    }
  }
}

}  // namespace
}  // namespace zelko
