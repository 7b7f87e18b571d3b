#include "ui/pane/output_pane.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <ctime>
#include <map>

#include "core/settings/option_keys.h"
#include "ui/display/scrollback_budget.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

// A key that writes: a printable character without a command modifier, or
// a paste. Everything else (scrolling, copying, shortcuts) stays the pane's.
bool IsTyping(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Paste)) return true;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event.text();
  return !text.isEmpty() && text.front().isPrint();
}

constexpr int kMargin = 2;
constexpr int kRowsPerWheelStep = 3;

// Seconds are all a timestamp shows; the coarse clock is the cheap one.
std::int64_t SecondsNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::uint32_t RgbOf(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }

bool IsDark(const QColor& colour) { return colour.lightnessF() < 0.5; }

// Worked out once per background for all the panes.
const NickPalette& SharedNickPalette(std::uint32_t background) {
  static std::map<std::uint32_t, NickPalette> palettes;
  auto known = palettes.find(background);
  if (known == palettes.end())
    known = palettes.emplace(background, NickPaletteFor(background)).first;
  return known->second;
}

void DrawFromTable(QPainter& painter, const FontFace& face, QStringView shown, QPointF at) {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(shown.size());
  positions.reserve(shown.size());
  int x = 0;
  for (QChar c : shown) {
    glyphs.push_back(face.glyph[c.unicode()]);
    positions.push_back(QPointF(x, 0));
    x += face.advance[c.unicode()];
  }
  QGlyphRun run;
  run.setRawFont(face.raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(at, run);
}

}  // namespace

// Glyphs of one face and colour gathered over a paint, drawn as one run each.
class TOutputPane::GlyphBatch {
 public:
  void Add(const FontFace& face, const QColor& colour, QStringView shown, QPointF at) {
    Run& run = RunFor(face, colour.rgba());
    qreal x = at.x();
    for (QChar c : shown) {
      run.glyphs.push_back(face.glyph[c.unicode()]);
      run.positions.push_back(QPointF(x, at.y()));
      x += face.advance[c.unicode()];
    }
  }
  void Draw(QPainter& painter) {
    for (Run& run : runs_) {
      QGlyphRun glyphs;
      glyphs.setRawFont(run.face->raw);
      glyphs.setGlyphIndexes(run.glyphs);
      glyphs.setPositions(run.positions);
      painter.setPen(QColor::fromRgba(run.colour));
      painter.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    runs_.clear();
  }

 private:
  struct Run {
    const FontFace* face;
    QRgb colour;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  Run& RunFor(const FontFace& face, QRgb colour) {
    for (Run& run : runs_) {
      if (run.face == &face && run.colour == colour) return run;
    }
    runs_.push_back({&face, colour, {}, {}});
    return runs_.back();
  }
  std::vector<Run> runs_;
};

QString ShownForDrawing(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) c = ShownCharacter(c);
  return shown;
}

TOutputPane::TOutputPane(QWidget* parent) : QAbstractScrollArea(parent), now_(SecondsNow) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setMouseTracking(true);  // the hand over a link
  fonts_.SetFont(font());
  look_.fonts = &fonts_;
  SetDisplaySettings(DisplaySettingsOf(DefaultOptions()));
  // The thumb dragged to the end and let go follows the newest lines again,
  // though more arrived while it was held.
  QScrollBar* vertical = verticalScrollBar();
  connect(vertical, &QScrollBar::sliderMoved, this,
          [this, vertical](int value) { draggedToEnd_ = value >= vertical->maximum(); });
  connect(vertical, &QScrollBar::sliderReleased, this, [this] {
    if (!draggedToEnd_) return;
    draggedToEnd_ = false;
    followEnd_ = true;
    ScheduleFlush();
  });
}

void TOutputPane::SetDisplaySettings(const DisplaySettings& settings) {
  look_.settings = settings;
  text_.SetLineLimit(settings.scrollbackLines);
  text_.SetByteLimit(settings.scrollbackBytes);
  if (scrollback_) scrollback_->SetLimit(settings.scrollbackTotalBytes);
  setHorizontalScrollBarPolicy(settings.wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
  UpdateLook();
  ForgetLayouts();
  Changed(kAllChanged);
  ScheduleFlush();
}

// Lines another window's text pushed out are gone from the view at its next
// flush, as lines trimmed by this pane's own text are.
void TOutputPane::ShareScrollback(ScrollbackBudget* budget) {
  scrollback_ = budget;
  text_.ShareBudget(budget, [this] { ScheduleFlush(); });
  if (scrollback_) scrollback_->SetLimit(look_.settings.scrollbackTotalBytes);
}

void TOutputPane::UpdateLook() {
  const QPalette& colours = palette();
  look_.text = colours.color(QPalette::Text);
  look_.base = colours.color(QPalette::Base);
  look_.link = colours.color(QPalette::Link);
  const bool dark = IsDark(look_.base);
  look_.highlight = dark ? QColor(0x5C, 0x24, 0x24) : QColor(0xFF, 0xD8, 0xD8);
  look_.stamp = dark ? QColor(0x9A, 0x9A, 0x9A) : QColor(0x70, 0x70, 0x70);
  look_.standIn = dark ? QColor(0x80, 0xA0, 0xFF) : QColor(0x50, 0x50, 0xB0);
  if (look_.link == look_.text)
    look_.link = dark ? QColor(0x80, 0xB0, 0xFF) : QColor(0x00, 0x40, 0xC0);
  look_.nickPalette = SharedNickPalette(RgbOf(look_.base));
  look_.readableColours = dark;
  look_.readable.clear();
  look_.wrapWidth = std::max(1, viewport()->width() - 2 * kMargin);
}

const LineLayout& TOutputPane::Layout(std::int64_t number) const {
  const OutputText::Line& line = *text_.LineByNumber(number);
  const auto known = layouts_.find(number);
  if (known != layouts_.end() && known->second.bytes == line.bytes.size() &&
      known->second.highlight == line.highlight) {
    return known->second;
  }
  return layouts_.insert_or_assign(number, MakeLayout(line, look_)).first->second;
}

void TOutputPane::ForgetLayouts() {
  layouts_.clear();
  for (std::size_t k = 0; k < text_.LineCount(); ++k) text_.LineAt(k).width = -1;
  widest_ = -1;
}

// Layouts far from the view go, so that a pane keeps a few screens' worth.
void TOutputPane::KeepLayoutsNear(std::int64_t from, std::int64_t to) {
  const auto keep = static_cast<std::size_t>(2 * VisibleRows() + 16);
  if (layouts_.size() <= keep) return;
  const std::int64_t margin = VisibleRows();
  std::erase_if(layouts_, [&](const auto& entry) {
    return entry.first < from - margin || entry.first > to + margin;
  });
}

int TOutputPane::RowsOf(std::int64_t line) const {
  return static_cast<int>(Layout(line).rows.size());
}

int TOutputPane::VisibleRows() const {
  return std::max(1, (viewport()->height() - kMargin) / fonts_.LineHeight());
}

// New text brings the end into view unless the person is selecting, holds
// the scroll bar or has scrolled back from the end to read: then the view
// stays on what they read, until they scroll back to the end.
bool TOutputPane::FollowsTheEnd() const {
  if (selecting_ || verticalScrollBar()->isSliderDown()) return false;
  return followEnd_ || atEnd_;
}

void TOutputPane::AppendOutput(std::string_view text) {
  Changed(text_.End().line);  // the unfinished last line and whatever follows it
  // Asked before the text changes; a view already following stays so.
  const bool follow = followEnd_ || FollowsTheEnd();
  const std::size_t ended = text_.Append(text, text_.AtLineStart() ? now_() : 0);
  if (ended > 0) EndedLines(ended);
  if (follow) followEnd_ = true;
  ScheduleFlush();
}

constexpr std::size_t kAnnouncedLines = 5;

void TOutputPane::AnnounceLines(std::size_t count) {
  if (!QAccessible::isActive() || count == 0) return;
  // Of a burst only its last lines: nobody hears a thousand lines read out,
  // and each is a message on the accessibility bus.
  const std::size_t complete = text_.LineCount() - 1;
  const std::size_t from = complete - std::min({count, complete, kAnnouncedLines});
  const PlainView& plain = Plain();
  for (std::size_t k = from; k < complete; ++k) {
    const int start = plain.starts[k];
    const QString line = plain.text.mid(start, plain.starts[k + 1] - 1 - start) + u'\n';
    QAccessibleTextInsertEvent inserted(this, start, line);
    QAccessible::updateAccessibility(&inserted);
  }
}

int TOutputPane::CaretOffset() const {
  const std::size_t count = text_.LineCount();
  const TextPosition caret = caretPlaced_ ? text_.Clamp(caret_) : text_.End();
  std::size_t index = static_cast<std::size_t>(caret.line - text_.FirstLineNumber());
  std::size_t byte = caret.byte;
  if (index + 1 == count && count > 1 && text_.LineAt(index).bytes.empty()) {
    --index;  // at the end: the newest whole line
    byte = 0;
  }
  int offset = Plain().starts[std::min(index, count)];
  if (index < count) offset += ReadPlain(text_.LineAt(index).bytes).UnitOf(byte);
  return offset;
}

void TOutputPane::EndedLines(std::size_t count) {
  AnnounceLines(count);
  if (!lineEnded_) return;
  const std::size_t complete = text_.LineCount() - 1;
  for (std::size_t k = complete - std::min(count, complete); k < complete; ++k) {
    lineEnded_(text_.LineAt(k));
  }
}

void TOutputPane::InsertText(std::string_view text) {
  caret_ = text_.Replace(std::min(anchor_, caret_), std::max(anchor_, caret_), text);
  anchor_ = caret_;
  ForgetLayouts();
  reveal_ = caret_;
  revealColumn_ = true;
  Changed(kAllChanged);
  ScheduleFlush();
}

void TOutputPane::ClearOutput() {
  text_.Clear();
  anchor_ = caret_ = text_.End();
  match_.reset();
  followEnd_ = true;
  Changed(kAllChanged);
  ScheduleFlush();
}

std::size_t TOutputPane::PrependLines(const std::vector<EarlierLine>& lines) {
  // The text is made again, earlier lines first, each line with its own
  // time and mark; the line numbers of the view go with their lines.
  std::size_t room = lines.size();
  if (text_.LineLimit() > 0) {
    room = std::min(room, text_.LineLimit() - std::min(text_.LineLimit(), text_.LineCount() - 1));
  }
  if (room == 0) return 0;
  std::vector<OutputText::Line> kept;
  kept.reserve(text_.LineCount());
  for (std::size_t k = 0; k < text_.LineCount(); ++k) kept.push_back(text_.LineAt(k));
  const std::int64_t topFromEnd = text_.EndLineNumber() - topLine_;
  const int topRow = topRow_;
  text_.Clear();
  for (std::size_t k = lines.size() - room; k < lines.size(); ++k) {
    text_.Append(lines[k].bytes, lines[k].time);
    text_.Append("\r\n");
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    text_.Append(kept[k].bytes, kept[k].time);
    if (k + 1 < kept.size()) text_.Append("\r\n");
  }
  // Counted from the end: a byte limit may have trimmed some earlier lines.
  for (std::size_t k = 0; k < kept.size() && k < text_.LineCount(); ++k) {
    text_.LineAt(text_.LineCount() - 1 - k).highlight = kept[kept.size() - 1 - k].highlight;
  }
  anchor_ = caret_ = text_.End();
  match_.reset();
  ForgetLayouts();
  Changed(kAllChanged);
  Relayout();
  SetTop({text_.EndLineNumber() - topFromEnd, topRow});
  RefreshView();
  return room;
}

void TOutputPane::ScheduleFlush() {
  dirty_ = true;
  if (flushQueued_) return;
  flushQueued_ = true;
  QMetaObject::invokeMethod(this, &TOutputPane::Flush, Qt::QueuedConnection);
}

// A pane no one can see (a window behind others) leaves its view as it
// is until it is painted: lines arriving in many windows at once are laid
// out only where they are seen.
void TOutputPane::Flush() {
  flushQueued_ = false;
  if (!dirty_ || !OnScreen()) return;
  Relayout();
  RefreshView();
  KeepLayoutsNear(topLine_, topLine_ + VisibleRows());
}

bool TOutputPane::OnScreen() const { return isVisible() && !viewport()->visibleRegion().isEmpty(); }

TOutputPane::RowPlace TOutputPane::EndPlace() const {
  int need = VisibleRows();
  for (std::int64_t n = text_.EndLineNumber() - 1; n >= text_.FirstLineNumber(); --n) {
    const int rows = RowsOf(n);
    if (rows >= need) return {n, rows - need};
    need -= rows;
  }
  return {text_.FirstLineNumber(), 0};
}

TOutputPane::RowPlace TOutputPane::MovedBy(RowPlace place, int rows) const {
  const std::int64_t first = text_.FirstLineNumber();
  const std::int64_t last = text_.EndLineNumber() - 1;
  if (place.line < first) place = {first, 0};
  if (place.line > last) place = {last, 0};
  place.row = std::clamp(place.row, 0, RowsOf(place.line) - 1);
  while (rows > 0) {
    const int below = RowsOf(place.line) - 1 - place.row;
    if (rows <= below) {
      place.row += rows;
      break;
    }
    if (place.line == last) {
      place.row += below;
      break;
    }
    rows -= below + 1;
    place = {place.line + 1, 0};
  }
  while (rows < 0) {
    if (-rows <= place.row) {
      place.row += rows;
      break;
    }
    if (place.line == first) {
      place.row = 0;
      break;
    }
    rows += place.row + 1;
    place = {place.line - 1, RowsOf(place.line - 1) - 1};
  }
  return place;
}

int TOutputPane::RowsBetween(RowPlace a, RowPlace b, int limit) const {
  if (a.line == b.line) return b.row - a.row;
  int rows = RowsOf(a.line) - a.row;
  for (std::int64_t n = a.line + 1; n < b.line && rows <= limit; ++n) rows += RowsOf(n);
  return rows + b.row;
}

void TOutputPane::SetTop(RowPlace place) {
  const RowPlace end = EndPlace();
  place = std::min(MovedBy(place, 0), end);
  topLine_ = place.line;
  topRow_ = place.row;
  atEnd_ = place >= end;
  const bool was = relayingOut_;
  relayingOut_ = true;
  QScrollBar* vertical = verticalScrollBar();
  vertical->setValue(atEnd_ ? vertical->maximum()
                            : static_cast<int>(place.line - text_.FirstLineNumber()));
  relayingOut_ = was;
}

void TOutputPane::ScrollByRows(int rows) {
  if (dirty_) Relayout();
  followEnd_ = false;
  SetTop(MovedBy(Top(), rows));
  RefreshView();
  if (rows < 0 && topLine_ == text_.FirstLineNumber() && topRow_ == 0) emit ReachedTop();
}

void TOutputPane::Relayout() {
  dirty_ = false;
  relayingOut_ = true;
  const int wrapWidth = std::max(1, viewport()->width() - 2 * kMargin);
  if (wrapWidth != look_.wrapWidth) {
    look_.wrapWidth = wrapWidth;
    if (look_.settings.wrap) layouts_.clear();
  }
  const std::int64_t first = text_.FirstLineNumber();
  const RowPlace end = EndPlace();
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  // The bar counts lines. Unwrapped, each line is a row and the bar ends
  // where the newest rows fill the view. Wrapped, it reaches the newest line,
  // its positions of the last page all showing the end: so a full pane that
  // follows its end keeps its bar as it is, however its newest lines wrap.
  const int lines = static_cast<int>(text_.LineCount());
  vertical->setRange(0, look_.settings.wrap ? lines - 1 : static_cast<int>(end.line - first));
  vertical->setPageStep(VisibleRows());
  if (look_.settings.wrap) {
    horizontal->setRange(0, 0);
  } else {
    horizontal->setRange(0, std::max(0, Widest() + 2 * kMargin - viewport()->width()));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, fonts_.Regular().advance['x']));
  }
  RowPlace top = MovedBy(Top(), 0);
  if (followEnd_) top = end;
  followEnd_ = false;
  if (reveal_) {
    const TextPosition p = text_.Clamp(*reveal_);
    reveal_.reset();
    const LineLayout& layout = Layout(p.line);
    const int unit = layout.plain.UnitOf(p.byte);
    const RowPlace wanted{p.line, layout.RowOf(unit)};
    const int rows = VisibleRows();
    if (wanted < top) top = MovedBy(wanted, -(rows / 3));
    if (RowsBetween(top, wanted, rows) >= rows) top = MovedBy(wanted, -(rows * 2 / 3));
    if (revealColumn_ && !look_.settings.wrap) {
      const int x = layout.XOf(0, unit);
      const int left = horizontal->value();
      const int width = viewport()->width();
      if (x < left) horizontal->setValue(std::max(0, x - width / 3));
      if (x > left + width - 2 * kMargin) horizontal->setValue(x - width + 2 * kMargin + width / 3);
    }
  }
  SetTop(top);
  relayingOut_ = false;
}

int TOutputPane::Widest() const {
  const std::int64_t first = text_.FirstLineNumber();
  const auto measure = [&](std::size_t k) {
    const OutputText::Line& line = text_.LineAt(k);
    if (line.width < 0) line.width = MakeLayout(line, look_).width;
    if (line.width > widest_) {
      widest_ = line.width;
      widestLine_ = first + static_cast<std::int64_t>(k);
    }
  };
  // The widest line trimmed away or cleared: the others are counted again.
  if (widest_ >= 0 && widestLine_ >= first) {
    // Only the lines not measured yet can be wider.
    std::size_t k = text_.LineCount();
    while (k > 0 && text_.LineAt(k - 1).width < 0) --k;
    for (; k < text_.LineCount(); ++k) measure(k);
    return widest_;
  }
  widest_ = 0;
  widestLine_ = first;
  for (std::size_t k = 0; k < text_.LineCount(); ++k) measure(k);
  return widest_;
}

void TOutputPane::RefreshView() {
  const int left = horizontalScrollBar()->value();
  const RowPlace top = MovedBy(Top(), 0);
  const int rows = VisibleRows() + 1;
  const std::int64_t first = text_.FirstLineNumber();
  // Trimming can move where a selection starts.
  const bool selectionMoved = first != shownFirst_ && anchor_ != caret_;
  bool whole = changedFrom_ < shownTop_.line || left != shownLeft_ || selectionMoved ||
               shownTop_.line < first || top < shownTop_;
  int moved = 0;
  if (!whole) {
    moved = RowsBetween(shownTop_, top, rows);
    whole = moved >= rows;
  }
  if (whole) {
    viewport()->update();
  } else {
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int lineHeight = fonts_.LineHeight();
    // The margin above the first row keeps its place.
    if (moved != 0)
      viewport()->scroll(0, -moved * lineHeight, QRect(0, kMargin, width, height - kMargin));
    if (changedFrom_ != kNoneChanged) {
      const int row = changedFrom_ <= top.line ? 0 : RowsBetween(top, {changedFrom_, 0}, rows);
      if (row < rows) viewport()->update(QRect(0, kMargin + row * lineHeight, width, height));
    }
  }
  shownTop_ = top;
  shownLeft_ = left;
  shownFirst_ = first;
  changedFrom_ = kNoneChanged;
}

void TOutputPane::scrollContentsBy(int, int dy) {
  if (relayingOut_) return;
  if (dy != 0) {
    // The scroll bar counts lines; at its end the view shows the newest rows.
    QScrollBar* vertical = verticalScrollBar();
    const RowPlace place{text_.FirstLineNumber() + vertical->value(), 0};
    if (vertical->value() >= vertical->maximum()) {
      SetTop(EndPlace());
    } else {
      SetTop(place);
    }
  }
  RefreshView();
  if (dy > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) emit ReachedTop();
}

std::optional<TOutputPane::RowPlace> TOutputPane::RowAt(int y) const {
  const int row = y < kMargin ? -1 : (y - kMargin) / fonts_.LineHeight();
  return MovedBy(Top(), row);
}

TextPosition TOutputPane::HitTest(QPoint point) const {
  const RowPlace place = *RowAt(point.y());
  const LineLayout& layout = Layout(place.line);
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  const int unit = layout.UnitAt(place.row, x);
  return {place.line, layout.plain.rawOf[static_cast<std::size_t>(unit)]};
}

const LayoutLink* TOutputPane::LinkUnder(QPoint point) const {
  const int y = point.y() - kMargin;
  if (y < 0 || y >= VisibleRows() * fonts_.LineHeight() + fonts_.LineHeight()) return nullptr;
  const RowPlace place = *RowAt(point.y());
  if (RowsBetween(Top(), place, VisibleRows() + 1) != y / fonts_.LineHeight()) return nullptr;
  const LineLayout& layout = Layout(place.line);
  const Row& row = layout.rows[static_cast<std::size_t>(place.row)];
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  if (x < row.x || x >= layout.XOf(place.row, row.end)) return nullptr;
  const int unit = layout.UnitAt(place.row, x);
  // UnitAt gives the nearer edge; the character under x is the one before
  // when x lies in its right half.
  const int under = unit > row.begin && layout.XOf(place.row, unit) > x ? unit - 1 : unit;
  return layout.LinkAt(under);
}

std::pair<int, int> TOutputPane::SelectedUnits(std::int64_t number,
                                               const LineLayout& layout) const {
  const TextPosition from = text_.Clamp(std::min(anchor_, caret_));
  const TextPosition to = text_.Clamp(std::max(anchor_, caret_));
  if (from == to || number < from.line || number > to.line) return {0, 0};
  const int begin = number == from.line ? layout.plain.UnitOf(from.byte) : 0;
  const int end = number == to.line ? layout.plain.UnitOf(to.byte)
                                    : static_cast<int>(layout.plain.text.size());
  return {begin, end};
}

void TOutputPane::DrawPiece(QPainter& painter, GlyphBatch* batch, const LineLayout& layout,
                            const Piece& piece, int x, int y, const QColor* colour) const {
  const PieceStyle& style = layout.styles[static_cast<std::size_t>(piece.style)];
  const FontFace& face = *style.face;
  const QColor& pen = colour ? *colour : style.foreground;
  const int left = x + piece.x;
  const int baseline = y + fonts_.Ascent();
  const QString& text = layout.plain.text;
  const QStringView shown = QStringView(text).mid(piece.begin, piece.end - piece.begin);
  if (piece.table && batch) {
    batch->Add(face, pen, shown, QPointF(left, baseline));
  } else if (piece.table) {
    painter.setPen(pen);
    DrawFromTable(painter, face, shown, QPointF(left, baseline));
  } else {
    painter.setPen(pen);
    painter.setFont(face.font);
    painter.drawText(QPoint(left, baseline), piece.standIn ? *StandIn(text, piece.begin)
                                                           : ShownForDrawing(shown.toString()));
  }
  if (!style.underline && !style.strikethrough) return;
  painter.setPen(pen);
  if (style.underline) {
    const int at = baseline + std::max(1, face.metrics.underlinePos());
    painter.drawLine(left, at, left + piece.width - 1, at);
  }
  if (style.strikethrough) {
    const int at = baseline - face.metrics.strikeOutPos();
    painter.drawLine(left, at, left + piece.width - 1, at);
  }
}

QRect TOutputPane::UnitsRect(const LineLayout& layout, int rowIndex, int begin, int end,
                             int y) const {
  const Row& row = layout.rows[static_cast<std::size_t>(rowIndex)];
  const int x = kMargin - horizontalScrollBar()->value();
  const int from = std::max(begin, row.begin), to = std::min(end, row.end);
  const int left = layout.XOf(rowIndex, from);
  return QRect(x + left, y, layout.XOf(rowIndex, to) - left, fonts_.LineHeight());
}

// Backgrounds at once, text into the batch: text of one colour and face
// goes to the painter in one run for the whole view.
void TOutputPane::DrawRow(QPainter& painter, GlyphBatch& batch, std::int64_t number, int rowIndex,
                          int y) const {
  const LineLayout& layout = Layout(number);
  const Row& row = layout.rows[static_cast<std::size_t>(rowIndex)];
  const int x = kMargin - horizontalScrollBar()->value();
  const int height = fonts_.LineHeight();
  if (layout.highlight) painter.fillRect(QRect(0, y, viewport()->width(), height), look_.highlight);
  for (int k = row.firstPiece; k < row.endPiece; ++k) {
    const Piece& piece = layout.pieces[static_cast<std::size_t>(k)];
    const PieceStyle& style = layout.styles[static_cast<std::size_t>(piece.style)];
    if (style.background)
      painter.fillRect(QRect(x + piece.x, y, piece.width, height), *style.background);
  }
  if (!search_.isEmpty()) {
    const QString& text = layout.plain.text;
    for (qsizetype at = text.indexOf(search_, 0, searchCase_); at >= 0 && at < row.end;
         at = text.indexOf(search_, at + 1, searchCase_)) {
      const int end = static_cast<int>(at + search_.size());
      if (end <= row.begin) continue;
      const bool current = match_ && match_->line == number && match_->begin == at;
      painter.fillRect(UnitsRect(layout, rowIndex, static_cast<int>(at), end, y),
                       current ? QColor(0xFF, 0x96, 0x32) : QColor(0xFF, 0xE0, 0x40));
    }
  }
  if (rowIndex == 0 && !layout.stamp.isEmpty()) {
    batch.Add(fonts_.Regular(), look_.stamp, layout.stamp, QPointF(x, y + fonts_.Ascent()));
  }
  for (int k = row.firstPiece; k < row.endPiece; ++k) {
    DrawPiece(painter, &batch, layout, layout.pieces[static_cast<std::size_t>(k)], x, y, nullptr);
  }
}

// The selected part of a row, over what DrawRow drew.
void TOutputPane::DrawSelection(QPainter& painter, std::int64_t number, int rowIndex, int y) const {
  const LineLayout& layout = Layout(number);
  const Row& row = layout.rows[static_cast<std::size_t>(rowIndex)];
  const auto [selectedFrom, selectedTo] = SelectedUnits(number, layout);
  const TextPosition to = text_.Clamp(std::max(anchor_, caret_));
  const bool lineBreak = number < to.line && rowIndex + 1 == static_cast<int>(layout.rows.size()) &&
                         selectedTo >= row.end;
  if (selectedFrom == selectedTo && !lineBreak) return;
  if (selectedTo <= row.begin && !(lineBreak && selectedFrom <= row.end)) return;
  if (selectedFrom > row.end) return;
  QRect area = UnitsRect(layout, rowIndex, selectedFrom, selectedTo, y);
  if (lineBreak) area.setRight(area.right() + fonts_.Regular().advance[' ']);  // and the line break
  if (area.width() <= 0) return;
  painter.save();
  painter.setClipRect(area);
  painter.fillRect(area, palette().color(QPalette::Highlight));
  const QColor selectedText = palette().color(QPalette::HighlightedText);
  const int x = kMargin - horizontalScrollBar()->value();
  for (int k = row.firstPiece; k < row.endPiece; ++k) {
    DrawPiece(painter, nullptr, layout, layout.pieces[static_cast<std::size_t>(k)], x, y,
              &selectedText);
  }
  painter.restore();
}

void TOutputPane::paintEvent(QPaintEvent* event) {
  // Scroll bars are brought up to date outside painting (what they are told
  // while the window paints may never be drawn); meanwhile the newest text
  // is drawn from where the view stands.
  if (dirty_) ScheduleFlush();
  QPainter painter(viewport());
  painter.setLayoutDirection(Qt::LeftToRight);
  const int lineHeight = fonts_.LineHeight();
  const QRect area = event->rect();
  const int rows =
      std::min(viewport()->height() / lineHeight + 1, (area.bottom() - kMargin) / lineHeight + 1);
  const int firstRow = std::max(0, (area.top() - kMargin) / lineHeight);
  // Until the relayout, a view that follows the end shows the newest rows.
  const RowPlace top = dirty_ && FollowsTheEnd() ? EndPlace() : MovedBy(Top(), 0);
  const std::int64_t end = text_.EndLineNumber();
  const auto eachRow = [&](const auto& draw) {
    RowPlace place = top;
    for (int row = 0; row < rows && place.line < end; ++row) {
      if (row >= firstRow) draw(place, kMargin + row * lineHeight);
      if (place.row + 1 < RowsOf(place.line)) {
        ++place.row;
      } else {
        place = {place.line + 1, 0};
      }
    }
  };
  GlyphBatch batch;
  eachRow([&](RowPlace place, int y) { DrawRow(painter, batch, place.line, place.row, y); });
  batch.Draw(painter);
  if (anchor_ == caret_) return;
  eachRow([&](RowPlace place, int y) { DrawSelection(painter, place.line, place.row, y); });
}

void TOutputPane::resizeEvent(QResizeEvent* event) {
  const bool follow = FollowsTheEnd();
  QAbstractScrollArea::resizeEvent(event);
  if (follow) followEnd_ = true;
  dirty_ = true;
  Relayout();
  Changed(kAllChanged);
  RefreshView();
}

void TOutputPane::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    fonts_.SetFont(font());
  } else if (event->type() != QEvent::PaletteChange) {
    return;
  }
  UpdateLook();
  ForgetLayouts();
  Changed(kAllChanged);
  ScheduleFlush();
}

const TOutputPane::PlainView& TOutputPane::Plain() const {
  if (plain_.made && plain_.version == text_.Version() && plain_.first == text_.FirstLineNumber()) {
    return plain_;
  }
  QStringList lines;
  plain_.starts.clear();
  int offset = 0;
  for (std::size_t k = 0; k < text_.LineCount(); ++k) {
    lines << ReadPlain(text_.LineAt(k).bytes).text;
    plain_.starts.push_back(offset);
    offset += static_cast<int>(lines.back().size()) + 1;
  }
  plain_.starts.push_back(offset);
  plain_.text = lines.join(u'\n');
  plain_.made = true;
  plain_.version = text_.Version();
  plain_.first = text_.FirstLineNumber();
  ++plain_.builds;
  return plain_;
}

QString TOutputPane::PlainText() const { return Plain().text; }

QString TOutputPane::SelectedText() const {
  const TextPosition from = text_.Clamp(std::min(anchor_, caret_));
  const TextPosition to = text_.Clamp(std::max(anchor_, caret_));
  QStringList parts;
  for (std::int64_t n = from.line; n <= to.line && from != to; ++n) {
    const PlainLine plain = ReadPlain(text_.LineByNumber(n)->bytes);
    const int begin = n == from.line ? plain.UnitOf(from.byte) : 0;
    const int end = n == to.line ? plain.UnitOf(to.byte) : static_cast<int>(plain.text.size());
    parts << plain.text.mid(begin, end - begin);
  }
  return parts.join(u'\n');
}

void TOutputPane::SelectAll() {
  anchor_ = {text_.FirstLineNumber(), 0};
  caret_ = text_.End();
  viewport()->update();
}

void TOutputPane::Copy() const {
  const QString selected = SelectedText();
  if (!selected.isEmpty()) QApplication::clipboard()->setText(selected);
}

void TOutputPane::SetSearch(const QString& text, Qt::CaseSensitivity sensitivity) {
  search_ = text;
  searchCase_ = sensitivity;
  match_.reset();
  viewport()->update();
}

bool TOutputPane::Find(bool backwards) {
  if (search_.isEmpty()) return false;
  if (dirty_) Relayout();
  const std::int64_t first = text_.FirstLineNumber();
  const std::int64_t count = static_cast<std::int64_t>(text_.LineCount());
  std::int64_t line;
  qsizetype from;
  if (match_ && text_.LineByNumber(match_->line)) {
    line = match_->line;
    from = backwards ? match_->begin - 1 : match_->begin + 1;
  } else if (backwards) {
    line = std::min(text_.EndLineNumber() - 1, MovedBy(Top(), VisibleRows() - 1).line);
    from = -2;  // from the line's end
  } else {
    line = topLine_;
    from = 0;
  }
  for (std::int64_t step = 0; step <= count; ++step) {
    const OutputText::Line* stored = text_.LineByNumber(line);
    const auto known = layouts_.find(line);
    const QString text = known != layouts_.end() ? known->second.plain.text
                                                 : ReadPlain(stored->bytes).text;
    qsizetype at = -1;
    if (backwards) {
      if (from == -2) from = text.size();
      if (from >= 0) at = text.lastIndexOf(search_, from, searchCase_);
    } else {
      at = text.indexOf(search_, from, searchCase_);
    }
    if (at >= 0) {
      match_ = Match{line, static_cast<int>(at), static_cast<int>(at + search_.size())};
      reveal_ = TextPosition{line, ReadPlain(stored->bytes).rawOf[static_cast<std::size_t>(at)]};
      revealColumn_ = true;
      followEnd_ = false;
      dirty_ = true;
      Relayout();
      Changed(kAllChanged);
      RefreshView();
      return true;
    }
    line = backwards ? (line == first ? first + count - 1 : line - 1)
                     : (line == first + count - 1 ? first : line + 1);
    from = backwards ? -2 : 0;
  }
  match_.reset();
  viewport()->update();
  return false;
}

void TOutputPane::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return Copy();
  if (event->matches(QKeySequence::SelectAll)) return SelectAll();
  if (typingTarget_ && IsTyping(*event)) {
    typingTarget_->setFocus(Qt::OtherFocusReason);
    QCoreApplication::sendEvent(typingTarget_, event);
    return;
  }
  QScrollBar* horizontal = horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_Up: ScrollByRows(-1); break;
    case Qt::Key_Down: ScrollByRows(1); break;
    case Qt::Key_PageUp: ScrollByRows(-std::max(1, VisibleRows() - 1)); break;
    case Qt::Key_PageDown: ScrollByRows(std::max(1, VisibleRows() - 1)); break;
    case Qt::Key_Left: horizontal->triggerAction(QScrollBar::SliderSingleStepSub); break;
    case Qt::Key_Right: horizontal->triggerAction(QScrollBar::SliderSingleStepAdd); break;
    case Qt::Key_Home: verticalScrollBar()->triggerAction(QScrollBar::SliderToMinimum); break;
    case Qt::Key_End: verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum); break;
    default: break;  // typed characters are discarded
  }
  event->accept();
}

void TOutputPane::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0 || (event->modifiers() & Qt::ShiftModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  ScrollByRows(-steps * kRowsPerWheelStep);
  event->accept();
}

void TOutputPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  pressedLink_.reset();
  if (const LayoutLink* link = LinkUnder(point)) {
    const RowPlace place = *RowAt(point.y());
    pressedLink_ = {place.line, static_cast<int>(link - Layout(place.line).links.data())};
  }
  caret_ = HitTest(point);
  caretPlaced_ = true;
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = caret_;
  selecting_ = true;
  viewport()->update();
}

void TOutputPane::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!selecting_) {
    viewport()->setCursor(LinkUnder(point) ? Qt::PointingHandCursor : Qt::IBeamCursor);
    return;
  }
  if (point.y() < 0) ScrollByRows(-1);
  if (point.y() > viewport()->height()) ScrollByRows(1);
  caret_ = HitTest(point);
  viewport()->update();
}

// One click on a link, without dragging a selection, opens it.
void TOutputPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  const QPoint point = event->position().toPoint();
  if (pressedLink_ && anchor_ == caret_) {
    const LayoutLink* link = LinkUnder(point);
    const RowPlace place = *RowAt(point.y());
    const auto [line, index] = *pressedLink_;
    pressedLink_.reset();
    if (link && place.line == line && link - Layout(line).links.data() == index) {
      const QString target = link->target;
      const LinkKind kind = link->kind;
      emit LinkActivated(target, kind);
      return;
    }
  }
  pressedLink_.reset();
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->supportsSelection() && anchor_ != caret_) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void TOutputPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TextPosition hit = HitTest(event->position().toPoint());
  const std::string& bytes = text_.LineByNumber(hit.line)->bytes;
  std::size_t from = std::min(hit.byte, bytes.size()), to = from;
  while (from > 0 && bytes[from - 1] != ' ') --from;
  while (to < bytes.size() && bytes[to] != ' ') ++to;
  anchor_ = {hit.line, from};
  caret_ = {hit.line, to};
  selecting_ = false;
  pressedLink_.reset();
  viewport()->update();
}

void TOutputPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("&Copy"), this, &TOutputPane::Copy);
  copy->setEnabled(anchor_ != caret_);
  menu.addAction(tr("Select &All"), this, &TOutputPane::SelectAll);
  if (const LayoutLink* link = LinkUnder(viewport()->mapFrom(this, event->pos()))) {
    const QString target = link->target;
    menu.addAction(tr("Copy &Link Address"), this,
                   [target] { QApplication::clipboard()->setText(target); });
  }
  if (menuExtras_) {
    menu.addSeparator();
    menuExtras_(menu);
  }
  menu.exec(event->globalPos());
}

}  // namespace zelko
