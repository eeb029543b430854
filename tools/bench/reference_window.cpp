// The benchmark's reference window: the plainest Win32 program with the watchdog's controls (same kinds, places
// and sizes) and a 500 ms timer that swaps the background colour of its two labels and repaints them. It reads
// no configuration, decodes no picture and watches nothing, so what the watchdog costs beyond it is its own.
#include <windows.h>

namespace {

// Has the same text as bench::kReferenceClass; the two must change together, or a search by that
// constant no longer finds this window.
constexpr wchar_t kClassName[] = L"OrvaneBenchReference";
constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT kBlinkPeriod = 500;

// A COLORREF is laid out as 0x00BBGGRR, so this is full red and green, a bright yellow, and the
// next is a darker one with 216 of each.
constexpr COLORREF kFirst = 0x00FFFF;
constexpr COLORREF kSecond = 0x00D8D8;

// Filled by BuildControls; Blink repaints these two and WindowProc compares handles with them to
// decide which statics get the colour.
HWND gLabels[2] = {};
COLORREF gLabelColour = kFirst;
HFONT gOptionFont = nullptr;

HWND Child(HWND parent, const wchar_t* windowClass, const wchar_t* text, DWORD style, int x, int y, int width,
           int height, DWORD exStyle = 0) {
    // The controls get no id (the menu argument is null), so they can be told apart only by
    // handle.
    HWND control = CreateWindowExW(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                   parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

void BuildControls(HWND window) {
    Child(window, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, 13, 19, 16, 24);
    gLabels[0] = Child(window, L"STATIC", L"", SS_CENTER | SS_CENTERIMAGE, 37, 20, 100, 20);
    // WS_CLIPSIBLINGS keeps the frame from painting over the controls inside it: it spans x 4 to
    // 144, around the checkbox at 13 and the label from 37 to 137.
    Child(window, L"BUTTON", L"authserver.exe", BS_GROUPBOX | WS_CLIPSIBLINGS, 4, 5, 140, 40);
    Child(window, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, 155, 19, 16, 24);
    gLabels[1] = Child(window, L"STATIC", L"", SS_CENTER | SS_CENTERIMAGE, 179, 20, 100, 20);
    Child(window, L"BUTTON", L"worldserver.exe", BS_GROUPBOX | WS_CLIPSIBLINGS, 146, 5, 140, 40);
    Child(window, L"BUTTON", L"启动", BS_PUSHBUTTON | WS_TABSTOP, 291, 8, 65, 40);
    HWND restart = Child(window, L"BUTTON", L"程序崩溃时自动重启",
                         BS_AUTOCHECKBOX | WS_TABSTOP, 10, 51, 166, 24);
    HWND reporter = Child(window, L"BUTTON", L"自动结束Windwos调试进程",
                          BS_AUTOCHECKBOX | WS_TABSTOP, 183, 51, 177, 24);
    Child(window, L"EDIT", L"", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0, 78, 368, 144);
    Child(window, L"EDIT", L"备注（可编辑）", ES_AUTOHSCROLL | WS_TABSTOP, 368, 80, 144, 144, WS_EX_CLIENTEDGE);
    Child(window, L"STATIC", L"", SS_ETCHEDFRAME, 416, 8, 56, 56);
    Child(window, L"STATIC", L"", 0, 400, 240, 8, 0);
    // Starts left of the client area, yet its text is centred on x = 140, the middle of -64 to
    // 344.
    Child(window, L"STATIC", L"https://www.example.org/orvane", SS_CENTER | SS_NOTIFY, -64, 224, 408, 24);

    LOGFONTW font{};
    // A negative height asks for a character height of 12 pixels; a positive one would mean the
    // cell height, with the leading included.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    lstrcpyW(font.lfFaceName, L"宋体");
    // WM_SETFONT does not hand over ownership, so the font has to outlive both checkboxes; WinMain
    // deletes it after the message loop.
    gOptionFont = CreateFontIndirectW(&font);
    SendMessageW(restart, WM_SETFONT, reinterpret_cast<WPARAM>(gOptionFont), FALSE);
    SendMessageW(reporter, WM_SETFONT, reinterpret_cast<WPARAM>(gOptionFont), FALSE);

    SetTimer(window, kBlinkTimer, kBlinkPeriod, nullptr);
}

// Draws nothing itself. Invalidating a label makes it repaint, and it then asks its parent through
// WM_CTLCOLORSTATIC, where the new gLabelColour is picked up.
void Blink() {
    gLabelColour = gLabelColour == kFirst ? kSecond : kFirst;
    for (HWND label : gLabels) InvalidateRect(label, nullptr, TRUE);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        BuildControls(window);
        return 0;
    case WM_TIMER:
        if (wParam == kBlinkTimer) Blink();
        return 0;
    case WM_CTLCOLORSTATIC: {
        auto control = reinterpret_cast<HWND>(lParam);
        // The other static controls ask here too and go on to the default colours.
        if (control != gLabels[0] && control != gLabels[1]) break;
        auto dc = reinterpret_cast<HDC>(wParam);
        // Both settings are needed: the background colour fills behind the text, the brush the
        // rest of the label. DC_BRUSH is a stock object that takes its colour from the device
        // context, so no brush is created or deleted at each blink.
        SetBkColor(dc, gLabelColour);
        SetDCBrushColor(dc, gLabelColour);
        return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_DESTROY:
        KillTimer(window, kBlinkTimer);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The system expects the colour index plus one here, so that index 0 is not mistaken for no
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass)) return 1;
    HWND window = CreateWindowExW(0, kClassName, L"Orvane reference", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU |
                                  WS_MINIMIZEBOX, 50, 50, 520, 277, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message{};
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, so testing for more than 0 ends the
    // loop in both cases.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The loop normally ends after WM_DESTROY has posted the quit, when the controls that used the
    // font are gone.
    if (gOptionFont) DeleteObject(gOptionFont);
    return static_cast<int>(message.wParam);
}
