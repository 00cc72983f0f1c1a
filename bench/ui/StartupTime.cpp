// How long the workbench takes from launch to its first painted window. Starts the
// windows exactly as the program does and prints the time of the main window's first
// paint, so that a script that noted the time just before the launch gets the whole
// start-up: loading the libraries, the application object, both windows and the paint.
// Usage: ui_startup LAUNCH_NS   (nanoseconds since the epoch, e.g. date +%s%N)
// Prints the milliseconds from LAUNCH_NS to the end of the first paint.

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ui/Workbench.h"

namespace {

class FirstPaint : public QObject {
  public:
    explicit FirstPaint(long long launchNs) : launchNs_(launchNs) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Quit once this paint has been carried out.
            QTimer::singleShot(0, [this] {
                const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
                std::printf("%.1f\n", static_cast<double>(now - launchNs_) / 1e6);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    long long launchNs_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    const long long launchNs = argc > 1 ? std::atoll(argv[1]) : 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brimsel");
    QApplication::setDesktopFileName("brimsel");
    QApplication::setWindowIcon(QIcon(":/icons/brimsel-256.png"));

    ui::Workbench workbench;
    FirstPaint firstPaint(launchNs);
    workbench.form1.installEventFilter(&firstPaint);
    workbench.form1.show();
    return app.exec();
}
