#include "tests/ui/desktop_fixture.h"

#include <unistd.h>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTest>
#include <fstream>

#include "core/settings/settings_file.h"
#include "core/windows.h"
#include "protocol/text.h"
#include "ui/pane/output_pane.h"

namespace zelko {

QString Text(std::string_view bytes) { return QString::fromUtf8(bytes.data(), bytes.size()); }

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

DesktopFixture::DesktopFixture() {
  frame = std::make_unique<TIrcFrame>();
  context = std::make_unique<ClientContext>(*frame, connector, clock);
  context->dataDirectory = directory.string();
  frame->Attach(*context);
}

DesktopFixture::~DesktopFixture() {
  // Closing windows ask nothing any more, as at the program's end.
  context->ClosingDown = true;
  frame.reset();
  context.reset();
}

void DesktopFixture::WriteSettings(const TestSettings& s) {
  SessionSettings settings{s.host, s.port, s.nick, s.login, s.realName};
  std::ofstream(directory / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(settings);
}

bool DesktopFixture::StartUp() { return frame->SetUp(); }

void DesktopFixture::StartConnected() {
  WriteSettings();
  ASSERT_TRUE(StartUp());
  ASSERT_TRUE(context->session.connected);
  ServerSends({":irc.test 001 me :Welcome to the test network me"});
  TakeWritten();
}

void DesktopFixture::SizeClientArea(QSize size) {
  frame->resize(frame->size() + (size - frame->Client()->size()));
  QApplication::processEvents();
  ASSERT_EQ(frame->Client()->size(), size);
}

void DesktopFixture::ServerSends(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) connector.ServerSends(line);
  for (int k = 0; k < 100 && connector.Unread(); ++k) frame->Tick();
  frame->Tick();
  QApplication::processEvents();
}

std::vector<std::string> DesktopFixture::TakeWritten() {
  frame->Tick();  // what waits in the outgoing queue goes out
  const std::vector<std::string> all = connector.Written();
  std::vector<std::string> fresh;
  for (std::size_t k = writtenSeen_; k < all.size(); ++k) {
    std::string line = all[k];
    if (line.ends_with("\r\n")) line.resize(line.size() - 2);
    fresh.push_back(line);
  }
  writtenSeen_ = all.size();
  return fresh;
}

void DesktopFixture::Tick(int times) {
  for (int k = 0; k < times; ++k) frame->Tick();
  QApplication::processEvents();
}

TIrcWindow* DesktopFixture::Join(const std::string& channel) {
  ServerSends({":me!me@host JOIN :" + channel});
  return Window(channel);
}

TIrcWindow* DesktopFixture::Window(const std::string& entryName) const {
  const std::optional<int> k = context->windows.FindEntryByName(entryName, 2);
  return k ? dynamic_cast<TIrcWindow*>(context->windows.Entry(*k).window) : nullptr;
}

TIrcWindow* DesktopFixture::ServerWindow() const {
  return dynamic_cast<TIrcWindow*>(context->windows.ServerWindow());
}

namespace {

// Looks for the modal widget every few milliseconds, for at most ten seconds.
void PollForModal(std::function<void(QWidget*)> action, int triesLeft) {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    action(modal);
  } else if (triesLeft > 0) {
    QTimer::singleShot(5, [action, triesLeft] { PollForModal(action, triesLeft - 1); });
  }
}

}  // namespace

void DesktopFixture::WhenModal(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] { PollForModal(action, 2000); });
}

QString DesktopFixture::PaneText(TIrcWindow* window) const {
  return window->OutputPane()->PlainText();
}

}  // namespace zelko
