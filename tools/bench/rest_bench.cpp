/*
 * Measures what the watchdog and a reference window cost while nobody touches them: CPU time, the
 * Wine server's CPU time and memory. RestOrvane and RestReference each start a program, have
 * MeasureQuiet sample it and close it again before they return. MeasureRest calls them in turn,
 * round after round, and gathers the samples in one set per situation. FigureRow then reduces two
 * sets to a table row through one of the median functions. A figure the system did not tell
 * travels as an empty optional and ends as "not available"; only the program's own CPU time is
 * required, and its absence ends in Fail.
 */
#include "sections.h"

namespace bench {

namespace {


// The CPU figures are rates, milliseconds of CPU time per minute, so that quiet times of different
// lengths can be compared: 50 ms used in 20 s is kept as 150.
struct RestSample {
    double cpuPerMinute = 0.0;
    std::optional<double> serverPerMinute;  // the Wine server's CPU time meanwhile
    std::optional<Memory> memory;  // at the end of the quiet time
};

// Each program settles for a while before its quiet time is measured: start-up is not rest.
DWORD SettleMs(const Options& options) { return options.shortRun ? 1000 : 2000; }

// Reads running CPU counters before and after a sleep and keeps the differences. The program must
// already run and stay alive until the return. It is named twice: exePath leads to its Unix
// process id for the counters, while the handle serves the memory figures alone.
RestSample MeasureQuiet(const std::string& exePath, HANDLE process, DWORD quietMs, const Options& options) {
    Sleep(SettleMs(options));
    DWORD unixPid = UnixPidOf(exePath);
    std::optional<double> cpuBefore = UnixProcessCpuMs(unixPid);
    std::optional<double> serverBefore = UnixProcessCpuMs(options.wineserverPid);
    // The clock runs inside the first pair of readings, so the time spent on settling and on
    // finding the process id does not enter the rate.
    double start = NowMs();
    Sleep(quietMs);
    std::optional<double> cpuAfter = UnixProcessCpuMs(unixPid);
    std::optional<double> serverAfter = UnixProcessCpuMs(options.wineserverPid);
    // The time that really passed, not quietMs, is the divisor, since Sleep may run long: 20100 ms
    // give 0.335 minutes, and 67 ms of CPU time then make 200 ms per minute.
    double minutes = (NowMs() - start) / 60000.0;
    if (!cpuBefore || !cpuAfter) Fail("/proc tells no CPU time of " + exePath);

    RestSample sample;
    sample.cpuPerMinute = (*cpuAfter - *cpuBefore) / minutes;
    // A difference needs both readings; with either missing the field stays empty and the sample
    // is still used for its other figures.
    if (serverBefore && serverAfter) sample.serverPerMinute = (*serverAfter - *serverBefore) / minutes;
    // Read while the process still runs: the callers close it only after this function has
    // returned.
    sample.memory = ProcessMemory(process);
    return sample;
}

// The watchdog's window at rest; monitoring its two stand-ins at the default interval when `monitoring`.
RestSample RestOrvane(const std::string& folder, bool monitoring, DWORD quietMs, const Options& options) {
    std::optional<driver::Watchdog> watchdog = driver::Watchdog::Start(folder + "\\Orvane.exe");
    if (!watchdog) Fail("Orvane.exe showed no window");
    if (monitoring) {
        // The order matters: SetTicked returns once the tick can be read back, so both programs
        // are chosen before Start is pressed. Click merely posts its message, which is why the
        // launch has to be waited for separately.
        if (!driver::SetTicked(watchdog->Control(kSlot1BoxId), true) ||
            !driver::SetTicked(watchdog->Control(kSlot2BoxId), true) ||
            !driver::Click(watchdog->Control(kStartId))) {
            Fail("cannot tick the two watched programs or press Start");
        }
        bool launched = driver::WaitUntil([] {
            return driver::ProcessIdsNamed("authserver.exe").size() == 1 &&
                   driver::ProcessIdsNamed("worldserver.exe").size() == 1;
        });
        if (!launched) Fail("Start did not launch the two stand-ins");
    }
    RestSample sample = MeasureQuiet(folder + "\\Orvane.exe", watchdog->Process(), quietMs, options);
    watchdog->Close();
    watchdog->WaitForExit();
    driver::EndProcessesNamed("authserver.exe");
    driver::EndProcessesNamed("worldserver.exe");
    return sample;
}

RestSample RestReference(DWORD quietMs, const Options& options) {
    std::optional<driver::StartedProgram> reference = driver::StartProgram(ReferencePath());
    if (!reference) Fail("cannot start the reference window");
    HWND window = nullptr;
    // The condition stores the window it finds as well as testing it, so after a wait that ran out
    // the variable is still null and the check below catches it.
    driver::WaitUntil([&] { return (window = ShownWindow(kReferenceClass, reference->processId)) != nullptr; });
    if (!window) Fail("the reference showed no window");
    RestSample sample = MeasureQuiet(ReferencePath(), reference->process.get(), quietMs, options);
    CloseAndWait(window, reference->process.get());
    return sample;
}

// This figure exists in every sample; the result is optional only to fit the Figure type.
std::optional<double> MedianCpu(const std::vector<RestSample>& samples) {
    std::vector<double> values;
    for (const RestSample& sample : samples) values.push_back(sample.cpuPerMinute);
    return Median(values);
}

// One sample without the figure empties the whole result, so a median printed in the table rests
// on all rounds and not on the few that had a reading.
std::optional<double> MedianServerCpu(const std::vector<RestSample>& samples) {
    std::vector<double> values;
    for (const RestSample& sample : samples) {
        if (!sample.serverPerMinute) return std::nullopt;
        values.push_back(*sample.serverPerMinute);
    }
    return Median(values);
}

// The median of one memory figure; nothing when the system told none, or only zeros.
template <SIZE_T Memory::*kFigure>
std::optional<double> MedianMemory(const std::vector<RestSample>& samples) {
    std::vector<double> values;
    for (const RestSample& sample : samples) {
        if (!sample.memory || (*sample.memory).*kFigure == 0) return std::nullopt;
        values.push_back(static_cast<double>((*sample.memory).*kFigure));
    }
    return Median(values);
}

using Figure = std::optional<double> (*)(const std::vector<RestSample>&);

// The same function is applied to both sets, and the row shows values only when both have one. The
// unit divides just the printed numbers, as it would cancel out in the ratio: 3145728 and 2097152
// bytes with a unit of one mebibyte print as 3 and 2 MiB, while Ratio gets the bytes.
Row FigureRow(const std::string& name, Figure figure, const std::vector<RestSample>& orvane,
              const std::vector<RestSample>& reference, double unit, const std::string& unitName, int digits) {
    std::optional<double> mine = figure(orvane);
    std::optional<double> theirs = figure(reference);
    if (!mine || !theirs) return {name, "not available under Wine", "not available under Wine", ""};
    return {name, Fixed(*mine / unit, digits) + " " + unitName, Fixed(*theirs / unit, digits) + " " + unitName,
            Ratio(*mine, *theirs)};
}

}  // namespace

Section MeasureRest(const Options& options) {
    Section section{"3. At rest, monitoring two programs at the default interval (5 s)", {}, {}};
    const int rounds = options.shortRun ? 1 : 3;
    const DWORD quietMs = options.shortRun ? 2000 : 20000;
    std::string folder = ScratchFolder("rest");
    CopyOrFail(OrvanePath(), folder + "\\Orvane.exe");
    CopyOrFail(StandInPath(), folder + "\\authserver.exe");
    CopyOrFail(StandInPath(), folder + "\\worldserver.exe");

    // One program at a time, so that the Wine server's work during a quiet time is that program's alone.
    std::vector<RestSample> monitoring, idle, reference;
    // Taking turns within a round, rather than finishing one situation first, spreads a slow
    // change in the machine's load over all three sets.
    for (int round = 0; round < rounds; ++round) {
        monitoring.push_back(RestOrvane(folder, true, quietMs, options));
        reference.push_back(RestReference(quietMs, options));
        idle.push_back(RestOrvane(folder, false, quietMs, options));
    }

    constexpr double kMebibyte = 1024.0 * 1024.0;
    section.rows.push_back(FigureRow("CPU time per minute", MedianCpu, monitoring, reference, 1.0, "ms", 1));
    section.rows.push_back(
        FigureRow("Wine server's CPU time per minute meanwhile", MedianServerCpu, monitoring, reference, 1.0, "ms", 1));
    section.rows.push_back(FigureRow("peak working set", MedianMemory<&Memory::peakWorkingSet>, monitoring,
                                     reference, kMebibyte, "MiB", 1));
    section.rows.push_back(FigureRow("private bytes (commit charge)", MedianMemory<&Memory::privateBytes>,
                                     monitoring, reference, kMebibyte, "MiB", 1));
    // The last two rows set the idle watchdog against the same reference samples as the rows
    // above, so their ratios can be compared directly with the monitoring ones.
    section.rows.push_back(FigureRow("the same CPU time for Orvane not monitoring (blinking only)", MedianCpu, idle,
                                     reference, 1.0, "ms", 1));
    section.rows.push_back(FigureRow("the same Wine server's CPU time for Orvane not monitoring", MedianServerCpu,
                                     idle, reference, 1.0, "ms", 1));

    std::string note = "Medians of ";
    note += std::to_string(rounds) + " quiet times of " + std::to_string(quietMs / 1000) +
            " s, one program running at a time, after " + std::to_string(SettleMs(options) / 1000) +
            " s to settle. CPU time from the scheduler's count in /proc: Wine's GetProcessTimes does not count "
            "another process's CPU time. Memory from GetProcessMemoryInfo at the end of the quiet time; Wine leaves "
            "PrivateUsage 0, so private bytes are its PagefileUsage, the commit charge, which Windows gives as "
            "both. The Wine server does the system's work for every program; its CPU time counts for none of "
            "them.";
    section.notes.push_back(note);
    return section;
}

}  // namespace bench
