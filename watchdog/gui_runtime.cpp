/*
 * Converts texts between GBK bytes and the wide strings that windows take, delivers window
 * messages, and wraps INI values, the program's folder, the clock and program exit. A background
 * colour lives on its control as a window property: SetBackColour writes it and asks for a
 * repaint, and BackgroundBrush reads it back during that repaint. RunMessageLoop and
 * ProcessPendingEvents both hand their messages to Deliver, so the keyboard works the same whether
 * the program idles or pumps events from inside a handler.
 */
#include "gui_runtime.h"

#include <oleauto.h>

#include <climits>
#include <cstdlib>

namespace {

constexpr UINT kGbk = 936;

// 0x80 and 0xFF count as single bytes. Trail bytes can fall in the ASCII range, so a byte's role
// is known only by walking from the front of the text.
bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The property holds the colour XOR the default, so that a control without the property (0) reads the default
// and every other 32-bit value, black included, survives the round trip.
LPCWSTR BackColourKey() {
    // An atom in the pointer's low word, with the rest zero, is taken by the property functions as
    // a name. Adding the same string in another process gives the same atom, so the property can
    // be found there too.
    static const ATOM atom = GlobalAddAtomW(kBackColourProperty);
    return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(atom));
}

// Tab moves on from every control, the multi-line edit box included, which would otherwise keep it; Ctrl+Tab
// still types a tab there.
bool MoveFocusOnTab(HWND root, const MSG& message) {
    // Only the key press counts; the high bit of GetKeyState tells that a key is down.
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || (GetKeyState(VK_CONTROL) & 0x8000)) {
        return false;
    }
    bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (HWND next = GetNextDlgTabItem(root, message.hwnd, backwards ? TRUE : FALSE)) SetFocus(next);
    return true;
}

// The order matters: our own Tab handling comes first, because IsDialogMessageW would leave Tab to
// a multi-line edit box. A message without a window has no root and goes straight to dispatch.
void Deliver(MSG& message) {
    // Tab and the arrow keys move between the controls of a plain window too.
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root && root != message.hwnd && MoveFocusOnTab(root, message)) return;
    // IsDialogMessageW has already translated and dispatched a message it accepts; going on would
    // deliver it twice.
    if (root && IsDialogMessageW(root, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace

// ---- Texts ----------------------------------------------------------------------------------------------------

std::wstring GbkToWide(std::string_view gbk) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    // Otherwise the first call measures and the second fills; the explicit length means no
    // terminator is counted.
    if (gbk.empty()) return {};
    int length = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
    return wide;
}

// Works as GbkToWide does, in reverse. A character that GBK lacks is replaced by a substitute, so
// a round trip can lose it.
std::string WideToGbk(std::wstring_view wide) {
    if (wide.empty()) return {};
    int length = WideCharToMultiByte(kGbk, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string gbk(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kGbk, 0, wide.data(), static_cast<int>(wide.size()), gbk.data(), length, nullptr, nullptr);
    return gbk;
}

std::string LowerCaseGbk(std::string_view text) {
    std::string lower(text);
    for (std::size_t i = 0; i < lower.size(); ++i) {
        auto byte = static_cast<unsigned char>(lower[i]);
        // For the bytes 0x81 0x41 the second is skipped and stays 0x41, though alone it would be
        // "A". A lead byte at the very end has no partner and passes unchanged.
        if (IsGbkLeadByte(byte) && i + 1 < lower.size()) {
            ++i;  // the trail byte belongs to the character
        } else if (byte >= 'A' && byte <= 'Z') {
            lower[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return lower;
}

std::size_t FindLastFromEnd(std::string_view text, std::string_view what) {
    if (what.empty()) return 0;
    std::size_t found = 0;
    // Walks forward and keeps the latest match, since a backward search could not tell a trail
    // byte from a character. In "C:\a\b" the backslash matches at indexes 2 and 4, so the answer
    // is 5.
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, what.size()) == what) found = i + 1;
        bool doubleByte = IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        i += doubleByte ? 2 : 1;
    }
    return found;
}

std::string BlankText(std::size_t n) { return std::string(n, ' '); }

// The limit is tested before the byte is read, so a buffer without a NUL gives exactly `max` bytes
// and nothing beyond it is touched.
std::string BytesToText(const char* bytes, std::size_t max) {
    std::size_t length = 0;
    while (length < max && bytes[length] != '\0') ++length;
    return std::string(bytes, length);
}

std::optional<int32_t> TextToInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // One sign at most: "+-5" and "- 5" both fail the digit test that follows.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648 keeps the next multiplication far inside 64 bits,
        // however many digits follow. That is one above INT32_MAX because the negative range
        // reaches one further: "-2147483648" is exact, while "2147483648" becomes 2147483647.
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

// ---- Control properties ---------------------------------------------------------------------------------------

std::string Caption(HWND control) {
    // The announced length may exceed the real one, so the text is cut to the count that
    // GetWindowTextW reports. The extra character is room for the terminator.
    int length = GetWindowTextLengthW(control);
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
    // An unchanged colour causes no repaint, and so no flicker.
    if (colour == BackColour(control)) return;
    // Black, 0x00000000, is stored as 0xFF000000. The default colour gives 0, which reads the same
    // as no property, so the property is removed instead.
    auto stored = static_cast<UINT_PTR>(colour ^ kDefaultBackground);
    if (stored == 0) {
        RemovePropW(control, BackColourKey());
    } else {
        SetPropW(control, BackColourKey(), reinterpret_cast<HANDLE>(stored));
    }
    // The repaint makes the control ask its parent for colours again, which is when the new value
    // takes effect.
    InvalidateRect(control, nullptr, TRUE);
}

HBRUSH BackgroundBrush(HWND control, HDC dc) {
    COLORREF colour = BackColour(control);
    if (colour == kDefaultBackground) return nullptr;
    // The high byte of a COLORREF selects a palette form in GDI, so only the colour bits are
    // passed on.
    COLORREF rgb = colour & 0x00FFFFFF;
    // The background colour fills behind the letters and the brush fills the rest, so both need
    // the same value.
    SetBkColor(dc, rgb);
    SetDCBrushColor(dc, rgb);
    return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

bool IsDisabled(HWND control) { return !IsWindowEnabled(control); }

void SetDisabled(HWND control, bool disabled) { EnableWindow(control, disabled ? FALSE : TRUE); }

bool IsTicked(HWND checkBox) { return SendMessageW(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::size_t LeadingLinesToDrop(std::wstring_view text, std::size_t incoming, std::size_t capacity) {
    if (text.size() + incoming <= capacity) return 0;
    // The new text alone fills the capacity, so nothing old is worth keeping; AppendText still
    // adds the new text whole.
    if (incoming >= capacity) return text.size();
    // With "aa", "bb" and "cc" as CR LF lines (12 characters), 4 incoming and a capacity of 12,
    // the excess is 4. The search starts at 2, finds the line end there and drops 4. With 5
    // incoming it starts at 3, finds the one at 6 and drops 8.
    std::size_t excess = text.size() + incoming - capacity;
    // The first line end whose following line starts at or beyond the excess.
    std::size_t lineEnd = text.find(L"\r\n", excess >= 2 ? excess - 2 : 0);
    return lineEnd == std::wstring_view::npos ? text.size() : lineEnd + 2;
}

void AppendText(HWND edit, std::string_view text, std::size_t capacity) {
    // Lengths and capacity are compared in UTF-16 units, the edit box's own measure, not in GBK
    // bytes.
    std::wstring wide = GbkToWide(text);
    auto length = static_cast<std::size_t>(GetWindowTextLengthW(edit));
    if (length + wide.size() > capacity) {
        std::wstring current(length + 1, L'\0');
        current.resize(static_cast<std::size_t>(GetWindowTextW(edit, current.data(), static_cast<int>(length + 1))));
        std::size_t drop = LeadingLinesToDrop(current, wide.size(), capacity);
        // Selecting the oldest lines and replacing them with nothing deletes them; FALSE keeps the
        // edit out of the undo buffer.
        SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(drop));
        SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    }
    // The length is read again because the drop may have changed it. Moving the selection to the
    // end keeps the insertion from overwriting text that the operator has selected.
    LRESULT end = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void SetTimerPeriod(Timer& timer, UINT milliseconds) {
    timer.period = milliseconds;
    if (milliseconds == 0) {
        KillTimer(timer.owner, timer.id);
    } else {
        // Setting a running timer again replaces it and restarts its countdown. Without a callback
        // the ticks arrive at the owner as WM_TIMER.
        SetTimer(timer.owner, timer.id, milliseconds, nullptr);
    }
}

// ---- Events ---------------------------------------------------------------------------------------------------

int RunMessageLoop() {
    // GetMessageW answers 0 for WM_QUIT and -1 for an error; testing for more than 0 ends the loop
    // on both.
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) Deliver(message);
    return static_cast<int>(message.wParam);
}

// Handlers run inside this call, clicks and timer ticks included, so a caller must expect shared
// state to have changed when it returns.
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

// Blocks the caller until the box is closed, but the box runs a message loop of its own, so timer
// handlers can still run meanwhile.
void ShowMessage(std::string_view text) {
    // Task-modal: while the box is up the window takes no second click that would stack another box.
    MessageBoxW(nullptr, GbkToWide(text).c_str(), L"Orvane", MB_OK | MB_TASKMODAL);
}

// ---- Run-time services ----------------------------------------------------------------------------------------

std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& defaultValue) {
    constexpr std::size_t kLongestValue = 1 << 20;
    std::string value(256, '\0');
    for (;;) {
        // A cut value is reported as the buffer size less one: 255 for 256 bytes, which leads to a
        // second read with 512. Doubling stops at kLongestValue, where the value is taken as it
        // stands.
        DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), value.data(),
                                                static_cast<DWORD>(value.size()), file.c_str());
        // A value that fills the buffer may have been cut: read again with more room.
        if (length + 1 < value.size() || value.size() >= kLongestValue) {
            value.resize(length);
            return value;
        }
        value.resize(value.size() * 2);
    }
}

bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    // The file needs its full path, since Windows looks for a bare name in its own folder.
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

std::string ProgramFolder() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path that was cut reports the full buffer size, so only a smaller length proves it
        // complete.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // For "C:\App\Orvane.exe" the position is 7, and the first 6 bytes give "C:\App". Directly
    // under a drive the result is "C:", so callers add the backslash themselves.
    std::size_t slash = FindLastFromEnd(path, "\\");
    return slash == 0 ? std::string() : path.substr(0, slash - 1);
}

// Whole days are in the integer part and the time of day in the fraction, so .5 is noon.
double CurrentDateTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    double value = 0;
    SystemTimeToVariantTime(&now, &value);
    return value;
}

// Routines run in the reverse order of their registration.
void RegisterExitRoutine(void (*routine)()) { std::atexit(routine); }

// The stack is not unwound: destructors of the callers' local objects do not run, those of static
// objects do.
void ExitProgram(int code) { std::exit(code); }
