/*
 * Creates the main window with its controls and routes its messages to the watchdog's event
 * handlers. LoadMainWindow registers the class and creates the window; WM_CREATE arrives inside
 * that call, builds the controls and then runs OnWindowCreated. From then on MainWindowProc passes
 * on clicks and timer ticks and answers colour and drawing requests from the state in gMainWindow.
 * The end comes in two steps: WM_DESTROY runs OnWindowClosing while the controls still exist and
 * posts the quit, then WM_NCDESTROY frees the fonts and resets gMainWindow.
 */
#include "main_window.h"

#include "../assets/resources.h"

#include <commctrl.h>
#include <shellapi.h>

// Filled during WM_CREATE and put back to its initial state at WM_NCDESTROY; the handles in it are
// of use only between the two.
MainWindow gMainWindow;

namespace {

// No sizing border and no maximise box: the controls sit at fixed places and nothing lays them out
// again.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

constexpr UINT_PTR kMonitorTimerId = 1;
constexpr UINT_PTR kBlinkTimerId = 2;
// Milliseconds per colour swap, so a label returns to its first colour after one second.
constexpr UINT kBlinkPeriod = 500;

// A COLORREF is written 0xBBGGRR: 0xFF0000 below is blue, and 0x000080 is a dark red.
constexpr COLORREF kLogText = 0x00FF00;
constexpr COLORREF kLogBack = 0x000000;
constexpr COLORREF kNotesText = 0x000000;
constexpr COLORREF kNotesBack = 0xFFFFFF;
constexpr COLORREF kLinkColour = 0xFF0000;
constexpr COLORREF kVisitedLinkColour = 0x000080;

struct Place {
    int x, y, width, height;
};

// A group box's controls are siblings of it at the translated place, so that their notifications and colour
// requests reach the window's procedure.
Place In(const Place& group, Place control) {
    // A tick box at {9, 14} in the group at {146, 5} lands at {155, 19}; the size is kept.
    return {group.x + control.x, group.y + control.y, control.width, control.height};
}

// Needs gMainWindow.window to be set, as it is the parent. For a child window the menu argument
// carries the control's id, which comes back in WM_COMMAND. Answers nullptr on failure, which
// BuildControls checks for all controls together.
HWND MakeControl(const wchar_t* windowClass, std::string_view caption, DWORD style, const Place& place, int id,
                 DWORD exStyle = 0) {
    HWND control = CreateWindowExW(exStyle, windowClass, GbkToWide(caption).c_str(), WS_CHILD | WS_VISIBLE | style,
                                   place.x, place.y, place.width, place.height, gMainWindow.window,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    // Without this a control draws in the old system font.
    if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

HFONT MakeOptionFont() {
    LOGFONTW font{};
    // A negative height asks for the height of the characters themselves, without the internal
    // leading.
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    lstrcpyW(font.lfFaceName, GbkToWide("宋体").c_str());
    return CreateFontIndirectW(&font);
}

// Copies the standard GUI font, so that the link differs from its neighbours only by the
// underline. The caller owns the new font, as with MakeOptionFont.
HFONT MakeLinkFont() {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfUnderline = TRUE;
    return CreateFontIndirectW(&font);
}

// False when a control could not be made. A missing font is tolerated: the control then keeps the
// one that MakeControl gave it.
bool BuildControls() {
    MainWindow& w = gMainWindow;
    const Place group1{4, 5, 140, 40};
    const Place group2{146, 5, 140, 40};

    // Group boxes come after their controls: lower in the z-order and clipped by them, they never paint over
    // them. Tab order is creation order, and group boxes take no focus.
    w.选择框_主进程1 = MakeControl(L"BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, In(group1, {9, 14, 16, 24}), kSlot1BoxId);
    // Both labels begin with the text for a missing program; OnWindowCreated clears it when the
    // file is there.
    w.主进程1状态 = MakeControl(L"STATIC", "未找到主程序", SS_CENTER | SS_CENTERIMAGE, In(group1, {33, 15, 100, 20}),
                                kSlot1LabelId);
    w.分组框1 = MakeControl(L"BUTTON", "监控主进程1", BS_GROUPBOX | WS_CLIPSIBLINGS, group1, kGroup1Id);
    w.选择框_主进程2 = MakeControl(L"BUTTON", "", BS_AUTOCHECKBOX | WS_TABSTOP, In(group2, {9, 14, 16, 24}), kSlot2BoxId);
    w.主进程2状态 = MakeControl(L"STATIC", "未找到主程序", SS_CENTER | SS_CENTERIMAGE, In(group2, {33, 15, 100, 20}),
                                kSlot2LabelId);
    w.分组框2 = MakeControl(L"BUTTON", "监控主进程2", BS_GROUPBOX | WS_CLIPSIBLINGS, group2, kGroup2Id);
    // Disabled at first: OnWindowCreated enables it once at least one of the two program files is
    // found.
    w.Start = MakeControl(L"BUTTON", "启动", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, {291, 8, 65, 40}, kStartId);
    w.程序崩溃自动重启 = MakeControl(L"BUTTON", "程序崩溃时自动重启", BS_AUTOCHECKBOX | WS_TABSTOP, {10, 51, 166, 24},
                                     kRestartOptionId);
    w.自动结束WIN调试程序 = MakeControl(L"BUTTON", "自动结束Windwos调试进程", BS_AUTOCHECKBOX | WS_TABSTOP,
                                        {183, 51, 177, 24}, kWerOptionId);
    // Enter starts a new line in LOG: without ES_WANTRETURN the dialog navigation of the message loop takes it.
    w.LOG = MakeControl(L"EDIT", "",
                        ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                        {0, 78, 368, 144}, kLogId);
    w.编辑框1 = MakeControl(L"EDIT", "备注（可编辑）", ES_AUTOHSCROLL | WS_TABSTOP, {368, 80, 144, 144}, kNotesId,
                            WS_EX_CLIENTEDGE);
    // An owner-drawn static paints nothing itself but sends WM_DRAWITEM, which OnDrawItem answers
    // for this control.
    w.图片框1 = MakeControl(L"STATIC", "", SS_OWNERDRAW, {416, 8, 56, 56}, kPicture1Id);
    w.图片框2 = MakeControl(L"STATIC", "", SS_OWNERDRAW, {400, 240, 8, 0}, kPicture2Id);
    // SS_NOTIFY makes the static report clicks and take the mouse, which both OnCommand and the
    // hand cursor depend on. The box runs from -64 to 344, so its text is centred on x = 140.
    w.超级链接框1 = MakeControl(L"STATIC", std::string("软件作者 点击访问  ") + kAuthorAddress,
                                SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY, {-64, 224, 408, 24}, kLinkId);
    HWND controls[] = {w.分组框1, w.选择框_主进程1, w.主进程1状态, w.分组框2, w.选择框_主进程2, w.主进程2状态,
                       w.Start, w.程序崩溃自动重启, w.自动结束WIN调试程序, w.LOG, w.编辑框1, w.图片框1,
                       w.图片框2, w.超级链接框1};
    for (HWND control : controls) {
        if (!control) return false;
    }

    // The edit boxes take as much text as the system allows.
    SendMessageW(w.LOG, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(w.编辑框1, EM_SETLIMITTEXT, 0, 0);

    w.optionFont = MakeOptionFont();
    w.linkFont = MakeLinkFont();
    if (w.optionFont) {
        SendMessageW(w.程序崩溃自动重启, WM_SETFONT, reinterpret_cast<WPARAM>(w.optionFont), FALSE);
        SendMessageW(w.自动结束WIN调试程序, WM_SETFONT, reinterpret_cast<WPARAM>(w.optionFont), FALSE);
    }
    if (w.linkFont) SendMessageW(w.超级链接框1, WM_SETFONT, reinterpret_cast<WPARAM>(w.linkFont), FALSE);

    w.picture = LoadPictureResource(IDR_PICTURE_PNG, GetSysColor(COLOR_BTNFACE));

    // Owner and id must be in place before SetTimerPeriod can be used. The monitor timer stays at
    // period 0, not running, while the blink timer starts at once.
    w.程序状态监测计时器 = {w.window, kMonitorTimerId, 0};
    w.状态标签时钟 = {w.window, kBlinkTimerId, 0};
    SetTimerPeriod(w.状态标签时钟, kBlinkPeriod);
    return true;
}

void OpenAuthorAddress() {
    ShellExecuteW(gMainWindow.window, L"open", GbkToWide(kAuthorAddress).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    gMainWindow.linkVisited = true;
    // The repaint brings the link back to OnCtlColorStatic, which then picks the visited colour.
    InvalidateRect(gMainWindow.超级链接框1, nullptr, TRUE);
}

// ---- Message handlers -----------------------------------------------------------------------------------------

LRESULT OnCreate(HWND window) {
    // Stored first, since CreateWindowExW has not returned yet and both the controls and the
    // timers need the handle.
    gMainWindow.window = window;
    gMainWindow.com = ComApartment::Enter();
    // Answering -1 makes the system destroy the window and CreateWindowExW return nullptr, so
    // LoadMainWindow reports the failure. `created` is still false then, which is how OnDestroy
    // knows to do nothing.
    if (!BuildControls()) return -1;
    OnWindowCreated();
    gMainWindow.created = true;
    return 0;
}

// BN_CLICKED and STN_CLICKED are both 0, so the id has to be tested along with the code.
void OnCommand(int id, int code) {
    if (id == kStartId && code == BN_CLICKED) OnStartStopClicked();
    if (id == kLinkId && code == STN_CLICKED) OpenAuthorAddress();
}

void OnTimer(UINT_PTR id) {
    if (id == kMonitorTimerId) OnMonitorTick();
    if (id == kBlinkTimerId) OnBlinkTick();
}

// Tick boxes and group boxes ask for their colours through this message too, not just the static
// controls; those without a colour of their own fall through to the default.
LRESULT OnCtlColorStatic(HWND window, HDC dc, HWND control) {
    if (control == gMainWindow.超级链接框1) {
        SetTextColor(dc, gMainWindow.linkVisited ? kVisitedLinkColour : kLinkColour);
        SetBkMode(dc, TRANSPARENT);
        // A system colour brush belongs to the system and must not be deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    if (HBRUSH brush = BackgroundBrush(control, dc)) {
        // Black text is set explicitly, so that it stays readable on the status colours whatever
        // text colour the system theme uses.
        SetTextColor(dc, 0x000000);
        return reinterpret_cast<LRESULT>(brush);
    }
    return DefWindowProcW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

LRESULT OnCtlColorEdit(HWND window, HDC dc, HWND control) {
    bool log = control == gMainWindow.LOG;
    if (!log && control != gMainWindow.编辑框1) {
        return DefWindowProcW(window, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    }
    // Text background and brush must agree, or the lines would stand out as stripes against the
    // rest of the box. Stock brushes need no freeing.
    SetTextColor(dc, log ? kLogText : kNotesText);
    SetBkColor(dc, log ? kLogBack : kNotesBack);
    return reinterpret_cast<LRESULT>(GetStockObject(log ? BLACK_BRUSH : WHITE_BRUSH));
}

void OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem == gMainWindow.图片框1) PaintPicture(item.hDC, item.rcItem, gMainWindow.picture);
}

// A child passes WM_SETCURSOR to its parent first, with its own handle in wParam. Answering true
// ends the processing there, so the class's arrow does not replace the hand.
bool OnSetCursor(HWND control) {
    if (control != gMainWindow.超级链接框1) return false;
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return true;
}

void OnDestroy() {
    // A window whose building failed was never shown: it has no closing to handle and ends no loop.
    if (!gMainWindow.created) return;
    // The child windows are destroyed only after WM_DESTROY, so the closing handler can still use
    // the controls. The quit message then ends RunMessageLoop with exit code 0.
    OnWindowClosing();
    PostQuitMessage(0);
}

void OnFinalDestroy() {
    // The controls are gone by now, so their fonts can go too, and the window thread leaves its apartment.
    if (gMainWindow.optionFont) DeleteObject(gMainWindow.optionFont);
    // The fonts are plain handles that nothing else frees, so they must be deleted before the
    // reset below forgets them.
    if (gMainWindow.linkFont) DeleteObject(gMainWindow.linkFont);
    gMainWindow = MainWindow{};
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return OnCreate(window);
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_CTLCOLORSTATIC:
        return OnCtlColorStatic(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_CTLCOLOREDIT:
        return OnCtlColorEdit(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
        OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SETCURSOR:
        if (OnSetCursor(reinterpret_cast<HWND>(wParam))) return TRUE;
        break;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    // The last message a window gets. It goes on to DefWindowProcW, which releases the window's
    // remaining internal data.
    case WM_NCDESTROY:
        OnFinalDestroy();
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterMainWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    // LR_SHARED leaves the icons to the system, so nothing here destroys them.
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVANE), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVANE), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows accepts a system colour index plus one in place of a brush; the one keeps index 0
    // apart from no brush at all.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    // A class that is already registered counts as success, so the window can be loaded again in
    // the same process.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool LoadMainWindow() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterMainWindowClass(instance)) return false;
    // The size is that of the whole window, with caption and borders; the controls' places count
    // from the client area inside it.
    HWND window = CreateWindowExW(0, kMainWindowClass, L"Orvane", kWindowStyle, 50, 50, 520, 277, nullptr, nullptr,
                                  instance, nullptr);
    // Also taken when OnCreate refused the window.
    if (!window) return false;
    ShowWindow(window, SW_SHOWNORMAL);
    // Paints the window now, without waiting for the message loop to start.
    UpdateWindow(window);
    return true;
}
