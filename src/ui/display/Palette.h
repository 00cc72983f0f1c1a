#pragma once
// Colours that the windows derive from the palette, so that a dark desktop theme
// stays as readable as a light one, and the high-contrast palettes with the colours
// of every mark the views paint on them.

#include <QColor>
#include <QPalette>

namespace ui {

// a mixed with b: percent of b, the rest of a.
inline QColor Mix(const QColor& a, const QColor& b, int percent) {
    const auto mix = [percent](int x, int y) { return (x * (100 - percent) + y * percent) / 100; };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

// True for a palette whose text background is dark.
inline bool IsDark(const QPalette& p) {
    return p.color(QPalette::Base).lightness() < 128;
}

// A signal colour (red for a breakpoint or an error, amber for a warning) made to
// stand out on the palette's base without hiding its text.
inline QColor Tint(const QPalette& p, const QColor& signal, int percent = 25) {
    return Mix(p.color(QPalette::Base), signal, IsDark(p) ? percent + 10 : percent);
}

// A signal colour (a mark, an arrow, a highlighted word) as drawn on the palette's
// base: lightened on a dark base, where the dark signal colours lose their contrast.
inline QColor Signal(const QPalette& p, const QColor& signal, int percent = 35) {
    return IsDark(p) ? Mix(signal, QColor(255, 255, 255), percent) : signal;
}

// The relative luminance of a colour (0 for black, 1 for white), as the contrast of
// text on a screen is measured.
double RelativeLuminance(const QColor& c);

// How far apart two colours are to the eye: from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// A high-contrast palette: black text on white, or white on black when dark, with
// the window and the text background the same colour.
QPalette HighContrastPalette(bool dark);

// True for a high-contrast palette: the window and the text background one pure black
// or pure white, the text on both at least 7:1. Ours is one; a desktop's own
// high-contrast theme that Qt hands over as the platform's palette is one too.
bool IsHighContrast(const QPalette& p);

// The application's palette high-contrast (black on white, or white on black on a dark
// desktop) or, turned off, the desktop's own again.
void ApplyHighContrast(bool on);

// Every colour the views paint besides the palette's own roles. In a high-contrast
// palette each text and mark stands at least 7:1 from what it is painted on; in any
// other palette the colours are mixed from the palette as they always were.
enum class Role {
    // Backgrounds
    Gutter,         // the editor's line-number gutter
    CaretLine,      // the editor's line with the caret
    BreakpointLine, // a line or byte with a breakpoint (listing, memory view)
    NextLine,       // the bytes of the next instruction (memory view)
    Changed,        // a grid value changed by the last run or step
    // Texts
    LineNumber, // the editor's line numbers, but the caret's
    Erased,     // an erased byte in the memory view
    // The highlighted words of a source line.
    Mnemonic,
    Directive,
    Register,
    Number,
    String,
    Comment,
    // A test case's verdict in the Tests dock.
    Pass,
    Fail,
    SwitchOnText, // the caption of a switch that is on
    // Marks
    BreakpointMark, // the listing's breakpoint dot
    NextArrow,      // the listing's next-instruction arrow
    ConditionMark,  // the listing's mark of a breakpoint with a condition or hit count
    HeatMark,       // the listing's heat bar at its strongest
    // The editor gutter's marks of the last Compile.
    CompileError,
    CompileWarning,
    // Devices: LEDs sit on the window, segments and numbers on the face.
    DeviceFace,
    SegmentOn,
    SegmentOff,
    LedOn,
    LedOff,
    SwitchOn, // the face of a switch that is on
    // Not a colour: how many there are. A role added above needs its high-contrast
    // colours in Palette.cpp, or the build stops there.
    Count,
};

QColor Colour(const QPalette& p, Role role);

// The gutter mark of a breakpoint that carries a condition or a hit count, told from
// the plain breakpoint's red dot by its colour as well as its shape.
inline QColor ConditionMarkColour(const QPalette& p) {
    return Colour(p, Role::ConditionMark);
}

// The heat bar of a listing line that ran, level 1 (seldom) to 255 (the most run line):
// from a faint to a strong orange-red over the palette's base. In high contrast every
// level is the one strong colour, and the bar's length tells the level.
inline QColor HeatColour(const QPalette& p, int level) {
    if (IsHighContrast(p)) return Colour(p, Role::HeatMark);
    return Mix(p.color(QPalette::Base), Colour(p, Role::HeatMark), 25 + level * 75 / 255);
}

} // namespace ui
