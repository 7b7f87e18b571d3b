// The real program as a person runs it: zelko on an X display (Xvfb, the xcb
// platform) against a private ngircd on loopback. Keys go in through xdotool;
// a second connection plays the other person, who sends formatted text, a
// link and the user's nick. A screenshot of the session is kept in the build
// directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/core_context.h"
#include "core/settings/settings_file.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/child_process.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

// An X server of our own; its display number comes back on a pipe when ready.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1024x700x24", "-nolisten", "tcp"},
        "", std::vector<std::string>{}, -1);
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  const std::string& Name() const { return name_; }
  std::string Tool(const std::string& command) const {
    return RunCommand("DISPLAY=" + name_ + " " + command + " 2>/dev/null");
  }

 private:
  std::unique_ptr<Child> server_;
  std::string name_;
};

bool Installed(const char* tool) { return !RunCommand(std::string("command -v ") + tool).empty(); }

// Looks every 100 ms, for 10 seconds at most, until `done` holds.
bool WaitUntilTrue(const std::function<bool()>& done) {
  for (int k = 0; k < 100; ++k) {
    if (done()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return done();
}

// A fresh files folder `name` in the build directory for a program that
// connects to `port` as `nick`, with its private runtime folder.
std::filesystem::path ProgramHome(const std::string& name, const std::string& nick,
                                  std::uint16_t port) {
  const std::filesystem::path home = std::filesystem::path(ZELKO_E2E_OUTPUT) / name;
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "runtime");
  std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
  const SessionSettings settings{"127.0.0.1", std::to_string(port), nick, nick, nick + " Tester"};
  std::ofstream(home / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(settings);
  return home;
}

// The program's environment on the display, with its runtime folder.
std::vector<std::string> DesktopEnvironment(const VirtualDisplay& display,
                                            const std::filesystem::path& home) {
  return {"DISPLAY=" + display.Name(), "QT_QPA_PLATFORM=xcb",
          "XDG_RUNTIME_DIR=" + (home / "runtime").string()};
}

TEST(DesktopEndToEnd, JoinAndTalkThroughTheRealWindows) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "xprop"}) {
    ASSERT_TRUE(Installed(tool)) << tool << " is missing: run scripts/deps test";
  }
  NgircdServer server;
  ASSERT_TRUE(server.Running()) << server.Problem();
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

  const std::filesystem::path home = ProgramHome("e2e-home", "desk", server.Port());

  RawClient bob(server.Port());
  ASSERT_TRUE(bob.Register("bob"));
  ASSERT_TRUE(bob.Send("JOIN #test"));
  ASSERT_TRUE(bob.WaitFor(" 366 "));

  Child zelko({ZELKO_BINARY}, home.string(), DesktopEnvironment(display, home));
  const std::string window = display.Tool(
      "xdotool search --sync --onlyvisible --name 'Zelko Client for Windows \\(desk\\)'"
      " | head -n 1");
  ASSERT_FALSE(window.empty()) << "the frame did not appear";
  // The title is the program's own text, with nothing added by the desktop.
  EXPECT_EQ(display.Tool("xdotool getwindowname " + window), "Zelko Client for Windows (desk)");
  // The desktop finds the menu entry by the window class: both are "zelko",
  // and the application object keeps its own name.
  EXPECT_EQ(display.Tool("xprop -id " + window + " WM_CLASS"),
            "WM_CLASS(STRING) = \"zelko\", \"zelko\"");
  std::ifstream entry(std::string(ZELKO_SOURCE_DIR) + "/resources/desktop/zelko.desktop");
  const std::string entryText((std::istreambuf_iterator<char>(entry)), {});
  EXPECT_NE(entryText.find("\nStartupWMClass=zelko\n"), std::string::npos);
  display.Tool("xdotool windowfocus --sync " + window);

  display.Tool("xdotool type --delay 15 '/join #test'");
  display.Tool("xdotool key Return");
  ASSERT_TRUE(bob.WaitFor(":desk!~desk@").has_value()) << "the server saw no JOIN";
  display.Tool("xdotool type --delay 15 'hello from the desktop'");
  display.Tool("xdotool key Return");
  const std::optional<std::string> message = bob.WaitFor("PRIVMSG #test :hello from the desktop");
  ASSERT_TRUE(message.has_value()) << "bob did not see the message";
  EXPECT_EQ(message->rfind(":desk!", 0), 0u) << *message;
  ASSERT_TRUE(bob.Send("PRIVMSG #test :hi desk, welcome"));
  // Formatted text, a link and the user's nick: drawn, not typed back.
  ASSERT_TRUE(
      bob.Send("PRIVMSG #test :\002bold\x02, \00304red\x03 and \x1fline\x1f;"
               " see https://example.com/notes_(draft). desk?"));
  ASSERT_TRUE(bob.Send("PRIVMSG #test :\001ACTION waves\x01"));

  // Tab completes the nick of who spoke, at the start of the line with ": ".
  display.Tool("xdotool type --delay 15 'bo'");
  display.Tool("xdotool key Tab");
  display.Tool("xdotool type --delay 15 'thanks'");
  display.Tool("xdotool key Return");
  ASSERT_TRUE(bob.WaitFor("PRIVMSG #test :bob: thanks").has_value()) << "Tab did not complete";
  // Up recalls what was typed; the line goes again as it was.
  display.Tool("xdotool key Up Up Return");
  ASSERT_TRUE(bob.WaitFor("PRIVMSG #test :hello from the desktop").has_value())
      << "Up did not recall the line";
  // The focus stayed in the input line through the Tab.
  display.Tool("xdotool type --delay 15 'still here'");
  display.Tool("xdotool key Return");
  ASSERT_TRUE(bob.WaitFor("PRIVMSG #test :still here").has_value());

  std::this_thread::sleep_for(700ms);  // the window shows bob's lines
  const std::string shot = std::string(ZELKO_E2E_OUTPUT) + "/e2e-desktop.png";
  display.Tool("import -window root " + shot);
  EXPECT_GT(std::filesystem::file_size(shot), 10000u) << shot;

  // Exit from the Server menu: the settings are written and QUIT is said.
  display.Tool("xdotool key alt+s");
  display.Tool("xdotool key x");
  EXPECT_EQ(zelko.WaitForExit(10s), 0);
  // ngircd passes the reason on in quotes.
  const std::optional<std::string> farewell = bob.WaitFor("Bye everybody!!!");
  ASSERT_TRUE(farewell.has_value()) << "bob saw no farewell";
  EXPECT_NE(farewell->find(":desk!~desk@127.0.0.1 QUIT :"), std::string::npos) << *farewell;
  EXPECT_EQ(std::filesystem::file_size(home / "ZELKO.INI"), kSettingsRecordSize);
}

// Under a window manager (openbox) the frame, placed on the whole screen,
// is placed again once framed: its title bar and edges are on the screen.
TEST(DesktopEndToEnd, TheWindowManagersTitleBarIsOnTheScreen) {
  for (const char* tool : {"Xvfb", "openbox", "xwininfo", "xprop"}) {
    ASSERT_TRUE(Installed(tool)) << tool << " is missing: run scripts/deps test";
  }
  NgircdServer server;
  ASSERT_TRUE(server.Running()) << server.Problem();
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  Child manager({"openbox"}, "", {"DISPLAY=" + display.Name()}, -1, -1);
  bool managing = false;  // the manager has said so on the root window
  for (int k = 0; k < 100 && !managing; ++k) {
    std::this_thread::sleep_for(100ms);
    managing = display.Tool("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
               std::string::npos;
  }
  ASSERT_TRUE(managing) << "openbox did not start";
  const std::filesystem::path home = ProgramHome("e2e-framed", "wm", server.Port());
  Child zelko({ZELKO_BINARY}, home.string(), DesktopEnvironment(display, home));
  std::string window;
  for (int k = 0; k < 100 && window.empty(); ++k) {
    std::this_thread::sleep_for(100ms);
    window = display.Tool("xdotool search --name '^Zelko Client for Windows' | head -n 1");
  }
  ASSERT_FALSE(window.empty()) << "the frame did not appear"
                               << display.Tool("xwininfo -root -tree");
  // The frame's edges (left, right, top, bottom) and where its client part lies.
  const auto number = [](const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + key.size()));
  };
  int left = -1, top = -1, right = -1, bottom = -1, x = -1, y = -1, width = -1, height = -1;
  bool onScreen = false;
  for (int k = 0; k < 50 && !onScreen; ++k) {
    std::this_thread::sleep_for(100ms);
    const std::string extents = display.Tool("xprop -id " + window + " _NET_FRAME_EXTENTS");
    if (std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right,
                    &top, &bottom) != 4) {
      continue;
    }
    const std::string place = display.Tool("xwininfo -id " + window);
    x = number(place, "Absolute upper-left X:");
    y = number(place, "Absolute upper-left Y:");
    width = number(place, "Width:");
    height = number(place, "Height:");
    onScreen = top > 0 && x - left >= 0 && y - top >= 0 && x + width + right <= 1024 &&
               y + height + bottom <= 700;
  }
  EXPECT_TRUE(onScreen) << display.Tool("xwininfo -root -tree | grep -i zelko") << "\nedges "
                        << left << " " << right << " " << top << " " << bottom << ", client at "
                        << x << "," << y << " " << width << "x" << height;
  // And it still takes the screen: the whole of it less the edges.
  EXPECT_EQ(width + left + right, 1024);
  EXPECT_EQ(height + top + bottom, 700);
}

// The icon in a real tray: trayer (a panel with the X system tray) holds a
// window of the program, embedded in its panel. With close_to_tray the
// window manager's close (openbox, Alt+F4) hides the frame there, the
// program goes on, and a click on the icon brings the frame back.
TEST(DesktopEndToEnd, TheIconSitsInTheDesktopsTray) {
  for (const char* tool : {"Xvfb", "trayer", "openbox", "xwininfo"}) {
    ASSERT_TRUE(Installed(tool)) << tool << " is missing: run scripts/deps test";
  }
  NgircdServer server;
  ASSERT_TRUE(server.Running()) << server.Problem();
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  Child manager({"openbox"}, "", {"DISPLAY=" + display.Name()}, -1, -1);
  ASSERT_TRUE(WaitUntilTrue([&] {
    return display.Tool("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
           std::string::npos;
  })) << "openbox did not start";
  Child panel({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
               "120", "--height", "24"},
              "", {"DISPLAY=" + display.Name()}, -1, -1);
  ASSERT_TRUE(WaitUntilTrue([&] { return !display.Tool("xdotool search --class trayer").empty(); }))
      << "trayer did not start";

  const std::filesystem::path home = ProgramHome("e2e-tray", "tray", server.Port());
  std::ofstream(home / "ZELKO.CFG") << "close_to_tray = yes\n";
  Child zelko({ZELKO_BINARY}, home.string(), DesktopEnvironment(display, home));
  std::string frame;
  ASSERT_TRUE(WaitUntilTrue([&] {
    frame = display.Tool("xdotool search --name '^Zelko Client for Windows' | head -n 1");
    return !frame.empty();
  })) << "the frame did not appear";
  // The program's icon window, nested in trayer's panel.
  const auto iconInPanel = [&display] {
    std::istringstream tree(display.Tool("xwininfo -root -tree"));
    std::string line;
    std::size_t panelDepth = std::string::npos;
    while (std::getline(tree, line)) {
      const std::size_t depth = line.find_first_not_of(' ');
      if (line.find("(\"panel\" \"trayer\")") != std::string::npos) {
        panelDepth = depth;
      } else if (panelDepth != std::string::npos && depth <= panelDepth &&
                 line.find(" children:") == std::string::npos &&
                 line.find(" child:") == std::string::npos) {
        panelDepth = std::string::npos;
      } else if (panelDepth != std::string::npos &&
                 line.find("(\"zelko\" \"zelko\")") != std::string::npos) {
        return line.substr(depth, line.find(' ', depth) - depth);
      }
    }
    return std::string();
  };
  std::string icon;
  ASSERT_TRUE(WaitUntilTrue([&] { return !(icon = iconInPanel()).empty(); }))
      << display.Tool("xwininfo -root -tree");

  const auto mapped = [&display, &frame] {
    return display.Tool("xwininfo -id " + frame).find("Map State: IsViewable") != std::string::npos;
  };
  ASSERT_TRUE(WaitUntilTrue(mapped));
  // A loaded machine may take the key before the frame has the focus: the
  // close is asked again until the frame is hidden (or the program ends).
  const auto closeAsked = [&] {
    for (int k = 0; k < 5 && mapped() && !zelko.WaitForExit(0ms).has_value(); ++k) {
      display.Tool("xdotool windowactivate --sync " + frame);
      display.Tool("xdotool key --window " + frame + " alt+F4");
      for (int wait = 0; wait < 20 && mapped(); ++wait) std::this_thread::sleep_for(100ms);
    }
    return !mapped();
  };
  EXPECT_TRUE(closeAsked()) << "the close did not hide the frame";
  EXPECT_FALSE(zelko.WaitForExit(200ms).has_value()) << "the program ended";
  display.Tool("xdotool mousemove --window " + icon + " 4 4");
  display.Tool("xdotool click --window " + icon + " 1");
  EXPECT_TRUE(WaitUntilTrue(mapped)) << "the icon did not bring the frame back";
}

// The program as a screen reader reads it, over the accessibility bus on a
// private session bus (at-spi2-core, python3-pyatspi): the panes' text and
// the line at the caret, a new line heard as it comes, and names on the
// toolbar buttons, the name list and the input line.
TEST(DesktopEndToEnd, AScreenReaderReadsTheWindows) {
  for (const char* tool : {"Xvfb", "dbus-run-session", "/usr/libexec/at-spi-bus-launcher"}) {
    ASSERT_TRUE(Installed(tool)) << tool << " is missing: run scripts/deps test";
  }
  ASSERT_EQ(RunCommand("/usr/bin/python3 -c 'import pyatspi; print(1)' 2>/dev/null"), "1")
      << "python3-pyatspi is missing: run scripts/deps test";
  NgircdServer server;
  ASSERT_TRUE(server.Running()) << server.Problem();
  VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  RawClient bob(server.Port());
  ASSERT_TRUE(bob.Register("bob"));
  ASSERT_TRUE(bob.Send("JOIN #test"));
  ASSERT_TRUE(bob.WaitFor(" 366 "));

  const std::filesystem::path home = ProgramHome("e2e-reader", "ally", server.Port());
  // The bus's own programs and the client are stopped by their PIDs.
  std::ofstream(home / "session.sh")
      << "/usr/libexec/at-spi-bus-launcher --launch-immediately & bus=$!\n"
      // The client looks for the bus once, at its start: it must be up.
      << "for i in $(seq 100); do dbus-send --session --print-reply --dest=org.a11y.Bus "
         "/org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break; sleep 0.1; done\n"
      << "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 " << ZELKO_BINARY
      << " irc://127.0.0.1:" << server.Port() << "/test & client=$!\n"
      << "/usr/bin/python3 " << ZELKO_SOURCE_DIR
      << "/tests/e2e/read_accessibility.py 'hello screen reader' > reader.txt\n"
      << "kill $client; kill $bus; wait\n";
  Child session({"dbus-run-session", "--", "sh", "session.sh"}, home.string(),
                DesktopEnvironment(display, home), -1, -1);
  const auto said = [&home] {
    std::ifstream in(home / "reader.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto waitFor = [&said](const std::string& text) {
    for (int k = 0; k < 400 && said().find(text) == std::string::npos; ++k) {
      std::this_thread::sleep_for(100ms);
    }
    return said().find(text) != std::string::npos;
  };
  ASSERT_TRUE(waitFor("LISTENING\n")) << said();
  ASSERT_TRUE(bob.Send("PRIVMSG #test :hello screen reader"));
  ASSERT_TRUE(waitFor("DONE\n")) << said();
  EXPECT_EQ(session.WaitForExit(10s), 0);

  const std::string text = said();
  EXPECT_NE(text.find("OBJ text Message\n"), std::string::npos) << "the input line's name";
  EXPECT_NE(text.find("OBJ list Names\n"), std::string::npos) << "the name list's name";
  EXPECT_NE(text.find("OBJ push_button Connect to server\n"), std::string::npos);
  EXPECT_NE(text.find("OBJ push_button Kick a user from the current channel\n"), std::string::npos);
  EXPECT_EQ(text.find("OBJ push_button \n"), std::string::npos) << "a button without a name";
  // The server window's pane holds the welcome, the channel's its join.
  EXPECT_NE(text.find("PANE "), std::string::npos);
  EXPECT_NE(text.find("Welcome to"), std::string::npos) << text;
  // Until a click places it, the caret is on the newest line of its pane.
  std::istringstream lines(text);
  std::string line, pane;
  int carets = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("PANE ", 0) == 0) pane = line.substr(5);
    if (line.rfind("CARETLINE ", 0) != 0) continue;
    ++carets;
    const std::string caretLine = line.substr(10);
    EXPECT_GT(caretLine.size(), 2u);
    EXPECT_EQ(pane.substr(pane.size() - std::min(pane.size(), caretLine.size())), caretLine);
  }
  EXPECT_EQ(carets, 2) << "the server window's pane and the channel's";
  EXPECT_NE(text.find("INSERTED <bob> hello screen reader"), std::string::npos) << text;
}

}  // namespace
}  // namespace zelko
