/*
 * Builds the whole About box in its constructor, at a fixed size. Places start out in dialog units
 * and are then stretched by what the font really needs: first sideways for the widest text, then
 * downwards. Each part is placed from the geometry of the one above it (picture, texts, frame,
 * divider, button), so their order can't be changed freely.
 */
#include "ui/dialogs/about_dialog.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "core/version.h"
#include "ui/dialogs/dialog_look.h"
#include "ui/program_pictures.h"

namespace zelko {

namespace {

QLabel* CentredText(QWidget* parent, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

}  // namespace

// Places in dialog units, as the dialog resource gives them.
TAboutDialog::TAboutDialog(QWidget* owner) : QDialog(owner) {
  setObjectName("ABOUTDLG");
  setWindowTitle(tr("About"));
  QFont bold = font();
  bold.setBold(true);
  // The box grows sideways when its font is wider than the dialog units
  // allow for, so that no text is cut off at the frame's edges.
  const QString version = QString("Version ") + kVersionNumber;
  // Each text is measured in the font it is shown in: the first in bold, the others in the
  // dialog's own.
  const int widestText = std::max({QFontMetrics(bold).horizontalAdvance("Zelko Client for Windows"),
                                   fontMetrics().horizontalAdvance(version),
                                   fontMetrics().horizontalAdvance(kAboutThirdLine)});
  const QRect framePlace = DialogUnits(*this, 10, 7, 105, 105);
  // If the frame is 210 pixels wide and the widest text 230, extra is 230 + 16 - 210 = 36. The
  // box, the frame and the divider all grow by it.
  const int extra = std::max(0, widestText + 16 - framePlace.width());
  const QRect box = DialogUnits(*this, 37, 18, 125, 155);
  // The width is final here and centres the button below; the height is set again at the end.
  setFixedSize(box.width() + extra, box.height());

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setGeometry(framePlace.adjusted(0, 0, extra, 0));

  // The picture keeps its 128 x 128 pixels, centred over its dialog place.
  auto* picture = new QLabel(this);
  picture->setObjectName("1101");
  const QPixmap bitmap(":/bitmaps/1101");
  picture->setPixmap(CrispPixmap(bitmap, devicePixelRatioF()));
  const QRect place = DialogUnits(*this, 30, 13, 64, 50);
  const QRect inFrame = frame->geometry();
  // Only the top of the dialog place is used. In a frame 210 wide, a picture of 128 starts (210 -
  // 128) / 2 = 41 pixels from its left.
  picture->setGeometry(inFrame.left() + (inFrame.width() - bitmap.width()) / 2, place.top(),
                       bitmap.width(), bitmap.height());

  // The texts stand below the picture, each spanning the frame's width.
  const int textTop = picture->geometry().bottom() + 6;
  const int lineHeight = fontMetrics().height() + 2;
  const QRect lines(inFrame.left() + 2, textTop, inFrame.width() - 4, lineHeight);
  CentredText(this, "Zelko Client for Windows", lines)->setFont(bold);
  CentredText(this, version, lines.translated(0, lineHeight));
  CentredText(this, kAboutThirdLine, lines.translated(0, 2 * lineHeight));
  // The frame is stretched to hold three lines and 6 pixels more, but never made shorter than its
  // dialog place.
  frame->setGeometry(inFrame.left(), inFrame.top(), inFrame.width(),
                     std::max(inFrame.height(), textTop + 3 * lineHeight + 6 - inFrame.top()));

  auto* divider = new QFrame(this);
  divider->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  const QRect line = DialogUnits(*this, 2, 121, 121, 1);
  divider->setGeometry(line.left(), std::max(line.top(), frame->geometry().bottom() + 6),
                       line.width() + extra, 2);

  QPushButton* ok = MakeDialogButton(this, ButtonKind::Ok);
  const QRect button = DialogUnits(*this, 46, 127, 32, 20);
  const int buttonTop = std::max(button.top(), divider->geometry().bottom() + 6);
  // A translated label or a large font may need more than the dialog units give.
  const int buttonWidth = std::max(button.width(), ok->sizeHint().width());
  const int buttonHeight = std::max(ok->sizeHint().height(), 28);
  ok->setGeometry((width() - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
  // Grows the box when the button was pushed down, so that 8 pixels stay free below it.
  setFixedSize(width(), std::max(height(), buttonTop + buttonHeight + 8));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zelko
