// Ending processes, the program itself included.
#include "process_test_support.h"
#include "process_tools.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr char kEndItselfSwitch[] = " --orvane-end-itself ";

// Started with the switch, this test program is the child of KillProcess.WithoutAnIdEndsTheProgramItself: before
// any test runs it writes the marker file named after the switch and calls KillProcess() without an id. Should
// that call come back, the program ends with exit code 99.
[[maybe_unused]] const bool kEndedItself = [] {
    std::string commandLine = GetCommandLineA();
    std::size_t at = commandLine.find(kEndItselfSwitch);
    if (at == std::string::npos) return false;
    WriteFileBytes(commandLine.substr(at + std::strlen(kEndItselfSwitch)), "ending itself");
    KillProcess();
    ExitProcess(99);
}();

std::string OwnPath() {
    char path[MAX_PATH * 4] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

}  // namespace

TEST(KillProcess, EndsAStandInWithExitCodeZeroAndThenAnswersZeroForItsId) {
    const std::string name = "OrvaneProbeKill.exe";
    Probe probe = MakeProbe("process_kill", name);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION record{};
    ASSERT_TRUE(CreateProcessA(probe.path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &record));
    CloseHandle(record.hThread);
    ASSERT_TRUE(WaitForStandInRecord(probe.path, record.dwProcessId));

    EXPECT_EQ(KillProcess(record.dwProcessId), 1);
    EXPECT_EQ(WaitForExitCode(record.hProcess), 0u);

    // Once its last handle is gone no process bears the id any more: the process object goes only when no
    // handle is left, so a handle that KillProcess left open would keep the id openable and fail the wait.
    // (Wine keeps the ended process for about half a second after its last handle, and its TerminateProcess
    // answers TRUE for an ended process that can still be opened: so wait until the id opens nothing.)
    CloseHandle(record.hProcess);
    ASSERT_TRUE(PumpUntil([&] {
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, record.dwProcessId);
        if (process) CloseHandle(process);
        return process == nullptr;
    }));
    EXPECT_EQ(KillProcess(record.dwProcessId), 0);
    EXPECT_EQ(FindProcessIdByName(name), 0u);
}

TEST(KillProcess, AGivenIdZeroEndsNothing) {
    EXPECT_EQ(KillProcess(0), 0);
    // This program is still here, and still listed.
    EXPECT_EQ(IsProcessIdRunning(CurrentProcessId()), 1);
}

TEST(KillProcess, CurrentProcessIdIsTheSystemsIdOfThisProgram) {
    EXPECT_EQ(CurrentProcessId(), GetCurrentProcessId());
    EXPECT_NE(CurrentProcessId(), 0u);
}

TEST(KillProcess, WithoutAnIdEndsTheProgramItselfWithExitCodeZero) {
    std::string folder = ScratchFolder("process_kill_itself");
    std::string marker = folder + "\\ending-itself.txt";
    const std::string program = OwnPath();
    std::string commandLine;
    commandLine.append(1, '"').append(program).append(1, '"').append(kEndItselfSwitch).append(marker);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION record{};
    ASSERT_TRUE(CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &record));
    CloseHandle(record.hThread);
    DWORD exitCode = WaitForExitCode(record.hProcess, 30000);
    CloseHandle(record.hProcess);
    EXPECT_EQ(ReadFileBytes(marker), "ending itself") << "the child reached its KillProcess() call";
    EXPECT_EQ(exitCode, 0u) << "99 would mean that KillProcess() came back";
}
