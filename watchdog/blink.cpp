#include "main_window.h"

namespace {

void SwapColour(HWND label, COLORREF first, COLORREF second) {
    COLORREF current = BackColour(label);
    COLORREF swapped = SwappedColour(current, first, second);
    if (swapped != current) SetBackColour(label, swapped);
}

}  // namespace

COLORREF SwappedColour(COLORREF current, COLORREF first, COLORREF second) {
    if (current == first) return second;
    if (current == second) return first;
    return current;
}

// The pairs share no colour, so each label changes at most once per period; the default background, which
// marks a missing program, belongs to neither and stays still.
void OnBlinkTick() {
    SwapColour(gMainWindow.主进程1状态, kYellow, kDimYellow);
    SwapColour(gMainWindow.主进程2状态, kYellow, kDimYellow);
    SwapColour(gMainWindow.主进程1状态, kGreen, kBlueGreen);
    SwapColour(gMainWindow.主进程2状态, kGreen, kBlueGreen);
}
