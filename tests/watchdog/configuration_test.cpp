// The configuration file and what the window shows once it has been created.
#include "watchdog_fixture.h"

namespace {

// Compared byte for byte with the file written on closing, so the order of the keys, the line ends
// and the GBK encoding all count.
constexpr char kDefaultFile[] =
    "[配置]\r\n"
    "主进程1=authserver.exe\r\n"
    "主进程2=worldserver.exe\r\n"
    "程序崩溃监测间隔时间（秒）=5\r\n";

// One start of the window: the file and programs found there, then the names, interval text and
// ready states expected. A program is ready when its configured name exists in the folder, so with
// a.exe configured but not placed the first label stays unready.
struct SetUpCase {
    const char* name;
    const char* config;  // nullptr: no configuration file
    std::vector<std::string> programs;
    std::string group1, group2, interval;
    bool ready1, ready2;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const SetUpCase& c, std::ostream* out) { *out << c.name; }

class WindowSetUp : public WatchdogTest, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(WindowSetUp, ReadsTheFileAndMarksPresentProgramsReady) {
    const SetUpCase& c = GetParam();
    // The file and the programs must be in place before the window is loaded, because it looks for
    // them while it is being created.
    if (c.config) WriteFileBytes(ConfigPath(), c.config);
    for (const std::string& program : c.programs) PlaceProgram(program);
    Load();

    EXPECT_EQ(gSlot1.FileName, c.group1);
    EXPECT_EQ(gSlot2.FileName, c.group2);
    EXPECT_EQ(CheckIntervalText, c.interval);
    EXPECT_EQ(Caption(gMainWindow.分组框1), c.group1);
    EXPECT_EQ(Caption(gMainWindow.分组框2), c.group2);
    const std::pair<HWND, bool> labels[] = {{gMainWindow.主进程1状态, c.ready1}, {gMainWindow.主进程2状态, c.ready2}};
    for (auto [label, ready] : labels) {
        EXPECT_EQ(Caption(label), ready ? "" : "未找到主程序");
        EXPECT_EQ(BackColour(label), ready ? kYellow : kDefaultBackground);
    }
    // One program that is ready is enough to enable Start.
    EXPECT_EQ(!IsDisabled(gMainWindow.Start), c.ready1 || c.ready2);
    EXPECT_EQ(Caption(gMainWindow.Start), "启动");
    EXPECT_EQ(gMainWindow.程序状态监测计时器.period, 0u) << "no timer is armed before Start";
}

// The case names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSetUp,
    ::testing::Values(
        SetUpCase{"NoFileNoPrograms", nullptr, {}, "authserver.exe", "worldserver.exe", "5", false, false},
        SetUpCase{"NoFileBothPrograms", nullptr, {"authserver.exe", "worldserver.exe"}, "authserver.exe",
                  "worldserver.exe", "5", true, true},
        SetUpCase{"OnlyProgram2", nullptr, {"worldserver.exe"}, "authserver.exe", "worldserver.exe", "5", false,
                  true},
        SetUpCase{"FileSetsOnlyProgram1", "[配置]\r\n主进程1=登录服.exe\r\n", {"登录服.exe"}, "登录服.exe",
                  "worldserver.exe", "5", true, false},
        SetUpCase{"FileSetsAllKeys", "[配置]\r\n主进程1=a.exe\r\n主进程2=登录服.exe\r\n程序崩溃监测间隔时间（秒）=12\r\n",
                  {"登录服.exe"}, "a.exe", "登录服.exe", "12", false, true},
        SetUpCase{"OtherSectionOnly", "[其他]\r\n主进程1=a.exe\r\n", {}, "authserver.exe", "worldserver.exe", "5",
                  false, false},
        // An empty name leaves the program's folder itself to be tested, which exists.
        SetUpCase{"EmptyProgram1", "[配置]\r\n主进程1=\r\n", {}, "", "worldserver.exe", "5", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ConfigurationFile : public WatchdogTest {};

TEST_F(ConfigurationFile, ClosingCreatesTheDefaultFileWhenMissing) {
    Load();
    // Checked before closing, which shows that the file comes from closing and not from the start.
    EXPECT_EQ(GetFileAttributesA(ConfigPath().c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written at start";
    Close();
    EXPECT_EQ(ReadFileBytes(ConfigPath()), kDefaultFile);
}

TEST_F(ConfigurationFile, ClosingNeverChangesAnExistingFile) {
    // The second program and the interval are left out on purpose: a close that filled in missing
    // keys would change the bytes.
    const std::string partial = "[配置]\r\n主进程1=登录服.exe\r\n";
    WriteFileBytes(ConfigPath(), partial);
    Load();
    Close();
    EXPECT_EQ(ReadFileBytes(ConfigPath()), partial) << "a file that lacks keys is not completed";
}

TEST_F(ConfigurationFile, AFileDeletedWhileOpenIsWrittenWithTheDefaults) {
    // Both values differ from the defaults, so saving the values in use would give another file
    // than the expected one.
    WriteFileBytes(ConfigPath(), "[配置]\r\n主进程1=a.exe\r\n程序崩溃监测间隔时间（秒）=9\r\n");
    Load();
    // Makes sure the file was really read before it is deleted.
    ASSERT_EQ(gSlot1.FileName, "a.exe");
    DeleteFileA(ConfigPath().c_str());
    Close();
    EXPECT_EQ(ReadFileBytes(ConfigPath()), kDefaultFile) << "the defaults, never the values in use";
}

TEST_F(ConfigurationFile, AWrittenFileReadsBackWithTheDefaults) {
    Load();
    Close();
    // Acts as a second run of the program: the globals are released and set up anew, so the names
    // and the interval cannot simply be left over from the first window.
    ReleaseGlobals();
    InitGlobals();
    PlaceProgram(kProgram1);
    Load();
    EXPECT_EQ(gSlot1.FileName, "authserver.exe");
    EXPECT_EQ(gSlot2.FileName, "worldserver.exe");
    EXPECT_EQ(CheckIntervalText, "5");
}

}  // namespace
