#pragma once
// Drives a running Orvane.exe from outside, as an operator would: start it in a folder, find its window and
// controls, click and tick, read what the window shows, close it and collect its exit code. Also lists and ends
// processes by name and counts a process's handles, for the end-to-end tests and the benchmarks.
//
// Texts are GBK byte strings, like the window's own. Every wait has a timeout; every read of another process's
// window goes through SendMessageTimeoutW, so that a hung watchdog makes a call fail rather than hang the driver.
#include "handles.h"
#include "main_window_ids.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace driver {

// Generous by design: a busy machine running Wine may take seconds where an idle one takes milliseconds.
inline constexpr DWORD kPatience = 10000;

// The driver's own handles close when they go (handles.h).
using ::ProcessHandle;
using ::SnapshotHandle;

// ---- Waiting --------------------------------------------------------------------------------------------------

// Polls the condition until it holds or the time is up; answers whether it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kPatience);

// ---- The watchdog's window ------------------------------------------------------------------------------------

// A shown Orvane main window of that process, or of any process for id 0; nullptr when there is none.
HWND FindMainWindow(DWORD processId = 0);
HWND WaitForMainWindow(DWORD processId = 0, DWORD timeoutMs = kPatience);

HWND Control(HWND mainWindow, ControlId id);

// Whether an operator could click the control now: it is shown, it and every window it lies in are enabled,
// and its window is not minimised.
bool IsClickable(HWND control);

// Clicks a button or check box as a mouse click would, without waiting for the click to be handled: the click
// handler of Start waits inside, and a message box it shows would hold up a sent click. Answers false, and
// clicks nothing, when the control is not clickable.
bool Click(HWND control);

// Clicks the check box when its tick differs, then waits until it shows the wanted one. False when the box was
// not clickable or did not change in time.
bool SetTicked(HWND checkBox, bool ticked, DWORD timeoutMs = kPatience);

// What the control shows; the reads answer the empty text, false or the default background when the window
// does not answer in time.
std::string ReadCaption(HWND control);  // the window text, also of an edit box such as LOG
bool ReadTicked(HWND checkBox);
bool ReadEnabled(HWND control);
COLORREF ReadBackColour(HWND control);  // a status label's background, as the watchdog set it

// ---- Starting programs ----------------------------------------------------------------------------------------

struct StartedProgram {
    ProcessHandle process;
    DWORD processId = 0;
};
// Starts the executable with its own folder as working folder and no arguments, as Explorer would; nothing
// when the system refuses.
std::optional<StartedProgram> StartProgram(const std::string& exePath);

// ---- A watchdog process ---------------------------------------------------------------------------------------

// An Orvane.exe that the driver started. Ended from outside when it goes while still running, so that a failed
// test leaves no watchdog behind.
class Watchdog {
public:
    // Starts the executable as StartProgram does and waits until its main window is shown. Nothing when it
    // cannot be started or shows no window in time (it is then ended).
    static std::optional<Watchdog> Start(const std::string& exePath, DWORD timeoutMs = kPatience);

    Watchdog(Watchdog&&) = default;
    Watchdog& operator=(Watchdog&&) = default;
    ~Watchdog();

    DWORD ProcessId() const { return processId_; }
    HANDLE Process() const { return process_.get(); }
    HWND Window() const { return window_; }
    HWND Control(ControlId id) const { return driver::Control(window_, id); }
    std::string Log() const { return ReadCaption(Control(kLogId)); }

    // Posts a close to the window, as its close box does.
    void Close() const;
    // The exit code once the process has ended; nothing while it still runs after the time.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs = kPatience) const;
    // Handles the process holds now, from the system's handle table.
    std::optional<unsigned> HandleCount() const;

private:
    Watchdog(ProcessHandle process, DWORD processId, HWND window)
        : process_(std::move(process)), processId_(processId), window_(window) {}

    ProcessHandle process_;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
};

// ---- Processes ------------------------------------------------------------------------------------------------

// Ids of the running processes whose executable file name is `name`, ignoring letter case, in snapshot order.
std::vector<DWORD> ProcessIdsNamed(const std::string& name);
bool IsProcessRunning(DWORD processId);
// Ends the process with exit code 1, as Task Manager would, and waits until it has ended. False when no
// process of that id can be opened or it still runs after the time.
bool EndProcess(DWORD processId, DWORD timeoutMs = kPatience);
// Ends every process of that name; answers how many it ended.
int EndProcessesNamed(const std::string& name, DWORD timeoutMs = kPatience);

// Handles that a process holds, counted in its handle table (GetProcessHandleCount answers 0 under Wine);
// nothing when the process cannot be opened for it.
std::optional<unsigned> CountProcessHandles(DWORD processId);

}  // namespace driver
