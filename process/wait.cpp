// Waiting for a time while the window goes on handling its events.
//
// When the system refuses to arm the timer, the timer is closed and the routine answers 1 at once (such a timer never fires); a due time outside the signed 64-bit
// range saturates at its ends instead of overflowing.
#include "process_tools.h"

#include "message_loop.h"
#include "handles.h"

#include <limits>

namespace {

// The number of milliseconds in one unit of the given code.
double Multiplier(int32_t unit) {
    switch (unit) {
        case kMilliseconds: return 1.0;
        case kSeconds: return 1000.0;
        case kMinutes: return 60000.0;
        case kHours: return 3600000.0;
        default: return static_cast<double>(unit);  // the code itself counts as milliseconds per unit
    }
}

// The wake mask: key, mouse-move, mouse-button, posted, timer, paint, sent and hot-key messages
// (QS_KEY through QS_HOTKEY); raw input is not in it.
constexpr DWORD kWakeMask = 0xFF;
static_assert(kWakeMask == (QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_TIMER | QS_PAINT |
                            QS_SENDMESSAGE | QS_HOTKEY));

// 18,000,000 units of 18,000,000 milliseconds: about 10,267 years.
constexpr double kDefaultInterval = 18000000.0;

}  // namespace

int64_t WaitDueTime(std::optional<int32_t> interval, int32_t unit) {
    double units = 0.0;
    double multiplier = 0.0;
    if (unit == kMilliseconds && !interval) {
        units = kDefaultInterval;
        multiplier = kDefaultInterval;  // not the table's 1: the default is 18,000,000 x 18,000,000 ms
    } else {
        units = static_cast<double>(interval.value_or(0));
        multiplier = Multiplier(unit);
    }
    // Formed in double precision, left to right, and truncated toward zero.
    double dueTime = units * multiplier * -10000.0;
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    if (dueTime >= kTwoToThe63) return std::numeric_limits<int64_t>::max();
    if (dueTime <= -kTwoToThe63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(dueTime);
}

int WaitPumpingMessages(std::optional<int32_t> interval, int32_t unit) {
    LARGE_INTEGER dueTime{};
    dueTime.QuadPart = WaitDueTime(interval, unit);

    // Manual reset FALSE: a synchronization timer.
    TimerHandle timer(CreateWaitableTimerA(nullptr, FALSE, nullptr));
    if (!timer) return 1;  // nothing to wait on
    // Armed once, period 0: it fires once, and input processed during the wait does not lengthen it.
    if (!SetWaitableTimer(timer.get(), &dueTime, 0, nullptr, nullptr, FALSE)) return 1;

    for (;;) {
        DWORD woken = MsgWaitForMultipleObjects(1, timer.address(), FALSE, INFINITE, kWakeMask);
        if (woken != WAIT_OBJECT_0 + 1) break;  // the timer fired, or the wait failed
        // The program is ending: the quit that stays queued would wake every further wait at once, and a wait
        // must not hold up the end.
        if (ProcessPendingEvents()) break;
    }
    return 1;
}
