#include "watchdog_fixture.h"

#include "driver.h"

#include <vector>

namespace {

const char* const kNamesUsed[] = {"authserver.exe", "worldserver.exe", "WerFault.exe", "登录服.exe"};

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

void WatchdogTest::Clear() {
    for (const char* name : kNamesUsed) EndProcessesNamed(name);
    DeleteFileA(ConfigPath().c_str());
    for (const char* name : kNamesUsed) DeleteFileA(PathOf(name).c_str());
    for (const std::string& record : FilesMatching("*.exe.*.txt")) DeleteFileA(PathOf(record).c_str());
}

namespace {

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

MessageBoxCloser::MessageBoxCloser() : thread_([this] { Run(); }) {}

MessageBoxCloser::~MessageBoxCloser() {
    stop_ = true;
    thread_.join();
}

std::string MessageBoxCloser::Text() const { return WideToGbk(text_); }

void MessageBoxCloser::Run() {
    while (!stop_) {
        if (HWND box = FindOwnMessageBox()) {
            text_ = StaticTexts(box);
            ++count_;
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        }
        Sleep(10);
    }
}
