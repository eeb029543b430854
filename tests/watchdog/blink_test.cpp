// The blinking of the two status labels.
#include "watchdog_fixture.h"

namespace {

TEST(SwappedColour, AlternatesWithinAPairAndLeavesOtherColours) {
    struct Case {
        COLORREF current, first, second, swapped;
    };
    // The first four rows step through both pairs in both directions. The others start from a
    // colour outside the given pair, even one that belongs to the other pair, and must come back
    // unchanged.
    const Case cases[] = {
        {kYellow, kYellow, kDimYellow, kDimYellow},
        {kDimYellow, kYellow, kDimYellow, kYellow},
        {kGreen, kGreen, kBlueGreen, kBlueGreen},
        {kBlueGreen, kGreen, kBlueGreen, kGreen},
        {kGreen, kYellow, kDimYellow, kGreen},
        {kDefaultBackground, kYellow, kDimYellow, kDefaultBackground},
        {0xFFFFFF, kGreen, kBlueGreen, 0xFFFFFF},
        {0x0100FFFF, kYellow, kDimYellow, 0x0100FFFF},  // all 32 bits count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SwappedColour(c.current, c.first, c.second), c.swapped) << std::hex << c.current;
    }
}

class Blink : public WatchdogTest {
protected:
    // The base class prepares the surroundings first; only then is the window loaded.
    void SetUp() override {
        WatchdogTest::SetUp();
        Load();
    }
};

// Each row: the two labels' colours before a period, then after one and after two.
TEST_F(Blink, EachLabelAlternatesWithinItsOwnPair) {
    struct Case {
        COLORREF start1, start2;
        COLORREF after1[2], after2[2];
    };
    // In each row the labels start from different colours, so a tick that mixed up the labels or
    // their pairs would show. The third row has one label standing still while the other blinks.
    const Case cases[] = {
        {kYellow, kGreen, {kDimYellow, kYellow}, {kBlueGreen, kGreen}},
        {kDimYellow, kBlueGreen, {kYellow, kDimYellow}, {kGreen, kBlueGreen}},
        {kDefaultBackground, kYellow, {kDefaultBackground, kDefaultBackground}, {kDimYellow, kYellow}},
        {0xFFFFFF, 0x0100FFFF, {0xFFFFFF, 0xFFFFFF}, {0x0100FFFF, 0x0100FFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start1 << " " << c.start2);
        SetBackColour(gMainWindow.主进程1状态, c.start1);
        SetBackColour(gMainWindow.主进程2状态, c.start2);
        for (int period = 0; period < 2; ++period) {
            // Called directly, so each pass is exactly one period and the test need not wait for
            // the timer.
            OnBlinkTick();
            EXPECT_EQ(BackColour(gMainWindow.主进程1状态), c.after1[period]);
            EXPECT_EQ(BackColour(gMainWindow.主进程2状态), c.after2[period]);
        }
    }
    EXPECT_EQ(Caption(gMainWindow.主进程1状态), "未找到主程序") << "no caption changes";
}

TEST_F(Blink, TheBlinkTimerDrivesIt) {
    SetBackColour(gMainWindow.主进程1状态, kYellow);
    // Here only the timer can change the colour: PumpUntil handles its messages between the
    // checks. Waiting for the dim colour and then for the bright one shows that it fires
    // repeatedly.
    EXPECT_TRUE(PumpUntil([] { return BackColour(gMainWindow.主进程1状态) == kDimYellow; }, 5000));
    EXPECT_TRUE(PumpUntil([] { return BackColour(gMainWindow.主进程1状态) == kYellow; }, 5000));
}

}  // namespace
