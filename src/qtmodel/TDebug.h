#pragma once
// The simulator thread: one object per piece of work the model gives its driver (a RUN
// or STEP, a Run Back search, the profile's count). It advances the core's work
// (sim/Work.h) slice by slice on its own thread, waiting between the instructions of a
// run at a chosen speed, then posts the end to the thread that created it (the UI
// thread) and ends: the handler runs there from the event loop, after the thread has
// been joined. No worker waits for the window, so a UI thread that stops and joins the
// work never waits for a worker that waits for it, and a handler may start the next
// work at once.
//
// The work's owner keeps off its data from start() until the end handler is called (or
// StopAndWait returns), and outlives this object. StopAndWait skips the handler; a
// caller that goes on using the window after it (rather than closing) shows the end
// itself.

#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "sim/Work.h"

namespace qtmodel {

class TDebug final : public QThread {
    Q_OBJECT

  public:
    // Called on the UI thread, while the thread has ended: the end, and (for work that
    // makes progress worth telling) a slice's progress. The end handler must not delete
    // this object (deleteLater is fine).
    using Handler = std::function<void()>;

    TDebug(sim::Work& work, uint64_t budget, Handler end, Handler progress = {},
           QObject* parent = nullptr);
    // Stops and joins the work; the handlers are not called afterwards.
    ~TDebug() override;

    // Stops the work, cancels its hand-over if the end handler has not run yet, and
    // joins the thread. Afterwards the thread touches nothing and the handlers are never
    // called. UI thread only; safe at any time, also inside the handler and twice.
    void StopAndWait();

  protected:
    void run() override;

  private:
    // Invoked by name: the queued call then carries nothing that the work's thread built.
    Q_INVOKABLE void EndRun();
    Q_INVOKABLE void TakeProgress();

    sim::Work& work_;
    const uint64_t budget_;
    Handler end_, progress_;
    std::atomic<bool> stopped_{false};
    std::atomic<bool> progressPosted_{false};

    // The hand-over, guarded by mutex_.
    std::mutex mutex_;
    bool handingOver_ = false; // the end is posted, EndRun not yet served
    bool endRunDone_ = false;  // EndRun has been served
    bool cancelled_ = false;   // the UI side gave the hand-over up
};

} // namespace qtmodel
