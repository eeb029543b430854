#pragma once
// Events: the message loop of the window thread, the processing of pending events from inside a handler, and
// the message box. Both loops move the focus between a window's controls with Tab, as a dialog does.
#include <string_view>

// Delivers events until WM_QUIT; answers its exit code.
int RunMessageLoop();

// Runs the handlers of all waiting events, then returns. It never swallows WM_QUIT: it posts it again and
// returns true, so that closing the window always ends the program and a waiting caller can stop waiting.
bool ProcessPendingEvents();

// One OK button; the answer is of no interest.
void ShowMessage(std::string_view text);
