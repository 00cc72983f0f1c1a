#pragma once
// The painted devices of the device panel: a row of sixteen LEDs, a row of
// seven-segment digits, a number display and a toggle switch. Each holds only what it
// paints and, when that changes, repaints only the part that changed. Their colours are
// taken from the palette as they paint, so that they follow a change of theme.

#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string_view>

namespace ui {

// Sixteen LEDs, bit 15 on the left and bit 0 on the right, in groups of four.
class LedRow : public QWidget {
    Q_OBJECT
  public:
    explicit LedRow(QWidget* parent = nullptr);
    void SetLit(uint16_t bits);
    uint16_t Lit() const { return lit_; }
    QSize sizeHint() const override;
    // Where the LED of bit is drawn, at scale times the normal text size.
    static QRect LedRect(int bit, qreal scale = 1);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QFont LabelFont() const;

    uint16_t lit_ = 0;
};

// One to four seven-segment digits; Segments()[0] is the rightmost digit, bit 0 of a
// digit's byte segment a and bit 7 its point.
class SegmentDigits : public QWidget {
    Q_OBJECT
  public:
    explicit SegmentDigits(int count, QWidget* parent = nullptr);
    void SetSegments(const std::array<uint8_t, 4>& segments);
    const std::array<uint8_t, 4>& Segments() const { return segments_; }
    int Count() const { return count_; }
    QSize sizeHint() const override;
    // Where digit (0 the rightmost) is drawn.
    QRect DigitRect(int digit) const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int count_;
    std::array<uint8_t, 4> segments_{};
};

// A number of up to five characters, lit on a dark face. It is as wide as its widest
// value, so a new value never moves anything else in the panel.
class NumberDisplay : public QWidget {
    Q_OBJECT
  public:
    explicit NumberDisplay(QWidget* parent = nullptr);
    void SetText(std::string_view text);
    const QString& Text() const { return text_; }

  protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    QFont DigitFont() const;
    void FitSize();

    QString text_;
};

// A toggle switch: a tool button that, while on, is drawn in the colour of a switch
// that is on, so that it stands out in any theme.
class SwitchButton : public QToolButton {
    Q_OBJECT
  public:
    using QToolButton::QToolButton;
    // As wide as a two-digit caption at any text size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
};

// A push button of one size (the keys of a keypad, the push buttons of a row), given for
// the normal text size and grown with the font; a height of 0 takes the style's own.
class SizedButton : public QPushButton {
    Q_OBJECT
  public:
    SizedButton(const QString& text, QSize normal, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    QSize normal_;
};

// The colours of the painted devices in a palette. A face is dark in a light theme and
// a dark one alike, as the real parts are, with a little of the window's colour so
// that it sits in either; the lit and unlit LEDs and the lit segments keep the colours
// of the parts.
struct DeviceColours {
    QColor face, segmentOn, segmentOff, ledOn, ledOff, switchOn, switchOnText;
    bool outlineOff = false;
};
DeviceColours ColoursOf(const QPalette& p);

} // namespace ui
