// Ending a process by its id.
#include "process_tools.h"

#include "handles.h"

DWORD CurrentProcessId() { return GetCurrentProcessId(); }

int KillProcess() { return KillProcess(CurrentProcessId()); }

int KillProcess(DWORD processId) {
    // PROCESS_TERMINATE only, not inheritable. Id 0 and ids that no process bears give no handle.
    ProcessHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
    if (!process) return 0;
    // The system answers TRUE (1) when it ended the process, FALSE otherwise. The handle is closed on return.
    return TerminateProcess(process.get(), 0) != FALSE ? 1 : 0;
}
