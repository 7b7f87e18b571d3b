// A line of IRC text with its formatting (colours, bold, italic, underline,
// strikethrough, reverse) outside the output pane: as rich text for a label,
// its links made clickable, and drawn into one row of a table.
#pragma once

#include <QString>
#include <string_view>

#include "ui/display/links.h"

class QPainter;
class QRect;
class QFont;
class QColor;

namespace zelko {

// Escaped rich text of `raw` (bytes as received) shown on `background`;
// with `links`, every link the text holds is an anchor whose href is what a
// click opens. On a dark background a colour sent for a light one (black,
// navy) is lightened to read, as the output pane does; a span with its own
// background keeps its colours.
QString FormattedHtml(std::string_view raw, bool links, const QColor& background);

// The kind of link an anchor of FormattedHtml opens.
LinkKind LinkKindOf(const QString& href);

// Draws `raw` in one line from the left of `area`, cut at its right edge,
// on `background` (its colours kept readable as above); `text` is the
// colour of text that names none.
void PaintFormatted(QPainter& painter, const QRect& area, std::string_view raw, const QFont& font,
                    const QColor& text, const QColor& background);

}  // namespace zelko
