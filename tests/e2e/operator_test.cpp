// Orvane.exe at work, as an operator runs it: stand-in servers beside it in a folder of its own, the boxes
// ticked and Start pressed from outside, the watched programs ended or removed behind its back.
#include "driver.h"
#include "operator_view.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kAuth[] = "authserver.exe";
constexpr char kWorld[] = "worldserver.exe";
constexpr char kErrorReporter[] = "WerFault.exe";

// A check every second keeps the tests short; the other keys keep their defaults.
constexpr char kOneSecondConfiguration[] = "[配置]\r\n程序崩溃监测间隔时间（秒）=1\r\n";
constexpr DWORD kPeriodMs = 1000;
// Enough for many periods, on a busy machine too.
constexpr DWORD kManyPeriodsMs = 60000;
// Handles the watchdog may hold for a moment while a check runs (a snapshot, a process being opened).
constexpr unsigned kHandleSlack = 4;

// The lines of a log text, each with its CR LF; bytes after the last CR LF count as a line too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find("\r\n", begin);
        end = end == std::string::npos ? text.size() : end + 2;
        lines.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return lines;
}

std::string RelaunchMessage(const std::string& fileName) { return kLogColon + fileName + kLogRelaunched; }

ULONGLONG WholeSeconds(const SYSTEMTIME& time) {
    FILETIME file{};
    if (!SystemTimeToFileTime(&time, &file)) return 0;
    ULARGE_INTEGER ticks{};
    ticks.LowPart = file.dwLowDateTime;
    ticks.HighPart = file.dwHighDateTime;
    return ticks.QuadPart / 10000000;
}

ULONGLONG LocalSecondsNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return WholeSeconds(now);
}

// The local time that a "yyyy-MM-dd HH:mm:ss" stamp names, in whole seconds; nothing when the bytes are no
// such stamp.
std::optional<ULONGLONG> StampSeconds(const std::string& stamp) {
    constexpr char kPicture[] = "0000-00-00 00:00:00";
    if (stamp.size() != sizeof kPicture - 1) return std::nullopt;
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        bool digit = std::isdigit(static_cast<unsigned char>(stamp[i])) != 0;
        if (kPicture[i] == '0' ? !digit : stamp[i] != kPicture[i]) return std::nullopt;
    }
    auto field = [&](std::size_t at, std::size_t length) {
        return static_cast<WORD>(std::stoi(stamp.substr(at, length)));
    };
    SYSTEMTIME time{};
    time.wYear = field(0, 4);
    time.wMonth = field(5, 2);
    time.wDay = field(8, 2);
    time.wHour = field(11, 2);
    time.wMinute = field(14, 2);
    time.wSecond = field(17, 2);
    ULONGLONG seconds = WholeSeconds(time);
    if (seconds == 0) return std::nullopt;
    return seconds;
}

// A relaunch line: the 19-byte stamp of a local time between `earliest` and `latest` (a second more either
// way, as the run time's date value may round to the nearer second), then the message.
void ExpectRelaunchLine(const std::string& line, const std::string& fileName, ULONGLONG earliest, ULONGLONG latest) {
    std::string message = RelaunchMessage(fileName);
    ASSERT_EQ(line.size(), 19 + message.size()) << line;
    EXPECT_EQ(line.substr(19), message);
    std::optional<ULONGLONG> stamp = StampSeconds(line.substr(0, 19));
    ASSERT_TRUE(stamp) << "no yyyy-MM-dd HH:mm:ss stamp: " << line;
    EXPECT_GE(*stamp + 1, earliest) << line;
    EXPECT_LE(*stamp, latest + 1) << line;
}

// A handle to see that one process has ended, whatever ids the system hands out meanwhile.
driver::ProcessHandle Watch(DWORD processId) {
    return driver::ProcessHandle(OpenProcess(SYNCHRONIZE, FALSE, processId));
}
bool HasEnded(const driver::ProcessHandle& process, DWORD timeoutMs = driver::kPatience) {
    return WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
}
bool StillRuns(const driver::ProcessHandle& process) { return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT; }

struct Ticks {
    bool program1 = false;
    bool program2 = false;
    bool restart = false;
    bool errorReport = false;
};

// A folder of its own for each test, holding Orvane.exe and a configuration with one-second checks; the
// stand-ins that a test places there are ended by name when it ends, the watchdog before them.
class Operator : public ::testing::Test {
protected:
    void SetUp() override {
        EndWatchedPrograms();
        folder_ = ScratchFolder(std::string("e2e_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        CopyTo(BuildFolder() + "\\Orvane.exe", Path("Orvane.exe"));
        WriteFileBytes(Path("QarnConfig.ini"), kOneSecondConfiguration);
    }
    void TearDown() override {
        // The watchdog goes first, or it could relaunch what is being ended.
        orvane_.reset();
        EndWatchedPrograms();
    }
    static void EndWatchedPrograms() {
        for (const char* name : {kAuth, kWorld, kErrorReporter}) EndProcessesNamed(name);
    }

    std::string Path(const std::string& fileName) const { return folder_ + "\\" + fileName; }
    void Place(const std::string& fileName, const std::string& from = StandInPath()) const {
        CopyTo(from, Path(fileName));
    }

    bool StartOrvane() {
        orvane_ = driver::Watchdog::Start(Path("Orvane.exe"));
        return orvane_.has_value();
    }
    HWND Control(ControlId id) const { return orvane_->Control(id); }
    std::string Caption(ControlId id) const { return driver::ReadCaption(Control(id)); }
    COLORREF Colour(ControlId id) const { return driver::ReadBackColour(Control(id)); }
    std::vector<std::string> LogLines() const { return Lines(orvane_->Log()); }

    // Ticks the boxes as given and presses Start; true once Start has become the stop button.
    bool PressStart(const Ticks& ticks) const {
        const std::pair<ControlId, bool> boxes[] = {{kSlot1BoxId, ticks.program1},
                                                    {kSlot2BoxId, ticks.program2},
                                                    {kRestartOptionId, ticks.restart},
                                                    {kWerOptionId, ticks.errorReport}};
        for (auto [box, ticked] : boxes) {
            if (!driver::SetTicked(Control(box), ticked)) return false;
        }
        return ClickStart(kStop);
    }
    // Clicks Start, whatever it serves as now, and waits until it reads the caption.
    bool ClickStart(const std::string& caption) const {
        if (!driver::Click(Control(kStartId))) return false;
        return driver::WaitUntil([&] { return Caption(kStartId) == caption; });
    }

    // The id of a process of that name once one runs and the label shows it launched; 0 when not in time.
    DWORD WaitUntilLaunched(const std::string& fileName, ControlId label) const {
        DWORD id = 0;
        driver::WaitUntil([&] {
            std::vector<DWORD> ids = driver::ProcessIdsNamed(fileName);
            id = ids.empty() ? 0 : ids.front();
            return id != 0 && InPair(Colour(label), kGreenPair);
        });
        return id;
    }

    // Both stand-ins placed, the watchdog started, both boxes ticked with the given options and Start pressed;
    // true once both programs run, with their ids.
    bool WatchBoth(Ticks options, DWORD& auth, DWORD& world) {
        Place(kAuth);
        Place(kWorld);
        options.program1 = options.program2 = true;
        if (!StartOrvane() || !PressStart(options)) return false;
        auth = WaitUntilLaunched(kAuth, kSlot1LabelId);
        world = WaitUntilLaunched(kWorld, kSlot2LabelId);
        return auth != 0 && world != 0;
    }

    bool WaitForLogLines(std::size_t count, DWORD timeoutMs = driver::kPatience) const {
        return driver::WaitUntil([&] { return LogLines().size() >= count; }, timeoutMs);
    }

    // The watchdog's handle count at its quietest over half a second, leaving out the moments inside a check.
    std::optional<unsigned> SettledHandleCount() const {
        std::optional<unsigned> least;
        for (int sample = 0; sample < 5; ++sample) {
            std::optional<unsigned> count = orvane_->HandleCount();
            if (!count) return std::nullopt;
            if (!least || *count < *least) least = count;
            Sleep(100);
        }
        return least;
    }

    // How many starts of the program have left their record beside it.
    std::size_t RecordsOf(const std::string& fileName) const {
        std::size_t records = 0;
        WIN32_FIND_DATAA entry{};
        HANDLE find = FindFirstFileA(Path(fileName + ".*.txt").c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE) return 0;
        do ++records;
        while (FindNextFileA(find, &entry));
        FindClose(find);
        return records;
    }

    std::string folder_;
    std::optional<driver::Watchdog> orvane_;
};

TEST_F(Operator, StartLaunchesTheTickedProgramsAndOneEndedFromOutsideIsRelaunchedOnce) {
    DWORD auth = 0, world = 0;
    ASSERT_TRUE(WatchBoth({.restart = true}, auth, world));
    std::optional<StandInRecord> record = WaitForStandInRecord(Path(kAuth), auth);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingFolder, folder_);
    EXPECT_FALSE(driver::IsClickable(Control(kSlot1BoxId))) << "a watched program's box is not locked";
    EXPECT_FALSE(driver::IsClickable(Control(kSlot2BoxId))) << "a watched program's box is not locked";
    EXPECT_TRUE(orvane_->Log().empty());
    driver::ProcessHandle worldProcess = Watch(world);

    ULONGLONG earliest = LocalSecondsNow();
    ASSERT_TRUE(driver::EndProcess(auth));
    ASSERT_TRUE(WaitForLogLines(1));
    EXPECT_NE(WaitUntilLaunched(kAuth, kSlot1LabelId), 0u) << "not relaunched";
    ULONGLONG latest = LocalSecondsNow();

    // A couple of periods more, in which nothing may follow: the relaunch happens once.
    Sleep(2 * kPeriodMs + kPeriodMs / 2);
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u) << orvane_->Log();
    ExpectRelaunchLine(lines[0], kAuth, earliest, latest);
    EXPECT_EQ(lines[0].size(), 47u);
    EXPECT_EQ(driver::ProcessIdsNamed(kAuth).size(), 1u) << "launched twice";
    EXPECT_TRUE(InPair(Colour(kSlot1LabelId), kGreenPair));
    EXPECT_TRUE(StillRuns(worldProcess)) << "the program that kept running was touched";
    EXPECT_EQ(Caption(kStartId), kStop);
}

TEST_F(Operator, StopEndsTheProgramsRunningNowAndNothingIsRelaunchedAfterIt) {
    DWORD auth = 0, first = 0;
    ASSERT_TRUE(WatchBoth({.restart = true}, auth, first));
    // Program 2 is relaunched first, so that Stop has to end its latest launch rather than its first.
    ASSERT_EQ(driver::EndProcessesNamed(kWorld), 1);
    ASSERT_TRUE(WaitForLogLines(1));
    DWORD world = WaitUntilLaunched(kWorld, kSlot2LabelId);
    ASSERT_NE(world, 0u);
    driver::ProcessHandle authProcess = Watch(auth);
    driver::ProcessHandle worldProcess = Watch(world);

    ASSERT_TRUE(ClickStart(kStart));
    EXPECT_TRUE(HasEnded(authProcess));
    EXPECT_TRUE(HasEnded(worldProcess));
    for (ControlId label : {kSlot1LabelId, kSlot2LabelId}) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(InPair(Colour(label), kYellowPair));
    }
    for (ControlId box : {kSlot1BoxId, kSlot2BoxId}) {
        SCOPED_TRACE(box);
        EXPECT_TRUE(driver::IsClickable(Control(box)));
        EXPECT_TRUE(driver::ReadTicked(Control(box)));
    }

    Sleep(2 * kPeriodMs + kPeriodMs / 2);
    EXPECT_TRUE(driver::ProcessIdsNamed(kAuth).empty()) << "relaunched after Stop";
    EXPECT_TRUE(driver::ProcessIdsNamed(kWorld).empty()) << "relaunched after Stop";
    EXPECT_EQ(LogLines().size(), 1u) << orvane_->Log();
    EXPECT_EQ(Caption(kStartId), kStart);
}

TEST_F(Operator, TheErrorReporterIsEndedAndTheTickedProgramsWithItThenRelaunched) {
    Place(kErrorReporter);
    DWORD auth = 0, world = 0;
    ASSERT_TRUE(WatchBoth({.restart = true, .errorReport = true}, auth, world));
    driver::ProcessHandle authProcess = Watch(auth);
    driver::ProcessHandle worldProcess = Watch(world);

    std::optional<driver::StartedProgram> reporter = driver::StartProgram(Path(kErrorReporter));
    ASSERT_TRUE(reporter);
    EXPECT_TRUE(HasEnded(reporter->process)) << "the error reporter still runs";
    EXPECT_TRUE(HasEnded(authProcess));
    EXPECT_TRUE(HasEnded(worldProcess));

    ASSERT_TRUE(WaitForLogLines(2));
    EXPECT_NE(WaitUntilLaunched(kAuth, kSlot1LabelId), 0u) << "not relaunched";
    EXPECT_NE(WaitUntilLaunched(kWorld, kSlot2LabelId), 0u) << "not relaunched";
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u) << orvane_->Log();
    EXPECT_EQ(lines[0].substr(19), RelaunchMessage(kAuth));
    EXPECT_EQ(lines[1].substr(19), RelaunchMessage(kWorld));
    EXPECT_TRUE(driver::ProcessIdsNamed(kErrorReporter).empty());
}

TEST_F(Operator, AProgramFileRemovedWhileMonitoringIsShownMissingAndStopStaysUsable) {
    Place(kAuth);
    ASSERT_TRUE(StartOrvane());
    ASSERT_TRUE(PressStart({.program1 = true, .restart = true}));
    ASSERT_NE(WaitUntilLaunched(kAuth, kSlot1LabelId), 0u);

    // A relaunch between the end and the removal holds the file again: end and remove until it is gone.
    std::string file = Path(kAuth);
    ASSERT_TRUE(driver::WaitUntil([&] {
        driver::EndProcessesNamed(kAuth);
        return DeleteFileA(file.c_str()) != 0;
    }));
    driver::EndProcessesNamed(kAuth);

    ASSERT_TRUE(driver::WaitUntil([&] {
        return Caption(kSlot1LabelId) == kProgramMissing && Colour(kSlot1LabelId) == kDefaultBackground;
    })) << "label: " << Caption(kSlot1LabelId);
    std::size_t shown = LogLines().size();
    EXPECT_GE(shown, 1u);
    // Every period while the file stays missing logs the slot again.
    ASSERT_TRUE(WaitForLogLines(shown + 3));
    for (const std::string& line : LogLines()) EXPECT_EQ(line.substr(19), RelaunchMessage(kAuth));
    EXPECT_TRUE(driver::ProcessIdsNamed(kAuth).empty());
    EXPECT_EQ(Caption(kSlot1LabelId), kProgramMissing);
    EXPECT_EQ(Caption(kStartId), kStop);

    EXPECT_TRUE(driver::IsClickable(Control(kStartId))) << "the operator cannot stop";
    EXPECT_TRUE(ClickStart(kStart));
}

TEST_F(Operator, ACrashLoopLogsEveryPeriodWithoutTheHandleCountGrowing) {
    Place(kAuth, QuickStandInPath());
    ASSERT_TRUE(StartOrvane());
    ASSERT_TRUE(PressStart({.program1 = true, .restart = true}));

    // From a few periods in, every relaunch has to give back what the one before it held.
    ASSERT_TRUE(WaitForLogLines(3));
    std::optional<unsigned> early = SettledHandleCount();
    ASSERT_TRUE(early);
    ASSERT_TRUE(WaitForLogLines(15, kManyPeriodsMs));
    std::optional<unsigned> late = SettledHandleCount();
    ASSERT_TRUE(late);
    std::vector<std::string> lines = LogLines();
    EXPECT_LE(*late, *early + kHandleSlack) << "handles after " << lines.size() << " relaunches";

    for (const std::string& line : lines) EXPECT_EQ(line.substr(19), RelaunchMessage(kAuth));
    // Each logged relaunch started the program again, after the launch at Start: each start leaves a record.
    EXPECT_TRUE(driver::WaitUntil([&] { return RecordsOf(kAuth) >= lines.size() + 1; }))
        << RecordsOf(kAuth) << " starts for " << lines.size() << " relaunches";
    EXPECT_EQ(Caption(kStartId), kStop);
}

TEST_F(Operator, ClosingWhileMonitoringLeavesTheProgramsRunningAndExitsWithCodeZero) {
    DWORD auth = 0, world = 0;
    ASSERT_TRUE(WatchBoth({.restart = true}, auth, world));
    driver::ProcessHandle authProcess = Watch(auth);
    driver::ProcessHandle worldProcess = Watch(world);

    orvane_->Close();
    EXPECT_EQ(orvane_->WaitForExit(), std::optional<DWORD>(0));
    EXPECT_TRUE(StillRuns(authProcess));
    EXPECT_TRUE(StillRuns(worldProcess));
    EXPECT_EQ(ReadFileBytes(Path("QarnConfig.ini")), kOneSecondConfiguration) << "an existing file was changed";
}

}  // namespace
