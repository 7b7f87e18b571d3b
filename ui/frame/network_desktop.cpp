/*
 * Passes what a further network's context asks of its desktop on to the one shared frame. Calls
 * that concern the network's own windows, title or commands carry the bound context, so they need
 * Bind first; boxes, prompts and status text go through without it. Each call tests its pointers
 * anew, since the frame's becomes null once the frame is destroyed.
 */
#include "ui/frame/network_desktop.h"

#include "commands/client_context.h"
#include "ui/frame/irc_frame.h"

namespace zelko {

TNetworkDesktop::TNetworkDesktop(TIrcFrame& frame) : frame_(&frame) {}

TNetworkDesktop::~TNetworkDesktop() {
  // A desktop that was never bound has nothing for the frame to forget.
  if (context_ && frame_) frame_->ForgetNetwork(*context_);
}

ConversationView* TNetworkDesktop::CreateConversationWindow(WindowKind kind,
                                                            std::string_view title) {
  // Null before Bind or once the frame is gone, so a caller has to expect no window.
  return context_ && frame_ ? frame_->CreateWindowFor(*context_, kind, title) : nullptr;
}

void TNetworkDesktop::SetFrameTitle(std::string_view title) {
  // A title set before Bind is dropped, not kept for later.
  if (context_ && frame_) frame_->SetNetworkTitle(*context_, title);
}

void TNetworkDesktop::SetCommandEnabled(CommandId command, bool on) {
  if (context_ && frame_) frame_->SetNetworkCommandEnabled(*context_, command, on);
}

void TNetworkDesktop::MessageBox(std::string_view text, std::string_view caption,
                                 ConversationView* owner) {
  if (frame_) frame_->MessageBox(text, caption, owner);
}

std::optional<std::string> TNetworkDesktop::Prompt(std::string_view resource,
                                                   std::string_view initialText,
                                                   ConversationView* owner) {
  return frame_ ? frame_->Prompt(resource, initialText, owner) : std::nullopt;
}

// Only the first network's start may end the program; a further network
// that cannot go on stops alone.
void TNetworkDesktop::EndProgram(int) {
  // The exit code is ignored, and the flag is set even when the frame is gone.
  if (context_) context_->ClosingDown = true;
}

bool TNetworkDesktop::Ask(std::string_view text, std::string_view caption, std::string_view accept,
                          std::string_view decline) {
  // Without a frame nobody is asked and the answer is false.
  return frame_ && frame_->Ask(text, caption, accept, decline);
}

void TNetworkDesktop::ShowStatus(std::string_view text) {
  if (frame_) frame_->ShowStatus(text);
}

std::optional<std::string> TNetworkDesktop::ChooseFile(std::string_view caption) {
  return frame_ ? frame_->ChooseFile(caption) : std::nullopt;
}

DccTransfersView* TNetworkDesktop::TransfersWindow(bool open) {
  return context_ && frame_ ? frame_->TransfersWindowFor(*context_, open) : nullptr;
}

ChannelListView* TNetworkDesktop::ChannelListWindow(bool open) {
  return context_ && frame_ ? frame_->ChannelListWindowFor(*context_, open) : nullptr;
}

}  // namespace zelko
