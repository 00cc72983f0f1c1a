#include "link/SerialLines.h"

#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace hwlink {

void PauseFor(std::chrono::milliseconds duration) {
#ifdef __linux__
    // A thread's timers may fire up to 50 us late by default, to save wake-ups; a
    // pause of 1 ms would then often be 5 % longer. Ask once per thread for 1 us.
    thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
    (void)precise;
#endif
    std::this_thread::sleep_for(duration);
}

} // namespace hwlink
