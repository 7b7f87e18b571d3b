// The whole client context: the core's single instances plus those of the
// command interpreter.
#pragma once

#include <string>

#include "commands/alias_list.h"
#include "core/core_context.h"
#include "core/frame_actions.h"

namespace zelko {

struct ClientContext : CoreContext {
  using CoreContext::CoreContext;

  // The frame's own commands; nullptr where there is no frame (they do nothing).
  FrameActions* frameActions = nullptr;
  AliasList aliases;
  std::string PromptAnswer;  // at most 255
};

}  // namespace zelko
