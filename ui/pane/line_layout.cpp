#include "ui/pane/line_layout.h"

#include <QDateTime>
#include <algorithm>
#include <climits>

#include "ui/display/contrast.h"
#include "ui/display/formatting.h"
#include "ui/display/speaker.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

bool IsLeadByte(unsigned char c) { return (c & 0xC0) != 0x80; }

PlainLine ReadSpans(std::string_view raw, const std::vector<StyledSpan>& spans) {
  PlainLine plain;
  const bool utf8 = IsValidUtf8(raw);
  plain.rawOf.reserve(raw.size() + 1);
  for (const StyledSpan& span : spans) {
    const std::string_view bytes = raw.substr(span.begin, span.end - span.begin);
    if (!utf8) {
      plain.text += DecodeWindows1252(bytes);
      for (std::size_t k = 0; k < bytes.size(); ++k) {
        plain.rawOf.push_back(static_cast<std::uint32_t>(span.begin + k));
      }
      continue;
    }
    plain.text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const auto c = static_cast<unsigned char>(bytes[k]);
      if (!IsLeadByte(c)) continue;
      plain.rawOf.push_back(static_cast<std::uint32_t>(span.begin + k));
      if (c >= 0xF0) plain.rawOf.push_back(static_cast<std::uint32_t>(span.begin + k));
    }
  }
  plain.rawOf.push_back(static_cast<std::uint32_t>(raw.size()));
  return plain;
}

bool IsAstralEnd(const QString& text, qsizetype at) {
  return at >= 0 && at < text.size() && text[at].isLowSurrogate();
}

// One stretch of units with one style, link and kind of drawing.
struct Segment {
  int begin = 0, end = 0;
  int style = 0;
  bool standIn = false;
};

bool SameStyle(const PieceStyle& a, const PieceStyle& b) {
  return a.face == b.face && a.foreground == b.foreground && a.background == b.background &&
         a.underline == b.underline && a.strikethrough == b.strikethrough;
}

int AddStyle(std::vector<PieceStyle>& styles, const PieceStyle& style) {
  for (std::size_t k = 0; k < styles.size(); ++k) {
    if (SameStyle(styles[k], style)) return static_cast<int>(k);
  }
  styles.push_back(style);
  return static_cast<int>(styles.size()) - 1;
}

QColor FromRgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

class LayoutMaker {
 public:
  LayoutMaker(const OutputText::Line& line, const LayoutLook& look) : line_(line), look_(look) {}

  LineLayout Make() {
    const std::string_view raw = line_.bytes;
    const std::vector<StyledSpan> spans = ParseFormatting(raw);
    layout_.plain = ReadSpans(raw, spans);
    layout_.bytes = raw.size();
    layout_.highlight = line_.highlight;
    FindSpeakerAndLinks(raw);
    MakeSegments(spans);
    Measure();
    if (look_.settings.timestamps != TimestampForm::Off && !raw.empty()) {
      layout_.stamp = look_.stamps.Text(line_.time, look_.settings.timestamps);
    }
    BreakRows();
    MakePieces();
    return std::move(layout_);
  }

 private:
  void FindSpeakerAndLinks(std::string_view raw) {
    const PlainLine& plain = layout_.plain;
    if (const std::optional<Speaker> speaker = FindSpeaker(raw)) {
      nickBegin_ = plain.UnitOf(speaker->nickBegin);
      nickEnd_ = plain.UnitOf(speaker->nickEnd);
      textBegin_ = plain.UnitOf(speaker->textBegin);
      nickColour_ = look_.nickPalette[NickColourIndex(speaker->Nick(raw))];
    }
    for (const FoundLink& link : FindLinks(raw)) {
      const std::string_view text = raw.substr(link.begin, link.end - link.begin);
      layout_.links.push_back({plain.UnitOf(link.begin), plain.UnitOf(link.end),
                               DecodeForDisplay(LinkTarget(text, link.kind)), link.kind});
    }
  }

  // A colour on the pane's own background, as the look draws it.
  std::uint32_t ShownColour(std::uint32_t colour, bool ownBackground) const {
    if (!look_.readableColours || ownBackground) return colour;
    auto [known, added] = look_.readable.try_emplace(colour, 0);
    if (added) known->second = ReadableColour(colour, look_.base.rgb() & 0xFFFFFFu);
    return known->second;
  }

  PieceStyle StyleOf(const TextStyle& given, bool inNick, bool inLink, bool standIn) const {
    const TextStyle text = look_.settings.showColours ? given : TextStyle{};
    const bool highlight = layout_.highlight;
    PieceStyle style;
    style.face = &look_.fonts->Face(text.bold || highlight, text.italic, text.monospace);
    QColor foreground = look_.text;
    if (text.foreground) {
      foreground = FromRgb(ShownColour(*text.foreground, text.background.has_value()));
    } else if (standIn) {
      foreground = look_.standIn;
    } else if (inNick && look_.settings.nickColours) {
      foreground = FromRgb(nickColour_);
    } else if (inLink) {
      foreground = look_.link;
    }
    std::optional<QColor> background;
    if (text.background) background = FromRgb(*text.background);
    if (text.reverse) {
      const QColor was = foreground;
      foreground = background.value_or(look_.base);
      background = was;
    }
    style.foreground = foreground;
    style.background = background;
    style.underline = text.underline || inLink;
    style.strikethrough = text.strikethrough;
    return style;
  }

  // The segments: cut wherever a span, the nick, a link or a stand-in
  // begins or ends.
  void MakeSegments(const std::vector<StyledSpan>& spans) {
    const PlainLine& plain = layout_.plain;
    const int units = static_cast<int>(plain.text.size());
    std::vector<int> cuts = {0, units, nickBegin_, nickEnd_};
    std::vector<int> spanStarts;
    for (const StyledSpan& span : spans) spanStarts.push_back(plain.UnitOf(span.begin));
    cuts.insert(cuts.end(), spanStarts.begin(), spanStarts.end());
    for (const LayoutLink& link : layout_.links) {
      cuts.push_back(link.begin);
      cuts.push_back(link.end);
    }
    for (int u = 0; u < units; ++u) {
      if (plain.text[u].unicode() >= 0x61C && StandIn(plain.text, u)) {
        standIns_.push_back(u);
        cuts.push_back(u);
        cuts.push_back(u + 1);
      }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::size_t span = 0, link = 0, standIn = 0;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
      const int begin = cuts[k], end = cuts[k + 1];
      if (begin < 0 || begin >= units) continue;
      while (span + 1 < spanStarts.size() && spanStarts[span + 1] <= begin) ++span;
      while (link < layout_.links.size() && layout_.links[link].end <= begin) ++link;
      while (standIn < standIns_.size() && standIns_[standIn] < begin) ++standIn;
      const bool inLink = link < layout_.links.size() && layout_.links[link].begin <= begin;
      const bool isStandIn = standIn < standIns_.size() && standIns_[standIn] == begin;
      const bool inNick = begin >= nickBegin_ && begin < nickEnd_;
      const TextStyle& given = spans.empty() ? plainStyle_ : spans[span].style;
      segments_.push_back({begin, end,
                           AddStyle(layout_.styles, StyleOf(given, inNick, inLink, isStandIn)),
                           isStandIn});
    }
  }

  void Measure() {
    const QString& text = layout_.plain.text;
    layout_.advances.assign(static_cast<std::size_t>(text.size()), 0);
    for (const Segment& segment : segments_) {
      const FontFace& face = *layout_.styles[static_cast<std::size_t>(segment.style)].face;
      for (int u = segment.begin; u < segment.end; ++u) {
        layout_.advances[static_cast<std::size_t>(u)] =
            segment.standIn ? face.metrics.horizontalAdvance(*StandIn(text, u))
                            : face.Advance(text, u);
      }
    }
  }

  int WordEnd(int from) const {
    const QString& text = layout_.plain.text;
    const qsizetype space = text.indexOf(u' ', from);
    return static_cast<int>(space < 0 ? text.size() : space);
  }

  int Width(int from, int to) const {
    int width = 0;
    for (int u = from; u < to; ++u) width += layout_.advances[static_cast<std::size_t>(u)];
    return width;
  }

  // Greedy: a row ends after its last space that fits, or, in a word wider
  // than a row, before the character that would not fit. Rows after the
  // first start at the hanging indent.
  void BreakRows() {
    const QString& text = layout_.plain.text;
    const int units = static_cast<int>(text.size());
    const FontFace& regular = look_.fonts->Regular();
    const int stampWidth =
        layout_.stamp.isEmpty() ? 0 : regular.metrics.horizontalAdvance(layout_.stamp);
    const bool wrap = look_.settings.wrap && look_.wrapWidth > 0;
    const int available = wrap ? look_.wrapWidth : INT_MAX;
    int indent = stampWidth + 2 * regular.advance[' '];
    if (textBegin_ > 0) {
      const int speakerIndent = stampWidth + Width(0, textBegin_);
      if (speakerIndent <= available / 5 * 2) indent = speakerIndent;
    }
    indent = std::min(indent, available / 2);
    Row row{0, 0, 0, 0, stampWidth};
    int x = stampWidth, lastBreak = -1;
    for (int u = 0; u < units; ++u) {
      const int advance = layout_.advances[static_cast<std::size_t>(u)];
      if (advance == 0 && text[u].isLowSurrogate()) continue;
      if (wrap && x + advance > available && u > row.begin) {
        // A word wider than a whole row is cut where the row is full, not
        // first moved to a row of its own.
        const bool wordFits = lastBreak > row.begin &&
                              indent + Width(lastBreak, WordEnd(u)) <= available;
        const int at = wordFits ? lastBreak : u;
        row.end = at;
        layout_.rows.push_back(row);
        row = Row{at, at, 0, 0, indent};
        x = indent + Width(at, u);
        lastBreak = -1;
      }
      x += advance;
      if (text[u] == u' ') lastBreak = u + 1;
    }
    row.end = units;
    layout_.rows.push_back(row);
  }

  void MakePieces() {
    const QString& text = layout_.plain.text;
    std::size_t segment = 0;
    for (Row& row : layout_.rows) {
      row.firstPiece = static_cast<int>(layout_.pieces.size());
      int x = row.x;
      for (int at = row.begin; at < row.end;) {
        while (segments_[segment].end <= at) ++segment;
        const Segment& s = segments_[segment];
        const int end = std::min(s.end, row.end);
        const FontFace& face = *layout_.styles[static_cast<std::size_t>(s.style)].face;
        Piece piece{at, end, x, Width(at, end), s.style, !s.standIn, s.standIn};
        for (int u = at; u < end && piece.table; ++u) piece.table = face.InTable(text[u]);
        x += piece.width;
        layout_.pieces.push_back(piece);
        at = end;
      }
      row.endPiece = static_cast<int>(layout_.pieces.size());
      layout_.width = std::max(layout_.width, x);
    }
  }

  const OutputText::Line& line_;
  const LayoutLook& look_;
  LineLayout layout_;
  std::vector<Segment> segments_;
  std::vector<int> standIns_;
  const TextStyle plainStyle_{};
  int nickBegin_ = -1, nickEnd_ = -1, textBegin_ = 0;
  std::uint32_t nickColour_ = 0;
};

}  // namespace

int PlainLine::UnitOf(std::size_t raw) const {
  const auto at = std::lower_bound(rawOf.begin(), rawOf.end(), static_cast<std::uint32_t>(raw));
  return static_cast<int>(
      std::min<std::ptrdiff_t>(at - rawOf.begin(), static_cast<std::ptrdiff_t>(text.size())));
}

PlainLine ReadPlain(std::string_view raw) { return ReadSpans(raw, ParseFormatting(raw)); }

std::optional<QString> StandIn(const QString& text, qsizetype at) {
  const char16_t c = text[at].unicode();
  const bool invisible = c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
                         (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
                         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
  if (!invisible) return std::nullopt;
  // A joiner between two emoji makes one picture of them: it stays.
  if (c == 0x200D && IsAstralEnd(text, at - 1) && at + 1 < text.size() &&
      text[at + 1].isHighSurrogate()) {
    return std::nullopt;
  }
  return QStringLiteral("[U+%1]").arg(QString::number(c, 16).toUpper().rightJustified(4, u'0'));
}

int LineLayout::XOf(int row, int unit) const {
  const Row& r = rows[static_cast<std::size_t>(row)];
  int x = r.x;
  for (int u = r.begin; u < std::min(unit, r.end); ++u) x += advances[static_cast<std::size_t>(u)];
  return x;
}

int LineLayout::UnitAt(int row, int x) const {
  const Row& r = rows[static_cast<std::size_t>(row)];
  int at = r.x;
  for (int u = r.begin; u < r.end; ++u) {
    const int advance = advances[static_cast<std::size_t>(u)];
    if (advance == 0 && plain.text[u].isLowSurrogate()) continue;
    if (at + advance / 2 >= x) return u;
    at += advance;
  }
  return r.end;
}

int LineLayout::RowOf(int unit) const {
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    if (unit < rows[k].end) return static_cast<int>(k);
  }
  return static_cast<int>(rows.size()) - 1;
}

const LayoutLink* LineLayout::LinkAt(int unit) const {
  for (const LayoutLink& link : links) {
    if (unit >= link.begin && unit < link.end) return &link;
  }
  return nullptr;
}

LineLayout MakeLayout(const OutputText::Line& line, const LayoutLook& look) {
  return LayoutMaker(line, look).Make();
}

const QString& StampCache::Text(std::int64_t time, TimestampForm form) const {
  if (time != time_ || form != form_) {
    time_ = time;
    form_ = form;
    text_ = StampText(time, form);
  }
  return text_;
}

QString StampText(std::int64_t time, TimestampForm form) {
  const QDateTime local = QDateTime::fromSecsSinceEpoch(time);
  return local.toString(form == TimestampForm::HoursMinutesSeconds ? QStringLiteral("HH:mm:ss ")
                                                                   : QStringLiteral("HH:mm "));
}

}  // namespace zelko
