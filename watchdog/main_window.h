#pragma once
// The watchdog proper: start-up and global state, the main window with its controls, and the handlers of its
// events. Everything runs on the one window thread.
#include "gui_runtime.h"
#include "picture.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// ---- Global state ---------------------------------------------------------------------------------------------

// One of the two watched programs.
struct WatchSlot {
    std::string FileName;  // relative to the program's folder; empty until the window has been created
    DWORD ProcessId = 0;   // the id of the slot's latest launch, 0 before the first
    std::unique_ptr<PROCESS_INFORMATION> ProcessInfo;  // the latest launch's record; its handles stay open
};

extern WatchSlot gSlot1;
extern WatchSlot gSlot2;
extern std::string CheckIntervalText;  // seconds, as the configuration gives it

[[noreturn]] void ProgramEntry();
void InitGlobals();
void ReleaseGlobals();
int StartRoutine();
void EmptyRoutine();

// ---- The window -----------------------------------------------------------------------------------------------

struct MainWindow {
    HWND window = nullptr;

    HWND 分组框1 = nullptr;
    HWND 选择框_主进程1 = nullptr;
    HWND 主进程1状态 = nullptr;
    HWND 分组框2 = nullptr;
    HWND 选择框_主进程2 = nullptr;
    HWND 主进程2状态 = nullptr;
    HWND Start = nullptr;
    HWND 程序崩溃自动重启 = nullptr;
    HWND 自动结束WIN调试程序 = nullptr;
    HWND LOG = nullptr;
    HWND 编辑框1 = nullptr;
    HWND 图片框1 = nullptr;
    HWND 图片框2 = nullptr;
    HWND 超级链接框1 = nullptr;
    Timer 程序状态监测计时器;
    Timer 状态标签时钟;

    bool created = false;  // its created event has been delivered

    // Made once with the window and released with it.
    HFONT optionFont = nullptr;
    HFONT linkFont = nullptr;
    bool linkVisited = false;
    Picture picture;  // shown in 图片框1
};

// The one window; all of its handles are null before it is loaded and again once it has been destroyed.
extern MainWindow gMainWindow;

inline constexpr wchar_t kMainWindowClass[] = L"OrvaneMainWindow";

// Control ids, for the window's own notifications and for programs that drive the window from outside.
enum ControlId : int {
    kGroup1Id = 1001,
    kSlot1BoxId,
    kSlot1LabelId,
    kGroup2Id,
    kSlot2BoxId,
    kSlot2LabelId,
    kStartId,
    kRestartOptionId,
    kWerOptionId,
    kLogId,
    kNotesId,
    kPicture1Id,
    kPicture2Id,
    kLinkId,
};
inline constexpr char kAuthorAddress[] = "https://www.example.org/orvane";

// Builds the window with its controls in their initial state, delivers its created event and shows it.
bool LoadMainWindow();

// ---- Handlers -------------------------------------------------------------------------------------------------

void OnWindowCreated();
void OnWindowClosing();
void OnStartStopClicked();
void OnMonitorTick();
void OnBlinkTick();
