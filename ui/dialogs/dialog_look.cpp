/*
 * Helpers that dialogs call while building themselves: one scales places by the dialog's font, the
 * others make buttons, the row that holds them and a line for problems. The widgets are children
 * of the dialog, which deletes them.
 */
#include "ui/dialogs/dialog_look.h"

#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QWidget>

#include "ui/display/contrast.h"

namespace zelko {

QRect DialogUnits(const QWidget& dialog, int x, int y, int width, int height) {
  const QFontMetrics metrics(dialog.font());
  const int unitX = std::max(1, metrics.averageCharWidth());
  const int unitY = std::max(1, metrics.height());
  // Multiplied before dividing, so that little is lost to whole numbers: 10 units at a character
  // width of 7 are 70 / 4 = 17 pixels, where 7 / 4 first would give 10.
  return QRect(x * unitX / 4, y * unitY / 8, width * unitX / 4, height * unitY / 8);
}

QPushButton* MakeDialogButton(QWidget* parent, ButtonKind kind) {
  const bool ok = kind == ButtonKind::Ok;
  auto* button = new QPushButton(QIcon(ok ? ":/glyphs/OkGlyph" : ":/glyphs/CancelGlyph"),
                                 ok ? QObject::tr("OK") : QObject::tr("Cancel"), parent);
  button->setObjectName(ok ? "1" : "2");
  button->setDefault(ok);
  // Off for Cancel, which would otherwise become the default button, and answer Enter, when it has
  // the focus.
  button->setAutoDefault(ok);
  button->setMinimumWidth(84);
  return button;
}

void AddOkCancelRow(QDialog& dialog, QBoxLayout& layout) {
  auto* buttons = new QHBoxLayout;
  QPushButton* ok = MakeDialogButton(&dialog, ButtonKind::Ok);
  QPushButton* cancel = MakeDialogButton(&dialog, ButtonKind::Cancel);
  // Equal stretches on both sides keep the pair centred.
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addSpacing(24);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout.addLayout(buttons);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

QLabel* AddProblemLine(QDialog& dialog, QBoxLayout& layout) {
  auto* problem = new QLabel(&dialog);
  problem->setObjectName("problem");
  problem->setStyleSheet(ProblemStyle(dialog));
  problem->setWordWrap(true);
  // A hidden widget takes no room in the layout.
  problem->hide();
  layout.addWidget(problem);
  return problem;
}

QString ProblemStyle(const QWidget& dialog) {
  constexpr std::uint32_t kProblemRed = 0xA00000;
  const QColor window = dialog.palette().color(QPalette::Window);
  // The mask drops the alpha byte and leaves the plain RGB value.
  const std::uint32_t red = window.lightnessF() < 0.5
                                ? ReadableColour(kProblemRed, window.rgb() & 0xFFFFFFu)
                                : kProblemRed;
  return QStringLiteral("color: %1").arg(QColor::fromRgb(static_cast<QRgb>(red)).name());
}

}  // namespace zelko
