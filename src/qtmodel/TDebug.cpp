#include "qtmodel/TDebug.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace qtmodel {

TDebug::TDebug(sim::Work& work, uint64_t budget, Handler end, Handler progress, QObject* parent)
    : QThread(parent), work_(work), budget_(budget), end_(std::move(end)),
      progress_(std::move(progress)) {}

TDebug::~TDebug() {
    StopAndWait();
}

void TDebug::run() {
    for (;;) {
        const sim::Slice slice = work_.Advance(budget_);
        // The progress of the last slice too goes before the end.
        if (slice.progressed && progress_ && !progressPosted_.exchange(true))
            QMetaObject::invokeMethod(this, "TakeProgress", Qt::QueuedConnection);
        if (slice.ended) break;
        // A STOP that the work itself does not see (a count) ends the work here.
        if (stopped_.load(std::memory_order_relaxed)) break;
        if (!slice.wake) continue;
        // A run at a chosen speed: the next instruction is due at wake. The wait goes in
        // slices short enough to see a STOP or a new speed at once.
        for (auto now = sim::WorkClock::now(); now < *slice.wake; now = sim::WorkClock::now()) {
            if (work_.WakeRequested() || stopped_.load(std::memory_order_relaxed)) break;
            std::this_thread::sleep_for(std::min<sim::WorkClock::duration>(
                *slice.wake - now, std::chrono::milliseconds(5)));
        }
    }

    // The end is posted to the UI thread and the thread ends: it never waits for the
    // window.
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    handingOver_ = true;
    // The call is queued to this object, which lives on the UI thread, so EndRun runs
    // there from its event loop: never before the handler that started the work returns.
    QMetaObject::invokeMethod(this, "EndRun", Qt::QueuedConnection);
}

void TDebug::TakeProgress() {
    progressPosted_ = false;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || endRunDone_) return;
    }
    if (progress_) progress_();
}

void TDebug::EndRun() {
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || !handingOver_ || endRunDone_) return;
        handingOver_ = false;
        endRunDone_ = true;
    }
    // The thread has posted this as its last act; it is joined before the work's data
    // are read, so its last writes are seen.
    wait();
    if (end_) end_();
}

void TDebug::StopAndWait() {
    stopped_ = true;
    // Only a thread still at work is stopped: the work of one that has ended may be the
    // next one's already.
    if (isRunning()) work_.Stop();
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wait();
    // Taking the lock once more orders the work's last writes before whatever the
    // caller does next with its data.
    std::lock_guard lock(mutex_);
}

} // namespace qtmodel
