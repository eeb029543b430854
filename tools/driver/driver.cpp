#include "driver.h"

#include "gui_runtime.h"

#include <tlhelp32.h>

namespace driver {

namespace {

constexpr DWORD kPollMs = 20;
// How long one read of another process's window may take before the driver gives up on it.
constexpr UINT kAnswerMs = 5000;

bool Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& answer) {
    return SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kAnswerMs, &answer) != 0;
}

DWORD OwnerProcess(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// The folder part of a path, without the final "\" unless it is a drive's root ("C:" alone would name the
// drive's current folder); empty when the path has none.
std::wstring FolderOf(const std::wstring& path) {
    std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    bool driveRoot = slash == 2 && path[1] == L':';
    return path.substr(0, driveRoot ? slash + 1 : slash);
}

}  // namespace

// ---- Waiting --------------------------------------------------------------------------------------------------

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(kPollMs);
    }
}

// ---- The watchdog's window ------------------------------------------------------------------------------------

HWND FindMainWindow(DWORD processId) {
    for (HWND window = FindWindowExW(nullptr, nullptr, kMainWindowClass, nullptr); window;
         window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr)) {
        // The window exists while its controls are still being built; it is shown only once they are.
        if (processId != 0 && OwnerProcess(window) != processId) continue;
        if (IsWindowVisible(window)) return window;
    }
    return nullptr;
}

HWND WaitForMainWindow(DWORD processId, DWORD timeoutMs) {
    HWND window = nullptr;
    WaitUntil([&] { return (window = FindMainWindow(processId)) != nullptr; }, timeoutMs);
    return window;
}

HWND Control(HWND mainWindow, ControlId id) { return GetDlgItem(mainWindow, id); }

bool IsClickable(HWND control) {
    if (!control || !IsWindowVisible(control)) return false;
    HWND root = GetAncestor(control, GA_ROOT);
    if (root && IsIconic(root)) return false;
    // A control's own style says nothing of its parents: a window disabled under a task-modal message box
    // still has enabled controls, which no mouse can reach.
    for (HWND window = control; window; window = GetAncestor(window, GA_PARENT)) {
        if (!IsWindowEnabled(window)) return false;
        if (window == root) break;
    }
    return true;
}

bool Click(HWND control) {
    // Wine's button answers BM_CLICK, and posted mouse messages, even while it is disabled, and a disabled auto
    // check box then changes its tick: the driver itself keeps the operator's rule that a disabled control
    // gives no click.
    if (!IsClickable(control)) return false;
    return PostMessageW(control, BM_CLICK, 0, 0) != 0;
}

bool SetTicked(HWND checkBox, bool ticked, DWORD timeoutMs) {
    if (ReadTicked(checkBox) == ticked) return true;
    if (!Click(checkBox)) return false;
    return WaitUntil([&] { return ReadTicked(checkBox) == ticked; }, timeoutMs);
}

std::string ReadCaption(HWND control) {
    // WM_GETTEXT rather than GetWindowTextW, which does not ask another process's window: it answers the text
    // the system keeps for it, and an edit box does not keep that up to date.
    DWORD_PTR length = 0;
    if (!Ask(control, WM_GETTEXTLENGTH, 0, 0, length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!Ask(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), copied)) return {};
    text.resize(copied < text.size() ? copied : text.size() - 1);
    return WideToGbk(text);
}

bool ReadTicked(HWND checkBox) {
    DWORD_PTR state = 0;
    return Ask(checkBox, BM_GETCHECK, 0, 0, state) && state == BST_CHECKED;
}

bool ReadEnabled(HWND control) { return control && IsWindowEnabled(control); }

COLORREF ReadBackColour(HWND control) { return ::BackColour(control); }

// ---- Starting programs ----------------------------------------------------------------------------------------

std::optional<StartedProgram> StartProgram(const std::string& exePath) {
    std::wstring path = GbkToWide(exePath);
    std::wstring folder = FolderOf(path);
    std::wstring commandLine = L"\"" + path + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started)) {
        return std::nullopt;
    }
    CloseHandle(started.hThread);
    return StartedProgram{ProcessHandle(started.hProcess), started.dwProcessId};
}

// ---- A watchdog process ---------------------------------------------------------------------------------------

std::optional<Watchdog> Watchdog::Start(const std::string& exePath, DWORD timeoutMs) {
    std::optional<StartedProgram> started = StartProgram(exePath);
    if (!started) return std::nullopt;
    HWND window = WaitForMainWindow(started->processId, timeoutMs);
    Watchdog watchdog(std::move(started->process), started->processId, window);
    if (!window) return std::nullopt;  // the destructor ends it
    return watchdog;
}

Watchdog::~Watchdog() {
    if (!process_ || WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT) return;
    TerminateProcess(process_.get(), 1);
    WaitForSingleObject(process_.get(), kPatience);
}

void Watchdog::Close() const { PostMessageW(window_, WM_CLOSE, 0, 0); }

std::optional<DWORD> Watchdog::WaitForExit(DWORD timeoutMs) const {
    if (WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
    return code;
}

std::optional<unsigned> Watchdog::HandleCount() const { return CountProcessHandles(processId_); }

// ---- Processes ------------------------------------------------------------------------------------------------

std::vector<DWORD> ProcessIdsNamed(const std::string& name) {
    std::vector<DWORD> ids;
    SnapshotHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return ids;
    std::wstring wanted = GbkToWide(name);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (lstrcmpiW(entry.szExeFile, wanted.c_str()) == 0) ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

bool IsProcessRunning(DWORD processId) {
    ProcessHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
    return process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool EndProcess(DWORD processId, DWORD timeoutMs) {
    ProcessHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
    if (!process) return false;
    // A process that ended by itself meanwhile refuses the termination but is just as gone.
    TerminateProcess(process.get(), 1);
    return WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
}

int EndProcessesNamed(const std::string& name, DWORD timeoutMs) {
    int ended = 0;
    for (DWORD id : ProcessIdsNamed(name)) {
        if (EndProcess(id, timeoutMs)) ++ended;
    }
    return ended;
}

// Tries each handle value of the process's handle table in turn. The system's own listing of all handles
// (SystemHandleInformation) crashes Wine 8's wineserver when processes start or end meanwhile, which is just
// what a watchdog in a crash loop makes them do.
std::optional<unsigned> CountProcessHandles(DWORD processId) {
    ProcessHandle process(OpenProcess(PROCESS_DUP_HANDLE, FALSE, processId));
    if (!process) return std::nullopt;
    constexpr UINT_PTR kStep = 4;             // handle values are multiples of 4
    constexpr unsigned kEmptyAfterLast = 1024;  // free entries in a row that mark the end of the table
    constexpr UINT_PTR kLastValue = UINT_PTR{1} << 24;
    unsigned count = 0;
    unsigned empty = 0;
    for (UINT_PTR value = kStep; value < kLastValue && empty < kEmptyAfterLast; value += kStep) {
        HANDLE copy = nullptr;
        if (DuplicateHandle(process.get(), reinterpret_cast<HANDLE>(value), GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS)) {
            CloseHandle(copy);
            ++count;
            empty = 0;
        } else {
            ++empty;
        }
    }
    return count;
}

}  // namespace driver
