#include "ui/DeviceViews.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

#include "devices/Devices.h"

namespace ui {

namespace {

constexpr int kLed = 14;     // LED diameter
constexpr int kLedStep = 20; // from one LED to the next
constexpr int kGroupGap = 8; // between groups of four
constexpr int kDigitW = 38;  // one digit's cell
constexpr int kDigitH = 64;
constexpr int kDigitGap = 8;

const QColor kLedOn(235, 40, 30);
const QColor kLedOff(90, 30, 28);
const QColor kSegmentOn(255, 48, 32);
const QColor kSegmentOff(52, 28, 26);
const QColor kDigitBack(28, 24, 24);

int LedX(int bit) {
    const int place = 15 - bit; // bit 15 leftmost
    return 4 + place * kLedStep + (place / 4) * kGroupGap;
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

} // namespace

LedRow::LedRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LedRow::SetLit(uint16_t bits) {
    if (bits == lit_) return;
    lit_ = bits;
    update();
}

QSize LedRow::sizeHint() const {
    return {LedX(0) + kLedStep + 4, kLed + fontMetrics().height() + 8};
}

void LedRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    p.setFont(small);
    for (int bit = 0; bit < 16; ++bit) {
        const bool on = (lit_ >> bit) & 1u;
        const QRectF led(LedX(bit) + 3, 3, kLed, kLed);
        p.setPen(QPen(on ? kLedOn.darker(130) : kLedOff.darker(140), 1));
        p.setBrush(on ? kLedOn : kLedOff);
        p.drawEllipse(led);
        if (on) { // the glint of a lit LED
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 200, 180, 170));
            p.drawEllipse(QRectF(led.x() + 3, led.y() + 3, 4, 4));
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(LedX(bit), kLed + 5, kLedStep, p.fontMetrics().height()),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(bit));
    }
}

SegmentDigits::SegmentDigits(int count, QWidget* parent)
    : QWidget(parent), count_(std::clamp(count, 1, 4)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentDigits::SetSegments(const std::array<uint8_t, 4>& segments) {
    if (segments == segments_) return;
    segments_ = segments;
    update();
}

QSize SegmentDigits::sizeHint() const {
    return {count_ * (kDigitW + kDigitGap) + kDigitGap, kDigitH + 2 * kDigitGap};
}

void SegmentDigits::paintEvent(QPaintEvent*) {
    using namespace devices;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDigitBack);
    p.drawRoundedRect(rect(), 6, 6);
    const qreal t = 7; // bar thickness
    const qreal w = kDigitW - 14, h = kDigitH - 12;
    for (int place = 0; place < count_; ++place) {
        const int digit = count_ - 1 - place; // digit 0 is the rightmost
        const uint8_t lit = segments_[static_cast<size_t>(digit)];
        const qreal x = kDigitGap + place * (kDigitW + kDigitGap) + 4, y = kDigitGap + 6;
        const QPointF tl(x, y), tr(x + w, y), ml(x, y + h / 2), mr(x + w, y + h / 2), bl(x, y + h),
            br(x + w, y + h);
        const std::pair<uint8_t, QPolygonF> bars[] = {
            {SegA, Bar(tl, tr, t)}, {SegB, Bar(tr, mr, t)}, {SegC, Bar(mr, br, t)},
            {SegD, Bar(bl, br, t)}, {SegE, Bar(ml, bl, t)}, {SegF, Bar(tl, ml, t)},
            {SegG, Bar(ml, mr, t)},
        };
        for (const auto& [segment, bar] : bars) {
            p.setBrush((lit & segment) != 0 ? kSegmentOn : kSegmentOff);
            p.drawPolygon(bar);
        }
        p.setBrush((lit & SegPoint) != 0 ? kSegmentOn : kSegmentOff);
        p.drawEllipse(QPointF(x + w + 7, y + h + 1), 3, 3);
    }
}

} // namespace ui
