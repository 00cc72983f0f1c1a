#include "ui/devices/DeviceViews.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "devices/Devices.h"
#include "ui/devices/DeviceAccessibles.h"
#include "ui/display/Accessibility.h"
#include "ui/display/Palette.h"
#include "ui/display/TextSize.h"

namespace ui {

namespace {

// The sizes at the normal text size; each view multiplies them by how much larger its
// font is (TextScale), so the devices grow with the text.
constexpr qreal kLed = 14;     // LED diameter
constexpr qreal kLedStep = 20; // from one LED to the next
constexpr qreal kGroupGap = 8; // between groups of four
constexpr qreal kDigitW = 38;  // one digit's cell
constexpr qreal kDigitH = 64;
constexpr qreal kDigitGap = 8;
constexpr qreal kNumberPadX = 8, kNumberPadY = 2; // around a number display's text
constexpr int kNumberLength = 5;                  // "65535"

int Px(qreal size, qreal scale) {
    return static_cast<int>(std::lround(size * scale));
}

int LedX(int bit, qreal scale) {
    const int place = 15 - bit; // bit 15 leftmost
    return Px(4 + place * kLedStep + (place / 4) * kGroupGap, scale);
}

// A segment bar between two corners of a digit, pointed at both ends, t thick, with a
// little room at each end so that neighbouring bars stay apart.
QPolygonF Bar(QPointF from, QPointF to, qreal t) {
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
    c.face = Colour(p, Role::DeviceFace);
    c.segmentOn = Colour(p, Role::SegmentOn);
    c.segmentOff = Colour(p, Role::SegmentOff);
    c.ledOn = Colour(p, Role::LedOn);
    c.ledOff = Colour(p, Role::LedOff);
    c.switchOn = Colour(p, Role::SwitchOn);
    c.switchOnText = Colour(p, Role::SwitchOnText);
    // In high contrast what is off is drawn as an outline and what is on filled, so
    // that on and off differ in shape as well as in colour.
    c.outlineOff = IsHighContrast(p);
    return c;
}

// ---- LEDs

LedRow::LedRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches the LEDs, so that a screen reader reads them where they are.
    setFocusPolicy(Qt::TabFocus);
}

QRect LedRow::LedRect(int bit, qreal scale) {
    // With a pixel around it for the outline's antialiasing.
    return QRect(LedX(bit, scale) + 2, 2, Px(kLed, scale) + 2, Px(kLed, scale) + 2);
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
    const qreal scale = TextScale(this);
    update(LedRect(high, scale).united(LedRect(low, scale)));
    PartsChanged(this, changed);
}

QFont LedRow::LabelFont() const {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    return small;
}

QSize LedRow::sizeHint() const {
    const qreal scale = TextScale(this);
    return {LedX(0, scale) + Px(kLedStep, scale) + 4, Px(kLed, scale) + fontMetrics().height() + 8};
}

void LedRow::paintEvent(QPaintEvent* e) {
    const DeviceColours colours = ColoursOf(palette());
    const qreal scale = TextScale(this);
    const qreal diameter = Px(kLed, scale);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int bit = 0; bit < 16; ++bit) {
        if (!e->rect().intersects(LedRect(bit, scale))) continue;
        const bool on = (lit_ >> bit) & 1u;
        const QRectF led(LedX(bit, scale) + 3, 3, diameter, diameter);
        if (colours.outlineOff) {
            p.setPen(QPen(on ? palette().color(QPalette::WindowText) : colours.ledOff,
                          std::max<qreal>(1, 1.5 * scale)));
            p.setBrush(on ? QBrush(colours.ledOn) : QBrush(Qt::NoBrush));
            p.drawEllipse(led.adjusted(0.5, 0.5, -0.5, -0.5));
            continue;
        }
        p.setPen(QPen(on ? colours.ledOn.darker(130) : colours.ledOff.darker(140), 1));
        p.setBrush(on ? colours.ledOn : colours.ledOff);
        p.drawEllipse(led);
        if (on) { // the glint of a lit LED
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 200, 180, 170));
            p.drawEllipse(QRectF(led.x() + 3 * scale, led.y() + 3 * scale, 4 * scale, 4 * scale));
        }
    }
    DrawFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
    // The bit numbers under the LEDs, unless only LEDs are drawn again.
    const int labelTop = Px(kLed, scale) + 5;
    const QRect labels(0, labelTop, width(), height() - labelTop);
    if (!e->rect().intersects(labels)) return;
    p.setFont(LabelFont());
    p.setPen(palette().color(QPalette::WindowText));
    for (int bit = 0; bit < 16; ++bit)
        p.drawText(
            QRectF(LedX(bit, scale), labelTop, Px(kLedStep, scale), p.fontMetrics().height()),
            Qt::AlignHCenter | Qt::AlignTop, QString::number(bit));
}

// ---- seven-segment digits

SegmentDigits::SegmentDigits(int count, QWidget* parent)
    : QWidget(parent), count_(std::clamp(count, 1, 4)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QRect SegmentDigits::DigitRect(int digit) const {
    const qreal scale = TextScale(this);
    const int place = count_ - 1 - digit; // digit 0 is the rightmost
    return QRect(Px(kDigitGap + place * (kDigitW + kDigitGap), scale), Px(kDigitGap, scale),
                 Px(kDigitW, scale), Px(kDigitH, scale));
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
    const qreal scale = TextScale(this);
    return {Px(count_ * (kDigitW + kDigitGap) + kDigitGap, scale),
            Px(kDigitH + 2 * kDigitGap, scale)};
}

void SegmentDigits::paintEvent(QPaintEvent* e) {
    using namespace devices;
    const DeviceColours colours = ColoursOf(palette());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.face);
    const qreal scale = TextScale(this);
    p.drawRoundedRect(rect(), 6 * scale, 6 * scale);
    const qreal t = 7 * scale; // bar thickness
    const qreal w = (kDigitW - 14) * scale, h = (kDigitH - 12) * scale;
    // Unlit segments as outlines when colours.outlineOff.
    const QPen outline(colours.segmentOff, std::max<qreal>(1, scale));
    const auto paintSegment = [&](bool on) {
        p.setPen(on || !colours.outlineOff ? QPen(Qt::NoPen) : outline);
        p.setBrush(on ? QBrush(colours.segmentOn)
                      : (colours.outlineOff ? QBrush(Qt::NoBrush) : QBrush(colours.segmentOff)));
    };
    for (int digit = 0; digit < count_; ++digit) {
        const QRect cell = DigitRect(digit);
        if (!e->rect().intersects(cell)) continue;
        const uint8_t lit = segments_[static_cast<size_t>(digit)];
        const qreal x = cell.x() + 4 * scale, y = cell.y() + 6 * scale;
        const QPointF tl(x, y), tr(x + w, y), ml(x, y + h / 2), mr(x + w, y + h / 2), bl(x, y + h),
            br(x + w, y + h);
        const std::pair<uint8_t, QPolygonF> bars[] = {
            {SegA, Bar(tl, tr, t)}, {SegB, Bar(tr, mr, t)}, {SegC, Bar(mr, br, t)},
            {SegD, Bar(bl, br, t)}, {SegE, Bar(ml, bl, t)}, {SegF, Bar(tl, ml, t)},
            {SegG, Bar(ml, mr, t)},
        };
        for (const auto& [segment, bar] : bars) {
            paintSegment((lit & segment) != 0);
            p.drawPolygon(bar);
        }
        paintSegment((lit & SegPoint) != 0);
        p.drawEllipse(QPointF(x + w + 7 * scale, y + h + scale), 3 * scale, 3 * scale);
    }
    DrawFocusFrame(p, this, rect().adjusted(2, 2, -2, -2));
}

// ---- number display

NumberDisplay::NumberDisplay(QWidget* parent) : QWidget(parent) {
    setFont(Monospace());
    setFocusPolicy(Qt::TabFocus);
    text_.reserve(kNumberLength);
    FitSize();
}

QFont NumberDisplay::DigitFont() const {
    // Twice the text size, bold, so that it reads as a display.
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    return big;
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
    const QFontMetrics fm(DigitFont());
    const qreal scale = TextScale(this);
    int digit = 0;
    for (const char c : std::string_view("0123456789ABCDEF"))
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    setFixedSize(kNumberLength * digit + 2 * Px(kNumberPadX, scale),
                 fm.height() + 2 * Px(kNumberPadY, scale));
}

void NumberDisplay::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) FitSize();
}

void NumberDisplay::paintEvent(QPaintEvent*) {
    const DeviceColours colours = ColoursOf(palette());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.face);
    const qreal scale = TextScale(this);
    p.drawRoundedRect(rect(), 4 * scale, 4 * scale);
    p.setPen(colours.segmentOn);
    p.setFont(DigitFont());
    const int padX = Px(kNumberPadX, scale), padY = Px(kNumberPadY, scale);
    p.drawText(rect().adjusted(padX, padY, -padX, -padY), Qt::AlignRight | Qt::AlignVCenter, text_);
    DrawFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
}

// ---- switch

QSize SwitchButton::sizeHint() const {
    return {Scaled(this, {24, 0}).width(), QToolButton::sizeHint().height()};
}

QSize SwitchButton::minimumSizeHint() const {
    return sizeHint();
}

// ---- keys of a fixed size

SizedButton::SizedButton(const QString& text, QSize normal, QWidget* parent)
    : QPushButton(text, parent), normal_(normal) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SizedButton::sizeHint() const {
    const QSize size = Scaled(this, normal_);
    return {size.width(), normal_.height() > 0 ? size.height() : QPushButton::sizeHint().height()};
}

QSize SizedButton::minimumSizeHint() const {
    return sizeHint();
}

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
    p.setPen(colours.switchOnText);
    p.drawText(rect(), Qt::AlignCenter, text());
    DrawFocusFrame(p, this, rect().adjusted(1, 1, -1, -1));
}

} // namespace ui
