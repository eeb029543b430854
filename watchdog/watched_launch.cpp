#include "main_window.h"

#include "process_tools.h"

namespace {

// A program in a crash loop is launched again and again: the handles of each launch go before the next one.
void CloseLaunchHandles(PROCESS_INFORMATION& record) {
    if (record.hProcess) CloseHandle(record.hProcess);
    if (record.hThread) CloseHandle(record.hThread);
    record.hProcess = nullptr;
    record.hThread = nullptr;
}

int StartWatchedProgram(WatchSlot& slot, HWND label) {
    std::string path = ProgramFilePath(slot.FileName);
    if (!FileExists(path)) {
        // While Start serves as the stop button it stays usable, so that the operator can always stop.
        if (!IsMonitoring()) SetDisabled(gMainWindow.Start, true);
        SetCaption(label, kNotFoundCaption);
        SetBackColour(label, kDefaultBackground);
        return 0;
    }
    CloseLaunchHandles(*slot.ProcessInfo);
    std::string workingFolder;
    slot.ProcessId = LaunchProgram(path, std::string(), workingFolder, *slot.ProcessInfo, kKeepHandles);
    // A refused launch is not shown as a running program: the label keeps its colour.
    if (slot.ProcessId == 0) return 0;
    SetBackColour(label, kGreen);
    return 1;
}

}  // namespace

bool IsMonitoring() { return Caption(gMainWindow.Start) != kStartCaption; }

int StartWatchedProgram1() { return StartWatchedProgram(gSlot1, gMainWindow.主进程1状态); }

int StartWatchedProgram2() { return StartWatchedProgram(gSlot2, gMainWindow.主进程2状态); }
