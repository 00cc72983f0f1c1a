#pragma once
// A piece of the simulator's work that a front end's driver advances slice by slice off
// the front end's own thread: a run, a Run Back search, the count of a profile. The core
// has no thread of its own: the window drives its work on a thread of its own, a browser
// in a worker. Standard library only.
//
// The rule of the hand-over: between Begin and the end the driver alone calls Advance;
// the front end's thread keeps off the work's data, touching only what a work says may
// be touched from any thread (Stop, a new speed, the latest snapshot, an input). When an
// Advance says the work has ended, the driver stops calling it and tells the front end's
// thread, which takes the end over (the owner's End function) once the driver is done
// with the work.

#include <chrono>
#include <cstdint>
#include <optional>

namespace sim {

using WorkClock = std::chrono::steady_clock;

// What one Advance did.
struct Slice {
    bool ended = false;
    // Whether the slice made progress worth telling (a Run Back's share searched).
    bool progressed = false;
    // A run at a chosen speed: when its next instruction is due. The driver waits until
    // then, coming back early when WakeRequested says so, and advances again.
    std::optional<WorkClock::time_point> wake;

    static Slice Ended() {
        Slice s;
        s.ended = true;
        return s;
    }
};

class Work {
  public:
    virtual ~Work() = default;
    // On the driver's thread: goes on by at most budget units (instructions executed or
    // searched, or instructions counted).
    virtual Slice Advance(uint64_t budget) = 0;
    // Any thread: the work ends at its next safe point (a run after the instruction it
    // is executing); the next Advance says it has ended.
    virtual void Stop() = 0;
    // Any thread: a wait for a wake time should end now (a STOP or a new speed).
    virtual bool WakeRequested() const { return false; }
};

// Advances work for about span of time, in slices of budget: until it ends, asks for a
// wait (a paced run) or the time is up. The last slice's outcome. For a front end whose
// driver has a time to fill, as a browser's worker between two messages.
inline Slice AdvanceFor(Work& work, WorkClock::duration span, uint64_t budget) {
    const auto until = WorkClock::now() + span;
    for (;;) {
        const Slice s = work.Advance(budget);
        if (s.ended || s.wake || WorkClock::now() >= until) return s;
    }
}

} // namespace sim
