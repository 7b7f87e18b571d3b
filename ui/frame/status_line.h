// The one-line status line along the bottom of the frame: the idle text, or
// the hint of a highlighted menu item or a held toolbar button.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace zelko {

class TStatusLine : public QWidget {
  Q_OBJECT

 public:
  explicit TStatusLine(QWidget* parent);

  // The character height of the status font plus 8.
  int LineHeight() const { return height_; }
  const QString& Text() const { return text_; }
  // Repaints only when the text changes; keeps at most 120 characters.
  void SetText(const QString& text);
  // Its own grey panel (classic), or the application palette's colours.
  void UseClassicColours(bool classic);
  // Times the status line asked to be repainted (for tests of SetText).
  int RepaintRequests() const { return repaintRequests_; }

 signals:
  void TextChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool classic_ = true;
  QFont font_;
  int height_;
  QString text_;
  int repaintRequests_ = 0;
};

}  // namespace zelko
