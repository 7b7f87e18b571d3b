// Assembles received bytes into lines. A partial line is kept until its CR or
// LF arrives (across reads and ticks). A line longer than the ten chunks of a
// ReceiveBuffer hold (2,540 bytes) keeps its first 2,540 bytes, less the
// start of a UTF-8 character the cut would split; the rest up to its end is
// discarded, never taken as a line of its own. Empty lines
// (the LF of a CR LF pair) produce nothing. Message tags ("@...") are taken
// off in front of a line into the buffer's `tags`, and count apart (up to
// 8,191 bytes of them), so a tagged line keeps as much text as any other.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "protocol/server_line.h"

namespace zelko {

class LineAssembler {
 public:
  void Feed(std::string_view bytes);
  // The stream has ended: a line still waiting for its end is complete as it
  // stands (what the server sent before closing is not lost).
  void Finish();
  // Takes the oldest complete line; false when none is complete yet. With
  // `whole`: the line as received, and whether its line end came (not when
  // the stream ended first).
  bool NextLine(ReceiveBuffer& out);
  bool NextLine(ReceiveBuffer& out, std::string& whole, bool& ended);
  bool HasLine() const { return !lines_.empty(); }
  // Bytes held in complete lines not yet taken (to stop reading ahead).
  std::size_t PendingBytes() const { return pendingBytes_; }
  void Reset();

 private:
  // A complete line: where it lies in `done_`, counted from the stream's
  // first byte kept there (`base_`).
  struct Line {
    std::size_t begin = 0;
    std::size_t size = 0;
    bool ended = true;  // by CR or LF
  };
  void Complete(bool ended);
  std::string_view Front() const;
  void DropFront();

  std::string partial_;
  bool discarding_ = false;  // the current line overflowed: drop to its end
  // Complete lines one after another, so that a burst of lines is held
  // without an allocation for each.
  std::string done_;
  std::size_t base_ = 0;
  std::deque<Line> lines_;
  std::size_t pendingBytes_ = 0;
};

}  // namespace zelko
