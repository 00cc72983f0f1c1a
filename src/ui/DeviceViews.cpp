#include "ui/DeviceViews.h"

#include <QEvent>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

#include "devices/Devices.h"
#include "ui/Accessibility.h"
#include "ui/Palette.h"

namespace ui {

namespace {

constexpr int kLed = 14;     // LED diameter
constexpr int kLedStep = 20; // from one LED to the next
constexpr int kGroupGap = 8; // between groups of four
constexpr int kDigitW = 38;  // one digit's cell
constexpr int kDigitH = 64;
constexpr int kDigitGap = 8;
constexpr int kNumberPadX = 8, kNumberPadY = 2; // around a number display's text
constexpr int kNumberLength = 5;                // "65535"

// Each full group of four to the left of the LED adds a gap: bit 15 is at x = 4, bit 11 at 4 + 80
// + 8 = 92 and bit 0 at 4 + 300 + 24 = 328.
int LedX(int bit) {
    const int place = 15 - bit; // bit 15 leftmost
    return 4 + place * kLedStep + (place / 4) * kGroupGap;
}

// A segment bar between two corners of a digit, pointed at both ends, t thick, with a
// little room at each end so that neighbouring bars stay apart.
QPolygonF Bar(QPointF from, QPointF to, qreal t) {
    // The ends must be given left to right or top to bottom, since room is added to from and taken
    // off to. A level bar from x = 4 to 28 with t = 7 has its tips at 5.5 and 26.5 and its full
    // thickness between 9 and 23.
    const qreal h = t / 2, room = 1.5;
    const bool level = from.y() == to.y();
    from += level ? QPointF(room, 0) : QPointF(0, room);
    to -= level ? QPointF(room, 0) : QPointF(0, room);
    if (level)
        return QPolygonF({from,
                          {from.x() + h, from.y() - h},
                          {to.x() - h, to.y() - h},
                          to,
                          {to.x() - h, to.y() + h},
                          {from.x() + h, from.y() + h}});
    return QPolygonF({from,
                      {from.x() + h, from.y() + h},
                      {to.x() + h, to.y() - h},
                      to,
                      {to.x() - h, to.y() - h},
                      {from.x() - h, from.y() + h}});
}

// A painted view with the focus shows a frame in the highlight colour inside r,
// plain enough to see on a dark face as on the window; like the style's own focus
// frames, once the keyboard has moved the focus.
void DrawFocusFrame(QPainter& p, const QWidget* w, const QRect& r) {
    if (!w->hasFocus() || !w->window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Signal(w->palette(), w->palette().color(QPalette::Highlight)), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    p.restore();
}

} // namespace

DeviceColours ColoursOf(const QPalette& p) {
    DeviceColours c;
    c.face = Mix(QColor(20, 14, 14), p.color(QPalette::Window), 10);
    c.segmentOn = QColor(255, 48, 32);
    // Mixed from face and segmentOn, so both must be set before it.
    c.segmentOff = Mix(c.face, c.segmentOn, 14);
    c.ledOn = QColor(235, 40, 30);
    c.ledOff = QColor(90, 30, 28);
    c.switchOn = Tint(p, QColor(47, 143, 63), 70);
    return c;
}

// ---- LEDs

LedRow::LedRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches the LEDs, so that a screen reader reads them where they are.
    setFocusPolicy(Qt::TabFocus);
}

QRect LedRow::LedRect(int bit) {
    // With a pixel around it for the outline's antialiasing.
    return QRect(LedX(bit) + 2, 2, kLed + 2, kLed + 2);
}

void LedRow::SetLit(uint16_t bits) {
    const unsigned changed = bits ^ lit_;
    if (changed == 0) return;
    lit_ = bits;
    // From the highest LED that changed to the lowest; a count changes its low bits
    // at every step and its high bits seldom.
    int high = 15;
    while (((changed >> high) & 1u) == 0)
        --high;
    int low = 0;
    while (((changed >> low) & 1u) == 0)
        ++low;
    update(LedRect(high).united(LedRect(low)));
    PartsChanged(this, changed);
}

QSize LedRow::sizeHint() const {
    return {LedX(0) + kLedStep + 4, kLed + fontMetrics().height() + 8};
}

void LedRow::paintEvent(QPaintEvent* e) {
    const DeviceColours colours = ColoursOf(palette());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int bit = 0; bit < 16; ++bit) {
        if (!e->rect().intersects(LedRect(bit))) continue;
        const bool on = (lit_ >> bit) & 1u;
        const QRectF led(LedX(bit) + 3, 3, kLed, kLed);
        p.setPen(QPen(on ? colours.ledOn.darker(130) : colours.ledOff.darker(140), 1));
        p.setBrush(on ? colours.ledOn : colours.ledOff);
        p.drawEllipse(led);
        if (on) { // the glint of a lit LED
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 200, 180, 170));
            p.drawEllipse(QRectF(led.x() + 3, led.y() + 3, 4, 4));
        }
    }
    DrawFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
    // The bit numbers under the LEDs, unless only LEDs are drawn again.
    const QRect labels(0, kLed + 5, width(), height() - kLed - 5);
    if (!e->rect().intersects(labels)) return;
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    p.setFont(small);
    p.setPen(palette().color(QPalette::WindowText));
    for (int bit = 0; bit < 16; ++bit)
        p.drawText(QRectF(LedX(bit), kLed + 5, kLedStep, p.fontMetrics().height()),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(bit));
}

// ---- seven-segment digits

SegmentDigits::SegmentDigits(int count, QWidget* parent)
    : QWidget(parent), count_(std::clamp(count, 1, 4)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QRect SegmentDigits::DigitRect(int digit) const {
    // With four digits, digit 3 starts at x = 8 and digit 0 at 8 + 3 * 46 = 146.
    const int place = count_ - 1 - digit; // digit 0 is the rightmost
    return QRect(kDigitGap + place * (kDigitW + kDigitGap), kDigitGap, kDigitW, kDigitH);
}

void SegmentDigits::SetSegments(const std::array<uint8_t, 4>& segments) {
    if (segments == segments_) return;
    QRect changed;
    uint32_t digits = 0;
    for (int digit = 0; digit < count_; ++digit)
        if (segments[static_cast<size_t>(digit)] != segments_[static_cast<size_t>(digit)]) {
            changed |= DigitRect(digit);
            digits |= 1u << digit;
        }
    segments_ = segments;
    update(changed);
    PartsChanged(this, digits);
}

QSize SegmentDigits::sizeHint() const {
    return {count_ * (kDigitW + kDigitGap) + kDigitGap, kDigitH + 2 * kDigitGap};
}

void SegmentDigits::paintEvent(QPaintEvent* e) {
    using namespace devices;
    const DeviceColours colours = ColoursOf(palette());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.face);
    p.drawRoundedRect(rect(), 6, 6);
    const qreal t = 7; // bar thickness
    const qreal w = kDigitW - 14, h = kDigitH - 12;
    for (int digit = 0; digit < count_; ++digit) {
        const QRect cell = DigitRect(digit);
        if (!e->rect().intersects(cell)) continue;
        const uint8_t lit = segments_[static_cast<size_t>(digit)];
        const qreal x = cell.x() + 4, y = cell.y() + 6;
        const QPointF tl(x, y), tr(x + w, y), ml(x, y + h / 2), mr(x + w, y + h / 2), bl(x, y + h),
            br(x + w, y + h);
        const std::pair<uint8_t, QPolygonF> bars[] = {
            {SegA, Bar(tl, tr, t)}, {SegB, Bar(tr, mr, t)}, {SegC, Bar(mr, br, t)},
            {SegD, Bar(bl, br, t)}, {SegE, Bar(ml, bl, t)}, {SegF, Bar(tl, ml, t)},
            {SegG, Bar(ml, mr, t)},
        };
        for (const auto& [segment, bar] : bars) {
            p.setBrush((lit & segment) != 0 ? colours.segmentOn : colours.segmentOff);
            p.drawPolygon(bar);
        }
        p.setBrush((lit & SegPoint) != 0 ? colours.segmentOn : colours.segmentOff);
        p.drawEllipse(QPointF(x + w + 7, y + h + 1), 3, 3);
    }
    DrawFocusFrame(p, this, rect().adjusted(2, 2, -2, -2));
}

// ---- number display

NumberDisplay::NumberDisplay(QWidget* parent) : QWidget(parent) {
    QFont big = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    setFont(big);
    setFocusPolicy(Qt::TabFocus);
    text_.reserve(kNumberLength);
    FitSize();
}

void NumberDisplay::SetText(std::string_view text) {
    if (text_.size() == static_cast<qsizetype>(text.size()) &&
        std::equal(text.begin(), text.end(), text_.cbegin(),
                   [](char c, QChar q) { return q == QLatin1Char(c); }))
        return;
    // Written into the string it has, which holds five characters without a new one.
    text_.resize(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        text_[static_cast<qsizetype>(i)] = QLatin1Char(text[i]);
    update();
    NameChanged(this);
}

void NumberDisplay::FitSize() {
    // As wide as five of the widest hex digit.
    int digit = 0;
    for (const char c : std::string_view("0123456789ABCDEF"))
        digit = std::max(digit, fontMetrics().horizontalAdvance(QLatin1Char(c)));
    setFixedSize(kNumberLength * digit + 2 * kNumberPadX, fontMetrics().height() + 2 * kNumberPadY);
}

void NumberDisplay::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The size is fixed in pixels, so it has to be measured again when the font changes, or a
    // larger font would be cut off.
    if (e->type() == QEvent::FontChange) FitSize();
}

void NumberDisplay::paintEvent(QPaintEvent*) {
    const DeviceColours colours = ColoursOf(palette());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.face);
    p.drawRoundedRect(rect(), 4, 4);
    p.setPen(colours.segmentOn);
    p.drawText(rect().adjusted(kNumberPadX, kNumberPadY, -kNumberPadX, -kNumberPadY),
               Qt::AlignRight | Qt::AlignVCenter, text_);
    DrawFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
}

// ---- switch

void SwitchButton::paintEvent(QPaintEvent* e) {
    if (!isChecked()) {
        QToolButton::paintEvent(e);
        QPainter p(this);
        DrawFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
        return;
    }
    const DeviceColours colours = ColoursOf(palette());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colours.switchOn.darker(150));
    p.setBrush(colours.switchOn);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, text());
    DrawFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
}

} // namespace ui
