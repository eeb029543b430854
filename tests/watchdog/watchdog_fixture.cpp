/*
 * Carries out the fixture's work on the system: clearing away processes and files, sending real
 * keyboard and mouse input, and answering message boxes. Clear runs before and after each test, so
 * that leftovers of one do not reach the next. The input helpers bring the window to the front
 * first, because the system delivers input to whatever is there; Type then runs the message loop
 * until the keys are handled, while QueueMouseClick returns with its click still queued.
 * MessageBoxCloser looks for boxes on its own thread while the test's thread is held inside one.
 */
#include "watchdog_fixture.h"

#include "driver.h"

#include <vector>

namespace {

// Clear ends and deletes exactly these programs. A test that places one under another name has to
// add the name here, or its process and file outlast the test.
const char* const kNamesUsed[] = {"authserver.exe", "worldserver.exe", "WerFault.exe", "登录服.exe"};

// The names come back without their folder, and the search is closed before the caller deletes
// anything. No match gives an empty list.
std::vector<std::string> FilesMatching(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry{};
    HANDLE find = FindFirstFileA((ProgramFolder() + "\\" + pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(entry.cFileName);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return names;
}

}  // namespace

int WatchdogTest::CountProcessesNamed(const std::string& name) {
    return static_cast<int>(driver::ProcessIdsNamed(name).size());
}

namespace {

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// A timer comes only once nothing else waits, so by then the typed keys have been handled.
void CALLBACK QuitWhenInputHandled(HWND, UINT, UINT_PTR, DWORD) {
    // If input is still waiting, nothing happens and the timer tries again 20 milliseconds later.
    // The quit message is what ends the loop in Type.
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) == 0) PostQuitMessage(0);
}

}  // namespace

void WatchdogTest::Type(const std::vector<Keystroke>& keys) {
    SetForegroundWindow(gMainWindow.window);
    std::vector<INPUT> inputs;
    // The modifier encloses the key, so Tab with Shift becomes four inputs: Shift down, Tab down,
    // Tab up, Shift up.
    for (const Keystroke& stroke : keys) {
        if (stroke.modifier) inputs.push_back(KeyInput(stroke.modifier, false));
        inputs.push_back(KeyInput(stroke.key, false));
        inputs.push_back(KeyInput(stroke.key, true));
        if (stroke.modifier) inputs.push_back(KeyInput(stroke.modifier, true));
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    UINT_PTR timer = SetTimer(nullptr, 0, 20, QuitWhenInputHandled);
    RunMessageLoop();
    // A timer left running could post another quit and end a later message loop too early.
    KillTimer(nullptr, timer);
}

void WatchdogTest::QueueMouseClick(HWND control) {
    SetForegroundWindow(gMainWindow.window);
    RECT place{};
    GetWindowRect(control, &place);
    SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    // The zeroed inputs hold no movement, so both button events happen where the cursor was just
    // put.
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
}

void WatchdogTest::Clear() {
    // The processes are ended before their files are deleted, because Windows does not delete the
    // file of a running program.
    for (const char* name : kNamesUsed) EndProcessesNamed(name);
    DeleteFileA(ConfigPath().c_str());
    for (const char* name : kNamesUsed) DeleteFileA(PathOf(name).c_str());
    for (const std::string& record : FilesMatching("*.exe.*.txt")) DeleteFileA(PathOf(record).c_str());
}

namespace {

// The class #32770 is that of any dialog, so the process is compared as well, which leaves other
// programs' dialogs alone. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindMessageBoxOf(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t windowClass[16] = {};
    GetClassNameW(window, windowClass, 16);
    if (process != GetCurrentProcessId() || lstrcmpW(windowClass, L"#32770") != 0 || !IsWindowVisible(window)) {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND FindOwnMessageBox() {
    HWND found = nullptr;
    EnumWindows(FindMessageBoxOf, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM text) {
    wchar_t windowClass[16] = {};
    GetClassNameW(child, windowClass, 16);
    if (lstrcmpiW(windowClass, L"Static") != 0) return TRUE;
    wchar_t caption[512] = {};
    GetWindowTextW(child, caption, 512);
    *reinterpret_cast<std::wstring*>(text) += caption;
    return TRUE;
}

std::wstring StaticTexts(HWND box) {
    std::wstring text;
    EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

}  // namespace

// The thread starts inside this initialiser. That works because thread_ is declared last in the
// class, after the flag, the count and the text that Run uses.
MessageBoxCloser::MessageBoxCloser() : thread_([this] { Run(); }) {}

// The flag has to be set before the join, or Run would loop on and the join would not return.
MessageBoxCloser::~MessageBoxCloser() {
    stop_ = true;
    thread_.join();
}

std::string MessageBoxCloser::Text() const { return WideToGbk(text_); }

void MessageBoxCloser::Run() {
    while (!stop_) {
        if (HWND box = FindOwnMessageBox()) {
            // Text and count are stored before the box is told to close. Once the call that showed
            // the box returns, the test can therefore read both, although the text has no lock.
            text_ = StaticTexts(box);
            ++count_;
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        }
        Sleep(10);
    }
}
