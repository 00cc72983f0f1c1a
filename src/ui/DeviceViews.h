#pragma once
// The painted devices of the device panel: a row of sixteen LEDs and a row of
// seven-segment digits. Each holds only what it paints and repaints when that changes.

#include <QWidget>

#include <array>
#include <cstdint>

namespace ui {

// Sixteen LEDs, bit 15 on the left and bit 0 on the right, in groups of four.
class LedRow : public QWidget {
    Q_OBJECT
  public:
    explicit LedRow(QWidget* parent = nullptr);
    void SetLit(uint16_t bits);
    uint16_t Lit() const { return lit_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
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

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    int count_;
    std::array<uint8_t, 4> segments_{};
};

} // namespace ui
