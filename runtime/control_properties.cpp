/*
 * Reads and writes the state of window controls through Win32 calls, turning the callers' GBK
 * bytes into wide text and back. Captions, ticks and colours live in the control itself, so a read
 * sees what the control holds now. A colour stored by SetBackColour reaches the screen when the
 * repaint it requests asks BackgroundBrush for a brush.
 */
#include "control_properties.h"

#include "gbk_text.h"

namespace {

// The property holds the colour XOR the default, so that a control without the property (0) reads the default
// and every other 32-bit value, black included, survives the round trip.
LPCWSTR BackColourKey() {
    // Registered once, on the first call; the property functions accept an atom in place of the
    // name string.
    static const ATOM atom = GlobalAddAtomW(kBackColourProperty);
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom));
}

}  // namespace

std::string Caption(HWND control) {
    int length = GetWindowTextLengthW(control);
    // One more than the length, because GetWindowTextW counts the terminating NUL in the size it
    // is given but not in its answer.
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    length = GetWindowTextW(control, wide.data(), length + 1);
    wide.resize(static_cast<std::size_t>(length));
    return WideToGbk(wide);
}

void SetCaption(HWND control, std::string_view text) { SetWindowTextW(control, GbkToWide(text).c_str()); }

COLORREF BackColour(HWND control) {
    auto stored = reinterpret_cast<UINT_PTR>(GetPropW(control, BackColourKey()));
    return static_cast<COLORREF>(stored) ^ kDefaultBackground;
}

void SetBackColour(HWND control, COLORREF colour) {
    if (colour == BackColour(control)) return;
    // Black (0) is stored as 0xFF000000; the default itself gives 0, which reads like a missing
    // property, so the property is removed instead.
    auto stored = static_cast<UINT_PTR>(colour ^ kDefaultBackground);
    if (stored == 0) {
        RemovePropW(control, BackColourKey());
    } else {
        SetPropW(control, BackColourKey(), reinterpret_cast<HANDLE>(stored));
    }
    InvalidateRect(control, nullptr, TRUE);
}

HBRUSH BackgroundBrush(HWND control, HDC dc) {
    COLORREF colour = BackColour(control);
    if (colour == kDefaultBackground) return nullptr;
    COLORREF rgb = colour & 0x00FFFFFF;
    SetBkColor(dc, rgb);
    SetDCBrushColor(dc, rgb);
    // A stock object coloured through the DC, so the caller has nothing to delete.
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

bool IsDisabled(HWND control) { return !IsWindowEnabled(control); }

void SetDisabled(HWND control, bool disabled) { EnableWindow(control, disabled ? FALSE : TRUE); }

bool IsTicked(HWND checkBox) { return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::size_t LeadingLinesToDrop(std::wstring_view text, std::size_t incoming, std::size_t capacity) {
    if (text.size() + incoming <= capacity) return 0;
    if (incoming >= capacity) return text.size();
    // With "ab", CR LF, "cd", CR LF (8 characters), 4 incoming and a capacity of 10, the excess is
    // 2; the first line end is at 2, so 4 characters go and 8 remain after the append.
    std::size_t excess = text.size() + incoming - capacity;
    // The first line end whose following line starts at or beyond the excess.
    std::size_t lineEnd = text.find(L"\r\n", excess >= 2 ? excess - 2 : 0);
    return lineEnd == std::wstring_view::npos ? text.size() : lineEnd + 2;
}

void AppendText(HWND edit, std::string_view text, std::size_t capacity) {
    std::wstring wide = GbkToWide(text);
    auto length = static_cast<std::size_t>(GetWindowTextLengthW(edit));
    if (length + wide.size() > capacity) {
        std::wstring current(length + 1, L'\0');
        current.resize(static_cast<std::size_t>(GetWindowTextW(edit, current.data(), static_cast<int>(length + 1))));
        std::size_t drop = LeadingLinesToDrop(current, wide.size(), capacity);
        SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(drop));
        SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    }
    // Measured again because the trim may have shortened the text. The empty selection at the end
    // keeps the insertion from replacing what the operator has selected.
    LRESULT end = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void SetTimerPeriod(Timer& timer, UINT milliseconds) {
    timer.period = milliseconds;
    if (milliseconds == 0) {
        KillTimer(timer.owner, timer.id);
    } else {
        // The same owner and id replace a running timer, so its period starts afresh.
        SetTimer(timer.owner, timer.id, milliseconds, nullptr);
    }
}
