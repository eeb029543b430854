#include "main_window.h"

#include "process_tools.h"

namespace {

constexpr char kErrorReporter[] = "WerFault.exe";

// Set while a tick runs: its liveness scans process events, and a period that arrives then is skipped.
bool gTicking = false;

struct SlotWatch {
    WatchSlot& slot;
    HWND box;
    HWND label;
    int (*relaunch)();
};

// Answers false when the tick must end: the window went, or monitoring stopped, during the scan.
bool CheckSlot(const SlotWatch& watch) {
    DWORD asked = watch.slot.ProcessId;
    int running = IsProcessIdRunning(asked);
    if (!gMainWindow.window || !IsMonitoring()) return false;
    // A slot launched again during the scan is not the one the answer is about.
    if (running || watch.slot.ProcessId != asked) return true;
    if (!IsTicked(watch.box)) return true;
    SetBackColour(watch.label, kYellow);
    if (!IsTicked(gMainWindow.程序崩溃自动重启)) return true;
    AppendLogLine("：" + watch.slot.FileName + "异常重启！");
    watch.relaunch();
    return true;
}

// The error-reporting program holds a crashed server's process open; it goes first, then the watched programs
// by name, which the next tick finds gone and relaunches.
void ClearErrorReporter() {
    if (!IsTicked(gMainWindow.自动结束WIN调试程序)) return;
    if (FindProcessIdByName(kErrorReporter) == 0) return;
    KillProcess(FindProcessIdByName(kErrorReporter));
    if (IsTicked(gMainWindow.选择框_主进程1)) KillProcess(FindProcessIdByName(gSlot1.FileName));
    if (IsTicked(gMainWindow.选择框_主进程2)) KillProcess(FindProcessIdByName(gSlot2.FileName));
}

void Tick() {
    if (!CheckSlot({gSlot1, gMainWindow.选择框_主进程1, gMainWindow.主进程1状态, StartWatchedProgram1})) return;
    if (!CheckSlot({gSlot2, gMainWindow.选择框_主进程2, gMainWindow.主进程2状态, StartWatchedProgram2})) return;
    ClearErrorReporter();
}

}  // namespace

void OnMonitorTick() {
    if (gTicking) return;
    gTicking = true;
    Tick();
    gTicking = false;
}
