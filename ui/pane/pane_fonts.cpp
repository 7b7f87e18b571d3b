#include "ui/pane/pane_fonts.h"

#include <QFontDatabase>
#include <algorithm>
#include <map>

namespace zelko {

QChar ShownCharacter(QChar c) {
  if (c == u'\t') return u' ';
  if (c.unicode() < 0x20) return QChar(0x2400 + c.unicode());
  if (c.unicode() == 0x7F) return QChar(0x2421);
  return c;
}

FontFace::FontFace(const QFont& font) : font(font), metrics(font), raw(QRawFont::fromFont(font)) {
  for (int c = 0; c < 256; ++c) {
    const QString shown(ShownCharacter(QChar(c)));
    advance[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(shown);
    const QList<quint32> glyphs = raw.isValid() ? raw.glyphIndexesForString(shown)
                                                : QList<quint32>();
    // A character the font measures as nothing (the soft hyphen) still has a
    // visible glyph: it is left to the font's own drawing.
    const bool drawable = glyphs.size() == 1 && advance[static_cast<std::size_t>(c)] > 0;
    glyph[static_cast<std::size_t>(c)] = drawable ? glyphs[0] : 0;
  }
}

int FontFace::Advance(const QString& text, qsizetype at) const {
  const QChar c = text[at];
  if (c.unicode() < 256) return advance[c.unicode()];
  if (c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate()) return 0;
  char32_t code = c.unicode();
  qsizetype units = 1;
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
    code = QChar::surrogateToUcs4(c, text[at + 1]);
    units = 2;
  }
  const auto known = others_.constFind(code);
  if (known != others_.constEnd()) return *known;
  const int width = metrics.horizontalAdvance(text.mid(at, units));
  others_.insert(code, width);
  return width;
}

void PaneFonts::SetFont(const QFont& base) {
  base_ = base;
  fixed_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (base.pixelSize() > 0) {
    fixed_.setPixelSize(base.pixelSize());
  } else {
    fixed_.setPointSizeF(base.pointSizeF());
  }
  for (auto& face : faces_) face.reset();
  const QFontMetrics regular(base_), fixed(fixed_);
  lineHeight_ = std::max({1, regular.lineSpacing(), fixed.lineSpacing()});
  ascent_ = std::max(regular.ascent(), fixed.ascent());
}

const FontFace& PaneFonts::Face(bool bold, bool italic, bool monospace) const {
  const std::size_t index = (bold ? 1 : 0) | (italic ? 2 : 0) | (monospace ? 4 : 0);
  if (!faces_[index]) {
    QFont font = monospace ? fixed_ : base_;
    font.setBold(bold);
    font.setItalic(italic);
    static std::map<QString, std::shared_ptr<FontFace>> measured;
    std::shared_ptr<FontFace>& face = measured[font.key()];
    if (!face) face = std::make_shared<FontFace>(font);
    faces_[index] = face;
  }
  return *faces_[index];
}

}  // namespace zelko
