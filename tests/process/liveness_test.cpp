// The liveness test, against the real process list and, for what a real system cannot be made to
// show (a failing listing, more than 1,024 processes, exact counts of event passes), with the listing and the
// event processing handed in.
#define PSAPI_VERSION 1
#include "gui_runtime.h"
#include "process_internal.h"
#include "process_test_support.h"
#include "process_tools.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

using process_internal::IsProcessIdRunningWith;

namespace {

// A process list of the test's making, and what the routine did with it.
struct FakeSystem {
    std::vector<DWORD> running;      // the ids that the listing reports, in this order
    bool fails = false;              // the listing reports failure
    DWORD extraBytes = 0;            // bytes reported beyond the whole ids written (a count not divisible by 4)
    DWORD strayId = 0;               // written behind the listed ids, not covered by the whole ids of the count
    std::vector<DWORD> bufferSizes;  // the buffer size of every listing call, in bytes
    bool buffersCameZeroFilled = true;
    int passes = 0;  // passes of event processing
} fake;

BOOL WINAPI FakeList(DWORD* ids, DWORD bufferBytes, DWORD* bytesWritten) {
    fake.bufferSizes.push_back(bufferBytes);
    DWORD room = bufferBytes / sizeof(DWORD);
    if (std::any_of(ids, ids + room, [](DWORD id) { return id != 0; })) fake.buffersCameZeroFilled = false;
    if (fake.fails) return FALSE;
    // Like the system: no more than the buffer holds.
    DWORD count = std::min<DWORD>(room, static_cast<DWORD>(fake.running.size()));
    std::copy_n(fake.running.begin(), count, ids);
    *bytesWritten = count * sizeof(DWORD);
    if (count < room) {
        ids[count] = fake.strayId;
        *bytesWritten += std::min<DWORD>(fake.extraBytes, sizeof(DWORD) - 1);
    }
    return TRUE;
}

void CountPass() { ++fake.passes; }

void ResetFake(std::vector<DWORD> running) {
    fake = FakeSystem{};
    fake.running = std::move(running);
}

std::vector<DWORD> Ids(DWORD count, DWORD first = 4) {
    std::vector<DWORD> ids(count);
    for (DWORD i = 0; i < count; ++i) ids[i] = first + 4 * i;
    return ids;
}

// The real listing, recorded.
struct RealListing {
    int calls = 0;
    DWORD lastBufferBytes = 0;
    DWORD lastBytesWritten = 0;
    int passes = 0;
} real;

BOOL WINAPI RecordedEnumProcesses(DWORD* ids, DWORD bufferBytes, DWORD* bytesWritten) {
    ++real.calls;
    real.lastBufferBytes = bufferBytes;
    BOOL answer = EnumProcesses(ids, bufferBytes, bytesWritten);
    real.lastBytesWritten = *bytesWritten;
    return answer;
}

void CountRealPass() {
    ++real.passes;
    ProcessPendingEvents();
}

bool InSnapshot(DWORD processId) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    bool found = false;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == processId) found = true;
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

TEST(IsProcessIdRunning, IdZeroIsNeitherListedNorFollowedByEventProcessing) {
    ResetFake({0, 4, 8});  // even a listing that held 0 is not consulted
    EXPECT_EQ(IsProcessIdRunningWith(0, FakeList, CountPass), 0);
    EXPECT_TRUE(fake.bufferSizes.empty());
    EXPECT_EQ(fake.passes, 0);

    MessageWindow window;
    window.Post();
    EXPECT_EQ(IsProcessIdRunning(0), 0);
    EXPECT_EQ(window.handled, 0);
    EXPECT_TRUE(window.HasPending());
}

TEST(IsProcessIdRunning, FindsItsOwnProcessAndRunsHandlersDuringTheScan) {
    MessageWindow window;
    window.Post();
    EXPECT_EQ(IsProcessIdRunning(GetCurrentProcessId()), 1);
    EXPECT_EQ(window.handled, 1);
}

TEST(IsProcessIdRunning, FindsALaunchedStandInUntilItHasEnded) {
    Probe probe = MakeProbe("process_liveness", "orvane_probe_alive.exe");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION record{};
    ASSERT_TRUE(CreateProcessA(probe.path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                               probe.folder.c_str(), &startup, &record));
    CloseHandle(record.hThread);
    EXPECT_EQ(IsProcessIdRunning(record.dwProcessId), 1);

    TerminateProcess(record.hProcess, 0);
    WaitForSingleObject(record.hProcess, 10000);
    CloseHandle(record.hProcess);
    EXPECT_TRUE(PumpUntil([&] { return IsProcessIdRunning(record.dwProcessId) == 0; }));
}

TEST(IsProcessIdRunning, AnIdThatNoProcessBearsAnswersZeroAfterAFullWalk) {
    // Process ids are multiples of 4; make sure that this odd one is not listed.
    constexpr DWORD kNoSuchId = 0xFFFFFFFD;
    ASSERT_FALSE(InSnapshot(kNoSuchId));
    real = RealListing{};
    EXPECT_EQ(IsProcessIdRunningWith(kNoSuchId, RecordedEnumProcesses, CountRealPass), 0);
    EXPECT_EQ(real.passes, static_cast<int>(real.lastBytesWritten / 4));
    EXPECT_GT(real.passes, 0);
}

TEST(IsProcessIdRunning, EveryListedIdIsFollowedByOnePassWhereverTheMatchStands) {
    std::vector<DWORD> running = {8, 12, 16, 20, 24};
    for (DWORD id : running) {
        ResetFake(running);
        EXPECT_EQ(IsProcessIdRunningWith(id, FakeList, CountPass), 1) << id;
        EXPECT_EQ(fake.passes, 5) << "the walk does not stop at the match of " << id;
        EXPECT_EQ(fake.bufferSizes, std::vector<DWORD>{4096}) << "one listing into 1,024 ids";
        EXPECT_TRUE(fake.buffersCameZeroFilled);
    }
    ResetFake(running);
    EXPECT_EQ(IsProcessIdRunningWith(28, FakeList, CountPass), 0);
    EXPECT_EQ(fake.passes, 5);
}

TEST(IsProcessIdRunning, TheByteCountIsDividedByFourWithTheRemainderDropped) {
    // 15 bytes reported: three whole ids; a fourth id stands in the buffer but the count does not cover it.
    for (DWORD wanted : {16u, 20u}) {
        ResetFake({8, 12, 16});
        fake.extraBytes = 3;
        fake.strayId = 20;
        EXPECT_EQ(IsProcessIdRunningWith(wanted, FakeList, CountPass), wanted == 16 ? 1 : 0) << wanted;
        EXPECT_EQ(fake.passes, 3);
    }
}

TEST(IsProcessIdRunning, AFailingListingAnswersZeroWithoutEventProcessing) {
    ResetFake({8, 12});
    fake.fails = true;
    EXPECT_EQ(IsProcessIdRunningWith(8, FakeList, CountPass), 0);
    EXPECT_EQ(fake.passes, 0);
    EXPECT_EQ(fake.bufferSizes, std::vector<DWORD>{4096});
}

TEST(IsProcessIdRunning, AFullBufferIsGrownUntilTheListFits) {
    // 3,000 processes: the first listing fills 1,024 ids, the second 2,048, the third fits into 4,096.
    std::vector<DWORD> running = Ids(3000);
    DWORD late = running[2499];
    ResetFake(running);
    EXPECT_EQ(IsProcessIdRunningWith(late, FakeList, CountPass), 1);
    EXPECT_EQ(fake.bufferSizes, (std::vector<DWORD>{4096, 8192, 16384}));
    EXPECT_EQ(fake.passes, 3000);
    EXPECT_TRUE(fake.buffersCameZeroFilled);

    // Exactly 1,024 processes fill the first buffer, which is no proof of a complete list: one more listing.
    running = Ids(1024);
    ResetFake(running);
    EXPECT_EQ(IsProcessIdRunningWith(running.back(), FakeList, CountPass), 1);
    EXPECT_EQ(fake.bufferSizes, (std::vector<DWORD>{4096, 8192}));
    EXPECT_EQ(fake.passes, 1024);

    // 1,023 processes fit at once.
    running = Ids(1023);
    ResetFake(running);
    EXPECT_EQ(IsProcessIdRunningWith(12345, FakeList, CountPass), 0);
    EXPECT_EQ(fake.bufferSizes, std::vector<DWORD>{4096});
    EXPECT_EQ(fake.passes, 1023);
}

TEST(IsProcessIdRunning, TheRealListingGrowsFromATinyBufferAndFindsItself) {
    // The Wine session runs several processes besides this one, so a first buffer of one id is always full.
    real = RealListing{};
    EXPECT_EQ(IsProcessIdRunningWith(GetCurrentProcessId(), RecordedEnumProcesses, CountRealPass, 1), 1);
    EXPECT_GE(real.calls, 2);
    EXPECT_LT(real.lastBytesWritten, real.lastBufferBytes) << "the list examined is complete";
    EXPECT_EQ(real.passes, static_cast<int>(real.lastBytesWritten / 4));
}

TEST(IsProcessIdRunning, ANestedCallInsideTheWalkLeavesTheOuterAnswerAlone) {
    constexpr DWORD kNoSuchId = 0xFFFFFFFD;
    ASSERT_FALSE(InSnapshot(kNoSuchId));
    MessageWindow window;
    int nestedAnswer = -1;
    window.onMessage = [&](UINT, WPARAM) { nestedAnswer = IsProcessIdRunning(GetCurrentProcessId()); };
    window.Post();
    EXPECT_EQ(IsProcessIdRunning(kNoSuchId), 0);
    EXPECT_EQ(nestedAnswer, 1);
    EXPECT_EQ(window.handled, 1);
}
