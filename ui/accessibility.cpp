/*
 * Gives Qt's accessibility layer interfaces for two widgets, through a factory that picks one by
 * class name. The output pane is offered as one long text, read afresh from the pane on each
 * request. The toolbar makes an interface for each of its buttons when its own is made, registers
 * them with Qt and keeps only their ids, which its destructor uses to delete them. Pressing a
 * button through its interface posts the button's command to the bar.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <vector>

#include "ui/display/hint_table.h"
#include "ui/pane/output_pane.h"
#include "ui/text_codec.h"
#include "ui/tool_bar.h"
#include "ui/tool_item.h"

namespace zelko {

namespace {

// The pane as a read-only text; the lines before and after an offset come
// from the interface's own boundary finding over this text.
class TPaneAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit TPaneAccessible(TOutputPane* pane)
      : QAccessibleWidget(pane, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: the text interface is the second base, so its address differs from that of
    // the object, and a void pointer can't be adjusted later.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // The role given to the constructor is that of an editable text; this state tells the reader
    // that it can't be changed.
    state.readOnly = true;
    state.multiLine = true;
    return state;
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Pane()->PlainText();
    return QAccessibleWidget::text(kind);
  }

  QString text(int start, int end) const override {
    // `end` is exclusive: 3 to 7 gives the four characters 3, 4, 5 and 6.
    return Pane()->PlainText().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Pane()->PlainText().size()); }
  int cursorPosition() const override { return Pane()->CaretOffset(); }
  void setCursorPosition(int) override {}
  // No selection is offered: the range is empty, the count is 0 and the calls that would change it
  // do nothing.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Each offset is reported as a run of its own without attributes: offset 5 gives the run 5 to 6.
  QString attributes(int offset, int* start, int* end) const override {
    *start = offset;
    *end = offset + 1;
    return {};
  }

 private:
  // The cast holds because the constructor takes nothing but a TOutputPane.
  TOutputPane* Pane() const { return static_cast<TOutputPane*>(widget()); }
};

// A toolbar button: named by its hint, pressed as a click presses it.
class TButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TButtonAccessible(TToolBar* bar, const TToolButton* button) : bar_(bar), button_(button) {}

  bool isValid() const override { return bar_ != nullptr; }
  // With no QObject to look it up by, the interface has to be registered by hand, as
  // TToolBarAccessible does.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(bar_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override {
    // The hint serves as both name and description; other kinds of text are empty.
    if (kind != QAccessible::Name && kind != QAccessible::Description) return {};
    return DecodeForDisplay(HintFor(button_->Command()));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!bar_) return {};
    // Two steps to the screen: the button's rectangle is moved by the bar's client origin, then
    // its corner is mapped to global coordinates. At (10, 4) with an origin of (2, 2) the corner
    // is (12, 6) in the bar.
    const QRect local = button_->Rect().translated(bar_->ClientOrigin());
    return QRect(bar_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.disabled = !button_->Enabled();
    state.pressed = button_->Pressed();
    if (!bar_ || !bar_->isVisible()) state.invisible = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    // An unknown action name, a bar that is gone or a disabled button makes this do nothing.
    if (name == pressAction() && bar_ && button_->Enabled()) bar_->PostCommand(button_->Command());
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Becomes null by itself when the bar is destroyed, which is what isValid reports.
  QPointer<TToolBar> bar_;
  // Not owned: it points at an item held by the bar.
  const TToolButton* button_;
};

// The toolbar with its buttons as children, made once for the bar's life.
class TToolBarAccessible : public QAccessibleWidget {
 public:
  explicit TToolBarAccessible(TToolBar* bar) : QAccessibleWidget(bar, QAccessible::ToolBar) {
    for (const auto& item : bar->Items()) {
      // Items that are not buttons get no child. The items are read here only, so a button added
      // to the bar later would not appear.
      if (const auto* button = dynamic_cast<const TToolButton*>(item.get())) {
        auto* child = new TButtonAccessible(bar, button);
        // Qt owns the interface from here on; it is reached and deleted through the id.
        buttons_.push_back(QAccessible::registerAccessibleInterface(child));
      }
    }
  }
  ~TToolBarAccessible() override {
    for (const QAccessible::Id id : buttons_) QAccessible::deleteAccessibleInterface(id);
  }
  int childCount() const override { return static_cast<int>(buttons_.size()); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return QAccessible::accessibleInterface(buttons_[static_cast<std::size_t>(index)]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (std::size_t k = 0; k < buttons_.size(); ++k) {
      // An id leads to the same interface object while it is registered, so comparing pointers is
      // enough.
      if (QAccessible::accessibleInterface(buttons_[k]) == child) return static_cast<int>(k);
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int k = 0; k < childCount(); ++k) {
      // Both the point and the rectangle are in screen coordinates.
      if (child(k)->rect().contains(x, y)) return child(k);
    }
    return nullptr;
  }

 private:
  std::vector<QAccessible::Id> buttons_;
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
  // The names must match the classes' full names, namespace included: after a rename the widget
  // would silently lose its interface here. The casts rely on the same match.
  if (className == QLatin1String("zelko::TOutputPane")) {
    return new TPaneAccessible(static_cast<TOutputPane*>(object));
  }
  if (className == QLatin1String("zelko::TToolBar")) {
    return new TToolBarAccessible(static_cast<TToolBar*>(object));
  }
  // Null tells Qt that this factory has nothing for the class, so it goes on looking elsewhere.
  return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(&MakeAccessible); }

}  // namespace zelko
