/*
 * Chooses the colour of each painted role from the palette in use. Colour first asks
 * IsHighContrast: if so, the answer comes from a fixed table, otherwise it is a fixed colour or
 * one worked out from the palette's own through Mix, Tint and Signal. ApplyHighContrast swaps the
 * application's palette for one made by HighContrastPalette. No flag records the mode; it is read
 * back from the palette's colours each time, so the palette made here has to go on meeting the
 * test in IsHighContrast.
 */
#include "ui/display/Palette.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ui {

namespace {

// The colours of the high-contrast palettes: on white, dark and deep; on black, light
// and bright. Each text and mark keeps at least 7:1 from the background it is
// painted on (the test of the palettes measures every one).
struct Contrasting {
    Role role;
    QColor onWhite, onBlack;
};

// Rows are looked up by role, so their order is free.
const Contrasting HighContrastColours[] = {
    {Role::Gutter, QColor(255, 255, 255), QColor(0, 0, 0)},
    {Role::CaretLine, QColor(240, 240, 252), QColor(0, 30, 34)},
    {Role::BreakpointLine, QColor(255, 200, 200), QColor(110, 0, 0)},
    {Role::NextLine, QColor(190, 240, 190), QColor(0, 80, 0)},
    {Role::Changed, QColor(255, 222, 130), QColor(90, 70, 0)},
    {Role::LineNumber, QColor(64, 64, 64), QColor(192, 192, 192)},
    {Role::Erased, QColor(80, 80, 80), QColor(176, 176, 176)},
    {Role::Mnemonic, QColor(0, 0, 160), QColor(140, 180, 255)},
    {Role::Directive, QColor(110, 0, 110), QColor(230, 150, 255)},
    {Role::Register, QColor(0, 80, 80), QColor(0, 230, 230)},
    {Role::Number, QColor(128, 48, 0), QColor(255, 170, 90)},
    {Role::String, QColor(0, 90, 0), QColor(120, 255, 120)},
    {Role::Comment, QColor(70, 70, 70), QColor(176, 176, 176)},
    {Role::Pass, QColor(0, 96, 0), QColor(120, 255, 120)},
    {Role::Fail, QColor(160, 0, 0), QColor(255, 120, 120)},
    {Role::SwitchOnText, QColor(255, 255, 255), QColor(0, 0, 0)},
    {Role::BreakpointMark, QColor(160, 0, 0), QColor(255, 120, 120)},
    {Role::NextArrow, QColor(0, 96, 0), QColor(0, 230, 0)},
    {Role::ConditionMark, QColor(120, 60, 0), QColor(255, 200, 0)},
    {Role::HeatMark, QColor(150, 40, 0), QColor(255, 150, 90)},
    {Role::CompileError, QColor(160, 0, 0), QColor(255, 120, 120)},
    {Role::CompileWarning, QColor(120, 70, 0), QColor(255, 210, 0)},
    // A display's face is black in both, as the real part's is.
    {Role::DeviceFace, QColor(0, 0, 0), QColor(0, 0, 0)},
    {Role::SegmentOn, QColor(255, 120, 90), QColor(255, 120, 90)},
    {Role::SegmentOff, QColor(160, 160, 160), QColor(160, 160, 160)},
    {Role::LedOn, QColor(160, 0, 0), QColor(255, 120, 120)},
    {Role::LedOff, QColor(0, 0, 0), QColor(255, 255, 255)},
    {Role::SwitchOn, QColor(0, 96, 0), QColor(120, 255, 120)},
};

// A role added to the enumeration without a row here stops the build.
static_assert(std::size(HighContrastColours) == static_cast<size_t>(Role::Count),
              "every role has its high-contrast colours");

// Undoes the sRGB gamma of one channel, 0 to 255, giving light from 0 to 1. Channels up to 10
// (10/255 = 0.039) take the straight part, the rest the power curve: 85 gives about 0.091.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// rgb() leaves out the alpha, so only the three channels count.
bool IsPure(const QColor& c) {
    return c.rgb() == qRgb(0, 0, 0) || c.rgb() == qRgb(255, 255, 255);
}

} // namespace

// The weights add up to 1, so black gives 0 and white 1.
double RelativeLuminance(const QColor& c) {
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

// The lighter colour goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colours to 1.05 / 0.05 = 21 for black and white; the grey 85 on white gives
// 1.05 / 0.141, about 7.5.
double ContrastRatio(const QColor& a, const QColor& b) {
    const double x = RelativeLuminance(a), y = RelativeLuminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QPalette HighContrastPalette(bool dark) {
    const QColor back = dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
    const QColor text = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    // Even greyed text keeps above 7:1 from its background: about 9 on black, 7.5 on white.
    const QColor greyed = dark ? QColor(170, 170, 170) : QColor(85, 85, 85);
    QPalette p(text, back, text, text, greyed, text, back);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase,
                            QPalette::Button, QPalette::ToolTipBase})
        p.setColor(role, back);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::BrightText, QPalette::ToolTipText})
        p.setColor(role, text);
    // Frames and outlines in the text's colour, so that a box shows where it ends.
    for (const auto role : {QPalette::Dark, QPalette::Shadow, QPalette::Mid})
        p.setColor(role, text);
    p.setColor(QPalette::Light, back);
    p.setColor(QPalette::Midlight, back);
    p.setColor(QPalette::Highlight, dark ? QColor(26, 235, 255) : QColor(0, 0, 128));
    p.setColor(QPalette::HighlightedText, back);
    p.setColor(QPalette::Link, dark ? QColor(140, 180, 255) : QColor(0, 0, 200));
    p.setColor(QPalette::LinkVisited, dark ? QColor(230, 150, 255) : QColor(110, 0, 110));
    p.setColor(QPalette::PlaceholderText, greyed);
    // This has to follow the loops above: setColor without a group writes all groups, and would
    // put the full text colour back on disabled widgets.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, greyed);
    return p;
}

// Judges by colours alone, so a high-contrast palette set by the system counts as well as the one
// made here. A usual light theme fails because its grey window differs from its white base, a
// usual dark one because its base is not pure black.
bool IsHighContrast(const QPalette& p) {
    const QColor base = p.color(QPalette::Base);
    return IsPure(base) && p.color(QPalette::Window) == base &&
           ContrastRatio(p.color(QPalette::Text), base) >= 7 &&
           ContrastRatio(p.color(QPalette::WindowText), base) >= 7;
}

QColor Colour(const QPalette& p, Role role) {
    if (IsHighContrast(p)) {
        const bool dark = IsDark(p);
        for (const Contrasting& c : HighContrastColours)
            if (c.role == role) return dark ? c.onBlack : c.onWhite;
    }
    const QColor base = p.color(QPalette::Base);
    const QColor text = p.color(QPalette::Text);
    // Used twice: as the face itself and as the ground the unlit segments are mixed from, so that
    // they stay close to the face in any ordinary palette.
    const QColor face = Mix(QColor(20, 14, 14), p.color(QPalette::Window), 10);
    // The five syntax colours share this one strength; the marks below use Signal's default.
    const auto syntax = [&p](const QColor& c) { return Signal(p, c, 45); };
    switch (role) {
    case Role::Gutter: return Mix(base, p.color(QPalette::Window), 70);
    case Role::CaretLine: return Mix(base, p.color(QPalette::Highlight), IsDark(p) ? 22 : 12);
    case Role::BreakpointLine: return Tint(p, QColor(230, 40, 40));
    case Role::NextLine: return Tint(p, QColor(40, 170, 60), 40);
    case Role::Changed: return Tint(p, QColor(240, 170, 0), 30);
    case Role::LineNumber: return Mix(text, base, 45);
    case Role::Erased: return Mix(text, base, 60);
    case Role::Mnemonic: return syntax(QColor(20, 60, 200));
    case Role::Directive: return syntax(QColor(140, 30, 160));
    case Role::Register: return syntax(QColor(0, 120, 120));
    case Role::Number: return syntax(QColor(180, 70, 0));
    case Role::String: return syntax(QColor(30, 130, 30));
    case Role::Comment: return Mix(text, base, 45);
    // Pass and Fail are the same in light and dark palettes; only high contrast changes them.
    case Role::Pass: return QColor(20, 130, 40);
    case Role::Fail: return QColor(200, 30, 30);
    case Role::SwitchOnText: return p.color(QPalette::ButtonText);
    case Role::BreakpointMark: return Signal(p, QColor(210, 40, 40));
    case Role::NextArrow: return Signal(p, QColor(20, 160, 60));
    case Role::ConditionMark: return Signal(p, QColor(215, 130, 0));
    case Role::HeatMark: return Signal(p, QColor(225, 70, 0));
    case Role::CompileError: return Signal(p, QColor(220, 40, 40));
    case Role::CompileWarning: return Signal(p, QColor(230, 160, 0));
    case Role::DeviceFace: return face;
    case Role::SegmentOn: return QColor(255, 48, 32);
    case Role::SegmentOff: return Mix(face, QColor(255, 48, 32), 14);
    case Role::LedOn: return QColor(235, 40, 30);
    case Role::LedOff: return QColor(90, 30, 28);
    case Role::SwitchOn: return Tint(p, QColor(47, 143, 63), 70);
    case Role::Count: break;
    }
    // Reached for Role::Count, which is no colour of its own.
    return text;
}

void ApplyHighContrast(bool on) {
    // Already in the wanted state, the palette is left alone and no widget has to repaint.
    if (on == IsHighContrast(QApplication::palette())) return;
    // IsDark reads the palette still in force, so a dark theme turns into white on black and a
    // light one into black on white. An empty QPalette sets no role, which hands the colours back
    // to the platform and style.
    QApplication::setPalette(on ? HighContrastPalette(IsDark(QApplication::palette()))
                                : QPalette());
    // Delivers palette changes still waiting in the queue now, not at the next turn of the event
    // loop, so that code after this call does not run ahead of them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

} // namespace ui
