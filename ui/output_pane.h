// Control 202 of a conversation window: the read-only output pane. It keeps
// only its last 32,767 characters, never wraps, shows both scroll bars, and
// lets the user select, scroll and copy. Appends are batched: the view is
// brought up to date once after a run of appends (one timer tick's lines),
// not once per line.
#pragma once

#include <QAbstractScrollArea>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/output_text.h"

namespace zelko {

class TOutputPane : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TOutputPane(QWidget* parent);

  // Trims whole lines from the top while the pane would exceed 32,767
  // characters, then adds at most the first 255 bytes at the end. Adds no
  // line break of its own.
  void AppendOutput(std::string_view text);
  // Replaces the selection (or inserts at the caret) with at most 255 bytes.
  void InsertText(std::string_view text);
  void ClearOutput();

  const OutputText& Text() const { return text_; }
  QString PlainText() const;  // decoded, lines joined by '\n'
  QString SelectedText() const;
  void SelectAll();
  void Copy() const;
  // Brings scroll bars and view up to date now (otherwise done when the event
  // loop gets to it, or before painting).
  void Flush();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  using Line = OutputText::Line;
  void ScheduleFlush();
  bool FollowsTheEnd() const;
  void Reveal(TextPosition position);
  void RevealLine(TextPosition position);
  void Relayout();
  // Brings the viewport up to what the text and the scroll bars say: when
  // only lines at the bottom changed and the view moved by less than a page,
  // the pixels already drawn move and only the changed rows are painted.
  void RefreshView();
  void Changed(std::int64_t fromLine) { changedFrom_ = std::min(changedFrom_, fromLine); }
  const QString& Shown(const Line& line) const;
  int LineWidth(const Line& line) const;
  // True when the glyph table holds every character of `shown`; then
  // DrawFromTable draws it.
  bool InTable(const QString& shown) const;
  // The width of part of a line as the line is drawn (`table`: from the table).
  int PartWidth(const QString& part, bool table) const;
  void DrawFromTable(QPainter& painter, const QString& shown, QPointF at) const;
  int ColumnOf(const Line& line, std::size_t byte) const;
  std::size_t ByteOf(const Line& line, int column) const;
  TextPosition HitTest(QPoint point) const;
  int VisibleLines() const;
  void DrawLine(class QPainter& painter, const Line& line, std::int64_t number, int y) const;
  struct CharacterTable;
  static CharacterTable Measure(const QFont& font);
  void MeasureCharacters();

  OutputText text_;
  TextPosition anchor_, caret_;
  std::optional<TextPosition> reveal_;  // to be scrolled into view at the next relayout
  bool revealColumn_ = false;           // its column too, not only its line
  bool draggedToEnd_ = false;           // the vertical thumb was last moved to the end
  std::int64_t topLine_ = 0;            // absolute number of the first visible line
  // What the viewport's pixels show (or will once painted): its first line,
  // the horizontal offset and the text's first line, and the first line
  // changed since (kAllChanged: anything may have).
  static constexpr std::int64_t kAllChanged = INT64_MIN;
  static constexpr std::int64_t kNoneChanged = INT64_MAX;
  std::int64_t shownTop_ = 0;
  int shownLeft_ = 0;
  std::int64_t shownFirst_ = 0;
  std::int64_t changedFrom_ = kAllChanged;
  bool relayingOut_ = false;            // scroll bar moves wait for RefreshView
  bool selecting_ = false;
  bool flushQueued_ = false;
  bool dirty_ = false;
  std::array<int, 256> advance_{};      // pixel widths of the first 256 characters
  // Their glyphs in the pane's font (0: not there), so that the usual line is
  // drawn without shaping it again.
  std::array<quint32, 256> glyph_{};
  QRawFont rawFont_;
  int lineHeight_ = 1;
  int ascent_ = 0;
};

// What the pane draws for a stored character: control characters become
// visible symbols (a tab a space), one for one.
QString ShownForDrawing(const QString& text);

}  // namespace zelko
