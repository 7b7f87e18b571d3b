// The look shared by the program's dialogs: dialog units turned into
// pixels, and OK and Cancel buttons with their check and cross glyphs.
#pragma once

#include <QPushButton>
#include <QRect>
#include <QString>

class QBoxLayout;
class QLabel;
class QDialog;
class QWidget;

namespace zelko {

// A place in dialog units (a quarter of the average character width, an
// eighth of the character height of the dialog's font) in pixels.
QRect DialogUnits(const QWidget& dialog, int x, int y, int width, int height);

enum class ButtonKind { Ok, Cancel };
// Control 1 (OK, the default button) or 2 (Cancel).
QPushButton* MakeDialogButton(QWidget* parent, ButtonKind kind);
// OK and Cancel side by side, centred, at the end of `layout`; they accept
// and reject `dialog`.
void AddOkCancelRow(QDialog& dialog, QBoxLayout& layout);
// The line that says what is wrong with a dialog's answers, hidden until
// then, at the end of `layout`.
QLabel* AddProblemLine(QDialog& dialog, QBoxLayout& layout);
// The problem line's style: dark red, lightened until it reads on a dark
// dialog.
QString ProblemStyle(const QWidget& dialog);

}  // namespace zelko
