// How one stored line of an output pane is drawn: its text without the
// formatting codes, cut into pieces of one style each (colours, bold,
// links, the sender's nick) and into rows at word boundaries with a hanging
// indent, behind its timestamp. Made for the lines in view only, and kept by
// the pane until the width, the font or the settings change.
#pragma once

#include <QColor>
#include <QString>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/display/display_settings.h"
#include "ui/display/links.h"
#include "ui/display/nick_colour.h"
#include "ui/display/output_text.h"
#include "ui/pane/pane_fonts.h"

namespace zelko {

// A stored line as read: its text without codes (UTF-8, or Windows-1252
// when the line is not valid UTF-8) and, for each UTF-16 unit of it, the
// byte of the stored line it came from (one more entry: the line's end).
struct PlainLine {
  QString text;
  std::vector<std::uint32_t> rawOf;
  // The unit that shows byte `raw` (the next one when `raw` lies in a code).
  int UnitOf(std::size_t raw) const;
};

PlainLine ReadPlain(std::string_view raw);

// A character that would change the text around it without being seen
// (direction overrides and isolates, zero-width spaces and joiners, the byte
// order mark) is drawn as its code, "[U+202E]", so that nothing reorders
// the timestamp or the nick, and a nick that holds one looks different.
std::optional<QString> StandIn(const QString& text, qsizetype at);

// The timestamp text of the last second asked for: lines come in runs of
// the same second, and reading the local time zone is not free.
class StampCache {
 public:
  const QString& Text(std::int64_t time, TimestampForm form) const;

 private:
  mutable std::int64_t time_ = INT64_MIN;
  mutable TimestampForm form_ = TimestampForm::Off;
  mutable QString text_;
};

// What the pane gives for making layouts.
struct LayoutLook {
  const PaneFonts* fonts = nullptr;
  DisplaySettings settings;
  QColor text, base, link, stamp, standIn;
  QColor highlight;  // the band behind a line marked for the user
  NickPalette nickPalette{};
  // On a dark pane formatting colours are lightened to stay readable
  // (remembered per colour); on a light one they are drawn as sent.
  bool readableColours = false;
  mutable std::unordered_map<std::uint32_t, std::uint32_t> readable;
  int wrapWidth = 0;  // pixels a row may take (ignored without wrapping)
  StampCache stamps;
};

struct PieceStyle {
  const FontFace* face = nullptr;
  QColor foreground;
  std::optional<QColor> background;
  bool underline = false;
  bool strikethrough = false;
};

struct LayoutLink {
  int begin = 0, end = 0;  // units of the plain text
  QString target;
  LinkKind kind = LinkKind::Web;
};

struct Piece {
  int begin = 0, end = 0;  // units of the plain text
  int x = 0, width = 0;    // pixels from the row's left edge
  int style = 0;           // into LineLayout::styles
  bool table = false;      // every character drawn from the face's glyph table
  bool standIn = false;    // one unit drawn as its code
};

struct Row {
  int begin = 0, end = 0;  // units of the plain text
  int firstPiece = 0, endPiece = 0;
  int x = 0;  // where its text starts (the indent)
};

struct LineLayout {
  PlainLine plain;
  std::vector<int> advances;  // per unit; the second unit of a pair is 0
  std::vector<PieceStyle> styles;
  std::vector<Piece> pieces;
  std::vector<Row> rows;  // never empty
  std::vector<LayoutLink> links;
  QString stamp;  // empty without timestamps
  int width = 0;  // the widest row, pixels
  // Which stored line it was made from, to know when it is out of date.
  std::size_t bytes = 0;
  bool highlight = false;

  // The x of unit `unit` on row `row` (the end of the row past it).
  int XOf(int row, int unit) const;
  // The unit nearest x on a row: the first whose middle lies right of x.
  int UnitAt(int row, int x) const;
  int RowOf(int unit) const;
  const LayoutLink* LinkAt(int unit) const;
};

LineLayout MakeLayout(const OutputText::Line& line, const LayoutLook& look);

QString StampText(std::int64_t time, TimestampForm form);

}  // namespace zelko
