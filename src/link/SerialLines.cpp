#include "link/SerialLines.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif
#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <timeapi.h>
#endif

#ifdef BRIMSEL_HOST_PAUSES
// The host's pause, which lets the host run (its timers, its input) until the time is up.
extern "C" void brimsel_host_pause(int milliseconds);
#endif

namespace hwlink {

namespace {

using Clock = std::chrono::steady_clock;

#ifdef _WIN32
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// A sleep on Windows lasts whole ticks of the system timer, 15.6 ms by default. A
// high-resolution waitable timer (Windows 10 1803 and later) ends within a fraction of a
// millisecond; where there is none, an ordinary waitable timer with the system timer
// raised to 1 ms for the life of the program does nearly as well.
class PauseTimer {
  public:
    PauseTimer() {
        timer_ = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
        if (!timer_) {
            RaiseSystemTimerOnce();
            timer_ = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
        }
    }
    ~PauseTimer() {
        if (timer_) ::CloseHandle(timer_);
    }
    PauseTimer(const PauseTimer&) = delete;
    PauseTimer& operator=(const PauseTimer&) = delete;

    void SleepUntil(Clock::time_point end) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now());
        if (left.count() <= 0) return;
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(left.count() / 100); // relative, 100 ns units
        if (timer_ && ::SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
            ::WaitForSingleObject(timer_, INFINITE);
        else // whole milliseconds: a shorter sleep of the C++ library returns at once here
            ::Sleep(static_cast<DWORD>(left.count() / 1000000));
    }

  private:
    static void RaiseSystemTimerOnce() {
        static const bool raised = ::timeBeginPeriod(1) == TIMERR_NOERROR;
        (void)raised;
    }
    HANDLE timer_ = nullptr;
};
#endif

#ifndef BRIMSEL_HOST_PAUSES
void SleepUntil(Clock::time_point end) {
#ifdef _WIN32
    thread_local PauseTimer timer;
    timer.SleepUntil(end);
#else
#ifdef __linux__
    // A thread's timers may fire up to 50 us late by default, to save wake-ups. Ask
    // once per thread for 1 us.
    thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
    (void)precise;
#endif
    std::this_thread::sleep_until(end);
#endif
}
#endif

} // namespace

void PauseFor(std::chrono::milliseconds duration) {
#ifdef BRIMSEL_HOST_PAUSES
    brimsel_host_pause(static_cast<int>(duration.count()));
#else
    // Even so a sleep ends some 60 us late on a busy machine, 6 % of a 1 ms pause, and
    // where the system's timer is coarser (Windows without a high-resolution timer,
    // Wine) a few hundred microseconds. So sleep to shortly before the end and wait out
    // the rest awake, for a pause that is never short and seldom long. How long before
    // the end follows how late the sleeps of this thread have lately ended: a later
    // sleep counts at once for a quarter of the difference, an earlier one for a
    // sixteenth, so one slow wake-up costs little and a slow timer is learnt quickly.
    // A timer too late to help leaves the whole pause awake; every 32nd pause then
    // still sleeps through its first half, so that the thread learns when the timer
    // becomes precise again (a busy machine, a laptop waking up). On Linux that is
    // about a tenth of a millisecond of processor time per pause.
    using std::chrono::microseconds;
    constexpr microseconds kAwake(100);
    thread_local microseconds late(0);
    thread_local unsigned pauses = 0;
    const Clock::time_point end = Clock::now() + duration;
    microseconds awake = kAwake + std::max(late, microseconds(0));
    if (++pauses % 32 == 0) awake = std::min(awake, microseconds(duration) / 2);
    if (duration > awake + kAwake) {
        const Clock::time_point wake = end - awake;
        SleepUntil(wake);
        const auto over = std::chrono::duration_cast<microseconds>(Clock::now() - wake);
        late += over > late ? (over - late) / 4 : -(late - over) / 16;
    }
    while (Clock::now() < end)
        std::this_thread::yield();
#endif
}

} // namespace hwlink
