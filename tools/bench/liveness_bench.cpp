#define PSAPI_VERSION 1
#include "sections.h"

#include "gui_runtime.h"
#include "process_tools.h"

#include <psapi.h>

namespace bench {

namespace {

// The watchdog asks from a thread that owns a shown window with a running timer, and its event processing
// looks at that window's display: the check is timed from such a thread as well.
class BusyWindow {
public:
    BusyWindow() {
        window_ = CreateWindowExW(0, L"STATIC", L"orvane-bench", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 600, 50,
                                  200, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window_) SetTimer(window_, 1, 500, nullptr);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    ~BusyWindow() {
        if (window_) DestroyWindow(window_);
    }

private:
    HWND window_ = nullptr;
};

struct Timings {
    std::size_t listed = 0;
    double checkUs = 0.0;  // one IsProcessIdRunning, median
    double listingUs = 0.0;  // one bare EnumProcesses of the same buffer, median
};

Timings TimeChecks(int calls) {
    DWORD self = GetCurrentProcessId();
    std::vector<double> checks;
    std::vector<double> listings;
    DWORD ids[1024];
    DWORD written = 0;
    for (int i = 0; i < calls; ++i) {
        // Interleaved, so that a busy moment of the machine falls on both alike.
        double start = NowMs();
        int running = IsProcessIdRunning(self);
        double checked = NowMs();
        BOOL listed = EnumProcesses(ids, sizeof(ids), &written);
        double done = NowMs();
        if (running != 1 || !listed) Fail("the liveness check or the listing did not find the benchmark itself");
        checks.push_back((checked - start) * 1000.0);
        listings.push_back((done - checked) * 1000.0);
    }
    return {written / sizeof(DWORD), Median(checks), Median(listings)};
}

// One pass of event processing with nothing pending, against the cheapest question to the message queue; each
// timed in runs of passes one after the other, as the check makes them.
std::pair<double, double> TimeEventProcessing(int calls) {
    constexpr int kRun = 50;
    std::vector<double> passes;
    std::vector<double> questions;
    for (int i = 0; i < calls; ++i) {
        double start = NowMs();
        for (int pass = 0; pass < kRun; ++pass) ProcessPendingEvents();
        double processed = NowMs();
        for (int question = 0; question < kRun; ++question) GetQueueStatus(QS_ALLINPUT);
        double asked = NowMs();
        passes.push_back((processed - start) * 1000.0 / kRun);
        questions.push_back((asked - processed) * 1000.0 / kRun);
    }
    return {Median(passes), Median(questions)};
}

}  // namespace

Section MeasureLiveness(const Options& options) {
    Section section{"1. Liveness check: one `IsProcessIdRunning` call against one bare `EnumProcesses`", {}, {}};
    const int calls = options.shortRun ? 20 : 400;
    std::string folder = ScratchFolder("liveness");
    std::string filler = folder + "\\filler.exe";
    CopyOrFail(StandInPath(), filler);
    BusyWindow window;

    // The short run starts fewer: starting 200 stand-ins alone takes seconds.
    const std::vector<int> extras = options.shortRun ? std::vector<int>{0, 20, 50} : std::vector<int>{0, 50, 200};
    StandIns running;
    int extra = 0;
    for (int wanted : extras) {
        running.Start(filler, wanted - extra);
        extra = wanted;
        TimeChecks(calls / 10);  // warm-up
        Timings t = TimeChecks(calls);
        std::string what = extra == 0 ? "with the processes that run" : "with " + std::to_string(extra) + " more";
        section.rows.push_back({"check, " + what + " (" + std::to_string(t.listed) + " listed): per call",
                                Fixed(t.checkUs, 1) + " us", Fixed(t.listingUs, 1) + " us",
                                Ratio(t.checkUs, t.listingUs)});
        section.rows.push_back({"check, " + what + ": per listed id", Fixed(t.checkUs / t.listed, 2) + " us",
                                Fixed(t.listingUs / t.listed, 2) + " us", Ratio(t.checkUs, t.listingUs)});
    }
    auto [pass, question] = TimeEventProcessing(calls / 4);
    section.rows.push_back({"one pass of event processing, nothing pending", Fixed(pass, 1) + " us",
                            Fixed(question, 1) + " us (GetQueueStatus)", Ratio(pass, question)});
    section.notes.push_back("Medians of " + std::to_string(calls) +
                            " calls each, interleaved, timed with the performance counter on a thread that owns a "
                            "shown window, as the watchdog's does.");
    return section;
}

}  // namespace bench
