// The Start button, which starts monitoring the ticked programs and, clicked again, stops it.
#include "watchdog_fixture.h"

namespace {

// The text is read as seconds and becomes milliseconds. Zero, negative and unreadable texts give
// the default of 5000. The case 5.5 gives 5000 too, which fits both a cut to 5 and the default, so
// it does not tell the two apart. 2147483 seconds make 2147483000, still within the timer's
// maximum of 2147483647; one second more would pass it, so the maximum is used.
TEST(CheckPeriod, IsTheIntervalInSecondsOrTheDefault) {
    struct Case {
        const char* text;
        UINT period;
    };
    const Case cases[] = {
        {"5", 5000},     {"1", 1000},   {"60", 60000},  {" 12", 12000}, {"5.5", 5000},
        {"", 5000},      {"abc", 5000}, {"0", 5000},    {"-3", 5000},
        {"2147483", 2147483000u},  // the longest period in whole seconds that fits
        {"2147484", USER_TIMER_MAXIMUM}, {"99999999999", USER_TIMER_MAXIMUM},  // never wrapped to a short one
    };
    for (const Case& c : cases) EXPECT_EQ(CheckPeriod(c.text), c.period) << '"' << c.text << '"';
}

// The window is not loaded here, so a test can first write the configuration file or delete a
// program. Each test has to call Load itself.
class StartStop : public WatchdogTest {
protected:
    void SetUp() override {
        WatchdogTest::SetUp();
        PlaceProgram(kProgram1);
        PlaceProgram(kProgram2);
    }

    static HWND Box(int slot) { return slot == 1 ? gMainWindow.选择框_主进程1 : gMainWindow.选择框_主进程2; }
    static HWND Label(int slot) { return slot == 1 ? gMainWindow.主进程1状态 : gMainWindow.主进程2状态; }
    // As in the two helpers above, any number other than 1 means slot 2.
    static WatchSlot& Slot(int slot) { return slot == 1 ? gSlot1 : gSlot2; }
};

struct Ticked {
    const char* name;
    bool slot1, slot2;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the same
// namespace as the struct. Without it a failure would print the struct's raw bytes.
void PrintTo(const Ticked& ticked, std::ostream* out) { *out << ticked.name; }

class StartStopTicked : public StartStop, public ::testing::WithParamInterface<Ticked> {};

TEST_P(StartStopTicked, StartLaunchesTheTickedProgramsAndStopEndsThem) {
    const Ticked& ticked = GetParam();
    Load();
    if (ticked.slot1) Tick(Box(1));
    if (ticked.slot2) Tick(Box(2));

    ClickStart();
    EXPECT_EQ(Caption(gMainWindow.Start), "停止");
    EXPECT_FALSE(IsDisabled(gMainWindow.Start));
    // The fixture deletes the configuration file before the test, so this is the default interval.
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 5000u);
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        bool on = slot == 1 ? ticked.slot1 : ticked.slot2;
        EXPECT_EQ(IsDisabled(Box(slot)), on) << "only the ticked boxes are locked";
        EXPECT_EQ(Slot(slot).ProcessId != 0, on);
        if (on) {
            EXPECT_TRUE(ProcessExists(Slot(slot).ProcessId));
        }
        // Either colour of the blinking pair is accepted, because Start processes events while it
        // waits and the blink may have moved on.
        EXPECT_TRUE(on ? Green(Label(slot)) : Yellow(Label(slot)));
    }
    // The ids are copied before Stop, so that the loop below can show that Stop left them
    // unchanged. An unticked slot has 0 in both places.
    DWORD launched[] = {gSlot1.ProcessId, gSlot2.ProcessId};

    ClickStart();
    EXPECT_EQ(Caption(gMainWindow.Start), "启动");
    EXPECT_FALSE(IsDisabled(gMainWindow.Start));
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 0u);
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        bool on = slot == 1 ? ticked.slot1 : ticked.slot2;
        EXPECT_FALSE(IsDisabled(Box(slot)));
        EXPECT_EQ(IsTicked(Box(slot)), on) << "the operator's ticks stay";
        EXPECT_EQ(BackColour(Label(slot)), kYellow) << "both labels turn yellow";
        EXPECT_EQ(Slot(slot).ProcessId, launched[slot - 1]) << "the id of the latest launch is kept";
        // The slot still holds its process handle after Stop, which is why the exit code can be
        // read from a process that has ended.
        if (on) {
            EXPECT_EQ(WaitForExitCode(Slot(slot).ProcessInfo->hProcess), 0u) << "ended with exit code 0";
        }
    }
}

// The case with no box ticked is missing here on purpose, since it starts nothing;
// StartStopCaption covers it.
INSTANTIATE_TEST_SUITE_P(Cases, StartStopTicked,
                         ::testing::Values(Ticked{"Program1", true, false}, Ticked{"Program2", false, true},
                                           Ticked{"Both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StartCaption {
    const char* name;
    const char* caption;
};
void PrintTo(const StartCaption& c, std::ostream* out) { *out << c.name; }

class StartStopCaption : public StartStop, public ::testing::WithParamInterface<StartCaption> {};

// Start's caption decides whether a click starts or stops, so the test runs with both captions.
// With nothing ticked, either way ends in the message box and leaves the caption, the timer and
// the slots as they were.
TEST_P(StartStopCaption, WithNothingTickedOnlyAMessageBoxAppears) {
    Load();
    SetCaption(gMainWindow.Start, GetParam().caption);
    {
        // ClickStart does not return while the box is open, so the closer's thread has to be
        // running before the click.
        MessageBoxCloser closer;
        ClickStart();
        EXPECT_EQ(closer.Count(), 1);
        EXPECT_EQ(closer.Text(), "请先选择需要检测哪个主进程！");
    }
    EXPECT_EQ(Caption(gMainWindow.Start), GetParam().caption);
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 0u);
    EXPECT_EQ(gSlot1.ProcessId, 0u);
    EXPECT_TRUE(Yellow(gMainWindow.主进程1状态)) << "the blink went on while the box was up";
    EXPECT_FALSE(IsDisabled(gMainWindow.选择框_主进程1));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartStopCaption,
                         ::testing::Values(StartCaption{"Idle", "启动"}, StartCaption{"Monitoring", "停止"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartStop, TheConfiguredIntervalArmsTheCheckTimer) {
    // The file is written before Load so that the window finds it. The 2 seconds given here become
    // a period of 2000.
    WriteFileBytes(ConfigPath(), "[配置]\r\n程序崩溃监测间隔时间（秒）=2\r\n");
    Load();
    Tick(Box(2));
    ClickStart();
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 2000u);
}

TEST_F(StartStop, AnIntervalThatIsNoNumberChecksAtTheDefault) {
    WriteFileBytes(ConfigPath(), "[配置]\r\n程序崩溃监测间隔时间（秒）=abc\r\n");
    Load();
    Tick(Box(2));
    ClickStart();
    // The unreadable interval does not keep monitoring from starting.
    EXPECT_EQ(Caption(gMainWindow.Start), "停止");
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 5000u);
}

TEST_F(StartStop, AClickDuringTheWaitAfterProgramOneIsIgnored) {
    Load();
    Tick(Box(1));
    // Delivered inside the start branch's wait, it would otherwise stop what is being started.
    PostMessageW(gMainWindow.Start, BM_CLICK, 0, 0);
    ClickStart();
    EXPECT_EQ(Caption(gMainWindow.Start), "停止");
    EXPECT_TRUE(ProcessExists(gSlot1.ProcessId));
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 5000u);
    // The click could have been kept and handled later. Processing what is still queued shows that
    // it was dropped.
    ProcessPendingEvents();
    EXPECT_EQ(Caption(gMainWindow.Start), "停止") << "nothing was held back for later either";
}

TEST_F(StartStop, BoxOneClickedDuringTheWaitAfterProgramOneStaysAsStartFoundIt) {
    Load();
    Tick(Box(1));
    MessageBoxCloser closer;  // a Stop that finds no box ticked shows its message box
    QueueMouseClick(Box(1));  // handled inside the start branch's wait
    ClickStart();
    // The high word tells what is in the queue at this moment. If the click were still there, the
    // checks below would pass without having tested anything.
    ASSERT_EQ(HIWORD(GetQueueStatus(QS_MOUSEBUTTON)), 0) << "the click was handled during the wait";
    EXPECT_TRUE(IsTicked(Box(1))) << "a locked box takes no click";
    EXPECT_TRUE(IsDisabled(Box(1)));

    // If the click had got through, box 1 would now be unticked. Stop would find nothing ticked,
    // show its message box and leave program 1 running, so the closer would have counted 1.
    ClickStart();
    EXPECT_EQ(closer.Count(), 0);
    EXPECT_EQ(Caption(gMainWindow.Start), "启动");
    EXPECT_EQ(WaitForExitCode(gSlot1.ProcessInfo->hProcess), 0u) << "Stop ended program 1";
    EXPECT_EQ(CountProcessesNamed(kProgram1), 0);
    EXPECT_EQ(CountProcessesNamed(kProgram2), 0);
    EXPECT_FALSE(IsDisabled(Box(1)));
    EXPECT_FALSE(IsDisabled(Box(2)));
}

TEST_F(StartStop, ABoxTickedAfterStartIsStoppedTooAndIdZeroEndsNothing) {
    Load();
    Tick(Box(1));
    ClickStart();
    // Start locks only the boxes it finds ticked, so slot 2 can be ticked now without having been
    // launched.
    ASSERT_FALSE(IsDisabled(Box(2))) << "an unticked box stays usable while monitoring";
    Tick(Box(2));
    ClickStart();  // hands slot 2's id 0 to the ending: the watchdog, this process, goes on
    EXPECT_EQ(Caption(gMainWindow.Start), "启动");
    EXPECT_EQ(gSlot2.ProcessId, 0u);
    EXPECT_EQ(WaitForExitCode(gSlot1.ProcessInfo->hProcess), 0u);
}

TEST_F(StartStop, AMissingProgramAtStartLeavesStopUsable) {
    DeleteFileA(PathOf(kProgram2).c_str());
    Load();
    Tick(Box(2));
    // The only ticked program cannot be launched, yet monitoring begins. The caption therefore
    // changes, and the button has to stay usable to end it.
    ClickStart();
    EXPECT_EQ(Caption(gMainWindow.主进程2状态), "未找到主程序");
    EXPECT_EQ(Caption(gMainWindow.Start), "停止");
    EXPECT_FALSE(IsDisabled(gMainWindow.Start)) << "the operator can always stop";
    ClickStart();
    EXPECT_EQ(Caption(gMainWindow.Start), "启动");
}

TEST_F(StartStop, ClosingWhileMonitoringLeavesTheProgramsRunning) {
    Load();
    Tick(Box(1));
    Tick(Box(2));
    ClickStart();
    DWORD ids[] = {gSlot1.ProcessId, gSlot2.ProcessId};
    // Ids and handles are copied first, because the loop below runs after ReleaseGlobals and must
    // not go through the slots.
    HANDLE handles[] = {gSlot1.ProcessInfo->hProcess, gSlot2.ProcessInfo->hProcess};
    Close();
    ReleaseGlobals();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(ProcessExists(ids[i]));
        DWORD flags = 0;
        // GetHandleInformation fails for a closed handle, so its success shows that the handle is
        // still open. The programs themselves are ended by the fixture's Clear.
        EXPECT_TRUE(GetHandleInformation(handles[i], &flags)) << "no handle is closed at exit";
    }
}

}  // namespace
