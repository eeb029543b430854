#include "message_loop.h"

#include "gbk_text.h"

#include <windows.h>

namespace {

// Tab and Shift+Tab move on from every control, the multi-line edit box included, which would otherwise keep
// them and type a tab. Ctrl+Tab is left to the control.
bool MoveFocusOnTab(HWND root, const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || (GetKeyState(VK_CONTROL) & 0x8000)) {
        return false;
    }
    bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (HWND next = GetNextDlgTabItem(root, message.hwnd, backwards ? TRUE : FALSE)) SetFocus(next);
    return true;
}

void Deliver(MSG& message) {
    // Tab and the arrow keys move between the controls of a plain window too.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && root != message.hwnd && MoveFocusOnTab(root, message)) return;
    if (root && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

int RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
    return static_cast<int>(message.wParam);
}

bool ProcessPendingEvents() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return true;
        }
        Deliver(message);
    }
    return false;
}

void ShowMessage(std::string_view text) {
    // Task-modal: while the box is up the window takes no second click that would stack another box.
    MessageBoxW(nullptr, GbkToWide(text).c_str(), L"Orvane", MB_OK | MB_TASKMODAL);
}
