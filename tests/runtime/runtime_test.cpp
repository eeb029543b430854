/*
 * Checks the GUI runtime from the bottom up: GBK text helpers, control properties, event handling,
 * then INI values, the program folder and the clock. The text tests are tables of inputs and
 * results. The control tests share a fixture that builds a real window with three child controls
 * for each test, so they go through actual window messages. Tests that post a quit must also
 * consume it, because the message queue belongs to the thread and outlives the test. The narrow
 * literals have to be GBK bytes, as the expected values are compared byte for byte.
 */
#include "gui_runtime.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <climits>

namespace {

// ---- Texts ----------------------------------------------------------------------------------------------------

TEST(GbkText, LowerCaseTouchesOnlyAsciiCapitals) {
    struct Case {
        std::string text;
        std::string lower;
    };
    // Lowering has to step by character, not by byte, because the second byte of a GBK character
    // can have the value of an ASCII letter.
    const Case cases[] = {
        {"WerFault.EXE", "werfault.exe"},
        {"", ""},
        {"主进程1.EXE", "主进程1.exe"},
        // 0x81 0x41 is one character whose second byte is an ASCII "A": it must stay that character.
        {"\x81\x41" "AB", "\x81\x41" "ab"},
        // A lone lead byte at the end is no character: the bytes before it are lowered as usual.
        {"AB\x81", "ab\x81"},
    };
    for (const Case& c : cases) EXPECT_EQ(LowerCaseGbk(c.text), c.lower) << c.text;
}

TEST(GbkText, FindLastFromEndCountsFromOneAndSkipsTrailBytes) {
    struct Case {
        std::string text;
        std::size_t position;
    };
    // The result is the byte position of the last match, counted from the start of the text with 1
    // as the first byte; 0 means no match. In "D:\srv\authserver.exe" the last "\" is the seventh
    // byte.
    const Case cases[] = {
        {"D:\\srv\\authserver.exe", 7},
        {"C:\\a.exe", 3},
        {"authserver.exe", 0},
        {"", 0},
        // 0x95 0x5C is one character whose second byte looks like a "\": it is no folder separator.
        {"D:\\\x95\x5C" "a.exe", 3},
        {"D:\\\x95\x5C\\a.exe", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(FindLastFromEnd(c.text, "\\"), c.position) << c.text;
}

TEST(GbkText, TextToIntegerReadsALeadingDecimalNumber) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that does
    // not fit, so "5.5" gives 5. Text without digits gives no value, which callers can tell from a
    // real 0. Numbers beyond 32 bits are clamped to the nearest limit.
    const Case cases[] = {
        {"5", 5},           {"  12", 12},        {"-3", -3},        {"+7", 7},
        {"5.5", 5},         {"12abc", 12},       {"0", 0},          {"", std::nullopt},
        {"abc", std::nullopt}, {"-", std::nullopt}, {" ", std::nullopt},
        {"99999999999", INT32_MAX},              {"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(GbkText, BlankTextAndBytesToText) {
    EXPECT_EQ(BlankText(50), std::string(50, ' '));
    EXPECT_EQ(BlankText(0), "");
    // The array has no terminator of its own: the text ends at the first zero byte or at the given
    // size, whichever comes first.
    const char bytes[] = {'a', 'b', '\0', 'c'};
    EXPECT_EQ(BytesToText(bytes, sizeof bytes), "ab");
    EXPECT_EQ(BytesToText(bytes, 1), "a");
}

TEST(GbkText, ConvertsToWideAndBackByteForByte) {
    const std::string texts[] = {"启动", "2024-01-31 13:05:09：authserver.exe异常重启！", "备注（可编辑）", ""};
    for (const std::string& text : texts) EXPECT_EQ(WideToGbk(GbkToWide(text)), text);
    // A round trip alone would also succeed with another consistent encoding. The fixed code
    // points tie the narrow side to GBK.
    EXPECT_EQ(GbkToWide("启动"), L"\u542F\u52A8");
}

TEST(LogCapacity, DropsOnlyWholeOldestLines) {
    struct Case {
        std::wstring text;
        std::size_t incoming;
        std::size_t capacity;
        std::size_t drop;
    };
    // Each "ab" or "cd" line takes 4 characters with its line end, 8 in all. With 2 coming into 6,
    // 4 too many are held and one line goes; with 3 coming, 5 are too many, so the second line
    // must go as well.
    const Case cases[] = {
        {L"ab\r\ncd\r\n", 2, 10, 0},   // fits
        {L"ab\r\ncd\r\n", 2, 6, 4},    // one line makes room
        {L"ab\r\ncd\r\n", 3, 6, 8},    // both lines must go
        {L"ab\r\ncd\r\n", 1, 8, 4},    // a single character over still drops the whole first line
        {L"typed", 4, 6, 5},           // no line end: everything old goes, never the new line
        {L"ab\r\ncd\r\n", 7, 6, 8},    // a line longer than the capacity
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LeadingLinesToDrop(c.text, c.incoming, c.capacity), c.drop)
            << c.incoming << " into " << c.capacity;
    }
}

// ---- Controls -------------------------------------------------------------------------------------------------

// A plain top-level window with controls of the kinds the watchdog uses.
class Controls : public ::testing::Test {
protected:
    // Runs before each test, so no colour, tick or text carries over from one test to the next.
    void SetUp() override {
        window = CreateWindowExW(0, L"STATIC", L"test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(window);
        label = Make(L"STATIC", 0);
        checkBox = Make(L"BUTTON", BS_AUTOCHECKBOX);
        // Only a multi-line edit control breaks lines at "\r\n", which the log tests rely on.
        edit = Make(L"EDIT", ES_MULTILINE | WS_VSCROLL);
    }
    // Destroying the parent destroys its child controls too.
    void TearDown() override { DestroyWindow(window); }

    HWND Make(const wchar_t* windowClass, DWORD style) {
        return CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, window, nullptr,
                               nullptr, nullptr);
    }

    HWND window = nullptr;
    HWND label = nullptr;
    HWND checkBox = nullptr;
    HWND edit = nullptr;
};

TEST_F(Controls, CaptionReadsBackByteForByte) {
    const std::string captions[] = {"未找到主程序", "：", "worldserver.exe", "", "软件作者 点击访问  https://x"};
    for (const std::string& caption : captions) {
        SetCaption(label, caption);
        EXPECT_EQ(Caption(label), caption);
    }
}

TEST_F(Controls, BackgroundColourReadsBackAllThirtyTwoBits) {
    EXPECT_EQ(BackColour(label), kDefaultBackground) << "a new control paints the default background";
    // Values with bits in the top byte, all bits set, and the default itself show that no colour
    // is mistaken for "not set" and that a label can be returned to the default.
    const COLORREF colours[] = {0x00FFFF, 0x000000, 0x01FFFFFF, 0xFFFFFFFF, 0x80E000, kDefaultBackground, 0x00D8D8};
    for (COLORREF colour : colours) {
        SetBackColour(label, colour);
        EXPECT_EQ(BackColour(label), colour) << std::hex << colour;
    }
}

TEST_F(Controls, PaintsOwnColourAndLeavesTheDefaultToTheSystem) {
    HDC dc = GetDC(label);
    // A null brush means the control has no colour of its own and the system paints it.
    EXPECT_EQ(BackgroundBrush(label, dc), nullptr);
    SetBackColour(label, 0x01FFFF00);  // a top-byte bit is kept in the value but not painted
    EXPECT_NE(BackgroundBrush(label, dc), nullptr);
    // The text background and the brush must agree, or the area behind the letters would differ
    // from the rest of the label. Both get the value without its top byte: 0x01FFFF00 becomes
    // 0x00FFFF00.
    EXPECT_EQ(GetBkColor(dc), 0x00FFFF00u);
    EXPECT_EQ(GetDCBrushColor(dc), 0x00FFFF00u);
    ReleaseDC(label, dc);
}

TEST_F(Controls, ADisabledCheckBoxKeepsItsTick) {
    EXPECT_FALSE(IsTicked(checkBox));
    // The click goes through the control's own handling, and BS_AUTOCHECKBOX makes the control
    // flip its tick by itself.
    SendMessageW(checkBox, BM_CLICK, 0, 0);
    ASSERT_TRUE(IsTicked(checkBox));
    SetDisabled(checkBox, true);
    EXPECT_TRUE(IsDisabled(checkBox));
    EXPECT_TRUE(IsTicked(checkBox));
    SetDisabled(checkBox, false);
    EXPECT_FALSE(IsDisabled(checkBox));
}

TEST_F(Controls, AppendGoesAfterTextTheOperatorTyped) {
    AppendText(edit, "line 1\r\n");
    // The operator clicks at the start and types there.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    // Typing through WM_CHAR leaves the caret behind the two new characters, in the middle of the
    // text. The next append must therefore move to the end first instead of inserting at the
    // caret.
    for (wchar_t typed : std::wstring(L"备注")) SendMessageW(edit, WM_CHAR, typed, 1);
    AppendText(edit, "line 2\r\n");
    EXPECT_EQ(Caption(edit), "备注line 1\r\nline 2\r\n");
}

TEST_F(Controls, AppendDropsTheOldestLinesBeyondTheCapacity) {
    // "first" and "second" take 7 + 8 = 15 characters with their line ends and fit into 16. The
    // third line would make 22, so the 7 characters of the first line go and 15 remain.
    AppendText(edit, "first\r\n", 16);
    AppendText(edit, "second\r\n", 16);
    EXPECT_EQ(Caption(edit), "first\r\nsecond\r\n");
    AppendText(edit, "third\r\n", 16);
    EXPECT_EQ(Caption(edit), "second\r\nthird\r\n");
}

// ---- Events ---------------------------------------------------------------------------------------------------

int gHandled = 0;

// A window procedure is a plain function that cannot capture locals, which is why the count is a
// global that the test resets first.
LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) ++gHandled;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(Controls, PendingEventsRunTheirHandlersAndQuitSurvives) {
    gHandled = 0;
    // From here on messages to the window reach the counter instead of the STATIC class's own
    // procedure.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProcedure));
    PostMessageW(window, WM_APP, 0, 0);
    // Windows keeps a posted quit as a flag and hands it out once the queue holds no other posted
    // messages. Both WM_APP messages, the later one included, are therefore handled before it.
    PostQuitMessage(7);
    PostMessageW(window, WM_APP, 0, 0);
    EXPECT_TRUE(ProcessPendingEvents()) << "it tells that it met the quit";
    EXPECT_EQ(gHandled, 2);

    // A second pass meets the quit again and leaves it for the loop, which ends with its code.
    EXPECT_TRUE(ProcessPendingEvents());
    // The loop takes the quit out of the queue, so none is left for the tests that follow.
    EXPECT_EQ(RunMessageLoop(), 7);
}

TEST_F(Controls, TimerFiresAtItsPeriodUntilSetToZero) {
    // The timer starts with id 5 and period 0, which means it is not running.
    Timer timer{window, 5, 0};
    SetTimerPeriod(timer, 20);
    EXPECT_EQ(timer.period, 20u);
    MSG message{};
    // The condition takes WM_TIMER out of the queue itself. One that is dispatched between two
    // checks is no loss, as the next comes 20 ms later.
    EXPECT_TRUE(PumpUntil([&] { return PeekMessageW(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE) != 0; }));
    SetTimerPeriod(timer, 0);
    EXPECT_EQ(timer.period, 0u);
    EXPECT_FALSE(KillTimer(window, 5)) << "the timer is gone already";
}

// ---- Run-time services ----------------------------------------------------------------------------------------

TEST(IniValues, RoundTripWithGbkSectionAndKeys) {
    std::string file = ScratchFolder("ini") + "\\QarnConfig.ini";
    // The default is returned alike for a missing file, key or section, so a first start needs no
    // file.
    EXPECT_EQ(ReadIniValue(file, "配置", "主进程1", "authserver.exe"), "authserver.exe") << "missing file";
    ASSERT_TRUE(WriteIniValue(file, "配置", "主进程1", "登录服务器.exe"));
    ASSERT_TRUE(WriteIniValue(file, "配置", "程序崩溃监测间隔时间（秒）", "5"));
    EXPECT_EQ(ReadIniValue(file, "配置", "主进程1", "x"), "登录服务器.exe");
    EXPECT_EQ(ReadIniValue(file, "配置", "程序崩溃监测间隔时间（秒）", "x"), "5");
    EXPECT_EQ(ReadIniValue(file, "配置", "主进程2", "worldserver.exe"), "worldserver.exe") << "missing key";
    EXPECT_EQ(ReadIniValue(file, "其他", "主进程1", "d"), "d") << "missing section";

    // Reading back through the same functions would hide a wrong encoding, so the raw bytes are
    // searched for the GBK literals.
    std::string bytes = ReadFileBytes(file);
    EXPECT_NE(bytes.find("[配置]"), std::string::npos) << "the file is in GBK";
    EXPECT_NE(bytes.find("主进程1=登录服务器.exe"), std::string::npos);
}

TEST(IniValues, ReadsAValueLongerThanAFirstBuffer) {
    std::string file = ScratchFolder("ini-long") + "\\long.ini";
    // A fixed buffer would cut a long value short; all 3000 characters have to come back.
    std::string value(3000, 'x');
    ASSERT_TRUE(WriteIniValue(file, "配置", "主进程1", value));
    EXPECT_EQ(ReadIniValue(file, "配置", "主进程1", ""), value);
}

TEST(ProgramFolder, HasNoTrailingBackslashAndHoldsTheProgram) {
    std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The folder joined with a "\" and the file name must give the full path again. The name is
    // that of this test program, so renaming the executable means changing it here.
    EXPECT_EQ(std::string(path), folder + "\\runtime_tests.exe");
}

TEST(CurrentDateTime, IsTheLocalClock) {
    // The value is an OLE date: whole days with the time of day as the fraction.
    double value = CurrentDateTime();
    SYSTEMTIME fromValue{};
    ASSERT_TRUE(VariantTimeToSystemTime(value, &fromValue));
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME a{}, b{};
    SystemTimeToFileTime(&fromValue, &a);
    SystemTimeToFileTime(&now, &b);
    // Comparing 100 ns ticks instead of single fields also holds when midnight falls between the
    // two readings. One minute is 60 x 10,000,000 ticks. A UTC value would miss by the offset of
    // the time zone.
    auto ticks = [](FILETIME t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    EXPECT_LT(std::abs(ticks(b) - ticks(a)), int64_t{60} * 10'000'000) << "within a minute";
}

}  // namespace
