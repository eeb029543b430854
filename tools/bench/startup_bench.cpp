/*
 * Times how long Orvane, its build without pictures and the reference take from launch to a shown
 * window and to readiness for input, and how much CPU time they use by then. TimeStart covers one
 * whole life of a program, from launch to close. MeasureStartUp calls it for the three programs in
 * turn and stores the results in their Program objects, whose medians fill the table.
 */
#include "sections.h"

namespace bench {

namespace {

struct StartTimes {
    double shownMs = 0.0;  // from before process creation until its window is shown
    double readyMs = 0.0;  // until it first waits for input with nothing left to do: painted and ready
    double cpuMs = 0.0;  // CPU time the process has used by then
};

// The clock starts before the process is created, so creation counts in both times. Both are
// measured from that same moment: a window shown at 80 ms and ready at 95 ms gives 80 and 95, not
// 80 and 15.
StartTimes TimeStart(const std::string& exePath, const wchar_t* windowClass) {
    double start = NowMs();
    std::optional<driver::StartedProgram> started = driver::StartProgram(exePath);
    if (!started) Fail("cannot start " + exePath);
    HWND window = nullptr;
    // Polls by itself instead of through driver::WaitUntil, whose 20 ms between checks would be
    // too coarse for the times measured here.
    while ((window = ShownWindow(windowClass, started->processId)) == nullptr) {
        if (NowMs() - start > driver::kPatience) Fail(exePath + " showed no window");
        Sleep(1);
    }
    double shown = NowMs();
    WaitForInputIdle(started->process.get(), driver::kPatience);
    double ready = NowMs();
    // Read before the window is closed: the process must still exist to be found, and the work of
    // shutting down would otherwise be counted as start-up.
    std::optional<double> cpu = UnixProcessCpuMs(UnixPidOf(exePath));
    if (!cpu) Fail("/proc tells no CPU time of " + exePath);
    CloseAndWait(window, started->process.get());
    return {shown - start, ready - start, *cpu};
}

// Pairs a program with its collected starts. The medians are computed anew from the list at each
// call, so they are meaningful only once the samples are in.
struct Program {
    std::string path;
    const wchar_t* windowClass;
    std::vector<StartTimes> starts;

    double Shown() const { return MedianOf(&StartTimes::shownMs); }
    double Ready() const { return MedianOf(&StartTimes::readyMs); }
    double Cpu() const { return MedianOf(&StartTimes::cpuMs); }
    // The member pointer chooses the field, so one loop serves all three figures.
    double MedianOf(double StartTimes::*figure) const {
        std::vector<double> values;
        for (const StartTimes& times : starts) values.push_back(times.*figure);
        return Median(values);
    }
};

}  // namespace

Section MeasureStartUp(const Options& options) {
    Section section{"4. Start-up", {}, {}};
    const int samples = options.shortRun ? 2 : 25;
    std::string folder = ScratchFolder("startup");
    CopyOrFail(OrvanePath(), folder + "\\Orvane.exe");
    CopyOrFail(BenchFolder() + "\\Orvane-without-pictures.exe", folder + "\\Orvane-without-pictures.exe");
    CopyOrFail(StandInPath(), folder + "\\authserver.exe");
    CopyOrFail(StandInPath(), folder + "\\worldserver.exe");

    Program orvane{folder + "\\Orvane.exe", kMainWindowClass, {}};
    Program bare{folder + "\\Orvane-without-pictures.exe", kMainWindowClass, {}};
    Program reference{ReferencePath(), kReferenceClass, {}};
    // Pointers, so that the loops below fill the three named objects themselves, from which the
    // rows are read afterwards.
    Program* programs[] = {&orvane, &bare, &reference};
    // The first start of each also writes the watchdog's configuration file and fills the file cache.
    for (Program* program : programs) TimeStart(program->path, program->windowClass);
    // A round starts each program once, so a passing load on the machine falls on all three and
    // not on the samples of one.
    for (int i = 0; i < samples; ++i) {
        for (Program* program : programs) program->starts.push_back(TimeStart(program->path, program->windowClass));
    }

    section.rows.push_back({"process start to window shown", Fixed(orvane.Shown(), 1) + " ms",
                            Fixed(reference.Shown(), 1) + " ms", Ratio(orvane.Shown(), reference.Shown())});
    section.rows.push_back({"process start to ready for input", Fixed(orvane.Ready(), 1) + " ms",
                            Fixed(reference.Ready(), 1) + " ms", Ratio(orvane.Ready(), reference.Ready())});
    section.rows.push_back({"CPU time used until ready", Fixed(orvane.Cpu(), 0) + " ms",
                            Fixed(reference.Cpu(), 0) + " ms", Ratio(orvane.Cpu(), reference.Cpu())});
    // Two figures share each cell here, so the last column holds two ratios in the same order,
    // shown before ready.
    section.rows.push_back({"the same for Orvane without its pictures: shown / ready",
                            Fixed(bare.Shown(), 1) + " ms / " + Fixed(bare.Ready(), 1) + " ms",
                            Fixed(reference.Shown(), 1) + " ms / " + Fixed(reference.Ready(), 1) + " ms",
                            Ratio(bare.Shown(), reference.Shown()) + " / " + Ratio(bare.Ready(), reference.Ready())});
    std::string note = "Medians of ";
    note += std::to_string(samples) +
            " starts each, taking turns, after one start of each that is not counted. Shown: the window is "
            "visible, polled every millisecond; ready: WaitForInputIdle returns, once the window has been painted "
            "and the program waits for input. The watchdog starts beside its two stand-ins, which it finds but "
            "does not launch.";
    section.notes.push_back(note);
    return section;
}

}  // namespace bench
