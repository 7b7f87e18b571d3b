#include "ui/output_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <map>

#include "ui/text_codec.h"

namespace zelko {

namespace {

constexpr int kMargin = 2;

QChar ShownCharacter(QChar c) {
  if (c == u'\t') return u' ';
  if (c.unicode() < 0x20) return QChar(0x2400 + c.unicode());
  if (c.unicode() == 0x7F) return QChar(0x2421);
  return c;
}

}  // namespace

QString ShownForDrawing(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) c = ShownCharacter(c);
  return shown;
}

TOutputPane::TOutputPane(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  MeasureCharacters();
  // The thumb dragged to the end and let go follows the newest lines again,
  // though more arrived while it was held.
  QScrollBar* vertical = verticalScrollBar();
  connect(vertical, &QScrollBar::sliderMoved, this,
          [this, vertical](int value) { draggedToEnd_ = value >= vertical->maximum(); });
  connect(vertical, &QScrollBar::sliderReleased, this, [this] {
    if (!draggedToEnd_) return;
    draggedToEnd_ = false;
    RevealLine(text_.End());
    dirty_ = true;
    ScheduleFlush();
  });
}

// Brings a position into view at the next relayout: its line and column, or
// (RevealLine) its line only, leaving the sideways scroll as the person set it.
void TOutputPane::Reveal(TextPosition position) {
  reveal_ = position;
  revealColumn_ = true;
}

void TOutputPane::RevealLine(TextPosition position) {
  if (!reveal_) revealColumn_ = false;
  reveal_ = position;
}

// What a font's first 256 characters measure and which glyphs draw them.
struct TOutputPane::CharacterTable {
  std::array<int, 256> advance{};
  std::array<quint32, 256> glyph{};
  QRawFont rawFont;
  int lineHeight = 1;
  int ascent = 0;
};

// Measured once per font: every pane of a window shares the font, and
// measuring takes longer than the rest of making a pane.
void TOutputPane::MeasureCharacters() {
  static std::map<QString, CharacterTable> measured;
  auto known = measured.find(font().key());
  if (known == measured.end()) known = measured.emplace(font().key(), Measure(font())).first;
  const CharacterTable& table = known->second;
  advance_ = table.advance;
  glyph_ = table.glyph;
  rawFont_ = table.rawFont;
  lineHeight_ = table.lineHeight;
  ascent_ = table.ascent;
}

TOutputPane::CharacterTable TOutputPane::Measure(const QFont& font) {
  CharacterTable table;
  const QFontMetrics metrics(font);
  table.rawFont = QRawFont::fromFont(font);
  for (int c = 0; c < 256; ++c) {
    const QString shown(ShownCharacter(QChar(c)));
    table.advance[static_cast<std::size_t>(c)] = metrics.horizontalAdvance(shown);
    const QList<quint32> glyphs = table.rawFont.isValid()
                                      ? table.rawFont.glyphIndexesForString(shown)
                                      : QList<quint32>();
    // A character the font measures as nothing (the soft hyphen) still has a
    // visible glyph: it is left to the font's own drawing.
    const bool drawable = glyphs.size() == 1 && table.advance[static_cast<std::size_t>(c)] > 0;
    table.glyph[static_cast<std::size_t>(c)] = drawable ? glyphs[0] : 0;
  }
  table.lineHeight = std::max(1, metrics.lineSpacing());
  table.ascent = metrics.ascent();
  return table;
}

// New text brings the end into view unless the person is selecting, holds
// the scroll bar or has scrolled back from the end to read: then the view
// stays on what they read, until they scroll back to the end.
bool TOutputPane::FollowsTheEnd() const {
  if (selecting_ || verticalScrollBar()->isSliderDown()) return false;
  return reveal_ || verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void TOutputPane::AppendOutput(std::string_view text) {
  Changed(text_.End().line);  // the unfinished last line and whatever follows it
  const bool follow = FollowsTheEnd();
  text_.Append(text);
  if (follow) RevealLine(text_.End());
  ScheduleFlush();
}

void TOutputPane::InsertText(std::string_view text) {
  caret_ = text_.Replace(std::min(anchor_, caret_), std::max(anchor_, caret_), text);
  anchor_ = caret_;
  Reveal(caret_);
  Changed(kAllChanged);
  ScheduleFlush();
}

void TOutputPane::ClearOutput() {
  text_.Clear();
  anchor_ = caret_ = text_.End();
  Reveal(caret_);
  Changed(kAllChanged);
  ScheduleFlush();
}

void TOutputPane::ScheduleFlush() {
  dirty_ = true;
  if (flushQueued_) return;
  flushQueued_ = true;
  QMetaObject::invokeMethod(this, &TOutputPane::Flush, Qt::QueuedConnection);
}

void TOutputPane::Flush() {
  flushQueued_ = false;
  if (!dirty_) return;
  Relayout();
  RefreshView();
}

void TOutputPane::RefreshView() {
  const int left = horizontalScrollBar()->value();
  const std::int64_t top = std::max(topLine_, text_.FirstLineNumber());
  const int rows = viewport()->height() / lineHeight_ + 1;
  const std::int64_t moved = top - shownTop_;
  // Trimming can move where a selection starts.
  const bool selectionMoved = text_.FirstLineNumber() != shownFirst_ && anchor_ != caret_;
  if (changedFrom_ < shownTop_ || left != shownLeft_ || selectionMoved || moved <= -rows ||
      moved >= rows) {
    viewport()->update();
  } else {
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (moved != 0) {
      // The margin above the first row keeps its place.
      viewport()->scroll(0, static_cast<int>(-moved) * lineHeight_,
                         QRect(0, kMargin, width, height - kMargin));
    }
    if (changedFrom_ < top + rows) {
      const int row = static_cast<int>(std::max<std::int64_t>(0, changedFrom_ - top));
      viewport()->update(QRect(0, kMargin + row * lineHeight_, width, height));
    }
  }
  shownTop_ = top;
  shownLeft_ = left;
  shownFirst_ = text_.FirstLineNumber();
  changedFrom_ = kNoneChanged;
}

int TOutputPane::VisibleLines() const {
  return std::max(1, viewport()->height() / lineHeight_);
}

const QString& TOutputPane::Shown(const Line& line) const {
  if (!line.decoded) {
    line.shown = DecodeForDisplay(line.bytes);
    line.multiByte = line.shown.size() != static_cast<qsizetype>(line.bytes.size());
    line.decoded = true;
  }
  return line.shown;
}

int TOutputPane::LineWidth(const Line& line) const {
  if (line.width >= 0) return line.width;
  const QString& shown = Shown(line);
  line.width = PartWidth(shown, InTable(shown));
  return line.width;
}

void TOutputPane::Relayout() {
  dirty_ = false;
  relayingOut_ = true;
  int widest = 0;
  for (std::size_t k = 0; k < text_.LineCount(); ++k) {
    widest = std::max(widest, LineWidth(text_.LineAt(k)));
  }
  const int lines = static_cast<int>(text_.LineCount());
  const int visible = VisibleLines();
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  const std::int64_t wantedTop = std::clamp<std::int64_t>(
      topLine_, text_.FirstLineNumber(), text_.FirstLineNumber() + lines - 1);
  vertical->setRange(0, std::max(0, lines - visible));
  vertical->setPageStep(visible);
  horizontal->setRange(0, std::max(0, widest + 2 * kMargin - viewport()->width()));
  horizontal->setPageStep(std::max(1, viewport()->width()));
  horizontal->setSingleStep(std::max(1, advance_['x']));
  int top = static_cast<int>(wantedTop - text_.FirstLineNumber());
  if (reveal_) {
    const TextPosition p = text_.Clamp(*reveal_);
    reveal_.reset();
    const int line = static_cast<int>(p.line - text_.FirstLineNumber());
    if (line < top) top = line;
    if (line >= top + visible) top = line - visible + 1;
    if (revealColumn_) {
      const Line& shown = text_.LineAt(static_cast<std::size_t>(line));
      const QString& text = Shown(shown);
      const int x = PartWidth(text.left(ColumnOf(shown, p.byte)), InTable(text));
      const int left = horizontal->value();
      if (x < left) horizontal->setValue(std::max(0, x - viewport()->width() / 3));
      if (x > left + viewport()->width() - 2 * kMargin) {
        horizontal->setValue(x - viewport()->width() + 2 * kMargin + viewport()->width() / 3);
      }
    }
  }
  vertical->setValue(top);
  topLine_ = text_.FirstLineNumber() + vertical->value();
  relayingOut_ = false;
}

void TOutputPane::scrollContentsBy(int, int) {
  topLine_ = text_.FirstLineNumber() + verticalScrollBar()->value();
  if (!relayingOut_) RefreshView();
}

int TOutputPane::ColumnOf(const Line& line, std::size_t byte) const {
  const QString& shown = Shown(line);
  if (!line.multiByte) return static_cast<int>(std::min<std::size_t>(byte, shown.size()));
  return static_cast<int>(QString::fromUtf8(line.bytes.data(), static_cast<qsizetype>(
                                                                   std::min(byte, line.bytes.size())))
                              .size());
}

std::size_t TOutputPane::ByteOf(const Line& line, int column) const {
  const QString& shown = Shown(line);
  column = std::clamp(column, 0, static_cast<int>(shown.size()));
  if (!line.multiByte) return static_cast<std::size_t>(column);
  return static_cast<std::size_t>(shown.left(column).toUtf8().size());
}

TextPosition TOutputPane::HitTest(QPoint point) const {
  const int row = (point.y() - kMargin) < 0 ? -1 : (point.y() - kMargin) / lineHeight_;
  std::int64_t number = topLine_ + row;
  number = std::clamp<std::int64_t>(number, text_.FirstLineNumber(),
                                    text_.FirstLineNumber() + text_.LineCount() - 1);
  const Line& line = *text_.LineByNumber(number);
  const QString& shown = Shown(line);
  const bool table = InTable(shown);
  const int x = point.x() - kMargin + horizontalScrollBar()->value();
  // The first column whose middle lies right of x, measured as it is drawn.
  int low = 0, high = static_cast<int>(shown.size());
  while (low < high) {
    const int mid = (low + high) / 2;
    const int middle = (PartWidth(shown.left(mid), table) + PartWidth(shown.left(mid + 1), table)) / 2;
    if (middle < x) low = mid + 1; else high = mid;
  }
  if (low > 0 && low < shown.size() && shown[low].isLowSurrogate()) ++low;
  return {number, ByteOf(line, low)};
}

int TOutputPane::PartWidth(const QString& part, bool table) const {
  if (!table) return QFontMetrics(font()).horizontalAdvance(ShownForDrawing(part));
  int width = 0;
  for (QChar c : part) width += advance_[c.unicode()];
  return width;
}

bool TOutputPane::InTable(const QString& shown) const {
  if (!rawFont_.isValid()) return false;
  return std::all_of(shown.begin(), shown.end(),
                     [this](QChar c) { return c.unicode() < 256 && glyph_[c.unicode()] != 0; });
}

void TOutputPane::DrawFromTable(QPainter& painter, const QString& shown, QPointF at) const {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(shown.size());
  positions.reserve(shown.size());
  int x = 0;
  for (QChar c : shown) {
    glyphs.push_back(glyph_[c.unicode()]);
    positions.push_back(QPointF(x, 0));
    x += advance_[c.unicode()];
  }
  QGlyphRun run;
  run.setRawFont(rawFont_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(at, run);
}

// A line of characters the table holds is drawn glyph by glyph at the widths
// the pane measures with (no shaping: the usual line is drawn far faster);
// any other line as the font shapes it.
void TOutputPane::DrawLine(QPainter& painter, const Line& line, std::int64_t number,
                           int y) const {
  const QString& text = Shown(line);
  const bool table = InTable(text);
  const auto width = [&](const QString& part) { return PartWidth(part, table); };
  const auto draw = [&](int atX, const QString& part) {
    if (table) {
      DrawFromTable(painter, part, QPointF(atX, y + ascent_));
    } else {
      painter.drawText(QPoint(atX, y + ascent_), ShownForDrawing(part));
    }
  };
  const int x = kMargin - horizontalScrollBar()->value();
  const TextPosition from = text_.Clamp(std::min(anchor_, caret_));
  const TextPosition to = text_.Clamp(std::max(anchor_, caret_));
  painter.setPen(palette().color(QPalette::Text));
  if (from == to || number < from.line || number > to.line) {
    draw(x, text);
    return;
  }
  const int start = number == from.line ? ColumnOf(line, from.byte) : 0;
  const int end = number == to.line ? ColumnOf(line, to.byte) : static_cast<int>(text.size());
  const QString selected = text.mid(start, end - start);
  const int x0 = x + width(text.left(start));
  const int x1 = x0 + width(selected) + (number < to.line ? advance_[' '] : 0);  // and the line break
  draw(x, text.left(start));
  painter.fillRect(QRect(x0, y, x1 - x0, lineHeight_), palette().color(QPalette::Highlight));
  painter.setPen(palette().color(QPalette::HighlightedText));
  draw(x0, selected);
  painter.setPen(palette().color(QPalette::Text));
  draw(x0 + width(selected), text.mid(end));
}

void TOutputPane::paintEvent(QPaintEvent* event) {
  // Scroll bars are brought up to date outside painting (what they are told
  // while the window paints may never be drawn); meanwhile the newest text
  // is drawn from where the view stands.
  if (dirty_) ScheduleFlush();
  QPainter painter(viewport());
  painter.setFont(font());
  const std::int64_t last = text_.FirstLineNumber() + text_.LineCount();
  const std::int64_t top = std::max(topLine_, text_.FirstLineNumber());
  const QRect area = event->rect();
  const int rows = std::min(viewport()->height() / lineHeight_ + 1,
                            (area.bottom() - kMargin) / lineHeight_ + 1);
  for (int row = std::max(0, (area.top() - kMargin) / lineHeight_);
       row < rows && top + row < last; ++row) {
    const std::int64_t number = top + row;
    DrawLine(painter, *text_.LineByNumber(number), number, kMargin + row * lineHeight_);
  }
}

void TOutputPane::resizeEvent(QResizeEvent* event) {
  const bool follow = FollowsTheEnd();
  QAbstractScrollArea::resizeEvent(event);
  if (follow) RevealLine(text_.End());
  dirty_ = true;
  Relayout();
  Changed(kAllChanged);
  RefreshView();
}

void TOutputPane::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  MeasureCharacters();
  for (std::size_t k = 0; k < text_.LineCount(); ++k) text_.LineAt(k).width = -1;
  Changed(kAllChanged);
  ScheduleFlush();
}

QString TOutputPane::PlainText() const {
  QStringList lines;
  for (std::size_t k = 0; k < text_.LineCount(); ++k) lines << Shown(text_.LineAt(k));
  return lines.join(u'\n');
}

QString TOutputPane::SelectedText() const {
  const TextPosition from = text_.Clamp(std::min(anchor_, caret_));
  const TextPosition to = text_.Clamp(std::max(anchor_, caret_));
  QStringList parts;
  for (std::int64_t n = from.line; n <= to.line && from != to; ++n) {
    const Line& line = *text_.LineByNumber(n);
    const int start = n == from.line ? ColumnOf(line, from.byte) : 0;
    const int end = n == to.line ? ColumnOf(line, to.byte) : static_cast<int>(Shown(line).size());
    parts << Shown(line).mid(start, end - start);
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

void TOutputPane::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return Copy();
  if (event->matches(QKeySequence::SelectAll)) return SelectAll();
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_Up: vertical->triggerAction(QScrollBar::SliderSingleStepSub); break;
    case Qt::Key_Down: vertical->triggerAction(QScrollBar::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: vertical->triggerAction(QScrollBar::SliderPageStepSub); break;
    case Qt::Key_PageDown: vertical->triggerAction(QScrollBar::SliderPageStepAdd); break;
    case Qt::Key_Left: horizontal->triggerAction(QScrollBar::SliderSingleStepSub); break;
    case Qt::Key_Right: horizontal->triggerAction(QScrollBar::SliderSingleStepAdd); break;
    case Qt::Key_Home: vertical->triggerAction(QScrollBar::SliderToMinimum); break;
    case Qt::Key_End: vertical->triggerAction(QScrollBar::SliderToMaximum); break;
    default: break;  // typed characters are discarded
  }
  event->accept();
}

void TOutputPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  caret_ = HitTest(event->position().toPoint());
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = caret_;
  selecting_ = true;
  viewport()->update();
}

void TOutputPane::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  const QPoint point = event->position().toPoint();
  if (point.y() < 0) verticalScrollBar()->triggerAction(QScrollBar::SliderSingleStepSub);
  if (point.y() > viewport()->height()) {
    verticalScrollBar()->triggerAction(QScrollBar::SliderSingleStepAdd);
  }
  caret_ = HitTest(point);
  viewport()->update();
}

void TOutputPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->supportsSelection() && anchor_ != caret_) {
    clipboard->setText(SelectedText(), QClipboard::Selection);
  }
}

void TOutputPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const TextPosition hit = HitTest(event->position().toPoint());
  const Line& line = *text_.LineByNumber(hit.line);
  const std::string& bytes = line.bytes;
  std::size_t from = std::min(hit.byte, bytes.size()), to = from;
  while (from > 0 && bytes[from - 1] != ' ') --from;
  while (to < bytes.size() && bytes[to] != ' ') ++to;
  anchor_ = {hit.line, from};
  caret_ = {hit.line, to};
  selecting_ = false;
  viewport()->update();
}

void TOutputPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("&Copy"), this, &TOutputPane::Copy);
  copy->setEnabled(anchor_ != caret_);
  menu.addAction(tr("Select &All"), this, &TOutputPane::SelectAll);
  menu.exec(event->globalPos());
}

}  // namespace zelko
