#pragma once
// Helpers of the process tests: stand-in copies under names of their own, a guard that ends what a test started,
// and a hidden message-only window whose handler counts the messages that reach it.
#include <windows.h>

#include <functional>
#include <string>

// A copy of the idling stand-in named `exeName` in the fresh scratch folder `scratchName`. Processes of that
// name left over from an earlier run are ended first.
struct Probe {
    std::string folder;  // without a trailing "\"
    std::string path;    // folder + "\" + exeName
};
Probe MakeProbe(const std::string& scratchName, const std::string& exeName);

// Holds a handle to a process that the test started, so that its id cannot pass to another process while the
// test runs, and ends the process when the guard goes.
class ProcessGuard {
public:
    explicit ProcessGuard(DWORD processId);
    ~ProcessGuard();
    ProcessGuard(const ProcessGuard&) = delete;
    ProcessGuard& operator=(const ProcessGuard&) = delete;
    HANDLE handle() const { return process_; }
    // Ends the process now, waits until it has ended and lets the handle go, so that the id names no process.
    void EndAndRelease();

private:
    HANDLE process_ = nullptr;
};

// Closes the handles of a record filled with keep-handles on, when the test is over.
struct RecordHandles {
    PROCESS_INFORMATION& record;
    ~RecordHandles();
};

// A message-only window. Every message from WM_APP on that reaches its procedure is counted and handed to
// `onMessage`.
class MessageWindow {
public:
    MessageWindow();
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND hwnd() const { return window_; }
    void Post(UINT message = WM_APP, WPARAM wParam = 0) const;
    // Whether a message for this window waits in the queue, without taking it.
    bool HasPending() const;

    volatile LONG handled = 0;
    std::function<void(UINT message, WPARAM wParam)> onMessage;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

// Milliseconds elapsed since `start`, a value of QueryPerformanceCounter.
double MillisecondsSince(LONGLONG start);
LONGLONG Now();
