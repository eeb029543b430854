// Temporary: replaced by the real routines.
#include "process_tools.h"
// Answers for the routines of process_tools.h with constants, save the current process id, which
// comes from the system: the wait returns 1 at once, and LaunchProgram returns 0 without touching
// its record or folder.
int IsProcessIdRunning(DWORD) { return 0; }
int64_t WaitDueTime(std::optional<int32_t>, int32_t) { return 0; }
int WaitPumpingMessages(std::optional<int32_t>, int32_t) { return 1; }
DWORD FindProcessIdByName(const std::string&, int32_t) { return 0; }
DWORD CurrentProcessId() { return GetCurrentProcessId(); }
int KillProcess() { return 0; }
int KillProcess(DWORD) { return 0; }
DWORD LaunchProgram(const std::string&, const std::string&, std::string&, PROCESS_INFORMATION&, int32_t) { return 0; }
int FileExists(const std::string&) { return 0; }
std::string FormatDateTime(double, const std::string&, const std::string&, int32_t) { return {}; }
