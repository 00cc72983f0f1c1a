/*
 * Builds the Find dialog, or with two more buttons and a field the Replace dialog, and decides
 * where it stands on the screen. It does no searching itself: the buttons emit FindNext or
 * Replace, and the receiver can fetch the texts with FindText and ReplaceText. Open places the
 * dialog beside the main window until it has been hidden once; from then on the position saved by
 * hideEvent is used.
 */
#include "ui/editor/FindReplaceDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

FindReplaceDialog::FindReplaceDialog(bool replace, QWidget* parent) : QDialog(parent) {
    setObjectName(replace ? "ReplaceDialog1" : "FindDialog1");
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    setModal(false);
    setSizeGripEnabled(false);

    auto* fields = new QFormLayout;
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName("FindText1");
    findEdit_->setMaxLength(255);
    findEdit_->setMinimumWidth(220);
    fields->addRow(tr("Fi&nd what:"), findEdit_);
    if (replace) {
        replaceEdit_ = new QLineEdit;
        replaceEdit_->setObjectName("ReplaceText1");
        replaceEdit_->setMaxLength(255);
        fields->addRow(tr("Re&place with:"), replaceEdit_);
    }

    auto* buttons = new QVBoxLayout;
    auto* findNext = new QPushButton(tr("&Find Next"));
    findNext->setObjectName("FindNextButton1");
    // Enter in either field presses this button.
    findNext->setDefault(true);
    buttons->addWidget(findNext);
    connect(findNext, &QPushButton::clicked, this, &FindReplaceDialog::FindNext);
    if (replace) {
        auto* one = new QPushButton(tr("&Replace"));
        one->setObjectName("ReplaceButton1");
        auto* all = new QPushButton(tr("Replace &All"));
        all->setObjectName("ReplaceAllButton1");
        buttons->addWidget(one);
        buttons->addWidget(all);
        connect(one, &QPushButton::clicked, this, [this] { emit Replace(false); });
        connect(all, &QPushButton::clicked, this, [this] { emit Replace(true); });
    }
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName("CancelButton1");
    buttons->addWidget(cancel);
    buttons->addStretch();
    // reject hides the dialog without destroying it, so its texts and position are there for the
    // next Open.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The fields and buttons were made without a parent; this layout makes them children of the
    // dialog, which then deletes them.
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString FindReplaceDialog::FindText() const {
    return findEdit_->text();
}

QString FindReplaceDialog::ReplaceText() const {
    // The field exists only in the Replace dialog; Find gives an empty text.
    return replaceEdit_ != nullptr ? replaceEdit_->text() : QString();
}

void FindReplaceDialog::Open() {
    if (!isVisible()) {
        if (!placed_) PlaceBesideWindow();
        show();
        // placed_ is still false on the first opening, so the place just chosen is not overwritten
        // by the unset lastPos_.
        if (placed_) move(lastPos_);
    }
    raise();
    activateWindow();
    findEdit_->setFocus();
    findEdit_->selectAll();
}

void FindReplaceDialog::PlaceBesideWindow() {
    // Beside the main window, to its right where the screen has room, otherwise inside
    // its right edge below its menu bar: never over the menus.
    QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // The dialog has not been shown yet, so it must take its layout's size before it is measured.
    adjustSize();
    const QSize size = frameGeometry().size();
    if (window == nullptr) {
        move(area.left() + 400, area.top());
        return;
    }
    const QRect frame = window->frameGeometry();
    QPoint at(frame.right() + 8, frame.top());
    if (at.x() + size.width() > area.right()) {
        int menuBottom = window->mapToGlobal(QPoint(0, 0)).y();
        if (const auto* main = qobject_cast<QMainWindow*>(window); main && main->menuBar())
            menuBottom = main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y();
        // If the window's right edge is at 1900 and the dialog is 350 wide on a screen ending at
        // 1920, 1908 does not fit and x becomes 1534.
        at = QPoint(frame.right() - size.width() - 16, menuBottom + 8);
    }
    // std::clamp needs an upper bound not below the lower one; the inner max ensures that when the
    // dialog is larger than the screen, and its top left corner then stays in view.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    move(at);
}

void FindReplaceDialog::hideEvent(QHideEvent* e) {
    placed_ = true;
    lastPos_ = pos();
    QDialog::hideEvent(e);
}

} // namespace ui
