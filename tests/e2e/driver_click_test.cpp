// The driver's click keeps the operator's rule that a control which no mouse could reach gives no click, also
// where Wine's button would take one: checked on real controls of a window in this process.
#include "driver.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr int kButtonId = 1;
constexpr int kBoxId = 2;
constexpr UINT kMarker = WM_APP + 1;

int gClicks = 0;
bool gMarkerSeen = false;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) ++gClicks;
    if (message == kMarker) gMarkerSeen = true;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A shown window with a push button and an auto check box, whose clicks it counts.
class ClickFixture : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = CountingProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"OrvaneDriverClickTest";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"click", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(window_);
        button_ = MakeChild(BS_PUSHBUTTON, 10, kButtonId);
        box_ = MakeChild(BS_AUTOCHECKBOX, 50, kBoxId);
        gClicks = 0;
    }
    void TearDown() override { DestroyWindow(window_); }

    HWND MakeChild(DWORD style, int y, int id) {
        return CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | WS_VISIBLE | style, 10, y, 80, 30, window_,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }

    // Runs everything posted so far: a click posted before the marker has been handled once the marker is.
    void HandlePosted() {
        gMarkerSeen = false;
        PostMessageW(window_, kMarker, 0, 0);
        ASSERT_TRUE(PumpUntil([] { return gMarkerSeen; }));
    }

    HWND window_ = nullptr;
    HWND button_ = nullptr;
    HWND box_ = nullptr;
};

struct ClickCase {
    const char* what;
    bool controlDisabled;
    bool windowDisabled;
    bool windowHidden;
    bool clicks;
};

TEST_F(ClickFixture, OnlyReachableControlsTakeClicks) {
    const ClickCase cases[] = {
        {"enabled", false, false, false, true},
        {"control disabled", true, false, false, false},
        {"window disabled, as under a task-modal box", false, true, false, false},
        {"window hidden", false, false, true, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (HWND control : {button_, box_}) EnableWindow(control, c.controlDisabled ? FALSE : TRUE);
        EnableWindow(window_, c.windowDisabled ? FALSE : TRUE);
        ShowWindow(window_, c.windowHidden ? SW_HIDE : SW_SHOWNA);
        SendMessageW(box_, BM_SETCHECK, BST_UNCHECKED, 0);
        gClicks = 0;

        EXPECT_EQ(driver::IsClickable(button_), c.clicks);
        EXPECT_EQ(driver::Click(button_), c.clicks);
        EXPECT_EQ(driver::Click(box_), c.clicks);
        HandlePosted();
        EXPECT_EQ(gClicks, c.clicks ? 2 : 0);
        EXPECT_EQ(driver::ReadTicked(box_), c.clicks) << "a check box that took no click keeps its tick";
    }
}

TEST_F(ClickFixture, SetTickedTicksAndUnticksOnlyWhenNeeded) {
    // SetTicked waits for the box's thread to handle its click, and that thread is this one: the tick is made
    // here with Click, and SetTicked is left only the cases where it must click nothing.
    ASSERT_TRUE(driver::Click(box_));
    HandlePosted();
    ASSERT_TRUE(driver::ReadTicked(box_));
    gClicks = 0;
    EXPECT_TRUE(driver::SetTicked(box_, true));
    HandlePosted();
    EXPECT_EQ(gClicks, 0) << "a box already ticked was clicked";

    EnableWindow(box_, FALSE);
    EXPECT_FALSE(driver::SetTicked(box_, false));
    HandlePosted();
    EXPECT_TRUE(driver::ReadTicked(box_));
}

}  // namespace
