// The due times of the documented cases, and real waits under Wine with generous bounds.
#include "process_test_support.h"
#include "process_tools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <thread>

namespace {

// Due times outside the 64-bit range are expected to saturate at these two limits, not wrap round.
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
constexpr int64_t kSmallest = std::numeric_limits<int64_t>::min();
constexpr int32_t kLargestInterval = std::numeric_limits<int32_t>::max();
constexpr int32_t kSmallestInterval = std::numeric_limits<int32_t>::min();

// A row of the due time table. An empty interval stands for an omitted argument. The due time
// counts 100 ns steps as waitable timers do: negative is relative to now, positive is an absolute
// time.
struct DueTimeCase {
    std::optional<int32_t> interval;
    int32_t unit;
    int64_t dueTime;
    const char* what;
};

// CPU time of this thread so far, in milliseconds.
double ThreadCpuMilliseconds() {
    // GetThreadTimes fills all four times, so the creation and exit times need a place although
    // only kernel and user time count here.
    FILETIME created{}, ended{}, kernel{}, user{};
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 would not
    // give the upper half. The sum is in 100 ns steps, so 10,000 of them make a millisecond.
    auto value = [](FILETIME t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(value(kernel) + value(user)) / 10000.0;
}

}  // namespace

TEST(WaitDueTime, TableOfCases) {
    // Each due time is interval x unit in ms x -10,000, so 300 ms gives -3,000,000. A code without
    // a unit of its own is itself the number of milliseconds: 10 x 7 = 70 ms gives -700,000. An
    // hour is 36,000,000,000 steps, so 256,204,778 hours still fit in 64 bits and one more does
    // not.
    const DueTimeCase cases[] = {
        {300, kMilliseconds, -3'000'000, "300 ms, the caller's wait"},
        {5, kSeconds, -50'000'000, "5 seconds"},
        {1, kMinutes, -600'000'000, "one minute"},
        {1, kHours, -36'000'000'000, "one hour"},
        {10, 7, -700'000, "code 7 is the multiplier: 70 ms"},
        {10, 1000, -100'000'000, "code 1000 is the multiplier: 10 seconds"},
        {std::nullopt, kMilliseconds, -3'240'000'000'000'000'000, "omitted: 18,000,000 x 18,000,000 ms"},
        {0, kMilliseconds, 0, "0 ms"},
        {0, kSeconds, 0, "0 seconds"},
        {0, kHours, 0, "0 hours"},
        {0, 7, 0, "0 units of code 7"},
        {0, -5, 0, "0 units of code -5"},
        {std::nullopt, kSeconds, 0, "omitted with code 1"},
        {std::nullopt, kMinutes, 0, "omitted with code 2"},
        {std::nullopt, kHours, 0, "omitted with code 3"},
        {std::nullopt, 7, 0, "omitted with code 7"},
        {-300, kMilliseconds, 3'000'000, "negative interval: a positive, absolute due time"},
        {-5, kSeconds, 50'000'000, "negative interval of seconds"},
        {10, -7, 700'000, "negative code: a positive due time"},
        {kLargestInterval, kSeconds, -21'474'836'470'000'000, "largest interval in seconds, exact in double"},
        {256'204'778, kHours, -9'223'372'008'000'000'000, "the largest number of hours that fits"},
        {256'204'779, kHours, kSmallest, "one hour more saturates at the smallest value"},
        {-256'204'779, kHours, kLargest, "negative beyond the range saturates at the largest value"},
        {kLargestInterval, kLargestInterval, kSmallest, "largest interval and code"},
        {kSmallestInterval, kLargestInterval, kLargest, "smallest interval, largest code"},
        {kSmallestInterval, kSmallestInterval, kSmallest, "smallest interval and code"},
    };
    for (const DueTimeCase& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the text
        // names the row that failed.
        EXPECT_EQ(WaitDueTime(c.interval, c.unit), c.dueTime) << c.what;
    }
}

TEST(WaitPumpingMessages, ThreeHundredMillisecondsEndAfterAboutThreeHundredMilliseconds) {
    LONGLONG start = Now();
    double cpuBefore = ThreadCpuMilliseconds();
    EXPECT_EQ(WaitPumpingMessages(300), 1);
    double elapsed = MillisecondsSince(start);
    double cpu = ThreadCpuMilliseconds() - cpuBefore;
    // The lower bound leaves 50 ms for coarse clocks, and the upper one allows for a heavily
    // loaded machine.
    EXPECT_GE(elapsed, 250.0);
    EXPECT_LE(elapsed, 5000.0);
    // The thread sleeps in the wait: no polling and no spinning.
    EXPECT_LT(cpu, 150.0);
}

TEST(WaitPumpingMessages, RunsTheHandlersOfEventsPostedDuringTheWait) {
    MessageWindow window;
    // Read by the handler and the second thread: messages handled outside the wait are not
    // counted, and nothing is posted before it.
    std::atomic<bool> waiting{false};
    LONG handledInside = 0;
    bool firstHandledInside = false;
    window.onMessage = [&](UINT message, WPARAM) {
        if (!waiting) return;
        ++handledInside;
        if (message == WM_APP) firstHandledInside = true;
    };

    // A second thread posts every 20 ms while the wait runs.
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    // The thread holds references to the locals above, so it must be joined before the test
    // returns.
    std::thread poster([&] {
        while (!stop) {
            if (waiting) {
                window.Post(WM_APP + 1);
                ++posted;
            }
            // At this pace about 15 messages fall into a wait of 300 ms.
            Sleep(20);
        }
    });

    // Set before the first message is posted, because the handler ignores whatever arrives while
    // the flag is down.
    waiting = true;
    window.Post(WM_APP);  // new input for the wait as it begins
    LONGLONG start = Now();
    EXPECT_EQ(WaitPumpingMessages(300), 1);
    double elapsed = MillisecondsSince(start);
    // Lowered as soon as the wait returns, so that messages still in the queue can no longer count
    // as handled inside it.
    waiting = false;
    stop = true;
    poster.join();

    EXPECT_TRUE(firstHandledInside) << "the message posted as the wait began is handled inside it";
    EXPECT_GE(handledInside, 2) << "and so is at least one message of the second thread";
    EXPECT_GT(posted.load(), 0);
    // The events do not lengthen the wait: the timer is armed once.
    EXPECT_GE(elapsed, 250.0);
    EXPECT_LE(elapsed, 5000.0);
}

TEST(WaitPumpingMessages, AHandlerStillRunningWhenTheTimerFiresLengthensTheWait) {
    MessageWindow window;
    // The handler runs inside the wait and holds the thread for 400 ms, while the timer is due
    // after 100 ms. The wait can notice the timer only once the handler has returned, hence the
    // lower bound of 390 ms instead of one near 100.
    window.onMessage = [](UINT, WPARAM) { Sleep(400); };
    window.Post();
    LONGLONG start = Now();
    EXPECT_EQ(WaitPumpingMessages(100), 1);
    double elapsed = MillisecondsSince(start);
    EXPECT_EQ(window.handled, 1);
    EXPECT_GE(elapsed, 390.0);
    EXPECT_LE(elapsed, 5000.0);
}

TEST(WaitPumpingMessages, OtherUnitsAndDueTimesThatFireAtOnce) {
    LONGLONG start = Now();
    EXPECT_EQ(WaitPumpingMessages(10, 7), 1);  // 70 ms
    double elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 50.0);
    EXPECT_LE(elapsed, 5000.0);

    // The three waits share one bound, as none of them should wait for its timer at all.
    start = Now();
    EXPECT_EQ(WaitPumpingMessages(0), 1);  // due time 0
    EXPECT_EQ(WaitPumpingMessages(std::nullopt, kSeconds), 1);  // omitted with code 1: due time 0
    EXPECT_EQ(WaitPumpingMessages(-5, kSeconds), 1);  // an absolute time in 1601, long past
    EXPECT_LE(MillisecondsSince(start), 5000.0);
}

TEST(WaitPumpingMessages, AQuitRequestedDuringTheWaitEndsItAndOutlivesIt) {
    // Closing the window inside the wait must still end the program: even the wait without an interval, which
    // would otherwise last for ever, returns, and the quit is still waiting afterwards.
    PostQuitMessage(7);
    LONGLONG start = Now();
    double cpuBefore = ThreadCpuMilliseconds();
    // Without the quit this would wait 3,240,000,000,000,000,000 steps of 100 ns, more than ten
    // thousand years.
    EXPECT_EQ(WaitPumpingMessages(), 1);
    EXPECT_LE(MillisecondsSince(start), 5000.0);
    EXPECT_LT(ThreadCpuMilliseconds() - cpuBefore, 150.0) << "no spinning on the quit";
    MSG message{};
    // Removing the quit also keeps it from reaching the tests that run later on this thread. Its
    // wParam carries the exit code that was posted.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
}
