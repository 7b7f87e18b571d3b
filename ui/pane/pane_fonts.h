// The faces the output pane draws with: its font in regular, bold, italic
// and bold italic, each also in the desktop's fixed-width font (monospace
// text). Each face keeps the widths of the first 256 characters and their
// glyphs, so that the usual line is measured and drawn without shaping it
// again; other characters are measured once and remembered. A face is
// measured once per font and shared by every pane that draws with it:
// measuring takes longer than the rest of making a pane.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <array>
#include <memory>

namespace zelko {

// What the pane draws for a stored character: control characters become
// visible symbols (a tab a space), one for one.
QChar ShownCharacter(QChar c);

struct FontFace {
  explicit FontFace(const QFont& font);

  QFont font;
  QFontMetrics metrics;
  QRawFont raw;
  std::array<int, 256> advance{};    // pixel widths of the first 256 characters as shown
  std::array<quint32, 256> glyph{};  // their glyphs (0: left to the font's own drawing)

  // The width of the character at text[at] (a pair of surrogates counts at
  // its first unit, the second is 0).
  int Advance(const QString& text, qsizetype at) const;
  bool InTable(QChar c) const { return c.unicode() < 256 && glyph[c.unicode()] != 0; }

 private:
  mutable QHash<char32_t, int> others_;
};

class PaneFonts {
 public:
  void SetFont(const QFont& base);
  const FontFace& Face(bool bold, bool italic, bool monospace) const;
  const FontFace& Regular() const { return Face(false, false, false); }
  int LineHeight() const { return lineHeight_; }
  int Ascent() const { return ascent_; }

 private:
  QFont base_, fixed_;
  mutable std::array<std::shared_ptr<FontFace>, 8> faces_;
  int lineHeight_ = 1;
  int ascent_ = 0;
};

}  // namespace zelko
