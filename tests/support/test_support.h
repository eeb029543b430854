#pragma once
// Helpers shared by the tests: the stand-in programs, scratch folders, and waiting while events go on.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// The build folder, as a Windows path without a trailing "\".
std::string BuildFolder();
// The stand-in that idles until it is ended, and the one that exits at once.
std::string StandInPath();
std::string QuickStandInPath();

// A fresh, empty folder build\tests\scratch\<name>.
std::string ScratchFolder(const std::string& name);
void CopyTo(const std::string& from, const std::string& to);
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// What a stand-in recorded about its start, once it has written it.
struct StandInRecord {
    DWORD processId = 0;
    std::string workingFolder;
    std::string commandLine;
};
std::optional<StandInRecord> WaitForStandInRecord(const std::string& exePath, DWORD processId,
                                                  DWORD timeoutMs = 10000);

// Polls the condition until it holds or the time is up, processing window events in between.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// Ends every process whose executable file name is `name`, ignoring case, and waits until they are gone.
void EndProcessesNamed(const std::string& name);
// Exit code of a process, once it has ended (STILL_ACTIVE if it has not within the time).
DWORD WaitForExitCode(HANDLE process, DWORD timeoutMs = 10000);
// Whether a process of this id exists now.
bool ProcessExists(DWORD processId);

// Handles that a process holds, counted in its handle table.
std::optional<unsigned> CountProcessHandles(DWORD processId);
