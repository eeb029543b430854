// Orvane.exe itself, run as an operator runs it and driven from outside.
#include "driver.h"
#include "operator_view.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstStart, EmptyFolderShowsIdleWindowAndClosingWritesTheDefaultFile) {
    // A folder of its own holding only a copy of Orvane.exe, as an operator drops it on a machine.
    std::string folder = ScratchFolder("first_start");
    std::string exe = folder + "\\Orvane.exe";
    CopyTo(BuildFolder() + "\\Orvane.exe", exe);
    std::optional<driver::Watchdog> orvane = driver::Watchdog::Start(exe);
    ASSERT_TRUE(orvane) << "no Orvane window came up from " << exe;

    EXPECT_EQ(driver::ReadCaption(orvane->Window()), "Orvane");
    EXPECT_EQ(driver::ReadCaption(orvane->Control(kGroup1Id)), "authserver.exe");
    EXPECT_EQ(driver::ReadCaption(orvane->Control(kGroup2Id)), "worldserver.exe");
    HWND start = orvane->Control(kStartId);
    EXPECT_EQ(driver::ReadCaption(start), kStart);
    EXPECT_FALSE(driver::ReadEnabled(start));
    EXPECT_FALSE(driver::Click(start)) << "a disabled Start took a click";
    for (ControlId label : {kSlot1LabelId, kSlot2LabelId}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(driver::ReadCaption(orvane->Control(label)), kProgramMissing);
        EXPECT_EQ(driver::ReadBackColour(orvane->Control(label)), kDefaultBackground);
    }

    // The operator's ticks show in the boxes and come off again; none of them makes Start usable.
    for (ControlId box : {kSlot1BoxId, kSlot2BoxId, kRestartOptionId, kWerOptionId}) {
        SCOPED_TRACE(box);
        HWND control = orvane->Control(box);
        EXPECT_FALSE(driver::ReadTicked(control));
        EXPECT_TRUE(driver::SetTicked(control, true));
        EXPECT_TRUE(driver::ReadTicked(control));
        EXPECT_TRUE(driver::SetTicked(control, false));
        EXPECT_FALSE(driver::ReadTicked(control));
    }
    EXPECT_FALSE(driver::ReadEnabled(start));
    // The system's handle table is readable for it: the later handle-leak checks stand on this.
    EXPECT_GT(orvane->HandleCount().value_or(0), 0u);

    std::string configuration = folder + "\\QarnConfig.ini";
    EXPECT_EQ(GetFileAttributesA(configuration.c_str()), INVALID_FILE_ATTRIBUTES) << "written before closing";
    orvane->Close();
    EXPECT_EQ(orvane->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_FALSE(IsWindow(orvane->Window()));
    EXPECT_EQ(ReadFileBytes(configuration), kDefaultConfiguration);
}

}  // namespace
