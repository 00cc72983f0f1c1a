#pragma once
// The flash address's arrows in the Connection window.

#include <QWidget>

namespace ui {

// Up and down arrows holding a position in a range, without wrap; each press moves the
// position (where the range allows) and reports a click. Not tied to any edit box.
class TUpDown : public QWidget {
    Q_OBJECT

  public:
    explicit TUpDown(QWidget* parent = nullptr);
    int Position() const { return position_; }
    void SetPosition(int position); // kept within the range
    void SetRange(int min, int max);

  signals:
    void Click();

  private:
    void Step(int delta);
    int min_ = 0, max_ = 100, position_ = 0;
};

} // namespace ui
