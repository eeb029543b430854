/*
 * Sets up, watches and cleans up what the process tests start. A test makes a probe, launches it
 * and hands the id to a guard, whose destructor ends the process. The message window ties its
 * object to the window through the user data slot, where the window procedure looks it up for each
 * message, counts it and calls the test's handler.
 */
#include "process_test_support.h"

#include "test_support.h"

// Old processes are ended first, since a running copy would keep its file locked.
Probe MakeProbe(const std::string& scratchName, const std::string& exeName) {
    EndProcessesNamed(exeName);
    Probe probe;
    probe.folder = ScratchFolder(scratchName);
    probe.path = probe.folder + "\\" + exeName;
    CopyTo(StandInPath(), probe.path);
    return probe;
}

// If the id cannot be opened, as with 0, the handle is null and the guard does nothing.
ProcessGuard::ProcessGuard(DWORD processId)
    : process_(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                           processId)) {}

ProcessGuard::~ProcessGuard() { EndAndRelease(); }

void ProcessGuard::EndAndRelease() {
    if (!process_) return;
    TerminateProcess(process_, 1);
    // TerminateProcess returns before the process is gone, hence the wait, limited to ten seconds.
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
    process_ = nullptr;
}

RecordHandles::~RecordHandles() {
    if (record.hProcess) CloseHandle(record.hProcess);
    if (record.hThread) CloseHandle(record.hThread);
    // The record is the caller's own, so its fields are cleared there too.
    record.hProcess = record.hThread = nullptr;
}

namespace {

constexpr wchar_t kClassName[] = L"Orvane.ProcessTests.MessageWindow";

}  // namespace

MessageWindow::MessageWindow() {
    // A class name can be registered once per process, so the static runs this for the first
    // window only.
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass);
    }();
    (void)registered;
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

MessageWindow::~MessageWindow() {
    // Cleared first, so that messages sent during destruction go to DefWindowProcW.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    // Drop what is still queued for the window.
    MSG message{};
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
    }
}

void MessageWindow::Post(UINT message, WPARAM wParam) const { PostMessageW(window_, message, wParam, 0); }

bool MessageWindow::HasPending() const {
    MSG message{};
    return PeekMessageW(&message, window_, 0, 0, PM_NOREMOVE) != FALSE;
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages from 0xC000 on are registered system-wide and are not counted.
    if (self && message >= WM_APP && message <= 0xBFFF) {
        InterlockedIncrement(&self->handled);
        if (self->onMessage) self->onMessage(message, wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LONGLONG Now() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double MillisecondsSince(LONGLONG start) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // At 10,000,000 ticks a second, 25,000 ticks give 2.5.
    return static_cast<double>(Now() - start) * 1000.0 / static_cast<double>(frequency.QuadPart);
}
