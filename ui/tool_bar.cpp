#include "ui/tool_bar.h"

#include <QFile>
#include <QHelpEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <algorithm>
#include <map>

#include "ui/display/hint_table.h"
#include "ui/display/tool_bar_data.h"
#include "ui/irc_application.h"
#include "ui/shared_pixmap.h"
#include "ui/tool_item.h"

namespace zelko {

namespace {

// Layouts are resources of the program, named by plain words.
bool IsPlainName(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name) {
    const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                       (c >= u'0' && c <= u'9') || c == u'_';
    if (!plain) return false;
  }
  return true;
}

using Entries = std::optional<std::vector<ToolBarEntry>>;

// The layouts are the program's own resources and never change: each is
// read once, however many windows show it.
const Entries& LayoutEntries(const QString& name) {
  static std::map<QString, Entries> read;
  auto known = read.find(name);
  if (known != read.end()) return known->second;
  Entries entries;
  QFile resource(QStringLiteral(":/toolbars/") + name);
  if (resource.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = resource.readAll();
    entries = ParseToolBarData(std::string_view(bytes.constData(), bytes.size()));
  }
  return read.emplace(name, std::move(entries)).first->second;
}

// Outside the program's application (a test's plain one) the look is classic.
bool ClassicTheme() {
  const auto* application = qobject_cast<TIrcApplication*>(QCoreApplication::instance());
  return !application || application->CurrentTheme().value_or(Theme::Classic) == Theme::Classic;
}

bool SameFace(const ToolFace& a, const ToolFace& b) {
  return a.classic == b.classic && a.outline == b.outline && a.face == b.face &&
         a.light == b.light && a.shade == b.shade && a.grayed == b.grayed;
}

}  // namespace

TToolBar::TToolBar(QWidget* parent, const QString& layoutName)
    : QWidget(parent), layoutName_(layoutName),
      grayingBrush_(SharedPixmap(QStringLiteral(":/bitmaps/GrayingBitmap"))),
      face_(ClassicTheme() ? ClassicToolFace() : ToolFaceFrom(palette())) {
  setObjectName(layoutName);
  setAttribute(Qt::WA_OpaquePaintEvent);
  items_.reserve(20);
  if (!LoadLayout()) MarkInvalid();
}

TToolBar::~TToolBar() = default;

bool TToolBar::LoadLayout() {
  if (!IsPlainName(layoutName_)) return false;
  const Entries& entries = LayoutEntries(layoutName_);
  if (!entries) return false;
  QPoint position(2, 2);
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const ToolBarEntry& entry = (*entries)[i];
    const int number = static_cast<int>(i) + 1;
    auto item = CreateItem(number, position.x(), position.y(), entry.picture, entry.second);
    if (!item) continue;
    AdvanceLayout(number, position, *item);
    rowHeight_ = std::max(rowHeight_, item->ItemHeight());
    items_.push_back(std::move(item));
  }
  rowEnd_ = position.x();
  recordedSize_ += QSize(8, 8);
  return true;
}

std::unique_ptr<TToolItem> TToolBar::CreateItem(int, int x, int y, int picture, int second) {
  if (picture == 0) return std::make_unique<TToolItem>(*this, second);
  return std::make_unique<TToolButton>(*this, x, y, picture,
                                       CommandWithNumber(second).value_or(CommandId::None));
}

// The row moves on by the item's width; only the height is recorded, so the
// recorded width stays that of the empty bar.
void TToolBar::AdvanceLayout(int, QPoint& position, const TToolItem& item) {
  position.rx() += item.ItemWidth();
  if (item.ItemHeight() > recordedSize_.height()) recordedSize_.setHeight(item.ItemHeight());
}

void TToolBar::FollowTheme() {
  const ToolFace now = ClassicTheme() ? ClassicToolFace() : ToolFaceFrom(palette());
  if (SameFace(now, face_)) return;
  face_ = now;
  for (const auto& item : items_) item->UseFace(face_);
  update();
}

void TToolBar::MarkInvalid() {
  valid_ = false;
  items_.clear();
  hide();
}

TToolBar::Flow TToolBar::FlowAt(int width) const {
  const int inner = width - 2 * kBorder;
  constexpr int kStart = 2;
  Flow flow;
  QPoint position(kStart, kStart);
  for (const auto& item : items_) {
    const bool button = dynamic_cast<const TToolButton*>(item.get()) != nullptr;
    // The last button keeps room for its right border column.
    if (button && position.x() > kStart && position.x() + item->ItemWidth() + 1 > inner) {
      position = QPoint(kStart, position.y() + rowHeight_ + 2);
      ++flow.rows;
    }
    if (!button && position.x() == kStart && flow.rows > 1) {
      flow.places.emplace_back();
      continue;
    }
    flow.places.emplace_back(position);
    position.rx() += item->ItemWidth();
  }
  return flow;
}

int TToolBar::HeightForWidth(int width) const {
  const int oneRow = rowHeight_ + 4 + 2 * kBorder;
  if (!valid_ || items_.empty()) return oneRow;
  return oneRow + (FlowAt(width).rows - 1) * (rowHeight_ + 2);
}

void TToolBar::resizeEvent(QResizeEvent*) {
  const Flow flow = FlowAt(width());
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (flow.places[k]) items_[k]->SetPosition(flow.places[k]->x(), flow.places[k]->y());
  }
  update();
}

QSize TToolBar::sizeHint() const {
  if (!valid_) return QSize(0, 0);
  // Room for the last button's right border column and two pixels below.
  return QSize(rowEnd_ + 1 + 2 * kBorder, rowHeight_ + 4 + 2 * kBorder);
}

void TToolBar::EnableButton(CommandId command, bool enable) {
  for (const auto& item : items_) {
    if (item->HasCommand(command)) {
      item->SetEnabled(enable);
      return;
    }
  }
}

void TToolBar::ShowIdleText() {
  ShowStatus(
      QString::fromUtf8(StatusIdleText.data(), static_cast<qsizetype>(StatusIdleText.size())));
}

void TToolBar::PostCommand(CommandId command) {
  QMetaObject::invokeMethod(
      this, [this, command] { emit CommandPosted(command); }, Qt::QueuedConnection);
}

void TToolBar::RepaintNow(const QRect& clientRect) {
  repaint(clientRect.translated(ClientOrigin()));
}

void TToolBar::RepaintLater(const QRect& clientRect) {
  update(clientRect.translated(ClientOrigin()));
}

// Resting over a button shows its hint as a tool tip, as the status line does.
// A theme reaches the bar as a new style and then a new palette.
bool TToolBar::event(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::StyleChange || type == QEvent::PaletteChange ||
      type == QEvent::ApplicationPaletteChange) {
    FollowTheme();
  }
  if (type != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QPoint p = help->pos() - ClientOrigin();
  for (const auto& item : items_) {
    const auto* button = dynamic_cast<const TToolButton*>(item.get());
    if (!button || !button->HitTest(p)) continue;
    const std::string_view hint = HintFor(button->Command());
    QToolTip::showText(help->globalPos(),
                       QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())), this,
                       button->Rect().translated(ClientOrigin()));
    return true;
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

void TToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect client = rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
  painter.fillRect(rect(), face_.outline);
  painter.fillRect(client, face_.face);
  painter.setClipRect(client);
  painter.translate(ClientOrigin());
  PaintContents(painter);
}

// The light edge runs along the top over the recorded width.
void TToolBar::PaintContents(QPainter& painter) const {
  painter.fillRect(0, 0, recordedSize_.width() + 1, 1, face_.light);
  for (const auto& item : items_) item->DrawItem(painter);
}

QPoint TToolBar::ClientPoint(const QMouseEvent& event) const {
  return event.position().toPoint() - ClientOrigin();
}

// While the left button is held, Qt keeps sending moves and the release to
// this widget wherever the mouse goes: the capture the buttons rely on.
void TToolBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (capturedItem_) capturedItem_->CancelCapture();
  capturedItem_ = nullptr;
  const QPoint p = ClientPoint(*event);
  for (const auto& item : items_) {
    if (item->HitTest(p)) {
      capturedItem_ = item.get();
      capturedItem_->MouseDown(p);
      return;
    }
  }
}

void TToolBar::mouseMoveEvent(QMouseEvent* event) {
  if (capturedItem_) capturedItem_->MouseMove(ClientPoint(*event));
}

void TToolBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !capturedItem_) return;
  if (capturedItem_->MouseUp(ClientPoint(*event))) capturedItem_ = nullptr;
}

// A bar that goes away while a button is held gets no release: let go.
void TToolBar::hideEvent(QHideEvent*) {
  if (!capturedItem_) return;
  capturedItem_->CancelCapture();
  capturedItem_ = nullptr;
}

}  // namespace zelko
