#include "main_window.h"

#include "process_tools.h"

namespace {

constexpr UINT kDefaultCheckPeriod = 5000;
constexpr int32_t kWaitAfterProgram1 = 300;  // milliseconds

// Set while the start branch runs, which processes events during its wait after program 1.
bool gStarting = false;

void StartMonitoring() {
    gStarting = true;
    SetDisabled(gMainWindow.Start, false);
    SetCaption(gMainWindow.Start, kStopCaption);
    if (IsTicked(gMainWindow.选择框_主进程1)) {
        StartWatchedProgram1();
        // Locked before the wait, which handles the operator's clicks: what was ticked at Start is what runs,
        // is watched and is ended by Stop.
        SetDisabled(gMainWindow.选择框_主进程1, true);
        WaitPumpingMessages(kWaitAfterProgram1);
        // The window may have been closed during the wait.
        if (!gMainWindow.window) {
            gStarting = false;
            return;
        }
    }
    if (IsTicked(gMainWindow.选择框_主进程2)) {
        StartWatchedProgram2();
        SetDisabled(gMainWindow.选择框_主进程2, true);
    }
    SetTimerPeriod(gMainWindow.程序状态监测计时器, CheckPeriod(CheckIntervalText));
    gStarting = false;
}

void StopMonitoring() {
    if (IsTicked(gMainWindow.选择框_主进程1)) {
        KillProcess(gSlot1.ProcessId);
        SetDisabled(gMainWindow.选择框_主进程1, false);
    }
    if (IsTicked(gMainWindow.选择框_主进程2)) {
        KillProcess(gSlot2.ProcessId);
        SetDisabled(gMainWindow.选择框_主进程2, false);
    }
    SetCaption(gMainWindow.Start, kStartCaption);
    SetTimerPeriod(gMainWindow.程序状态监测计时器, 0);
    SetBackColour(gMainWindow.主进程1状态, kYellow);
    SetBackColour(gMainWindow.主进程2状态, kYellow);
}

}  // namespace

UINT CheckPeriod(std::string_view intervalText) {
    std::optional<int32_t> seconds = TextToInteger(intervalText);
    if (!seconds || *seconds <= 0) return kDefaultCheckPeriod;
    int64_t milliseconds = int64_t{*seconds} * 1000;
    return milliseconds > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM : static_cast<UINT>(milliseconds);
}

void OnStartStopClicked() {
    // A click inside the start branch's wait would stop what is being started.
    if (gStarting) return;
    if (!IsTicked(gMainWindow.选择框_主进程1) && !IsTicked(gMainWindow.选择框_主进程2)) {
        ShowMessage("请先选择需要检测哪个主进程！");
        return;
    }
    if (Caption(gMainWindow.Start) == kStartCaption) {
        StartMonitoring();
    } else {
        StopMonitoring();
    }
}
