#include "link/SerialLines.h"

#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace hwlink {

void PauseFor(std::chrono::milliseconds duration) {
#ifdef __linux__
    // A thread's timers may fire up to 50 us late by default, to save wake-ups. Ask
    // once per thread for 1 us.
    thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
    (void)precise;
#endif
    // Even so a sleep ends some 60 us late on a busy machine, 6 % of a 1 ms pause. So
    // sleep to shortly before the end and wait out the rest awake: about a tenth of a
    // millisecond of processor time per pause, for a pause that is never short and
    // seldom long.
    using Clock = std::chrono::steady_clock;
    constexpr auto kAwake = std::chrono::microseconds(100);
    const Clock::time_point end = Clock::now() + duration;
    if (duration > 2 * kAwake) std::this_thread::sleep_until(end - kAwake);
    while (Clock::now() < end)
        std::this_thread::yield();
}

} // namespace hwlink
