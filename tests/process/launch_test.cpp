// Launching stand-in copies and testing for files.
#include "process_test_support.h"
#include "process_tools.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Windows refuses GetHandleInformation for a value that is not in this process's handle table, so
// its success is the answer and the flags are dropped. A closed value can be given out again, so
// ask before anything else opens a handle.
bool IsOpenHandle(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

// All four fields count: a record with only its handles cleared would still carry an old id.
bool IsZeroFilled(const PROCESS_INFORMATION& record) {
    return record.hProcess == nullptr && record.hThread == nullptr && record.dwProcessId == 0 &&
           record.dwThreadId == 0;
}

// Every field is non-zero, so a zero-filled record afterwards proves that LaunchProgram cleared
// it. The two handle values are made up and must not reach CloseHandle.
PROCESS_INFORMATION StaleRecord() {
    PROCESS_INFORMATION record{};
    record.hProcess = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x1234));
    record.hThread = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x5678));
    record.dwProcessId = 4242;
    record.dwThreadId = 4343;
    return record;
}

// The command line that the system made from the path alone: Windows takes the path as it is, Wine puts it in
// quotes. Either way it is the path and nothing else.
std::string Unquoted(const std::string& commandLine) {
    // The size test keeps a lone quote, which is both front and back, from passing as a quoted
    // pair. The ten characters "C:\a.exe" with their quotes give substr(1, 8), which is C:\a.exe.
    if (commandLine.size() >= 2 && commandLine.front() == '"' && commandLine.back() == '"') {
        return commandLine.substr(1, commandLine.size() - 2);
    }
    return commandLine;
}

// The folder without its trailing "\", as the system's current folder reads.
std::string WithoutTrailingBackslash(const std::string& folder) {
    if (folder.size() > 3 && folder.back() == '\\') return folder.substr(0, folder.size() - 1);
    return folder;
}

}  // namespace

TEST(LaunchProgram, RunsInTheFilesFolderWithItsPathAsCommandLineAndKeepsTheHandles) {
    Probe probe = MakeProbe("process_launch_keep", "orvane_probe_keep.exe");
    std::string folder;
    PROCESS_INFORMATION record{};
    DWORD id = LaunchProgram(probe.path, "", folder, record, 1);
    RecordHandles handles{record};
    // Both owners stand before the first assertion, since a failed ASSERT returns from the test at
    // once. They go in reverse order: the guard ends the process, then the record's handles are
    // closed.
    ProcessGuard guard(id);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(id, record.dwProcessId);
    EXPECT_EQ(folder, probe.folder + "\\") << "the path's folder with its final backslash, written back";

    std::optional<StandInRecord> started = WaitForStandInRecord(probe.path, id);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->processId, id);
    EXPECT_EQ(started->workingFolder, probe.folder);
    EXPECT_EQ(Unquoted(started->commandLine), probe.path) << "no arguments: the path itself is the command line";

    ASSERT_TRUE(IsOpenHandle(record.hProcess));
    ASSERT_TRUE(IsOpenHandle(record.hThread));
    // An open handle could still belong to something else, so each one is traced back to the id in
    // the record.
    EXPECT_EQ(GetProcessId(record.hProcess), id);
    EXPECT_EQ(GetThreadId(record.hThread), record.dwThreadId);
    // A wait of 0 ms only polls: WAIT_TIMEOUT means that the process object is not signalled, so
    // the process has not ended.
    EXPECT_EQ(WaitForSingleObject(record.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it runs on its own";
}

TEST(LaunchProgram, KeepHandlesZeroClosesBothHandlesAndStillAnswersTheId) {
    Probe probe = MakeProbe("process_launch_close", "orvane_probe_close.exe");
    std::string folder;
    PROCESS_INFORMATION record{};
    DWORD id = LaunchProgram(probe.path, "", folder, record, 0);
    // Both handles are looked at before the guard is built, because its OpenProcess could be given
    // a value that was just freed and make a closed handle look open.
    bool processHandleOpen = IsOpenHandle(record.hProcess);
    bool threadHandleOpen = IsOpenHandle(record.hThread);
    ProcessGuard guard(id);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(id, record.dwProcessId);
    EXPECT_FALSE(processHandleOpen);
    EXPECT_FALSE(threadHandleOpen);
    EXPECT_NE(record.hProcess, nullptr) << "the record's fields are left as they stand";

    std::optional<StandInRecord> started = WaitForStandInRecord(probe.path, id);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->workingFolder, probe.folder);
    EXPECT_EQ(Unquoted(started->commandLine), probe.path);
    // Closing the handles to a process does not end it.
    EXPECT_TRUE(ProcessExists(id));
}

TEST(LaunchProgram, KeepHandlesTwoKeepsThemAsAnyValueOtherThanZero) {
    Probe probe = MakeProbe("process_launch_keep2", "orvane_probe_keep2.exe");
    std::string folder;
    PROCESS_INFORMATION record{};
    // The value 2 tells a test for non-zero from a comparison with 1.
    DWORD id = LaunchProgram(probe.path, "", folder, record, 2);
    RecordHandles handles{record};
    ProcessGuard guard(id);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(IsOpenHandle(record.hProcess));
    EXPECT_TRUE(IsOpenHandle(record.hThread));
    EXPECT_EQ(GetProcessId(record.hProcess), id);
}

TEST(LaunchProgram, AGivenWorkingFolderIsHandedOverUnchanged) {
    Probe probe = MakeProbe("process_launch_given", "orvane_probe_given.exe");
    // This folder differs from the probe's own, so a working folder derived from the path would
    // show up in both checks below.
    const std::string elsewhere = ScratchFolder("process_launch_given_elsewhere");
    std::string folder = elsewhere;
    PROCESS_INFORMATION record{};
    DWORD id = LaunchProgram(probe.path, "", folder, record, 1);
    RecordHandles handles{record};
    ProcessGuard guard(id);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(folder, elsewhere) << "a given folder is not written";
    std::optional<StandInRecord> started = WaitForStandInRecord(probe.path, id);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->workingFolder, elsewhere);
}

TEST(LaunchProgram, AWorkingFolderOfOneBlankIsNotEmpty) {
    Probe probe = MakeProbe("process_launch_blank", "orvane_probe_blank.exe");
    std::string folder = " ";
    PROCESS_INFORMATION record = StaleRecord();
    DWORD id = LaunchProgram(probe.path, "", folder, record, 1);
    EXPECT_EQ(folder, " ") << "handed to process creation unchanged, and not replaced";
    // The system refuses " " as a current folder: a refused launch.
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(IsZeroFilled(record));
    // The owners are built only if the launch went through against expectation. Built without this
    // test, RecordHandles would close the made-up handles of a record that had been left stale.
    if (id != 0) {
        RecordHandles handles{record};
        ProcessGuard guard(id);
    }
}

TEST(LaunchProgram, ACommandLineIsHandedOverUnchanged) {
    Probe probe = MakeProbe("process_launch_args", "orvane_probe_args.exe");
    // A bare program name, a switch and a quoted argument: adding the path, quoting again or
    // splitting the words would each change this text. It is compared without Unquoted for that
    // reason.
    const std::string commandLine = "orvane_probe_args.exe --port 8085 \"two words\"";
    std::string folder;
    PROCESS_INFORMATION record{};
    DWORD id = LaunchProgram(probe.path, commandLine, folder, record, 1);
    RecordHandles handles{record};
    ProcessGuard guard(id);
    ASSERT_NE(id, 0u);
    std::optional<StandInRecord> started = WaitForStandInRecord(probe.path, id);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->commandLine, commandLine);
    EXPECT_EQ(started->workingFolder, probe.folder);
}

TEST(LaunchProgram, AProgramAtTheRootOfADriveRunsInTheRootFolder) {
    // Drive C: is the test run's own Wine prefix.
    const std::string path = "C:\\orvane_probe_root.exe";
    // A copy still running from an earlier run would keep its file locked and make CopyFileA fail.
    // The FALSE there lets the copy replace a file left behind.
    EndProcessesNamed("orvane_probe_root.exe");
    ASSERT_TRUE(CopyFileA(StandInPath().c_str(), path.c_str(), FALSE));
    std::string folder;
    PROCESS_INFORMATION record{};
    DWORD id = LaunchProgram(path, "", folder, record, 1);
    {
        // The inner block ends the process before the deletions below, as Windows does not delete
        // the file of a running program.
        RecordHandles handles{record};
        ProcessGuard guard(id);
        ASSERT_NE(id, 0u);
        // The backslash has to stay: C: alone means the current folder of that drive, not its
        // root.
        EXPECT_EQ(folder, "C:\\");
        std::optional<StandInRecord> started = WaitForStandInRecord(path, id);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->workingFolder, "C:\\");
    }
    DeleteFileA(path.c_str());
    // For id 312 this removes C:\orvane_probe_root.exe.312.txt.
    DeleteFileA((path + "." + std::to_string(id) + ".txt").c_str());
}

TEST(LaunchProgram, APathWithoutABackslashGetsNoWorkingFolderAndInheritsTheCallers) {
    Probe probe = MakeProbe("process_launch_bare", "orvane_probe_bare.exe");
    char previous[MAX_PATH * 4] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    // The probe's folder becomes the current one, so that the bare name is found there and the
    // child has a folder to inherit that the test can recognise.
    ASSERT_TRUE(SetCurrentDirectoryA(probe.folder.c_str()));
    std::string folder;
    PROCESS_INFORMATION record{};
    DWORD id = LaunchProgram("orvane_probe_bare.exe", "", folder, record, 1);
    // The current folder belongs to the whole process, so it is put back right after the launch,
    // before an assertion can leave the test.
    SetCurrentDirectoryA(previous);
    RecordHandles handles{record};
    ProcessGuard guard(id);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(folder, "") << "nothing is written back";
    std::optional<StandInRecord> started = WaitForStandInRecord(probe.path, id);
    ASSERT_TRUE(started);
    EXPECT_EQ(WithoutTrailingBackslash(started->workingFolder), probe.folder);
}

TEST(LaunchProgram, ARefusedLaunchAnswersZeroAndLeavesAZeroFilledRecord) {
    const std::string scratch = ScratchFolder("process_launch_refused");
    const std::string textFile = scratch + "\\notes.txt";
    WriteFileBytes(textFile, "not a program\r\n");
    const std::string subfolder = scratch + "\\folder.exe";
    // A folder named like a program: it exists and ends in .exe, yet cannot be started.
    ASSERT_TRUE(CreateDirectoryA(subfolder.c_str(), nullptr));

    // The four paths are an existing file that is no program, a folder, a missing file and an
    // empty path.
    for (const std::string& path : {textFile, subfolder, scratch + "\\missing.exe", std::string()}) {
        std::string folder;
        PROCESS_INFORMATION record = StaleRecord();
        DWORD id = LaunchProgram(path, "", folder, record, 1);
        EXPECT_EQ(id, 0u) << path;
        EXPECT_TRUE(IsZeroFilled(record)) << path;
        // An empty path has no folder part to work out.
        if (!path.empty()) {
            EXPECT_EQ(folder, scratch + "\\") << "the folder is still worked out and written back";
        }
        if (id != 0) {
            RecordHandles handles{record};
            ProcessGuard guard(id);
        }
        // The same with keep-handles 0: nothing to close, and no stale handle is touched.
        record = StaleRecord();
        // The first call wrote the scratch folder back. Without clearing it, the second call would
        // get a given folder instead of deriving one.
        folder.clear();
        EXPECT_EQ(LaunchProgram(path, "", folder, record, 0), 0u) << path;
        EXPECT_TRUE(IsZeroFilled(record)) << path;
    }
}

TEST(FileExists, AnswersOneForFilesAndFoldersAndZeroOtherwise) {
    const std::string scratch = ScratchFolder("process_file_exists");
    const std::string file = scratch + "\\present.txt";
    WriteFileBytes(file, "x");
    EXPECT_EQ(FileExists(file), 1);
    EXPECT_EQ(FileExists(scratch), 1) << "a folder exists too";
    EXPECT_EQ(FileExists(scratch + "\\"), 1);
    EXPECT_EQ(FileExists(StandInPath()), 1);
    EXPECT_EQ(FileExists(scratch + "\\missing.txt"), 0);
    // Here the parent folder is missing too, which Windows reports with a different error than a
    // missing file; the answer is 0 for both.
    EXPECT_EQ(FileExists(scratch + "\\missing\\present.txt"), 0);
    EXPECT_EQ(FileExists(""), 0);
}
