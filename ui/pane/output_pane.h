// Control 202 of a conversation window: the read-only output pane. It keeps
// its last lines (or, with no line limit, its last 32,767 characters) and
// draws each line behind its timestamp with its formatting codes applied,
// links underlined, the sender's nick in its colour and lines that call for
// the user marked; long lines wrap at word boundaries with a hanging indent
// (or, without wrapping, stay one line with a sideways scroll bar). The
// user selects, scrolls, copies (the text without codes), searches and
// clicks links. Appends are batched: the view is brought up to date once
// after a run of appends (one timer tick's lines), not once per line.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/display/display_settings.h"
#include "ui/display/links.h"
#include "ui/display/output_text.h"
#include "ui/pane/line_layout.h"
#include "ui/pane/pane_fonts.h"

class QMenu;

namespace zelko {

class TOutputPane : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TOutputPane(QWidget* parent);

  // Trims whole lines from the top while the pane would exceed its limit,
  // then adds the text at the end, whole (a long message is shown to its
  // end), never more than the pane holds. Adds no line break of its own.
  void AppendOutput(std::string_view text);
  // Replaces the selection (or inserts at the caret) with at most 255 bytes.
  void InsertText(std::string_view text);
  void ClearOutput();
  // Lines said before the first one held (bytes without CR LF, the time
  // each was said), put above it; the view stays on what it showed. Only as
  // many of the newest of them as the pane has room for. How many went in.
  struct EarlierLine {
    std::string bytes;
    std::int64_t time = 0;
  };
  std::size_t PrependLines(const std::vector<EarlierLine>& lines);

  void SetDisplaySettings(const DisplaySettings& settings);
  // The budget over all windows this pane's text counts against (nothing:
  // none); its limit is the display settings'.
  void ShareScrollback(ScrollbackBudget* budget);
  const DisplaySettings& Settings() const { return look_.settings; }
  // The time a line that starts now is stamped with (seconds since the
  // epoch); the clock by default.
  void SetTimeSource(std::function<std::int64_t()> now) { now_ = std::move(now); }
  // Called for every line an append ends, before it is drawn; it may mark
  // the line.
  void SetLineEnded(std::function<void(OutputText::Line&)> ended) { lineEnded_ = std::move(ended); }
  // Where text typed while the pane has the focus goes (a click leaves the
  // focus here): that widget takes the focus and the key.
  void SetTypingTarget(QWidget* target) { typingTarget_ = target; }
  // Adds the owner's items to the context menu, below the pane's own.
  void SetMenuExtras(std::function<void(QMenu&)> extras) { menuExtras_ = std::move(extras); }

  const OutputText& Text() const { return text_; }
  QString PlainText() const;  // without codes, lines joined by '\n'
  // How often PlainText() was made from the lines: once per change of the
  // text, however often it is asked for.
  std::size_t PlainTextBuilds() const { return plain_.builds; }
  // Where the caret is in PlainText(): where a click put it, or until one
  // does, the start of the newest line.
  int CaretOffset() const;
  QString SelectedText() const;
  void SelectAll();
  void Copy() const;
  // Brings scroll bars and view up to date now (otherwise done when the event
  // loop gets to it, or before painting).
  void Flush();

  // Search: every match of `text` in view is marked; Find moves to the next
  // match below (or above) the current one, round the ends, and shows it.
  void SetSearch(const QString& text, Qt::CaseSensitivity sensitivity);
  // Keeps `pixels` along the bottom free of lines (the find bar lies there).
  void ReserveBottom(int pixels) { setViewportMargins(0, 0, 0, pixels); }
  bool Find(bool backwards);
  bool HasCurrentMatch() const { return match_.has_value(); }

  // The first line in view and the row of it, for tests.
  std::int64_t TopLine() const { return topLine_; }
  int RowsOf(std::int64_t line) const;
  int VisibleRows() const;

 signals:
  // A link clicked: a web or mail address to open, an IRC link or a channel
  // to join.
  void LinkActivated(const QString& target, LinkKind kind);
  // The person scrolled up to the first line held (and further).
  void ReachedTop();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // A place in the rows: a line and one of its rows.
  struct RowPlace {
    std::int64_t line = 0;
    int row = 0;
    auto operator<=>(const RowPlace&) const = default;
  };
  struct Match {
    std::int64_t line = 0;
    int begin = 0, end = 0;  // units of the line's plain text
  };

  const LineLayout& Layout(std::int64_t line) const;
  void ForgetLayouts();
  void KeepLayoutsNear(std::int64_t from, std::int64_t to);
  void UpdateLook();
  void ScheduleFlush();
  bool OnScreen() const;
  bool FollowsTheEnd() const;
  RowPlace EndPlace() const;
  RowPlace Top() const { return {topLine_, topRow_}; }
  void SetTop(RowPlace place);
  // Moves a place by rows (negative: up), within the text.
  RowPlace MovedBy(RowPlace place, int rows) const;
  // Rows from a to b (b not above a), counted up to `limit`.
  int RowsBetween(RowPlace a, RowPlace b, int limit) const;
  void ScrollByRows(int rows);
  void ShowRow(RowPlace place);
  void Relayout();
  int Widest() const;
  // Brings the viewport up to what the text and the scroll bars say: when
  // only lines at the bottom changed and the view moved by less than a page,
  // the pixels already drawn move and only the changed rows are painted.
  void RefreshView();
  void Changed(std::int64_t fromLine) { changedFrom_ = std::min(changedFrom_, fromLine); }
  void EndedLines(std::size_t count);
  // Assistive technologies hear each new line (when one listens).
  void AnnounceLines(std::size_t count);
  TextPosition HitTest(QPoint point) const;
  std::optional<RowPlace> RowAt(int y) const;
  const LayoutLink* LinkUnder(QPoint point) const;
  class GlyphBatch;
  void DrawRow(QPainter& painter, GlyphBatch& batch, std::int64_t number, int row, int y) const;
  void DrawSelection(QPainter& painter, std::int64_t number, int row, int y) const;
  // A piece's text (into `batch` when the glyph table draws it, when there
  // is one) and its lines.
  void DrawPiece(QPainter& painter, GlyphBatch* batch, const LineLayout& layout, const Piece& piece,
                 int x, int y, const QColor* colour) const;
  // Units [begin, end) of a row as they lie in the viewport.
  QRect UnitsRect(const LineLayout& layout, int row, int begin, int end, int y) const;
  // Units [begin, end) of a line that the selection covers (none: empty).
  std::pair<int, int> SelectedUnits(std::int64_t number, const LineLayout& layout) const;

  OutputText text_;
  ScrollbackBudget* scrollback_ = nullptr;
  PaneFonts fonts_;
  LayoutLook look_;
  mutable std::unordered_map<std::int64_t, LineLayout> layouts_;
  // The plain text assistive technologies read, and where each line starts
  // in it (one more: the end), kept until the text changes: a screen reader
  // asks many times per line, and the scrollback may be long.
  struct PlainView {
    bool made = false;
    std::uint64_t version = 0;
    std::int64_t first = 0;
    QString text;
    std::vector<int> starts;
    std::size_t builds = 0;
  };
  const PlainView& Plain() const;
  mutable PlainView plain_;
  std::function<std::int64_t()> now_;
  std::function<void(OutputText::Line&)> lineEnded_;
  QPointer<QWidget> typingTarget_;
  std::function<void(QMenu&)> menuExtras_;
  TextPosition anchor_, caret_;
  std::optional<TextPosition> reveal_;   // to be scrolled into view at the next relayout
  bool revealColumn_ = false;            // its column too (unwrapped), not only its line
  bool atEnd_ = true;                    // the view shows the newest rows
  bool followEnd_ = true;                // and is to show them at the next relayout
  bool draggedToEnd_ = false;            // the vertical thumb was last moved to the end
  std::int64_t topLine_ = 0;             // absolute number of the first visible line
  int topRow_ = 0;                       // and its first visible row
  mutable int widest_ = -1;              // the widest unwrapped line, -1 until measured
  mutable std::int64_t widestLine_ = 0;  // and its number
  QString search_;
  Qt::CaseSensitivity searchCase_ = Qt::CaseInsensitive;
  std::optional<Match> match_;
  std::optional<std::pair<std::int64_t, int>> pressedLink_;  // line, link index
  // What the viewport's pixels show (or will once painted): its first row,
  // the horizontal offset and the text's first line, and the first line
  // changed since (kAllChanged: anything may have).
  static constexpr std::int64_t kAllChanged = INT64_MIN;
  static constexpr std::int64_t kNoneChanged = INT64_MAX;
  RowPlace shownTop_;
  int shownLeft_ = 0;
  std::int64_t shownFirst_ = 0;
  std::int64_t changedFrom_ = kAllChanged;
  bool relayingOut_ = false;  // scroll bar moves wait for RefreshView
  bool selecting_ = false;
  bool caretPlaced_ = false;  // by a click; until then the caret follows the end
  bool flushQueued_ = false;
  bool dirty_ = false;
};

// What the pane draws for stored text: control characters become visible
// symbols (a tab a space), one for one.
QString ShownForDrawing(const QString& text);

}  // namespace zelko
