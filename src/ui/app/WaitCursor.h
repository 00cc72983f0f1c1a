#pragma once
// The wait cursor for the length of a long command, and the long work of a command done
// off the window's thread.

#include <QApplication>
#include <QEventLoop>

#include <functional>
#include <thread>

namespace ui {

class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs work on a thread of its own and returns when it is done. Meanwhile the window's
// thread goes on drawing and taking the events of timers and other threads, but no input:
// nothing a user does can change what the work reads. The work touches no widget.
inline void RunOffWindowThread(const std::function<void()>& work) {
    QEventLoop wait;
    // A thread of the standard library, whose join orders the work's last reads before
    // whatever the caller does next.
    std::thread worker([&] {
        work();
        // By name: the queued call then carries nothing that this thread built.
        QMetaObject::invokeMethod(&wait, "quit", Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
}

} // namespace ui
