#pragma once
// The watchdog proper: start-up and global state, the main window with its controls, and the handlers of its
// events. Everything runs on the one window thread.
#include "gui_runtime.h"
#include "main_window_ids.h"
#include "picture.h"

#include <windows.h>

#include <cstddef>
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
    // The window thread's COM apartment, entered with the window and left with it: the shell opens the author's
    // address through it, and the picture is decoded in it.
    ComApartment com;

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

inline constexpr char kAuthorAddress[] = "https://www.example.org/orvane";

// Builds the window with its controls in their initial state, delivers its created event and shows it.
bool LoadMainWindow();

// ---- Texts and colours of the window --------------------------------------------------------------------------

inline constexpr char kStartCaption[] = "启动";
inline constexpr char kStopCaption[] = "停止";
inline constexpr char kNotFoundCaption[] = "未找到主程序";

// Status colours, laid out 0x00BBGGRR: yellow is ready, stopped or vanished; green is launched. The dim yellow
// and the blue-green are their blink partners.
inline constexpr COLORREF kYellow = 0x00FFFF;
inline constexpr COLORREF kDimYellow = 0x00D8D8;
inline constexpr COLORREF kGreen = 0x00FF00;
inline constexpr COLORREF kBlueGreen = 0x80E000;

// ---- Handlers and the routines they share ---------------------------------------------------------------------

void OnWindowCreated();
void OnWindowClosing();
void OnStartStopClicked();
void OnMonitorTick();
void OnBlinkTick();

// The path of a watched program: always relative to the program's folder.
std::string ProgramFilePath(const std::string& fileName);

// Monitoring runs while Start serves as the stop button.
bool IsMonitoring();

// Launch the slot's program from the program's folder and record it in its slot, or mark it missing.
// 1 when a new process was started, else 0.
int StartWatchedProgram1();
int StartWatchedProgram2();

// Adds one time-stamped line to LOG.
void AppendLogLine(const std::string& message);
// LOG keeps at most this many characters; the oldest whole lines make room for new ones.
inline constexpr std::size_t kLogCapacity = std::size_t{1} << 20;

// The check timer's period for the configured interval in seconds: the default 5 seconds when the text is no
// whole number above 0, at most the longest period the system's timers take.
UINT CheckPeriod(std::string_view intervalText);

// The blink partner: `first` becomes `second` and `second` becomes `first`; any other colour stays.
COLORREF SwappedColour(COLORREF current, COLORREF first, COLORREF second);
