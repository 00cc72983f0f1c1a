/*
 * Builds a message box on the stack, runs it and returns the button; ShowMessage is the same with
 * a single OK button and the answer dropped.
 */
#include "ui/app/MessageBoxes.h"

#include "ui/app/AppName.h"

namespace ui {

QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton, const QString& objectName,
                                const QString& title) {
    QMessageBox box(icon, title.isEmpty() ? QString::fromLatin1(kAppName) : title, text, buttons,
                    parent);
    if (!objectName.isEmpty()) box.setObjectName(objectName);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    if (escapeButton != QMessageBox::NoButton) box.setEscapeButton(escapeButton);
    // exec() runs an event loop of its own until the box closes, so timers and queued calls are
    // handled meanwhile, and a caller's state may have changed when Ask returns.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                 const QString& objectName, const QString& title) {
    Ask(parent, icon, text, QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::NoButton,
        objectName, title);
}

} // namespace ui
