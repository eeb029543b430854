#pragma once
// The handles that the process and time routines open for themselves, closed on every path by their owner.
#include <windows.h>

// Owns one kernel handle and closes it when it goes. Both the null handle and INVALID_HANDLE_VALUE mean "no
// handle": the system answers the one or the other for a refusal, depending on the call (CreateToolhelp32Snapshot
// gives INVALID_HANDLE_VALUE; OpenProcess and CreateWaitableTimerA give null). No routine here ever holds the
// pseudo-handle of its own process, whose value is also INVALID_HANDLE_VALUE.
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~ScopedHandle() { reset(); }

    static bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

    explicit operator bool() const { return IsValid(handle_); }
    HANDLE get() const { return handle_; }
    // The address of the handle, for calls that take an array of handles (MsgWaitForMultipleObjects).
    const HANDLE* address() const { return &handle_; }

    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset(HANDLE handle = nullptr) {
        if (IsValid(handle_)) CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};
