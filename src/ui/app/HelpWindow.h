#pragma once
// The built-in help: HTML pages compiled into the program, shown in a window of
// their own with back, forward and contents. Esc closes it. Its pictures are made at
// the size of the windows they show and are shown no wider than the page.

#include <QWidget>

class QTextBrowser;

namespace ui {

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the contents page.
    void ShowContents();
    // Shows the topic with a context number: 1 is "About"; an unknown number shows
    // the contents page.
    void ShowTopic(int context);

    QTextBrowser* Browser() const { return browser_; }

  private:
    void ShowPage(const QString& page);

    QTextBrowser* browser_;
};

} // namespace ui
