#pragma once
// The painted devices as a screen reader hears them: each LED of a row, each digit, the
// number display with its name and the number it shows.

#include <QString>

#include <cstdint>

class QWidget;

namespace ui {

// Makes the painted device views known to the accessibility layer; once is enough,
// more calls do nothing. Call before the first window is shown, with the application
// made.
void InstallDeviceAccessibles();

// The words a screen reader says for a seven-segment digit: the hex digit its
// segments form ("5", "5 and point"), "blank", or the lit segments ("segments a, b, g").
QString DigitSpoken(uint8_t segments);

// Tells the screen reader that the parts of w whose indices are set in mask
// (LED by bit, digit by index) now read differently.
void PartsChanged(QWidget* w, uint32_t mask);

} // namespace ui
