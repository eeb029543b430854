// The driver's process routines against real processes: the end-to-end tests find, count and end the watched
// programs with them.
#include "driver.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Looks for one id instead of comparing whole lists, so the checks by name do not depend on the
// order of the ids.
bool Contains(const std::vector<DWORD>& ids, DWORD id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(DriverProcesses, StartsInItsFolderFindsByNameIgnoringCaseAndEnds) {
    std::string folder = ScratchFolder("driver_processes");
    std::string exe = folder + "\\authserver.exe";
    CopyTo(StandInPath(), exe);
    // A process of this name left from elsewhere would break the count of 1 and the empty list
    // expected at the end.
    EndProcessesNamed("authserver.exe");

    std::optional<driver::StartedProgram> started = driver::StartProgram(exe);
    ASSERT_TRUE(started);
    std::optional<StandInRecord> record = WaitForStandInRecord(exe, started->processId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingFolder, folder);

    EXPECT_TRUE(driver::IsProcessRunning(started->processId));
    EXPECT_TRUE(Contains(driver::ProcessIdsNamed("AuthServer.EXE"), started->processId));
    // The name has to match with its extension; only its case is ignored.
    EXPECT_FALSE(Contains(driver::ProcessIdsNamed("authserver"), started->processId));
    EXPECT_GT(driver::CountProcessHandles(started->processId).value_or(0), 0u);

    EXPECT_EQ(driver::EndProcessesNamed("authserver.exe"), 1);
    // The zero timeout demands that the process has ended by the time EndProcessesNamed returns.
    // The handle still held keeps Windows from reusing the id, so the next check cannot meet
    // another process.
    EXPECT_EQ(WaitForSingleObject(started->process.get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(driver::IsProcessRunning(started->processId));
    EXPECT_TRUE(driver::ProcessIdsNamed("authserver.exe").empty());
}

TEST(DriverProcesses, RefusesAProgramThatIsNotThere) {
    EXPECT_FALSE(driver::StartProgram(ScratchFolder("driver_missing") + "\\missing.exe"));
    EXPECT_FALSE(driver::Watchdog::Start(ScratchFolder("driver_missing") + "\\Orvane.exe"));
}

}  // namespace
