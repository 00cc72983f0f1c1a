#include "ui/display/Accessibility.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
  public:
    explicit AnnouncerAccessible(Announcer* w) : QAccessibleWidget(w, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        return static_cast<Announcer*>(widget())->Said();
    }
};

// What a screen reader's action does: it is carried out after the call returns, so that
// a command that opens a modal dialog (Compile asking for a name, a message box) never
// holds the reader's call while the dialog is open.
template <typename Act> void Later(QObject* target, Act act) {
    QMetaObject::invokeMethod(target, std::move(act), Qt::QueuedConnection);
}

// The caption without its mnemonic mark ("&&" is a plain "&").
QString WithoutMnemonic(QString caption) {
    return caption.replace(QLatin1String("&&"), QChar(1))
        .remove(QLatin1Char('&'))
        .replace(QChar(1), QLatin1Char('&'));
}

// A tool button or a push button: a command, a menu, or one that stays down (a mode
// button, a switch). The one that stays down toggles by a click, as the user's own,
// which runs its command; toggling its state alone would change what it shows and
// nothing else.
class ButtonAccessible : public QAccessibleWidget {
  public:
    explicit ButtonAccessible(QAbstractButton* w) : QAccessibleWidget(w, QAccessible::PushButton) {}
    QAccessible::Role role() const override {
        if (Button()->isCheckable()) return QAccessible::CheckBox;
        if (Menu() != nullptr) return QAccessible::ButtonMenu;
        return QAccessible::PushButton;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString name = widget()->accessibleName();
        if (!name.isEmpty()) return name;
        // A button that shows only an icon is named by its tool tip.
        if (Button()->text().isEmpty()) return Button()->toolTip();
        return WithoutMnemonic(Button()->text());
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = Button()->isCheckable();
        s.checked = Button()->isChecked();
        s.pressed = Button()->isDown();
        s.hasPopup = Menu() != nullptr;
        if (const auto* push = qobject_cast<QPushButton*>(Button()))
            s.defaultButton = push->isDefault();
        return s;
    }
    QStringList actionNames() const override {
        if (Button()->isCheckable()) return {toggleAction(), setFocusAction()};
        if (Menu() != nullptr) return {showMenuAction(), setFocusAction()};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString& action) override {
        if (!Button()->isEnabled()) return;
        QAbstractButton* button = Button();
        if (action == toggleAction() || action == pressAction())
            Later(button, [button] { button->click(); });
        else if (action == showMenuAction())
            Later(button, [button] {
                if (auto* tool = qobject_cast<QToolButton*>(button)) tool->showMenu();
                if (auto* push = qobject_cast<QPushButton*>(button)) push->showMenu();
            });
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
    QMenu* Menu() const {
        if (const auto* tool = qobject_cast<QToolButton*>(Button())) return tool->menu();
        if (const auto* push = qobject_cast<QPushButton*>(Button())) return push->menu();
        return nullptr;
    }
};

// A combo box is named by what it is for (the name given to it, else its label), its
// choice is its value; a reader would otherwise hear only the choice ("R1", "P0").
class ComboBoxAccessible : public QAccessibleWidget {
  public:
    explicit ComboBoxAccessible(QComboBox* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    int childCount() const override { return Box()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->isEditable())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        const QString value =
            Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
        if (t == QAccessible::Value) return value;
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (const QString name = widget()->accessibleName(); !name.isEmpty()) return name;
        for (const QLabel* label : widget()->window()->findChildren<QLabel*>())
            if (label->buddy() == widget()) return WithoutMnemonic(label->text()).remove(':');
        return value;
    }
    QStringList actionNames() const override { return {showMenuAction(), setFocusAction()}; }
    void doAction(const QString& action) override {
        if (action != showMenuAction()) return QAccessibleWidget::doAction(action);
        QComboBox* box = Box();
        Later(box, [box] {
            if (box->view()->isVisible())
                box->hidePopup();
            else
                box->showPopup();
        });
    }

  private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// An item of a menu or of the menu bar. Pressed by a screen reader, its command runs
// after the call returns, as a button's does.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuItemAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

    bool isValid() const override { return !owner_.isNull() && !action_.isNull(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return owner_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner_.data());
    }
    int childCount() const override { return action_->menu() != nullptr ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && action_->menu() != nullptr
                   ? QAccessible::queryAccessibleInterface(action_->menu())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return childCount() == 1 && this->child(0) == child ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return WithoutMnemonic(action_->text());
        case QAccessible::Accelerator:
            return action_->shortcut().toString(QKeySequence::NativeText);
        case QAccessible::Description: return action_->statusTip();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QRect r;
        if (const auto* menu = qobject_cast<QMenu*>(owner_.data()))
            r = menu->actionGeometry(action_);
        else if (const auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
            r = bar->actionGeometry(action_);
        return QRect(owner_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !owner_->isVisible() || !action_->isVisible();
        if (const auto* menu = qobject_cast<QMenu*>(owner_.data()))
            s.focused = menu->activeAction() == action_;
        else if (const auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
            s.focused = bar->activeAction() == action_;
        s.disabled = action_->isSeparator() || !action_->isEnabled();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.hasPopup = action_->menu() != nullptr;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override {
        if (action_->isSeparator()) return {};
        return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!action_->isEnabled()) return;
        if (name == pressAction()) {
            QAction* action = action_;
            // A menu open over the item closes first, as a click on the item closes it.
            if (auto* menu = qobject_cast<QMenu*>(owner_.data()); menu && menu->isVisible())
                menu->hide();
            Later(action, [action] {
                if (action->isEnabled()) action->trigger();
            });
        } else if (name == showMenuAction()) {
            QMenu* menu = action_->menu();
            if (menu != nullptr && menu->isVisible())
                menu->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
                bar->setActiveAction(action_);
            else if (auto* owner = qobject_cast<QMenu*>(owner_.data()))
                owner->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction() || action_->shortcut().isEmpty()) return {};
        return {action_->shortcut().toString(QKeySequence::NativeText)};
    }

  private:
    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

// The menu or menu bar an item is shown in, or null.
QWidget* MenuOf(QAction* action) {
    for (QObject* o : action->associatedObjects())
        if (qobject_cast<QMenu*>(o) != nullptr || qobject_cast<QMenuBar*>(o) != nullptr)
            return static_cast<QWidget*>(o);
    return nullptr;
}

QAccessibleInterface* ViewFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ui::Announcer"))
        return new AnnouncerAccessible(static_cast<Announcer*>(object));
    if (className == QLatin1String("QToolButton") || className == QLatin1String("QPushButton"))
        return new ButtonAccessible(static_cast<QAbstractButton*>(object));
    if (className == QLatin1String("QComboBox"))
        return new ComboBoxAccessible(static_cast<QComboBox*>(object));
    if (className == QLatin1String("QAction")) {
        QWidget* menu = MenuOf(static_cast<QAction*>(object));
        return menu != nullptr ? new MenuItemAccessible(menu, static_cast<QAction*>(object))
                               : nullptr;
    }
    // The Connection window is a window of its own, not a pane of another.
    if (className == QLatin1String("ui::TForm3"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    // A splitter's handle is a separator between two panes.
    if (className == QLatin1String("QSplitterHandle"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Separator);
    return nullptr;
}

// Shift+F10 opens the popup menu of the widget with the focus, as the Menu key does
// (the window system sends a menu event for that key, for this one none): the grids'
// number formats, the listing's breakpoint items, the editor's own menu.
class KeyboardMenus : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
        QWidget* focus = QApplication::focusWidget();
        // The key passes from the focus widget to its parents; it is taken once.
        if (focus == nullptr || watched != focus) return false;
        // Where the Menu key's menu opens: at the current item, the caret.
        const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
        QApplication::sendEvent(focus, &menu);
        return true;
    }
};

} // namespace

void InstallAccessibleViews() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(ViewFactory);
    qApp->installEventFilter(new KeyboardMenus(qApp));
}

QString Spoken(const QString& text, bool breakpoint, bool next, bool erased) {
    QStringList marks;
    if (breakpoint) marks << QObject::tr("breakpoint");
    if (next) marks << QObject::tr("next instruction");
    if (erased) marks << QObject::tr("erased");
    if (marks.isEmpty()) return text;
    return QObject::tr("%1: %2").arg(marks.join(QStringLiteral(", ")), text);
}

void NameScrollBars(QAbstractScrollArea* area, const QString& scrolled) {
    area->verticalScrollBar()->setAccessibleName(
        QObject::tr("Scrolls %1 vertically").arg(scrolled));
    area->horizontalScrollBar()->setAccessibleName(
        QObject::tr("Scrolls %1 horizontally").arg(scrolled));
}

void NameChanged(QWidget* w) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent e(w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&e);
}

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName("Announcer");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    // Hidden until the first message, so that a reader has no empty notification to
    // present when the window opens.
    hide();
}

void Announcer::Say(const QString& text) {
    said_ = text;
    const bool shown = isVisible();
    if (!shown) show(); // which a reader hears, with the message as its name
    if (!QAccessible::isActive()) return;
    // The bridge to the screen reader carries no announcement of its own: the
    // notification's new name, and its showing anew, are what a reader speaks.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    if (!shown) return;
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent again(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&again);
}

void Announce(QWidget* anywhere, const QString& text) {
    QWidget* window = anywhere->window();
    auto* announcer = window->findChild<Announcer*>();
    if (announcer == nullptr) announcer = new Announcer(window);
    announcer->Say(text);
}

} // namespace ui
