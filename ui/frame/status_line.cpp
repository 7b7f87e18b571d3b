#include "ui/frame/status_line.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include "protocol/text.h"
#include "ui/display/hint_table.h"
#include "ui/text_codec.h"

namespace zelko {

namespace {

const QColor kBackground(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);

}  // namespace

TStatusLine::TStatusLine(QWidget* parent)
    : QWidget(parent), text_(DecodeForDisplay(StatusIdleText)) {
  setObjectName("StatusWindow");
  font_ = font();  // the platform's proportional font, made bold
  font_.setWeight(QFont::Bold);
  height_ = QFontMetrics(font_).height() + 8;
  setAutoFillBackground(true);
  UseClassicColours(true);
}

void TStatusLine::SetText(const QString& text) {
  const QString cut = LeftCharacters(text, static_cast<int>(kMaxStatusText));
  if (cut == text_) return;
  text_ = cut;
  ++repaintRequests_;
  update();
  emit TextChanged(text_);
}

void TStatusLine::UseClassicColours(bool classic) {
  classic_ = classic;
  QPalette colours = QApplication::palette();
  if (classic) {
    colours.setColor(QPalette::Window, kBackground);
    colours.setColor(QPalette::WindowText, Qt::black);
  }
  setPalette(colours);
  update();
}

void TStatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor shadow = classic_ ? kShadow : palette().color(QPalette::Dark);
  const QColor light = classic_ ? kHighlight : palette().color(QPalette::Light);
  // The one-pixel black border of the window; what it encloses is the
  // client area, in whose coordinates the panel and the text are placed.
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, width() - 1, height() - 1);
  painter.translate(1, 1);
  const int w = width() - 2, h = height() - 2;
  // A sunken panel: dark left and top edges, white right and bottom edges.
  const int l = 4, t = 2, r = w - 4, b = h - 3;
  painter.setPen(shadow);
  painter.drawLine(l, b, l, t + 1);
  painter.drawLine(l, t, r - 1, t);
  painter.setPen(light);
  painter.drawLine(r, t, r, b - 1);
  painter.drawLine(r, b, l + 1, b);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font_);
  painter.setClipRect(QRect(QPoint(l, t), QPoint(r - 2, b)));
  painter.drawText(QRect(8, 3, r - 2 - 8, b - 3), Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace zelko
