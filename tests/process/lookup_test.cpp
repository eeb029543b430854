// The lookup by name, against stand-in copies under names of their own.
#include "process_test_support.h"
#include "process_tools.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <optional>
#include <vector>

namespace {

// Starts the stand-in at `path` in its folder and waits until it has recorded its start, so that the system
// lists it under its name.
DWORD StartProbe(const std::string& path) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION record{};
    if (!CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &record)) {
        return 0;
    }
    CloseHandle(record.hThread);
    CloseHandle(record.hProcess);
    if (!WaitForStandInRecord(path, record.dwProcessId)) return 0;
    return record.dwProcessId;
}

// The ids of the processes listed under exactly this name, in the order of a snapshot of our own.
std::vector<DWORD> SnapshotIdsNamed(const std::string& name) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (name == entry.szExeFile) ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

}  // namespace

TEST(FindProcessIdByName, FindsByNameInBothLetterCasesWithoutTheFlagAndOnlyExactlyWithIt) {
    const std::string name = "OrvaneProbeCase.exe";
    Probe probe = MakeProbe("process_lookup_case", name);
    DWORD id = StartProbe(probe.path);
    ASSERT_NE(id, 0u);
    ProcessGuard guard(id);
    ASSERT_EQ(SnapshotIdsNamed(name), std::vector<DWORD>{id}) << "the system lists it under its own name";

    EXPECT_EQ(FindProcessIdByName(name), id);
    EXPECT_EQ(FindProcessIdByName("orvaneprobecase.exe"), id);
    EXPECT_EQ(FindProcessIdByName("ORVANEPROBECASE.EXE"), id);
    EXPECT_EQ(FindProcessIdByName("orvaneprobecase.exe", 0), id);

    EXPECT_EQ(FindProcessIdByName(name, 1), id);
    EXPECT_EQ(FindProcessIdByName("orvaneprobecase.exe", 1), 0u);
    EXPECT_EQ(FindProcessIdByName("ORVANEPROBECASE.EXE", 1), 0u);
    EXPECT_EQ(FindProcessIdByName(name, 2), id) << "any value other than 0 is the flag";
    EXPECT_EQ(FindProcessIdByName("orvaneprobecase.exe", -1), 0u);
}

TEST(FindProcessIdByName, ComparesWholeNamesWithoutPatterns) {
    const std::string name = "OrvaneProbeWhole.exe";
    Probe probe = MakeProbe("process_lookup_whole", name);
    DWORD id = StartProbe(probe.path);
    ASSERT_NE(id, 0u);
    ProcessGuard guard(id);

    EXPECT_EQ(FindProcessIdByName(name), id);
    EXPECT_EQ(FindProcessIdByName("OrvaneProbeWhole"), 0u) << "a part of the name";
    EXPECT_EQ(FindProcessIdByName("OrvaneProbeWhole.ex"), 0u);
    EXPECT_EQ(FindProcessIdByName("xOrvaneProbeWhole.exe"), 0u);
    EXPECT_EQ(FindProcessIdByName("OrvaneProbe*.exe"), 0u) << "a wildcard is a character like any other";
    EXPECT_EQ(FindProcessIdByName("OrvaneProbeWhol?.exe"), 0u);
    EXPECT_EQ(FindProcessIdByName(probe.path), 0u) << "a name with its folder";
    EXPECT_EQ(FindProcessIdByName(name + " "), 0u);
    // The empty name matches no entry that has a name. (Wine lists a process that is still starting without a
    // name for a moment, and the empty name may find such a one while other tests start processes.)
    for (int32_t flag : {0, 1}) {
        DWORD answer = FindProcessIdByName("", flag);
        EXPECT_NE(answer, id);
        EXPECT_NE(answer, GetCurrentProcessId());
        EXPECT_NE(answer, FindProcessIdByName("services.exe"));
    }
    EXPECT_EQ(FindProcessIdByName("OrvaneNoSuchProgram.exe"), 0u);
    EXPECT_EQ(FindProcessIdByName("OrvaneNoSuchProgram.exe", 1), 0u);
}

TEST(FindProcessIdByName, TheFirstOfTwoSameNamedProcessesInTheSnapshotIsAnswered) {
    const std::string name = "OrvaneProbeTwin.exe";
    Probe first = MakeProbe("process_lookup_twin_a", name);
    Probe second = MakeProbe("process_lookup_twin_b", name);
    DWORD a = StartProbe(first.path);
    ASSERT_NE(a, 0u);
    ProcessGuard guardA(a);
    DWORD b = StartProbe(second.path);
    ASSERT_NE(b, 0u);
    ProcessGuard guardB(b);

    std::vector<DWORD> before = SnapshotIdsNamed(name);
    DWORD answer = FindProcessIdByName(name);
    DWORD answerIgnoringCase = FindProcessIdByName("orvaneprobetwin.EXE");
    std::vector<DWORD> after = SnapshotIdsNamed(name);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(before, after) << "the snapshot order held still while the routine looked";
    EXPECT_EQ(answer, before.front());
    EXPECT_EQ(answerIgnoringCase, before.front());
}

TEST(FindProcessIdByName, LowerCaseLeavesTheSecondByteOfAGbkCharacterAlone) {
    // 丄 is the bytes 81 41: its trail byte is an ASCII "A". 乤 is 81 61, a different character whose trail
    // byte is "a". Lowering every byte would take the one for the other.
    const std::string name = "\x81\x41" "OrvaneProbeGbk.exe";
    const std::string otherCharacter = "\x81\x61" "orvaneprobegbk.exe";
    Probe probe = MakeProbe("process_lookup_gbk", name);
    DWORD id = StartProbe(probe.path);
    ASSERT_NE(id, 0u);
    ProcessGuard guard(id);
    ASSERT_EQ(SnapshotIdsNamed(name), std::vector<DWORD>{id}) << "the system lists it under its GBK name";

    EXPECT_EQ(FindProcessIdByName("\x81\x41" "orvaneprobegbk.exe"), id);
    EXPECT_EQ(FindProcessIdByName("\x81\x41" "ORVANEPROBEGBK.EXE"), id);
    EXPECT_EQ(FindProcessIdByName(otherCharacter), 0u);
    EXPECT_EQ(FindProcessIdByName(name, 1), id);
}

// The watchdog looks up the error reporter by name on every check while that option is ticked: a snapshot left
// open on any path would add a handle to the watchdog at every check.
TEST(FindProcessIdByName, ClosesItsSnapshotWhetherItFindsTheProcessOrNot) {
    const std::string name = "OrvaneProbeHandles.exe";
    Probe probe = MakeProbe("process_lookup_handles", name);
    DWORD id = StartProbe(probe.path);
    ASSERT_NE(id, 0u);
    ProcessGuard guard(id);
    ASSERT_EQ(FindProcessIdByName(name), id);  // whatever the system opens once for its first snapshot is open now

    std::optional<unsigned> before = CountProcessHandles(GetCurrentProcessId());
    ASSERT_TRUE(before);
    constexpr int kLookups = 10;
    for (int i = 0; i < kLookups; ++i) {
        EXPECT_EQ(FindProcessIdByName(name), id);
        EXPECT_EQ(FindProcessIdByName("orvaneprobehandles.EXE"), id);
        EXPECT_EQ(FindProcessIdByName(name, 1), id);
        EXPECT_EQ(FindProcessIdByName("OrvaneNoSuchProgram.exe"), 0u);
        EXPECT_EQ(FindProcessIdByName("orvaneprobehandles.EXE", 1), 0u);
    }
    EXPECT_EQ(CountProcessHandles(GetCurrentProcessId()), before) << "after " << kLookups * 5 << " lookups";
}
