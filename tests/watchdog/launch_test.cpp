// Launching a watched program from the program's folder, and marking it missing.
#include "watchdog_fixture.h"

namespace {

// The system hands a program started without a command line its own path, quoted or not: no arguments either way.
std::string Unquoted(const std::string& commandLine) {
    // The size check keeps a lone quotation mark from counting as both the opening and the closing
    // one. For a quoted path of 10 characters, substr(1, 8) returns the 8 between the quotes.
    if (commandLine.size() >= 2 && commandLine.front() == '"' && commandLine.back() == '"') {
        return commandLine.substr(1, commandLine.size() - 2);
    }
    return commandLine;
}

// Only program 1 is placed here, and before the window is loaded. A test that needs program 2
// places it itself.
class Launch : public WatchdogTest {
protected:
    void SetUp() override {
        WatchdogTest::SetUp();
        PlaceProgram(kProgram1);
        Load();
    }
};

TEST_F(Launch, StartsTheProgramInItsFolderAndTurnsTheLabelGreen) {
    EXPECT_EQ(StartWatchedProgram1(), 1);
    // The fixture resets the id to 0, so any other value comes from this launch. The ASSERT stops
    // the test here, because the record below is asked for by this id.
    ASSERT_NE(gSlot1.ProcessId, 0u);
    EXPECT_EQ(gSlot1.ProcessInfo->dwProcessId, gSlot1.ProcessId);
    EXPECT_TRUE(gSlot1.ProcessInfo->hProcess) << "the handles stay open in the slot";
    EXPECT_TRUE(gSlot1.ProcessInfo->hThread);
    EXPECT_EQ(BackColour(gMainWindow.主进程1状态), kGreen);
    EXPECT_EQ(Caption(gMainWindow.主进程1状态), "") << "the caption is left as it was";

    auto record = WaitForStandInRecord(PathOf(kProgram1), gSlot1.ProcessId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingFolder, Folder());
    EXPECT_EQ(Unquoted(record->commandLine), PathOf(kProgram1)) << "no arguments beyond its own path";
}

TEST_F(Launch, AMissingFileIsShownAndKeepsTheEarlierLaunch) {
    ASSERT_EQ(StartWatchedProgram1(), 1);
    DWORD earlier = gSlot1.ProcessId;
    // The process has to end before the deletion, because Windows refuses to delete the file of a
    // running program.
    EndProcessesNamed(kProgram1);
    DeleteFileA(PathOf(kProgram1).c_str());

    EXPECT_EQ(StartWatchedProgram1(), 0);
    EXPECT_EQ(gSlot1.ProcessId, earlier);
    EXPECT_EQ(Caption(gMainWindow.主进程1状态), "未找到主程序");
    EXPECT_EQ(BackColour(gMainWindow.主进程1状态), kDefaultBackground);
    EXPECT_TRUE(IsDisabled(gMainWindow.Start));

    // Restored, the program is launched again: the label turns green and keeps its caption, Start stays as it is.
    PlaceProgram(kProgram1);
    EXPECT_EQ(StartWatchedProgram1(), 1);
    EXPECT_NE(gSlot1.ProcessId, earlier);
    EXPECT_EQ(Caption(gMainWindow.主进程1状态), "未找到主程序");
    EXPECT_EQ(BackColour(gMainWindow.主进程1状态), kGreen);
    EXPECT_TRUE(IsDisabled(gMainWindow.Start));
}

TEST_F(Launch, AMissingFileWhileMonitoringLeavesStartUsableForStopping) {
    // The caption is set by hand to the one shown while monitoring, with no click and no timer. It
    // is the only difference from the test above, where a missing file disables Start.
    SetCaption(gMainWindow.Start, "停止");
    DeleteFileA(PathOf(kProgram1).c_str());
    EXPECT_EQ(StartWatchedProgram1(), 0);
    EXPECT_EQ(Caption(gMainWindow.主进程1状态), "未找到主程序");
    EXPECT_FALSE(IsDisabled(gMainWindow.Start));
}

TEST_F(Launch, ARefusedLaunchStoresNoIdAndIsNotShownGreen) {
    ASSERT_EQ(StartWatchedProgram1(), 1);
    EndProcessesNamed(kProgram1);
    // The first launch left the label green. Painting it yellow by hand makes a green from the
    // refused launch visible.
    SetBackColour(gMainWindow.主进程1状态, kYellow);
    // The file exists but is no program, so the failure comes from the launch itself. That case
    // clears the id to 0, while a missing file leaves the earlier id in place.
    WriteFileBytes(PathOf(kProgram1), "not a program");

    EXPECT_EQ(StartWatchedProgram1(), 0);
    EXPECT_EQ(gSlot1.ProcessId, 0u) << "never the id of the earlier process";
    EXPECT_EQ(BackColour(gMainWindow.主进程1状态), kYellow);
}

TEST_F(Launch, RelaunchingClosesTheHandlesOfTheEarlierLaunch) {
    PlaceProgram(kProgram1, QuickStandInPath());  // a program in a crash loop
    ASSERT_EQ(StartWatchedProgram1(), 1);
    // The count is taken after the first launch, so that launch's two handles are already in it.
    // Ten relaunches that each close two and open two leave it level, and the bound below
    // tolerates one stray handle.
    auto before = CountProcessHandles(GetCurrentProcessId());
    ASSERT_TRUE(before);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(StartWatchedProgram1(), 1);
    auto after = CountProcessHandles(GetCurrentProcessId());
    ASSERT_TRUE(after);
    EXPECT_LE(*after, *before + 1) << "two handles per launch would be " << *before + 20;
}

TEST_F(Launch, SlotTwoHasItsOwnRecordAndLabel) {
    PlaceProgram(kProgram2);
    ASSERT_EQ(StartWatchedProgram1(), 1);
    ASSERT_EQ(StartWatchedProgram2(), 1);
    // Slot 1 is launched first and stays filled, so a second launch that wrote into the wrong
    // record would show here.
    EXPECT_NE(gSlot2.ProcessId, gSlot1.ProcessId);
    EXPECT_EQ(gSlot2.ProcessInfo->dwProcessId, gSlot2.ProcessId);
    EXPECT_EQ(BackColour(gMainWindow.主进程2状态), kGreen);
    auto record = WaitForStandInRecord(PathOf(kProgram2), gSlot2.ProcessId);
    ASSERT_TRUE(record);
    EXPECT_EQ(Unquoted(record->commandLine), PathOf(kProgram2));
}

}  // namespace
