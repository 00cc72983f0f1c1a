#pragma once
// What a screen reader hears beyond the widgets' own: tool buttons that toggle by a
// click, combo boxes and menu items, and the announcer that speaks the end of a run, a
// Compile's outcome or a search that found nothing. The painted devices have their
// accessible objects beside their views (devices/DeviceAccessibles).

#include <QString>
#include <QWidget>

class QAbstractScrollArea;

#include <cstdint>
#include <vector>

namespace ui {

// Makes the buttons, combo boxes and menu items known to the accessibility layer, and Shift+F10
// open the focused widget's popup menu as the Menu key does; once is enough, more calls do nothing.
// Call before the first window is shown, with the application made.
void InstallAccessibleViews();

// A line or a cell as a screen reader says it: its marks in words first
// ("breakpoint, next instruction: 003 ..."), then its text.
QString Spoken(const QString& text, bool breakpoint, bool next, bool erased = false);

// Tells it that w itself reads differently (its name follows what it shows).
void NameChanged(QWidget* w);

// Names the scroll bars of area after what they scroll ("Scrolls Source editor
// vertically"), which a screen reader otherwise meets without a name.
void NameScrollBars(QAbstractScrollArea* area, const QString& scrolled);

// An object of no size that a screen reader hears as a notification: each Announce
// gives it the text as its name and shows it anew.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    explicit Announcer(QWidget* parent);
    void Say(const QString& text);
    const QString& Said() const { return said_; }

  private:
    QString said_;
};

// Speaks text through the announcer of anywhere's window (made there when it has none).
void Announce(QWidget* anywhere, const QString& text);

} // namespace ui
