// Just enough of a conversation window for tests of what watches windows
// (logs, recordings): a kind and the lines it shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/view.h"

namespace zelko {

class PlainView final : public ConversationView {
 public:
  explicit PlainView(WindowKind kind) : kind_(kind) {}
  WindowKind Kind() const override { return kind_; }
  void AppendOutput(std::string_view text) override {
    if (text == "\r\n") {
      lines.push_back(partial);
      partial.clear();
    } else {
      partial += text;
    }
  }
  void ClearOutput() override {}
  void ClearNames() override {}
  void AddName(std::string_view) override {}
  void RemoveName(std::string_view) override {}
  int NameCount() const override { return 0; }
  std::string NameAt(int) const override { return {}; }
  int SelectedIndex() const override { return -1; }
  std::string SelectedName() const override { return {}; }
  void SetTitle(std::string_view) override {}
  void Close() override {}

  std::vector<std::string> lines;
  std::string partial;

 private:
  WindowKind kind_;
};

}  // namespace zelko
