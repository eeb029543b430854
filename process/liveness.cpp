// Whether a process id is among the running processes.
//
// A listing that fills the id buffer completely is not taken for the complete list. The buffer is grown and the processes listed again until the list fits, so that a
// running program is never reported vanished on a system with more than 1,024 processes.
#define PSAPI_VERSION 1  // EnumProcesses from psapi.dll, which forwards to K32EnumProcesses where that exists
#include "process_tools.h"

#include "message_loop.h"
#include "process_internal.h"

#include <psapi.h>

#include <vector>

namespace process_internal {

namespace {

// Far more ids than any Windows system runs processes; only guards the byte count against overflow.
constexpr std::size_t kLargestIdCapacity = std::size_t{1} << 24;

}  // namespace

int IsProcessIdRunningWith(DWORD processId, ListProcessIds list, ProcessEvents processEvents,
                           std::size_t firstCapacity) {
    int answer = 0;
    if (processId == 0) return answer;  // no listing and no event processing

    std::vector<DWORD> ids(firstCapacity > 0 ? firstCapacity : 1, 0);
    DWORD bytesWritten = 0;
    for (;;) {
        auto bufferBytes = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        bytesWritten = 0;
        if (!list(ids.data(), bufferBytes, &bytesWritten)) return answer;
        // A buffer that is not full holds the whole list; a full one may have left ids out.
        if (bytesWritten < bufferBytes || ids.size() >= kLargestIdCapacity) break;
        ids.assign(ids.size() * 2, 0);
    }

    // The byte count divided by the width of one id, the remainder dropped; never more than the buffer holds.
    std::size_t listed = bytesWritten / sizeof(DWORD);
    if (listed > ids.size()) listed = ids.size();
    ids.resize(listed);

    // Every listed id is compared and followed by one pass of event processing; the walk does not stop at a match.
    for (DWORD id : ids) {
        if (id == processId) answer = 1;
        processEvents();
    }
    return answer;
}

}  // namespace process_internal

int IsProcessIdRunning(DWORD processId) {
    return process_internal::IsProcessIdRunningWith(processId, EnumProcesses, [] { ProcessPendingEvents(); });
}
