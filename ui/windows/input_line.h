// Control 201 of a conversation window: the one-line input line. It takes
// text as long as a person types or pastes; Enter hands it on (when there
// is any) and empties it. Up and Down walk the lines entered here, keeping
// the line being typed; Tab completes the word before the cursor and never
// moves the focus; Ctrl+B, Ctrl+K, Ctrl+U, Ctrl+I and Ctrl+O insert the
// formatting codes, shown as visible marks; a paste of several lines is
// handed on as lines.
#pragma once

#include <QLineEdit>

class QMenu;
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/typed_line.h"
#include "ui/display/input_history.h"
#include "ui/display/tab_completion.h"

namespace zelko {

class SpellChecker;

inline constexpr int kMaxInputCharacters = static_cast<int>(kMaxTypedCharacters);

// A formatting code as the input line shows it (its control picture) and back.
QString CodesAsMarks(const QString& text);
QString MarksAsCodes(const QString& text);

class TInputLine : public QLineEdit {
  Q_OBJECT

 public:
  explicit TInputLine(QWidget* parent);

  // Where Tab finds its candidates (asked at each Tab).
  void SetCompletionSources(std::function<CompletionSources()> sources) {
    sources_ = std::move(sources);
  }
  // Inserts text at the cursor as a paste does: several lines are handed on.
  void Paste(const QString& text);
  // What a paste answered "as one line" inserts: line breaks become spaces.
  void InsertAsOneLine(const QString& text);
  InputHistory& History() { return history_; }
  // Spelling: the checker to ask at each change (nothing: no word is
  // marked) and the names never marked (the window's nicks).
  void SetSpelling(std::function<SpellChecker*()> checker,
                   std::function<std::vector<std::string>()> names);
  // The misspelt words as underlined: ranges [begin, end) of text().
  const std::vector<std::pair<int, int>>& Misspelt() const { return misspelt_; }
  // Checks the text again (after the settings or the word list changed).
  void CheckSpelling();
  // The context menu for a click at `where`: for a misspelt word there,
  // its corrections and "Add to dictionary" first, then the editing items.
  QMenu* MakeContextMenu(QPoint where);

 signals:
  // The text as UTF-8, codes in place of their marks, never empty.
  void LineEntered(const std::string& line);
  // A paste of several lines, with what the line held around the cursor,
  // each as LineEntered would give it; `pasted` is what was pasted. The
  // input line keeps its text until the receiver empties it.
  void LinesPasted(const std::vector<std::string>& lines, const QString& pasted);
  // A word could not be added to the word list: why, as a sentence.
  void SpellingProblem(const std::string& problem);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void KeepWithinLimit();
  void Complete();
  void Recall(bool older);
  void Enter();
  void AddSpellingItems(QMenu& menu, std::pair<int, int> word);

  InputHistory history_;
  TabCompleter completer_;
  std::function<CompletionSources()> sources_;
  std::function<SpellChecker*()> spelling_;
  std::function<std::vector<std::string>()> spellingNames_;
  std::vector<std::pair<int, int>> misspelt_;
};

}  // namespace zelko
