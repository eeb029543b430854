#pragma once
// The liveness test with its system services handed in, so that the tests can show what cannot be arranged on
// a real system: a listing that fails, more processes than the first buffer holds, and the exact number of
// passes of event processing. IsProcessIdRunning is this routine with EnumProcesses, ProcessPendingEvents and
// a first buffer of 1,024 ids. Not part of the interface of process_tools.h.
#include <windows.h>

#include <cstddef>

namespace process_internal {

// The form of EnumProcesses (psapi.dll): ids, size of the buffer in bytes, bytes written; non-zero on success.
using ListProcessIds = BOOL(WINAPI*)(DWORD* ids, DWORD bufferBytes, DWORD* bytesWritten);
using ProcessEvents = void (*)();

inline constexpr std::size_t kFirstIdCapacity = 1024;

// Lists into a zero-filled buffer of `firstCapacity` ids (at least 1); while a listing fills the buffer
// completely, doubles the buffer and lists again, so that the list examined is complete.
int IsProcessIdRunningWith(DWORD processId, ListProcessIds list, ProcessEvents processEvents,
                           std::size_t firstCapacity = kFirstIdCapacity);

}  // namespace process_internal
