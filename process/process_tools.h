#pragma once
// Process and time routines. They know nothing of the window and keep nothing between calls; the liveness test
// and the wait keep the window responsive by processing pending window events while they work.
//
// Texts are GBK byte strings. An optional argument that is left out is told apart from one given as 0 where it
// matters: KillProcess() ends the program itself while KillProcess(0) ends nothing, and WaitPumpingMessages()
// without an interval waits, in practice, for ever.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

// 1 when the id is among the running processes, 0 when it is not, when it is 0 or when the listing fails.
// The whole list is examined, however many processes run. Processes pending window events once after each
// listed id (not for id 0, nor when the listing fails).
int IsProcessIdRunning(DWORD processId);

// Duration unit codes of the wait; any other code is itself the number of milliseconds in one unit.
inline constexpr int32_t kMilliseconds = 0;
inline constexpr int32_t kSeconds = 1;
inline constexpr int32_t kMinutes = 2;
inline constexpr int32_t kHours = 3;

// The due time, in 100-nanosecond units, of a wait of `interval` units: interval x multiplier x -10,000 (relative when
// negative), or 18,000,000 x 18,000,000 x -10,000 when the interval is omitted and the unit is 0; saturates
// at the ends of the signed 64-bit range.
int64_t WaitDueTime(std::optional<int32_t> interval, int32_t unit);

// Waits for the time while processing window events; answers 1 (also at once when the system gives or arms no
// timer).
int WaitPumpingMessages(std::optional<int32_t> interval = std::nullopt, int32_t unit = kMilliseconds);

// The id of the first process, in the order of a fresh snapshot, whose executable file name equals `name`;
// letter case is ignored unless `caseSensitive` is non-zero. 0 when none matches.
DWORD FindProcessIdByName(const std::string& name, int32_t caseSensitive = 0);

DWORD CurrentProcessId();

// Ends the process with exit code 0: 1 when the system did so, else 0. Without an id it ends the program
// itself; a given 0 ends nothing.
int KillProcess();
int KillProcess(DWORD processId);

// What LaunchProgram does with the two handles of the new process and its main thread.
inline constexpr int32_t kCloseHandles = 0;
inline constexpr int32_t kKeepHandles = 1;

// Starts `path` as a new process. An empty working folder is replaced by the path's folder, with its trailing
// "\", and written back. An empty command line gives the program no arguments. The record is filled; unless
// keepHandles is non-zero its two handles are closed before the answer. Answers the new process id, or 0 with
// a zero-filled record when the system refuses the launch.
DWORD LaunchProgram(const std::string& path, const std::string& commandLine, std::string& workingFolder,
                    PROCESS_INFORMATION& record, int32_t keepHandles);

// 1 when the path names an existing file or folder, else 0.
int FileExists(const std::string& path);

// The value (an OLE Automation date) as the date part followed by the time part, each made only from a
// picture of at least 3 bytes; the empty text when the value cannot be converted. use24Hour 1 forces the
// 24-hour clock.
std::string FormatDateTime(double value, const std::string& datePicture = std::string(),
                           const std::string& timePicture = std::string(), int32_t use24Hour = 0);
