/*
 * Brings the watchdog up in a fixed order: process records, exit routine, window, message loop.
 * The exit code is 1 without the records, 2 without the window and 0 after the loop.
 */
#include "main_window.h"

#include <new>

WatchSlot gSlot1;
WatchSlot gSlot2;
std::string CheckIntervalText;

namespace {

// Swapping with a temporary frees the buffer at once, where clear() may keep the capacity.
void Release(std::string& text) { std::string().swap(text); }

}  // namespace

// A failed allocation leaves a null pointer here instead of throwing, and ProgramEntry tests for
// it.
void InitGlobals() {
    gSlot1.ProcessInfo.reset(new (std::nothrow) PROCESS_INFORMATION{});
    gSlot2.ProcessInfo.reset(new (std::nothrow) PROCESS_INFORMATION{});
}

// Releases memory only: the watched programs keep running and the handles in their records stay open.
void ReleaseGlobals() {
    Release(gSlot1.FileName);
    Release(gSlot2.FileName);
    gSlot1.ProcessInfo.reset();
    gSlot2.ProcessInfo.reset();
    Release(CheckIntervalText);
}

void EmptyRoutine() {}

int StartRoutine() {
    EmptyRoutine();
    return 0;
}

void ProgramEntry() {
    InitGlobals();
    if (!gSlot1.ProcessInfo || !gSlot2.ProcessInfo) {
        ShowMessage("内存不足，无法创建进程记录，程序退出。");
        ExitProgram(1);
    }
    RegisterExitRoutine(ReleaseGlobals);
    StartRoutine();
    if (!LoadMainWindow()) {
        ShowMessage("无法创建主窗口，程序退出。");
        ExitProgram(2);
    }
    RunMessageLoop();
    ExitProgram(0);
}
