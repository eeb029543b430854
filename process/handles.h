#pragma once
// A kernel handle that a routine opens for itself, closed in the scope that opened it, on every path.
#include <windows.h>

#include <utility>

// `kFailure` is the value by which the opening call reports failure, and the one the wrapper holds when it
// holds nothing: 0 for OpenProcess, CreateWaitableTimerA and CreateProcess's handles, -1 (INVALID_HANDLE_VALUE)
// for CreateToolhelp32Snapshot. A wrapper never takes the other value for failure, so it never mistakes the
// pseudo-handle of the own process (also -1) for nothing, nor the reverse.
template <LONG_PTR kFailure>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, Failure())) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, Failure());
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Close(); }

    explicit operator bool() const { return handle_ != Failure(); }
    HANDLE get() const { return handle_; }
    // For calls that take an array of handles, such as MsgWaitForMultipleObjects.
    const HANDLE* address() const { return &handle_; }

private:
    static HANDLE Failure() { return reinterpret_cast<HANDLE>(kFailure); }
    void Close() {
        if (handle_ != Failure()) CloseHandle(handle_);
        handle_ = Failure();
    }

    HANDLE handle_ = Failure();
};

using ProcessHandle = OwnedHandle<0>;
using TimerHandle = OwnedHandle<0>;
using SnapshotHandle = OwnedHandle<-1>;
