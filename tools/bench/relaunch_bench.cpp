#include "sections.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace bench {

namespace {

constexpr char kWatched[] = "authserver.exe";
constexpr double kIntervalMs = 1000.0;
constexpr DWORD kPollMs = 1;

// Interval 1: the shortest the configuration allows.
constexpr char kConfiguration[] =
    "[配置]\r\n主进程1=authserver.exe\r\n主进程2=worldserver.exe\r\n程序崩溃监测间隔时间（秒）=1\r\n";

// The first process of the watched name other than `old`, polled at a fine step; 0 when none came in time.
DWORD WaitForNewProcess(DWORD old, DWORD timeoutMs) {
    double start = NowMs();
    while (NowMs() - start < timeoutMs) {
        for (DWORD id : driver::ProcessIdsNamed(kWatched)) {
            if (id != old) return id;
        }
        Sleep(kPollMs);
    }
    return 0;
}

// Milliseconds from before the launch until the new process is listed, as the relaunch is timed.
std::vector<double> TimeLaunches(const std::string& exePath, int launches) {
    std::vector<double> times;
    for (int i = 0; i < launches; ++i) {
        double start = NowMs();
        std::optional<driver::StartedProgram> started = driver::StartProgram(exePath);
        if (!started) Fail("cannot start " + exePath);
        DWORD listed = WaitForNewProcess(0, driver::kPatience);
        double done = NowMs();
        if (listed != started->processId) Fail("the launched stand-in was not listed");
        times.push_back(done - start);
        driver::EndProcess(started->processId);
    }
    return times;
}

}  // namespace

Section MeasureRelaunch(const Options& options) {
    Section section{"2. Crash to relaunch, interval 1 second", {}, {}};
    const int crashes = options.shortRun ? 4 : 40;
    std::string folder = ScratchFolder("relaunch");
    CopyOrFail(OrvanePath(), folder + "\\Orvane.exe");
    CopyOrFail(StandInPath(), folder + "\\" + kWatched);
    WriteOrFail(folder + "\\QarnConfig.ini", kConfiguration);

    std::vector<double> relaunches;
    {
        std::optional<driver::Watchdog> watchdog = driver::Watchdog::Start(folder + "\\Orvane.exe");
        if (!watchdog) Fail("Orvane.exe showed no window");
        if (!driver::SetTicked(watchdog->Control(kSlot1BoxId), true) ||
            !driver::SetTicked(watchdog->Control(kRestartOptionId), true) ||
            !driver::Click(watchdog->Control(kStartId))) {
            Fail("cannot tick the watched program and the restart option, or press Start");
        }
        DWORD current = WaitForNewProcess(0, driver::kPatience);
        if (current == 0) Fail("Start launched no stand-in");
        // Start arms the check timer only after its wait of 300 ms that follows the launch: the first period is
        // longer than the others, and no crash is timed within it.
        Sleep(static_cast<DWORD>(kIntervalMs));

        // Each crash falls at a random moment of the period after the last relaunch, one in each of as many
        // equal slices of the period as there are crashes, in a random order: the moments cover the period
        // evenly, so that the mean does not depend on where the chance moments happened to cluster.
        std::mt19937 random(GetTickCount());
        std::vector<int> slices(static_cast<std::size_t>(crashes));
        std::iota(slices.begin(), slices.end(), 0);
        std::shuffle(slices.begin(), slices.end(), random);
        std::uniform_real_distribution<double> within(0.0, 1.0);
        for (int slice : slices) {
            Sleep(static_cast<DWORD>((slice + within(random)) * kIntervalMs / crashes));
            double crashed = NowMs();
            if (!driver::EndProcess(current)) Fail("cannot end the watched stand-in");
            DWORD relaunched = WaitForNewProcess(current, driver::kPatience);
            double done = NowMs();
            if (relaunched == 0) Fail("the watchdog did not relaunch the ended stand-in");
            relaunches.push_back(done - crashed);
            current = relaunched;
        }
        watchdog->Close();
        watchdog->WaitForExit();
    }
    driver::EndProcessesNamed(kWatched);

    std::vector<double> launches = TimeLaunches(folder + "\\" + kWatched, options.shortRun ? 4 : 20);
    double launch = Median(launches);
    double average = 0.0;
    for (double time : relaunches) average += time;
    average /= static_cast<double>(relaunches.size());
    double bestAverage = kIntervalMs / 2.0 + launch;

    section.rows.push_back({"crash to new process: median", Fixed(Median(relaunches), 0) + " ms",
                            Fixed(bestAverage, 0) + " ms (half the interval + one launch)",
                            Ratio(Median(relaunches), bestAverage)});
    section.rows.push_back({"crash to new process: mean", Fixed(average, 0) + " ms",
                            Fixed(bestAverage, 0) + " ms (half the interval + one launch)",
                            Ratio(average, bestAverage)});
    section.rows.push_back({"crash to new process: maximum", Fixed(Largest(relaunches), 0) + " ms",
                            Fixed(kIntervalMs + launch, 0) + " ms (the interval + one launch)",
                            Ratio(Largest(relaunches), kIntervalMs + launch)});
    section.rows.push_back({"one launch alone: median", "", Fixed(launch, 1) + " ms", ""});
    section.rows.push_back({"check interval", "", Fixed(kIntervalMs, 0) + " ms", ""});
    section.notes.push_back(std::to_string(relaunches.size()) +
                            " crashes: the watched stand-in ended from outside at a random moment, the list of "
                            "processes polled every " + std::to_string(kPollMs) +
                            " ms until a new process of its name exists. One launch: the benchmark starting the "
                            "same stand-in until it is listed, median of " + std::to_string(launches.size()) + ".");
    return section;
}

}  // namespace bench
