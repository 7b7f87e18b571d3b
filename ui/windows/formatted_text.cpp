/*
 * Turns raw IRC text into either escaped HTML or painter calls. Both ways start from the spans of
 * ParseFormatting, byte ranges of the raw text with one style each, and decode a piece only after
 * it is cut out. Both take their colours from ColoursOf, so reverse and the contrast correction
 * follow the same rules in a label and in a table row. LinkKindOf reads the kind back from an href
 * that FormattedHtml wrote.
 */
#include "ui/windows/formatted_text.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <vector>

#include "ui/display/contrast.h"
#include "ui/display/formatting.h"
#include "ui/display/links.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

QString HexColour(std::uint32_t rgb) { return QColor(QRgb(rgb)).name(); }

// The style's colours, reverse applied.
struct SpanColours {
  std::optional<std::uint32_t> foreground, background;
};

// Colours the style does not name stay empty, so that the caller's default applies. Reverse fills
// both: red text with no background becomes base on red. Having a background, such a span skips
// the contrast step below.
SpanColours ColoursOf(const TextStyle& style, std::uint32_t text, std::uint32_t base,
                      const QColor& background) {
  SpanColours colours{style.foreground, style.background};
  if (style.reverse) colours = {style.background.value_or(base), style.foreground.value_or(text)};
  if (colours.foreground && !colours.background && background.lightnessF() < 0.5) {
    colours.foreground = ReadableColour(*colours.foreground, background.rgb() & 0xffffff);
  }
  return colours;
}

QString SpanCss(const TextStyle& style, const QColor& background) {
  QString css;
  if (style.bold) css += "font-weight:bold;";
  if (style.italic) css += "font-style:italic;";
  // Both lines go into one declaration, since a second text-decoration would replace the first.
  if (style.underline || style.strikethrough) {
    css += QStringLiteral("text-decoration:%1%2;")
               .arg(style.underline ? "underline " : "", style.strikethrough ? "line-through" : "");
  }
  if (style.monospace) css += "font-family:monospace;";
  const SpanColours colours = ColoursOf(style, 0x000000, 0xffffff, background);
  if (colours.foreground) css += "color:" + HexColour(*colours.foreground) + ";";
  if (colours.background) css += "background-color:" + HexColour(*colours.background) + ";";
  return css;
}

}  // namespace

QString FormattedHtml(std::string_view raw, bool links, const QColor& background) {
  const std::vector<StyledSpan> spans = ParseFormatting(raw);
  const std::vector<FoundLink> found = links ? FindLinks(raw) : std::vector<FoundLink>();
  QString html;
  // Each span is cut where a link begins or ends, so that anchors and
  // styles nest.
  std::size_t link = 0;
  // Spans and links are walked forwards together, link being kept from span to span, so both must
  // be in ascending order. With a span 0 to 10 and a link 4 to 7 the pieces are 0-4, 4-7 and 7-10;
  // a link over two spans gives two anchors.
  for (const StyledSpan& span : spans) {
    std::size_t at = span.begin;
    while (at < span.end) {
      while (link < found.size() && found[link].end <= at) ++link;
      const bool inLink = link < found.size() && found[link].begin <= at;
      std::size_t end = span.end;
      if (link < found.size()) end = std::min(end, inLink ? found[link].end : found[link].begin);
      const QString text = DecodeForDisplay(raw.substr(at, end - at)).toHtmlEscaped();
      const QString css = SpanCss(span.style, background);
      QString piece = css.isEmpty() ? text : "<span style=\"" + css + "\">" + text + "</span>";
      if (inLink) {
        // Each piece of a link carries the target of the whole link, so a click on either part
        // opens the same thing.
        const std::string_view whole =
            raw.substr(found[link].begin, found[link].end - found[link].begin);
        const QString target =
            DecodeForDisplay(LinkTarget(whole, found[link].kind)).toHtmlEscaped();
        piece = "<a href=\"" + target + "\">" + piece + "</a>";
      }
      html += piece;
      at = end;
    }
  }
  return html;
}

// Whatever has no other known prefix counts as Web, an empty href too.
LinkKind LinkKindOf(const QString& href) {
  if (href.startsWith('#')) return LinkKind::Channel;
  if (href.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)) return LinkKind::Mail;
  if (href.startsWith(QStringLiteral("irc://"), Qt::CaseInsensitive) ||
      href.startsWith(QStringLiteral("ircs://"), Qt::CaseInsensitive)) {
    return LinkKind::Irc;
  }
  return LinkKind::Web;
}

void PaintFormatted(QPainter& painter, const QRect& area, std::string_view raw, const QFont& font,
                    const QColor& text, const QColor& background) {
  painter.save();
  painter.setClipRect(area);
  int x = area.left();
  for (const StyledSpan& span : ParseFormatting(raw)) {
    if (x > area.right()) break;
    QFont styled = font;
    styled.setBold(span.style.bold);
    styled.setItalic(span.style.italic);
    styled.setUnderline(span.style.underline);
    styled.setStrikeOut(span.style.strikethrough);
    if (span.style.monospace) styled.setFamily(QStringLiteral("monospace"));
    const QString piece = DecodeForDisplay(raw.substr(span.begin, span.end - span.begin));
    // Measured in the piece's own font, since bold or monospace text differs in width and the next
    // piece starts where this one ends.
    const int width = QFontMetrics(styled).horizontalAdvance(piece);
    const SpanColours colours = ColoursOf(span.style, text.rgb() & 0xffffff, 0xffffff, background);
    const QRect box(x, area.top(), width, area.height());
    if (colours.background) painter.fillRect(box, QColor(QRgb(*colours.background)));
    painter.setFont(styled);
    painter.setPen(colours.foreground ? QColor(QRgb(*colours.foreground)) : text);
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, piece);
    x += width;
  }
  painter.restore();
}

}  // namespace zelko
