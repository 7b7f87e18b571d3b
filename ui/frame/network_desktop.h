// The desktop a further network's context talks to: the frame's, except
// that the windows it opens belong to that network, and its title and
// enabled commands are shown while one of its windows is the active one.
#pragma once

#include <QPointer>

#include "core/view.h"

namespace zelko {

struct ClientContext;
class TIrcFrame;

class TNetworkDesktop final : public Desktop {
 public:
  explicit TNetworkDesktop(TIrcFrame& frame);
  // The network has left: the frame forgets what it kept of it.
  ~TNetworkDesktop() override;
  TNetworkDesktop(const TNetworkDesktop&) = delete;
  TNetworkDesktop& operator=(const TNetworkDesktop&) = delete;
  void Bind(ClientContext& context) { context_ = &context; }

  ConversationView* CreateConversationWindow(WindowKind kind, std::string_view title) override;
  void SetFrameTitle(std::string_view title) override;
  void SetCommandEnabled(CommandId command, bool on) override;
  void MessageBox(std::string_view text, std::string_view caption,
                  ConversationView* owner) override;
  std::optional<std::string> Prompt(std::string_view resource, std::string_view initialText,
                                    ConversationView* owner) override;
  void EndProgram(int exitCode) override;
  bool Ask(std::string_view text, std::string_view caption, std::string_view accept,
           std::string_view decline) override;
  void ShowStatus(std::string_view text) override;
  std::optional<std::string> ChooseFile(std::string_view caption) override;
  DccTransfersView* TransfersWindow(bool open) override;
  ChannelListView* ChannelListWindow(bool open) override;

 private:
  // The frame may go first at the program's end: then nothing is shown.
  QPointer<TIrcFrame> frame_;
  ClientContext* context_ = nullptr;
};

}  // namespace zelko
