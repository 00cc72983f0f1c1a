/*
 * Gives Qt's accessibility layer an object for each painted device view, made by DeviceFactory
 * when Qt asks for one. LED rows and digit groups expose child objects that have no widget; these
 * are made on first request and ask their view's object for name and rectangle, so they hold no
 * copy of the display's state. Views number their parts from the right while children run from the
 * left, and the subclasses convert between the two. PartsChanged takes the view's numbering and
 * announces new names for the children concerned.
 */
#include "ui/devices/DeviceAccessibles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "devices/Devices.h"
#include "ui/devices/DeviceViews.h"

namespace ui {

namespace {

// A painted view whose parts a screen reader reads one by one.
class PartsAccessible : public QAccessibleWidget {
  public:
    // One slot per part, fixed for the object's life; id 0 marks a child that has not been made
    // yet.
    PartsAccessible(QWidget* w, int parts)
        : QAccessibleWidget(w, QAccessible::Grouping), ids_(static_cast<size_t>(parts), 0) {}
    // The children are registered with QAccessible under their ids, so they are removed there and
    // not deleted directly.
    ~PartsAccessible() override {
        for (const QAccessible::Id id : ids_)
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(ids_.size()); }
    QAccessibleInterface* child(int index) const override;
    // Looks only at children already made: an interface that child() has not handed out cannot be
    // one of ours.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] != 0 && QAccessible::accessibleInterface(ids_[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Qt passes screen coordinates, while PartRect answers in the view's own.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (PartRect(i).contains(at)) return child(i);
        return nullptr;
    }

    // The child of a part as the view numbers it (LED by bit, digit from the right).
    virtual int ChildOfPart(int part) const = 0;
    virtual QString PartName(int child) const = 0;
    virtual QRect PartRect(int child) const = 0;

  private:
    // Mutable because the const child() fills in the ids as parts are first asked for.
    mutable std::vector<QAccessible::Id> ids_;
};

// A part of a painted view that has no widget of its own (one LED, one digit): a leaf
// whose name and place its view's accessible object gives.
class PartAccessible : public QAccessibleInterface {
  public:
    PartAccessible(QWidget* view, int index) : view_(view), index_(index) {}

    // The QPointer turns null when the view is destroyed, so a part that outlives its view reports
    // itself invalid.
    bool isValid() const override { return !view_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_->window()->windowHandle(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return {};
        return Owner()->PartName(index_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The part's rectangle moved from view to screen coordinates, the reverse of what childAt
    // does.
    QRect rect() const override {
        const QRect r = Owner()->PartRect(index_);
        return QRect(view_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !view_->isVisible();
        return s;
    }

  private:
    // The cast relies on parts being made only by PartsAccessible::child, so the view's accessible
    // object is a PartsAccessible.
    PartsAccessible* Owner() const { return static_cast<PartsAccessible*>(parent()); }

    QPointer<QWidget> view_;
    int index_;
};

// Makes the part on first request and returns the same registered object afterwards, so a reader's
// reference and later change events mean the same child. An index out of range gives null, which
// PartsChanged relies on.
QAccessibleInterface* PartsAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    QAccessible::Id& id = ids_[static_cast<size_t>(index)];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new PartAccessible(widget(), index));
    return QAccessible::accessibleInterface(id);
}

// Sixteen LEDs, read from the left (bit 15) to the right (bit 0).
class LedRowAccessible : public PartsAccessible {
  public:
    explicit LedRowAccessible(LedRow* w) : PartsAccessible(w, 16) {}
    // Bit 15 is child 0 and bit 0 is child 15; the same subtraction turns a child back into its
    // bit.
    int ChildOfPart(int bit) const override { return 15 - bit; }
    QString PartName(int child) const override {
        const int bit = 15 - child;
        const bool on = (Row()->Lit() >> bit) & 1u;
        return on ? QObject::tr("LED %1 on").arg(bit) : QObject::tr("LED %1 off").arg(bit);
    }
    QRect PartRect(int child) const override { return LedRow::LedRect(15 - child); }

  private:
    LedRow* Row() const { return static_cast<LedRow*>(widget()); }
};

// The digits, read from the left; digit 0 is the rightmost, as the wiring numbers them.
class DigitsAccessible : public PartsAccessible {
  public:
    explicit DigitsAccessible(SegmentDigits* w) : PartsAccessible(w, w->Count()) {}
    // With four digits, digit 0 is child 3 and digit 3 is child 0.
    int ChildOfPart(int digit) const override { return Digits()->Count() - 1 - digit; }
    QString PartName(int child) const override {
        const int digit = Digits()->Count() - 1 - child;
        return QObject::tr("Digit %1: %2")
            .arg(digit)
            .arg(DigitSpoken(Digits()->Segments()[static_cast<size_t>(digit)]));
    }
    QRect PartRect(int child) const override {
        return Digits()->DigitRect(Digits()->Count() - 1 - child);
    }

  private:
    SegmentDigits* Digits() const { return static_cast<SegmentDigits*>(widget()); }
};

// The number display reads as its name and the number it shows.
class NumberAccessible : public QAccessibleWidget {
  public:
    explicit NumberAccessible(NumberDisplay* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    // Only the name is composed, afresh at each query; without an accessible name the number
    // stands alone.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString name = widget()->accessibleName();
        const QString& shown = static_cast<NumberDisplay*>(widget())->Text();
        return name.isEmpty() ? shown : name + QLatin1Char(' ') + shown;
    }
};

// The names compared are meta-object class names, so they must carry the namespace and change if a
// class is renamed. Null leaves other classes to Qt's other factories.
QAccessibleInterface* DeviceFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ui::LedRow"))
        return new LedRowAccessible(static_cast<LedRow*>(object));
    if (className == QLatin1String("ui::SegmentDigits"))
        return new DigitsAccessible(static_cast<SegmentDigits*>(object));
    if (className == QLatin1String("ui::NumberDisplay"))
        return new NumberAccessible(static_cast<NumberDisplay*>(object));
    return nullptr;
}

} // namespace

void InstallDeviceAccessibles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(DeviceFactory);
}

QString DigitSpoken(uint8_t segments) {
    // The point is split off first, so a digit is recognised the same with or without it.
    const uint8_t shape = segments & ~devices::SegPoint;
    const bool point = (segments & devices::SegPoint) != 0;
    QString said;
    const auto& hex = devices::kHexDigitSegments;
    // The index in the table is the digit's value, so index 10 is said as "A". Shape 0 is kept out
    // of this branch and handled as blank below.
    if (const auto* at = std::find(hex.begin(), hex.end(), shape); shape != 0 && at != hex.end())
        said = QString::number(at - hex.begin(), 16).toUpper();
    else if (shape == 0)
        said = point ? QString() : QObject::tr("blank");
    else {
        QStringList lit;
        // Bit 0 is segment a and bit 6 is segment g: bits 0, 1 and 6 lit give "a, b, g".
        for (int s = 0; s < 7; ++s)
            if ((shape >> s) & 1u) lit << QString(QChar('a' + s));
        said = QObject::tr("segments %1").arg(lit.join(QStringLiteral(", ")));
    }
    if (!point) return said;
    return said.isEmpty() ? QObject::tr("point") : QObject::tr("%1 and point").arg(said);
}

// Does nothing while no accessibility client is active, which also avoids making the child objects
// needlessly. A widget whose accessible object has no parts is ignored.
void PartsChanged(QWidget* w, uint32_t mask) {
    if (!QAccessible::isActive() || mask == 0) return;
    auto* view = dynamic_cast<PartsAccessible*>(QAccessible::queryAccessibleInterface(w));
    if (view == nullptr) return;
    for (int part = 0; part < 32; ++part) {
        if (((mask >> part) & 1u) == 0) continue;
        // Mask bits beyond the view's parts are skipped: bit 20 of a LED row maps to child -5, for
        // which child() returns null.
        if (QAccessibleInterface* child = view->child(view->ChildOfPart(part))) {
            // The event carries no text; a reader that asks for the name gets it from the view's
            // present state, so the view must already hold the new value when this is called.
            QAccessibleEvent e(child, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&e);
        }
    }
}

} // namespace ui
