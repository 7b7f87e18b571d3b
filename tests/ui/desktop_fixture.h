// The real frame and windows over the real client logic, with a scripted
// server instead of a socket: what the UI tests drive.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/client_context.h"
#include "platform/clock.h"
#include "tests/support/scripted_transport.h"
#include "ui/frame/irc_frame.h"
#include "ui/windows/irc_window.h"

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

#include "tests/support/temp_dir.h"

namespace zelko {

// The settings of a first start that has already happened.
struct TestSettings {
  std::string host = "127.0.0.1", nick = "me", port = "6667", login = "me", realName = "Me Too";
};

class DesktopFixture : public ::testing::Test {
 protected:
  DesktopFixture();
  ~DesktopFixture() override;

  // Writes "ZELKO.INI" into the fixture's directory.
  void WriteSettings(const TestSettings& settings = {});
  // The frame's set-up as the program runs it; true when the program goes on.
  bool StartUp();
  // Started with settings, welcomed by the server as `me`.
  void StartConnected();
  // The frame's client area made exactly this size.
  void SizeClientArea(QSize size);

  // The server sends these lines (CR LF added); ticks until they are handled.
  void ServerSends(const std::vector<std::string>& lines);
  // What the client wrote since the last call, line by line without CR LF.
  std::vector<std::string> TakeWritten();
  void Tick(int times = 1);
  // Opens a channel window as the server confirms the JOIN of `me`.
  TIrcWindow* Join(const std::string& channel);
  TIrcWindow* Window(const std::string& entryName) const;  // nullptr when none
  TIrcWindow* ServerWindow() const;
  // Runs `action` on the modal widget that becomes active, once it does.
  void WhenModal(std::function<void(QWidget*)> action);
  // Runs `action` on the first visible active modal widget of that class.
  template <typename Dialog>
  void WhenModalOf(std::function<void(Dialog&)> action) {
    WhenModal([this, action](QWidget* modal) {
      auto* dialog = qobject_cast<Dialog*>(modal);
      if (!dialog || !dialog->isVisible()) {
        QTimer::singleShot(5, [this, action] { WhenModalOf<Dialog>(action); });
        return;
      }
      action(*dialog);
    });
  }
  QString PaneText(TIrcWindow* window) const;

  TempDir folder{"zelko-ui"};
  std::filesystem::path directory = folder.path;
  ScriptedConnector connector;
  SystemClock clock;
  std::unique_ptr<TIrcFrame> frame;
  std::unique_ptr<ClientContext> context;

 private:
  std::size_t writtenSeen_ = 0;
};

// Waits (spinning the event loop) until `done` holds or `ms` pass.
bool WaitUntil(const std::function<bool()>& done, int ms = 3000);
QString Text(std::string_view bytes);

}  // namespace zelko
