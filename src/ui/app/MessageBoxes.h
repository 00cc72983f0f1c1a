#pragma once
// The windows' message boxes: modal over their window, titled with the application's
// name unless a title is given, run until a button is pressed.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace ui {

// Asks text with buttons and returns the one pressed. defaultButton is the one Enter
// presses, escapeButton the one Esc presses (Qt's choice where none is given);
// objectName names the box for the tests that find it.
QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                QMessageBox::StandardButton escapeButton = QMessageBox::NoButton,
                                const QString& objectName = {}, const QString& title = {});

// Tells text in a box with the one OK button.
void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                 const QString& objectName = {}, const QString& title = {});

} // namespace ui
