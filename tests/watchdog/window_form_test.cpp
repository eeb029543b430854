// The window as it is built: every control's kind, place, size, texts and state, the frame, the fonts, the
// timers, keyboard navigation, and the resources of Orvane.exe itself.
#include "../../assets/resources.h"
#include "watchdog_fixture.h"

#include <objbase.h>

#include <cstring>
#include <vector>

namespace {

// These are the kinds the tests can tell apart by window class and style bits. Several share a
// class: a group box, a check box and a push button are all of class Button.
enum class Kind { GroupBox, CheckBox, Button, Label, MultiLineEdit, SingleLineEdit, Picture, Hyperlink };

std::wstring ClassOf(HWND control) {
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    return name;
}

// Whatever is neither a Button nor an Edit is taken for a static control. There the owner-drawn
// type marks a picture, and the notify style separates a hyperlink from a plain label.
Kind KindOf(HWND control) {
    std::wstring windowClass = ClassOf(control);
    LONG style = GetWindowLongW(control, GWL_STYLE);
    if (lstrcmpiW(windowClass.c_str(), L"Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_GROUPBOX: return Kind::GroupBox;
        case BS_AUTOCHECKBOX: return Kind::CheckBox;
        default: return Kind::Button;
        }
    }
    if (lstrcmpiW(windowClass.c_str(), L"Edit") == 0) {
        return (style & ES_MULTILINE) ? Kind::MultiLineEdit : Kind::SingleLineEdit;
    }
    if ((style & SS_TYPEMASK) == SS_OWNERDRAW) return Kind::Picture;
    return (style & SS_NOTIFY) ? Kind::Hyperlink : Kind::Label;
}

RECT PlaceInClient(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // A null source window means screen coordinates, and the 2 converts both corners of the
    // rectangle. The results may be negative: the hyperlink begins at -64, left of the client
    // area.
    MapWindowPoints(nullptr, gMainWindow.window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

struct FormRow {
    const char* name;
    // A pointer to the member rather than a handle: the row names the control, and the handle is
    // read from the window when the row is checked.
    HWND MainWindow::*control;
    Kind kind;
    int x, y, width, height;  // in the window's client area
    std::string text;
    bool enabled;
    bool ticked;
};

class Form : public WatchdogTest {};

// In a folder without the configuration file and without the programs the window differs from the form only in
// the group boxes, which show the configured file names.
TEST_F(Form, EveryControlStartsInItsInitialState) {
    Load();
    // The address comes from the constant that AuthorLink checks, so the caption here follows if
    // it changes.
    const std::string link = std::string("软件作者 点击访问  ") + kAuthorAddress;
    const FormRow rows[] = {
        {"分组框1", &MainWindow::分组框1, Kind::GroupBox, 4, 5, 140, 40, "authserver.exe", true, false},
        {"选择框_主进程1", &MainWindow::选择框_主进程1, Kind::CheckBox, 13, 19, 16, 24, "", true, false},
        {"主进程1状态", &MainWindow::主进程1状态, Kind::Label, 37, 20, 100, 20, "未找到主程序", true, false},
        {"分组框2", &MainWindow::分组框2, Kind::GroupBox, 146, 5, 140, 40, "worldserver.exe", true, false},
        {"选择框_主进程2", &MainWindow::选择框_主进程2, Kind::CheckBox, 155, 19, 16, 24, "", true, false},
        {"主进程2状态", &MainWindow::主进程2状态, Kind::Label, 179, 20, 100, 20, "未找到主程序", true, false},
        {"Start", &MainWindow::Start, Kind::Button, 291, 8, 65, 40, "启动", false, false},
        {"程序崩溃自动重启", &MainWindow::程序崩溃自动重启, Kind::CheckBox, 10, 51, 166, 24, "程序崩溃时自动重启", true,
         false},
        {"自动结束WIN调试程序", &MainWindow::自动结束WIN调试程序, Kind::CheckBox, 183, 51, 177, 24,
         "自动结束Windwos调试进程", true, false},
        {"LOG", &MainWindow::LOG, Kind::MultiLineEdit, 0, 78, 368, 144, "", true, false},
        {"编辑框1", &MainWindow::编辑框1, Kind::SingleLineEdit, 368, 80, 144, 144, "备注（可编辑）", true, false},
        {"图片框1", &MainWindow::图片框1, Kind::Picture, 416, 8, 56, 56, "", true, false},
        {"图片框2", &MainWindow::图片框2, Kind::Picture, 400, 240, 8, 0, "", true, false},
        {"超级链接框1", &MainWindow::超级链接框1, Kind::Hyperlink, -64, 224, 408, 24, link, true, false},
    };
    for (const FormRow& row : rows) {
        // The name is added to each failure message, since one loop checks all the rows.
        SCOPED_TRACE(row.name);
        HWND control = gMainWindow.*row.control;
        ASSERT_TRUE(IsWindow(control));
        EXPECT_EQ(GetParent(control), gMainWindow.window) << "notifications reach the window's procedure";
        EXPECT_EQ(KindOf(control), row.kind);
        RECT place = PlaceInClient(control);
        EXPECT_EQ(place.left, row.x);
        EXPECT_EQ(place.top, row.y);
        EXPECT_EQ(place.right - place.left, row.width);
        EXPECT_EQ(place.bottom - place.top, row.height);
        EXPECT_EQ(Caption(control), row.text);
        EXPECT_EQ(!IsDisabled(control), row.enabled);
        EXPECT_EQ(IsTicked(control), row.ticked);
    }
    EXPECT_EQ(BackColour(gMainWindow.主进程1状态), kDefaultBackground);
    EXPECT_EQ(BackColour(gMainWindow.主进程2状态), kDefaultBackground);
    // A period of 0 means that the timer is not running. The check waits for Start, while the
    // other timer runs as soon as the window is loaded.
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 0u);
    EXPECT_EQ(gMainWindow.状态标签时钟.period, 500u);
}

TEST_F(Form, WindowIsAFixedFrameWithAMinimiseButton) {
    Load();
    EXPECT_EQ(Caption(gMainWindow.window), "Orvane");
    RECT frame{};
    GetWindowRect(gMainWindow.window, &frame);
    EXPECT_EQ(frame.left, 50);
    EXPECT_EQ(frame.top, 50);
    // These are the outer measures with title bar and borders, unlike the client coordinates in
    // the table of controls.
    EXPECT_EQ(frame.right - frame.left, 520);
    EXPECT_EQ(frame.bottom - frame.top, 277);
    LONG style = GetWindowLongW(gMainWindow.window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(IsWindowVisible(gMainWindow.window));
}

TEST_F(Form, OptionBoxesDrawTheirCaptionsInSongTwelvePixels) {
    Load();
    for (HWND box : {gMainWindow.程序崩溃自动重启, gMainWindow.自动结束WIN调试程序}) {
        LOGFONTW font{};
        // A control that was never given a font answers with null, which the ASSERT catches before
        // the font is examined.
        auto handle = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
        ASSERT_TRUE(handle);
        GetObjectW(handle, sizeof(font), &font);
        EXPECT_EQ(WideToGbk(font.lfFaceName), "宋体");
        // A negative height asks for characters of 12 pixels; a positive one would measure the
        // whole cell, including the space above the letters.
        EXPECT_EQ(font.lfHeight, -12);
        EXPECT_EQ(font.lfWeight, FW_NORMAL);
        EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
    }
}

TEST_F(Form, TabMovesBetweenTheControlsThatTakeInput) {
    Load();
    SetForegroundWindow(gMainWindow.window);
    // The six steps below make one full round and end at this box again, so both the order and the
    // wrap from last to first are checked.
    SetFocus(gMainWindow.选择框_主进程1);
    // Start is disabled here, so it is passed over.
    HWND expected[] = {gMainWindow.选择框_主进程2, gMainWindow.程序崩溃自动重启, gMainWindow.自动结束WIN调试程序,
                       gMainWindow.LOG, gMainWindow.编辑框1, gMainWindow.选择框_主进程1};
    for (HWND next : expected) {
        // The key is posted, not sent, because moving the focus is the work of the message loop,
        // which a sent message would bypass. The target is asked for anew each time, since the
        // focus has moved.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        ProcessPendingEvents();
        EXPECT_EQ(GetFocus(), next);
    }
}

// What typing does in the controls that take text or a tick, through the program's own message loop.
struct Typing {
    const char* name;
    HWND MainWindow::*start;  // the control with the focus
    // Letters are given as key codes, so 'A' without a modifier types a small a.
    std::vector<Keystroke> keys;
    HWND MainWindow::*focus;  // the control with the focus afterwards
    std::string log;
    std::string notes;
    bool restartTicked;
};

void PrintTo(const Typing& typing, std::ostream* out) { *out << typing.name; }

class FormTyping : public Form, public ::testing::WithParamInterface<Typing> {};

TEST_P(FormTyping, KeysDoWhatTheControlsKindPromises) {
    const Typing& typing = GetParam();
    Load();
    // The notes box starts with a text of its own. Emptying it lets the expected notes contain
    // just what was typed.
    SetCaption(gMainWindow.编辑框1, "");
    SetForegroundWindow(gMainWindow.window);
    // The keys go to the focused control, so the focus is set before Type, which brings the window
    // to the front but chooses no control.
    SetFocus(gMainWindow.*typing.start);
    Type(typing.keys);
    EXPECT_EQ(GetFocus(), gMainWindow.*typing.focus);
    EXPECT_EQ(Caption(gMainWindow.LOG), typing.log);
    EXPECT_EQ(Caption(gMainWindow.编辑框1), typing.notes);
    // Checked in all cases, so a key that ticks the box by accident in a text case fails too.
    EXPECT_EQ(IsTicked(gMainWindow.程序崩溃自动重启), typing.restartTicked);
}

// The cases set the two edit kinds against each other: Enter breaks the line in the log, giving
// ab, a line end and cd, but adds nothing to the single-line notes. Tab types nothing in the log
// either; it moves on to the notes, or with Shift back to the option before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormTyping,
    ::testing::Values(
        Typing{"EnterInTheLogStartsANewLine", &MainWindow::LOG, {{'A'}, {'B'}, {VK_RETURN}, {'C'}, {'D'}},
               &MainWindow::LOG, "ab\r\ncd", "", false},
        Typing{"TabLeavesTheLogForward", &MainWindow::LOG, {{'A'}, {VK_TAB}}, &MainWindow::编辑框1, "a", "", false},
        Typing{"ShiftTabLeavesTheLogBackward", &MainWindow::LOG, {{'A'}, {VK_TAB, VK_SHIFT}},
               &MainWindow::自动结束WIN调试程序, "a", "", false},
        Typing{"EnterInTheNotesTypesNothing", &MainWindow::编辑框1, {{'X'}, {VK_RETURN}, {'Y'}},
               &MainWindow::编辑框1, "", "xy", false},
        Typing{"SpaceTicksAnOptionBox", &MainWindow::程序崩溃自动重启, {{VK_SPACE}}, &MainWindow::程序崩溃自动重启,
               "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Form, PictureBoxShowsTheFortyEightPixelPicture) {
    Load();
    EXPECT_EQ(gMainWindow.picture.width, 48);
    EXPECT_EQ(gMainWindow.picture.height, 48);
    // There is one element per pixel, 48 * 48 = 2304, with no padding at the end of a row.
    EXPECT_EQ(gMainWindow.picture.pixels.size(), 48u * 48u);
}

// The shell, which opens the author's address, and the picture's decoding ask for a COM apartment on the thread.
TEST_F(Form, TheWindowThreadIsInAComApartmentForTheWindowsLife) {
    // The answer tells the thread's state: S_OK if this call made the apartment, S_FALSE if one of
    // the same kind was there already. Both count as success and have to be balanced by
    // CoUninitialize, or the probe would itself leave the thread in an apartment and spoil the
    // second answer.
    auto probe = [] {
        HRESULT answer = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(answer)) CoUninitialize();
        return answer;
    };
    Load();
    EXPECT_EQ(probe(), S_FALSE) << "the thread is in an apartment already";
    Close();
    EXPECT_EQ(probe(), S_OK) << "the window left it when it went";
}

TEST(AuthorLink, IsAnHttpsAddressInTheCaption) {
    // Eight is the length of the prefix, so whatever follows it is left open.
    EXPECT_EQ(std::strncmp(kAuthorAddress, "https://", 8), 0);
}

// ---- Orvane.exe's own resources -------------------------------------------------------------------------------

class ProductResources : public ::testing::Test {
protected:
    // These tests read the built program in the build folder, not the window loaded in this
    // process, so it has to be built before they run.
    void SetUp() override {
        std::wstring path = GbkToWide(BuildFolder() + "\\Orvane.exe");
        // Loaded as data, the program's code is not run and its imports are not resolved; its
        // resources can still be found.
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(module);
    }
    void TearDown() override { FreeLibrary(module); }

    // Copies the resource's bytes, zeros included, into a string, with the length taken from the
    // resource table and not from a terminator. A resource that is not found gives an empty
    // string, which then fails the caller's checks. Loaded resources need no release of their own.
    std::string Resource(int id, LPCWSTR type) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
        if (!found) return {};
        auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        return std::string(bytes, SizeofResource(module, found));
    }

    HMODULE module = nullptr;
};

TEST_F(ProductResources, ManifestAsksForCommonControlsSixAndNoElevation) {
    // The id 1 is the one under which Windows looks for a program's own manifest.
    std::string manifest = Resource(1, MAKEINTRESOURCEW(24));  // RT_MANIFEST
    EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

TEST_F(ProductResources, IconHoldsSixtyFourPixelsAndTheSmallerSizes) {
    std::string group = Resource(IDI_ORVANE, MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_GE(group.size(), 6u);
    // The group starts with a header of 6 bytes, whose last two are the number of images, low byte
    // first. The low byte is enough for up to 255 images.
    auto count = static_cast<unsigned char>(group[4]);
    std::vector<int> sizes;
    for (unsigned i = 0; i < count; ++i) {
        // An entry takes 14 bytes and begins with its width, so the third one (i = 2) is read at 6
        // + 28 = 34. One byte cannot hold 256, which is stored as 0.
        auto width = static_cast<unsigned char>(group[6 + i * 14]);
        sizes.push_back(width == 0 ? 256 : width);
    }
    // The sizes only have to be present. Their order does not matter, and further sizes are
    // allowed.
    for (int size : {64, 48, 32, 16}) {
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size;
    }
}

TEST_F(ProductResources, PicturesAreAPngAndALargeJpeg) {
    std::string png = Resource(IDR_PICTURE_PNG, MAKEINTRESOURCEW(10));  // RT_RCDATA
    // The 24 bytes are the signature of 8, the first chunk's length and name of 4 each, then the
    // width at 16 and the height at 20.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores numbers with the highest byte first, so 00 00 00 30 in hexadecimal is 48. The
    // casts keep a byte above 7F from becoming negative and spreading its sign over the other
    // bytes.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 48);
    EXPECT_EQ(be32(20), 48);

    std::string jpeg = Resource(IDR_PICTURE_JPEG, MAKEINTRESOURCEW(10));
    ASSERT_GE(jpeg.size(), 4u);
    // These two bytes open a JPEG. They carry no length, so the walk below starts right after
    // them, at 2.
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // The frame header (a start-of-frame marker) gives the height, then the width.
    std::size_t at = 2;
    int width = 0, height = 0;
    // The bound keeps the reads up to at + 8 inside the data, and a byte other than FF where a
    // marker is due ends the walk.
    while (at + 9 < jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        auto marker = static_cast<unsigned char>(jpeg[at + 1]);
        int length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            // The marker and the length take two bytes each and the sample precision one, so the
            // height lies at 5 and the width at 7, highest byte first. A height of 2160 is stored
            // as 08 70, a width of 3840 as 0F 00.
            height = (static_cast<unsigned char>(jpeg[at + 5]) << 8) | static_cast<unsigned char>(jpeg[at + 6]);
            width = (static_cast<unsigned char>(jpeg[at + 7]) << 8) | static_cast<unsigned char>(jpeg[at + 8]);
            break;
        }
        // The length counts its own two bytes but not the two of the marker. A segment of length
        // 16 at position 2 therefore leads on to position 20.
        at += 2 + static_cast<std::size_t>(length);
    }
    // If the walk meets no frame header, both values are still 0 and the test fails here.
    EXPECT_EQ(width, 3840);
    EXPECT_EQ(height, 2160);
}

TEST_F(ProductResources, VersionInformationNamesTheProgram) {
    std::string version = Resource(1, MAKEINTRESOURCEW(16));  // RT_VERSION
    std::wstring name = L"Orvane.exe";
    // Version texts are stored with two bytes a character, so the name is looked for as its 20 raw
    // bytes and not as a plain string. The search covers the whole resource and does not depend on
    // which entry holds the name.
    std::string wideName(reinterpret_cast<const char*>(name.data()), name.size() * 2);
    EXPECT_NE(version.find(wideName), std::string::npos);
}

}  // namespace
