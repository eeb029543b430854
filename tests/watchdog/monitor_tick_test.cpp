// The periodic check: vanished programs, their log line and relaunch, and the error-reporting program.
#include "watchdog_fixture.h"

#include <regex>

namespace {

constexpr char kErrorReporter[] = "WerFault.exe";

// The tests call OnMonitorTick themselves instead of waiting for the timer, so a test decides
// exactly what has happened before a check. Both programs are in place before the window loads.
class MonitorTick : public WatchdogTest {
protected:
    void SetUp() override {
        WatchdogTest::SetUp();
        PlaceProgram(kProgram1);
        PlaceProgram(kProgram2);
        Load();
    }

    // Both programs watched and launched, as after Start.
    void StartBoth() {
        // The ticks come before the click, because Start with no box ticked merely shows a message
        // box. A failed ASSERT below leaves this helper but not the test that called it.
        Tick(gMainWindow.选择框_主进程1);
        Tick(gMainWindow.选择框_主进程2);
        ClickStart();
        ASSERT_TRUE(ProcessExists(gSlot1.ProcessId));
        ASSERT_TRUE(ProcessExists(gSlot2.ProcessId));
    }

    // Ends a process from outside, as a crash would, and waits until it is gone.
    static void Crash(DWORD processId) {
        // Terminating needs the first right, and the wait below needs SYNCHRONIZE.
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId);
        ASSERT_TRUE(process);
        TerminateProcess(process, 3);
        // TerminateProcess returns before the process is gone. Without this wait the next check
        // could still find it running and do nothing.
        WaitForSingleObject(process, 10000);
        CloseHandle(process);
    }

    static std::string Log() { return Caption(gMainWindow.LOG); }
    // A log line ends in a carriage return and a line feed, so counting the line feeds counts the
    // lines.
    static long LogLines() {
        std::string log = Log();
        return std::count(log.begin(), log.end(), '\n');
    }
};

TEST_F(MonitorTick, RunningProgramsAreLeftAlone) {
    StartBoth();
    // With the restart option on, a running program wrongly taken for vanished would show up as a
    // new id and a log line.
    Tick(gMainWindow.程序崩溃自动重启);
    DWORD ids[] = {gSlot1.ProcessId, gSlot2.ProcessId};
    OnMonitorTick();
    EXPECT_EQ(gSlot1.ProcessId, ids[0]);
    EXPECT_EQ(gSlot2.ProcessId, ids[1]);
    EXPECT_TRUE(Green(gMainWindow.主进程1状态));
    EXPECT_EQ(Log(), "");
}

TEST_F(MonitorTick, AVanishedProgramTurnsYellowAndWithoutTheOptionStaysDown) {
    StartBoth();
    DWORD vanished = gSlot2.ProcessId;
    Crash(vanished);
    OnMonitorTick();
    EXPECT_TRUE(Yellow(gMainWindow.主进程2状态));
    // Slot 1 keeps running and serves as the control: the yellow has to stay with the slot whose
    // process went.
    EXPECT_TRUE(Green(gMainWindow.主进程1状态));
    EXPECT_EQ(gSlot2.ProcessId, vanished) << "no relaunch";
    EXPECT_EQ(Log(), "");
}

TEST_F(MonitorTick, AVanishedProgramIsLoggedAndRelaunched) {
    StartBoth();
    Tick(gMainWindow.程序崩溃自动重启);
    DWORD vanished = gSlot1.ProcessId;
    Crash(vanished);
    OnMonitorTick();

    EXPECT_NE(gSlot1.ProcessId, vanished);
    EXPECT_TRUE(ProcessExists(gSlot1.ProcessId));
    EXPECT_TRUE(Green(gMainWindow.主进程1状态));
    std::string log = Log();
    // 47 bytes: 19 of date and time, 26 of message, the line end.
    ASSERT_EQ(log.size(), 47u) << log;
    // The pattern covers exactly 19 characters: 10 for the date, a space, and 8 for the time.
    EXPECT_TRUE(std::regex_match(log.substr(0, 19), std::regex(R"(\d{4}-\d\d-\d\d [0-2]\d:[0-5]\d:[0-5]\d)")))
        << log;
    // The 26 bytes are 2 for the wide colon, 14 for authserver.exe and 10 for the five characters
    // after it, at two bytes a character.
    EXPECT_EQ(log.substr(19), "：authserver.exe异常重启！\r\n");

    // A second crash shows that the log grows at its end: 94 is twice 47, and 47 + 19 skips the
    // first line and the date and time of the second.
    Crash(gSlot1.ProcessId);
    OnMonitorTick();
    EXPECT_EQ(Log().size(), 94u) << "one more line, after the first";
    EXPECT_EQ(Log().substr(47 + 19), "：authserver.exe异常重启！\r\n");
}

// A ticked slot that was never launched, because its file was missing at Start, has the id 0.
class MonitorTickNeverLaunched : public MonitorTick, public ::testing::WithParamInterface<bool> {};

TEST_P(MonitorTickNeverLaunched, IsLaunchedByTheCheckAfterItsFileIsBackWhenTheRestartOptionIsTicked) {
    const bool restart = GetParam();
    DeleteFileA(PathOf(kProgram1).c_str());
    Tick(gMainWindow.选择框_主进程1);
    if (restart) Tick(gMainWindow.程序崩溃自动重启);
    // Start goes ahead although the file is missing: the slot keeps id 0 and the label says so.
    // The file returns only afterwards, which leaves the launch to the check.
    ClickStart();
    ASSERT_EQ(gSlot1.ProcessId, 0u);
    ASSERT_EQ(Caption(gMainWindow.主进程1状态), "未找到主程序");
    PlaceProgram(kProgram1);

    // The id 0 counts as a vanished program. The check therefore logs and launches it when the
    // option is ticked, and otherwise just turns the label yellow.
    OnMonitorTick();
    EXPECT_EQ(Caption(gMainWindow.主进程1状态), "未找到主程序") << "a launch writes no caption";
    if (restart) {
        EXPECT_NE(gSlot1.ProcessId, 0u);
        EXPECT_TRUE(ProcessExists(gSlot1.ProcessId));
        EXPECT_TRUE(Green(gMainWindow.主进程1状态));
        EXPECT_EQ(Log().substr(19), "：authserver.exe异常重启！\r\n");
    } else {
        EXPECT_EQ(gSlot1.ProcessId, 0u);
        EXPECT_TRUE(Yellow(gMainWindow.主进程1状态));
        EXPECT_EQ(Log(), "");
        // The id alone would not reveal a process that was started without being recorded, so the
        // processes are counted by name as well.
        EXPECT_EQ(CountProcessesNamed(kProgram1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MonitorTickNeverLaunched, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Restart" : "NoRestart"); });

TEST_F(MonitorTick, AnUntickedSlotIsScannedButNeverTouched) {
    StartBoth();
    Tick(gMainWindow.程序崩溃自动重启);
    // Start locked the ticked boxes, so Stop has to come first for slot 2's box to be usable
    // again.
    ClickStart();  // stop: both boxes usable again
    Tick(gMainWindow.选择框_主进程2);  // untick slot 2 and watch slot 1 alone
    ClickStart();
    // Stop turned the label yellow. Green is put back by hand, so that a check that touched this
    // slot would be seen.
    SetBackColour(gMainWindow.主进程2状态, kGreen);
    OnMonitorTick();  // slot 2's process was ended by Stop and its box is not ticked
    EXPECT_TRUE(Green(gMainWindow.主进程2状态));
    EXPECT_EQ(Log(), "");
}

TEST_F(MonitorTick, ARelaunchWhoseFileIsGoneIsLoggedAndShownMissing) {
    StartBoth();
    Tick(gMainWindow.程序崩溃自动重启);
    Crash(gSlot2.ProcessId);
    DeleteFileA(PathOf(kProgram2).c_str());
    OnMonitorTick();
    EXPECT_EQ(Log().substr(19), "：worldserver.exe异常重启！\r\n") << "the line comes before the relaunch";
    EXPECT_EQ(Caption(gMainWindow.主进程2状态), "未找到主程序");
    // The missing file resets the label to the default background, replacing the yellow of a
    // vanished program and the green of the launch.
    EXPECT_EQ(BackColour(gMainWindow.主进程2状态), kDefaultBackground);
    EXPECT_FALSE(IsDisabled(gMainWindow.Start)) << "Stop stays usable";
}

TEST_F(MonitorTick, StopDuringTheScanPreventsTheRelaunch) {
    StartBoth();
    Tick(gMainWindow.程序崩溃自动重启);
    DWORD vanished = gSlot1.ProcessId;
    Crash(vanished);
    // The posted click waits in the queue until the check processes events during its scan.
    // Monitoring is then stopped halfway through the check, which has to notice that before it
    // logs or launches. Since Stop keeps the ids, an unchanged id proves that nothing was
    // launched.
    PostMessageW(gMainWindow.Start, BM_CLICK, 0, 0);  // delivered inside the tick's scan
    OnMonitorTick();
    EXPECT_EQ(Caption(gMainWindow.Start), "启动");
    EXPECT_EQ(gSlot1.ProcessId, vanished) << "never relaunched after Stop";
    EXPECT_EQ(Log(), "");
}

TEST_F(MonitorTick, APeriodDuringTheScanLaunchesNothingTwice) {
    StartBoth();
    Tick(gMainWindow.程序崩溃自动重启);
    Crash(gSlot1.ProcessId);
    Crash(gSlot2.ProcessId);
    // The posted message carries the check timer's id, so it arrives as another period while the
    // scan is still going on. Both slots have vanished at that moment; a second full round would
    // add log lines and leave two processes under one name.
    PostMessageW(gMainWindow.window, WM_TIMER, gMainWindow.程序状态监测计时器.id, 0);
    OnMonitorTick();
    EXPECT_EQ(LogLines(), 2) << Log();
    EXPECT_TRUE(ProcessExists(gSlot1.ProcessId));
    EXPECT_TRUE(ProcessExists(gSlot2.ProcessId));
    EXPECT_EQ(CountProcessesNamed(kProgram1), 1);
    EXPECT_EQ(CountProcessesNamed(kProgram2), 1);
}

TEST_F(MonitorTick, ClosingTheWindowDuringTheScanEndsTheTick) {
    StartBoth();
    Tick(gMainWindow.程序崩溃自动重启);
    DWORD vanished = gSlot1.ProcessId;
    Crash(vanished);
    // The close is handled inside the scan and destroys the window, so the rest of the check would
    // otherwise work on controls that no longer exist.
    PostMessageW(gMainWindow.window, WM_CLOSE, 0, 0);
    OnMonitorTick();
    EXPECT_EQ(gMainWindow.window, nullptr);
    EXPECT_EQ(gSlot1.ProcessId, vanished) << "nothing was launched for a window that is gone";
}

// The base SetUp has to run first, because the option can be ticked only once the window is
// loaded. A test that wants the option off clicks it a second time.
class ErrorReporter : public MonitorTick {
protected:
    void SetUp() override {
        MonitorTick::SetUp();
        PlaceProgram(kErrorReporter);
        Tick(gMainWindow.自动结束WIN调试程序);
    }

    DWORD StartErrorReporter() {
        PROCESS_INFORMATION record{};
        std::string folder;
        DWORD id = LaunchProgram(PathOf(kErrorReporter), "", folder, record, kCloseHandles);
        // This is an EXPECT because an ASSERT can stand only in a function that returns void. The
        // reporter is launched into a local record, so neither slot changes.
        EXPECT_NE(id, 0u);
        return id;
    }
};

TEST_F(ErrorReporter, EndsTheReporterThenTheTickedProgramsByName) {
    StartBoth();
    DWORD reporter = StartErrorReporter();
    DWORD ids[] = {gSlot1.ProcessId, gSlot2.ProcessId};
    OnMonitorTick();
    // The endings are waited for rather than checked at once, since a terminated process takes a
    // moment to disappear.
    EXPECT_TRUE(PumpUntil([&] { return !ProcessExists(reporter); }));
    EXPECT_TRUE(PumpUntil([&] { return !ProcessExists(ids[0]) && !ProcessExists(ids[1]); }));
    EXPECT_EQ(gSlot1.ProcessId, ids[0]) << "the ids are left for the next tick";

    // The restart option was off during the first check, so nothing was relaunched then. This
    // second check finds both ids gone and writes one line for each slot.
    Tick(gMainWindow.程序崩溃自动重启);
    OnMonitorTick();
    EXPECT_NE(gSlot1.ProcessId, ids[0]) << "the next tick finds them gone and relaunches them";
    EXPECT_NE(gSlot2.ProcessId, ids[1]);
    EXPECT_EQ(LogLines(), 2);
}

TEST_F(ErrorReporter, WithoutTheReporterNothingIsEnded) {
    StartBoth();
    OnMonitorTick();
    EXPECT_TRUE(ProcessExists(gSlot1.ProcessId));
    EXPECT_TRUE(ProcessExists(gSlot2.ProcessId));
}

TEST_F(ErrorReporter, AnUntickedProgramIsNotEndedByName) {
    Tick(gMainWindow.选择框_主进程1);
    ClickStart();
    PROCESS_INFORMATION other{};
    std::string folder;
    // Program 2 runs without belonging to a slot, and its box is not ticked. It would be ended
    // only if the check went by name without regard to the boxes.
    DWORD program2 = LaunchProgram(PathOf(kProgram2), "", folder, other, kCloseHandles);
    DWORD reporter = StartErrorReporter();
    DWORD program1 = gSlot1.ProcessId;
    OnMonitorTick();
    // Waiting for both endings first gives the last line its meaning: program 2 is examined after
    // the check's endings have taken effect.
    EXPECT_TRUE(PumpUntil([&] { return !ProcessExists(reporter) && !ProcessExists(program1); }));
    EXPECT_TRUE(ProcessExists(program2));
}

TEST_F(ErrorReporter, WithTheOptionOffTheReporterRuns) {
    Tick(gMainWindow.自动结束WIN调试程序);  // untick
    StartBoth();
    DWORD reporter = StartErrorReporter();
    OnMonitorTick();
    EXPECT_TRUE(ProcessExists(reporter));
    EXPECT_TRUE(ProcessExists(gSlot1.ProcessId));
}

}  // namespace
