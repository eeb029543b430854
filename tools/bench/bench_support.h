#pragma once
// What the benchmark's measurements share: the clock, medians, the table, the programs it measures and what the
// system tells about a process's CPU time and memory.
//
// The machines that run this are noisy: every figure is a median of repeated samples, taken beside its reference
// in the same run, and the table gives the ratio of the two.
#include "driver.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Options {
    bool shortRun = false;  // a few samples of each figure, only to show that the benchmark still works
    DWORD wineserverPid = 0;  // the Unix process id of the Wine server, when the script could tell it; else 0
};

// ---- The table ------------------------------------------------------------------------------------------------

struct Row {
    std::string figure;
    std::string orvane;
    std::string reference;
    std::string ratio;  // Orvane's figure over the reference's
};

struct Section {
    std::string title;
    std::vector<Row> rows;
    std::vector<std::string> notes;  // printed under the section's table
};

std::string Markdown(const std::vector<Section>& sections);

// Fixed-point text of a value with the given digits after the point.
std::string Fixed(double value, int digits);
std::string Ratio(double value, double reference);

// ---- Measuring ------------------------------------------------------------------------------------------------

// Milliseconds on the performance counter.
double NowMs();

double Median(std::vector<double> values);
double Largest(const std::vector<double>& values);

// Prints the reason and ends the benchmark with exit code 1. The script's Wine server takes any program the
// benchmark left running with it.
[[noreturn]] void Fail(const std::string& reason);

struct Memory {
    SIZE_T peakWorkingSet = 0;
    SIZE_T privateBytes = 0;
};
std::optional<Memory> ProcessMemory(HANDLE process);

// Wine's GetProcessTimes does not count another process's CPU time (it answers tens of milliseconds for a
// process that /proc shows has used hundreds): CPU time comes from /proc, which Wine shows on drive Z:.
//
// The Unix process id of the running Windows program of that path, which Wine gives its process as its Unix
// command line; 0 when none matches.
DWORD UnixPidOf(const std::string& exePath);
// CPU time that a Unix process has used so far, from the scheduler's nanosecond count of its threads, else
// from its user and system time in steps of 10 ms; nothing when /proc does not tell. The Wine server does the
// system's work for every Windows process: the CPU it spends on it counts for none of them.
std::optional<double> UnixProcessCpuMs(DWORD unixPid);

// ---- Files and programs ---------------------------------------------------------------------------------------

// The build folder, as a Windows path: orvane-bench.exe lies in <build>\tools\bench.
std::string BuildFolder();
std::string BenchFolder();
std::string OrvanePath();
std::string StandInPath();
std::string ReferencePath();

// A fresh, empty folder <build>\bench-scratch\<name>.
std::string ScratchFolder(const std::string& name);
void CopyOrFail(const std::string& from, const std::string& to);
void WriteOrFail(const std::string& path, const std::string& bytes);
std::optional<ULONGLONG> FileSize(const std::string& path);

// The shown top-level window of that class and process; nullptr when there is none.
HWND ShownWindow(const wchar_t* windowClass, DWORD processId);
inline constexpr wchar_t kReferenceClass[] = L"OrvaneBenchReference";

// Posts a close to the window and waits until its process has ended; ends it from outside when it does not.
void CloseAndWait(HWND window, HANDLE process);

// Copies of the stand-in, started from their folder and ended when this goes.
class StandIns {
public:
    StandIns() = default;
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;
    ~StandIns();
    void Start(const std::string& exePath, int count);

private:
    std::vector<driver::StartedProgram> programs_;
};

}  // namespace bench
