// Just enough of a window layer for the connection and settings tests: it
// keeps what the core did to the server window and which boxes it showed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/core_context.h"
#include "core/view.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_transport.h"

namespace zelko {
namespace {

class StubView final : public ConversationView {
 public:
  WindowKind Kind() const override { return WindowKind::Server; }
  void AppendOutput(std::string_view text) override { output += text; }
  void ClearOutput() override {
    output.clear();
    ++clears;
  }
  void ClearNames() override {}
  void AddName(std::string_view) override {}
  void RemoveName(std::string_view) override {}
  int NameCount() const override { return 0; }
  std::string NameAt(int) const override { return {}; }
  int SelectedIndex() const override { return -1; }
  std::string SelectedName() const override { return {}; }
  void SetTitle(std::string_view text) override { title = text; }
  void Close() override {}

  std::string output;
  std::string title = "Server window";
  int clears = 0;
};

class StubDesktop final : public Desktop {
 public:
  ConversationView* CreateConversationWindow(WindowKind, std::string_view) override {
    return nullptr;
  }
  void SetFrameTitle(std::string_view) override {}
  void SetCommandEnabled(CommandId, bool) override {}
  void MessageBox(std::string_view text, std::string_view caption, ConversationView*) override {
    boxes.push_back(std::string(caption) + ": " + std::string(text));
  }
  std::optional<std::string> Prompt(std::string_view, std::string_view,
                                    ConversationView*) override {
    return std::nullopt;
  }
  void EndProgram(int code) override { exitCode = code; }
  // Answered from `answers`, first first; declined when none is left.
  bool Ask(std::string_view text, std::string_view caption, std::string_view,
           std::string_view) override {
    questions.push_back(std::string(caption) + ": " + std::string(text));
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }

  std::vector<std::string> boxes;
  std::vector<std::string> questions;
  std::vector<bool> answers;
  std::optional<int> exitCode;
};

// A core context on a memory connection with its server window in the table.
struct SessionRig {
  SessionRig() { context.windows.Add("", &serverWindow); }

  StubDesktop desktop;
  MemoryConnector connector;
  FakeClock clock;
  CoreContext context{desktop, connector, clock};
  StubView serverWindow;
};

}  // namespace
}  // namespace zelko
