// Gives the measurements their clock, statistics, table text, process readings, files and
// programs. A reading that may be unavailable comes back as an empty optional, 0 or nullptr, while
// a step the run cannot do without ends the process through Fail. CPU time passes through several
// steps: UnixPidOf finds the Unix pid for an executable path, and UnixProcessCpuMs turns that pid
// into a /proc folder and asks ScheduledMs first, then TickedMs. The walks over folders go through
// FolderSearch, and program paths are built from the folder that ProgramFolder returns.
#define PSAPI_VERSION 1  // GetProcessMemoryInfo from psapi.dll
#include "bench_support.h"

#include "gui_runtime.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace bench {

// ---- The table ------------------------------------------------------------------------------------------------

std::string Markdown(const std::vector<Section>& sections) {
    std::ostringstream out;
    for (const Section& section : sections) {
        out << "### " << section.title << "\n\n";
        out << "| figure | Orvane | reference | ratio |\n|---|---|---|---|\n";
        for (const Row& row : section.rows) {
            out << "| " << row.figure << " | " << row.orvane << " | " << row.reference << " | " << row.ratio
                << " |\n";
        }
        // The blank line ends the Markdown table; without it the first note would be read as
        // another table row.
        out << "\n";
        for (const std::string& note : section.notes) out << note << "\n";
        if (!section.notes.empty()) out << "\n";
    }
    return out.str();
}

std::string Fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", digits, value);
    return text;
}

std::string Ratio(double value, double reference) {
    if (reference <= 0.0) return "n/a";
    return Fixed(value / reference, 2);
}

// ---- Measuring ------------------------------------------------------------------------------------------------

double NowMs() {
    // Computed on the first call only, since the counter's frequency is fixed while the system
    // runs. At 10,000,000 ticks a second this is 10,000 ticks per ms, and the double keeps the
    // fractions that microsecond timings need.
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerMs;
}

// Takes a copy because sorting reorders it. For 4, 1, 3, 2 the sorted middle index is 2, so the
// result is the mean of 2 and 3, which is 2.5; for three values index 1 is the answer.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2.0;
}

double Largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// std::exit does not unwind the stack, so destructors of callers' locals, StandIns among them, do
// not run after this.
void Fail(const std::string& reason) {
    std::fprintf(stderr, "orvane-bench: %s\n", reason.c_str());
    std::fflush(stderr);
    std::exit(1);
}

std::optional<Memory> ProcessMemory(HANDLE process) {
    // The extended structure starts with the fields of the plain one, which allows the cast below;
    // the size passed is what tells the call that PrivateUsage is there to fill.
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters))) {
        return std::nullopt;
    }
    // Wine leaves PrivateUsage 0 and fills PagefileUsage, which Windows gives the same value: the commit charge.
    SIZE_T privateBytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
    return Memory{counters.PeakWorkingSetSize, privateBytes};
}

namespace {

// CreateFileA reports failure with INVALID_HANDLE_VALUE.
using FileHandle = OwnedHandle<-1>;

// A search of a folder, closed with FindClose when it goes.
class FolderSearch {
public:
    explicit FolderSearch(const std::string& pattern) : search_(FindFirstFileA(pattern.c_str(), &found_)) {}
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;
    ~FolderSearch() {
        if (search_ != INVALID_HANDLE_VALUE) FindClose(search_);
    }
    // The next entry, "." and ".." left out; false when there is none.
    bool Next(WIN32_FIND_DATAA& entry) {
        // found_ is read one entry ahead. When FindNextFileA finds no more, done_ is set but the
        // entry just copied is still returned, and the following call gives false.
        while (search_ != INVALID_HANDLE_VALUE && !done_) {
            entry = found_;
            done_ = !FindNextFileA(search_, &found_);
            if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0) return true;
        }
        return false;
    }

private:
    // Must stay declared before search_: members are initialised in this order, and the
    // constructor's FindFirstFileA writes the first entry into found_ after it has been zeroed.
    WIN32_FIND_DATAA found_{};
    HANDLE search_;
    bool done_ = false;
};

// The text of a file of /proc, up to its first NUL; empty when it cannot be read.
std::string ReadProcFile(const std::string& path) {
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    // Zeroed and read one byte short, so the text always ends in a NUL; at most 4095 bytes are
    // kept. For a cmdline file, whose arguments are separated by NULs, the returned string is the
    // first argument alone.
    char text[4096] = {};
    DWORD read = 0;
    if (!ReadFile(file.get(), text, sizeof(text) - 1, &read, nullptr)) return {};
    return text;
}

}  // namespace

DWORD UnixPidOf(const std::string& exePath) {
    FolderSearch processes("Z:\\proc\\*");
    WIN32_FIND_DATAA entry{};
    while (processes.Next(entry)) {
        char* end = nullptr;
        unsigned long number = std::strtoul(entry.cFileName, &end, 10);
        // Skips names that are not a whole number: "self" has no digits to convert, and "12a"
        // stops before its end.
        if (end == entry.cFileName || *end != '\0') continue;
        std::string commandLine = ReadProcFile("Z:\\proc\\" + std::to_string(number) + "\\cmdline");
        // The comparison ignores case, as Windows paths do. The first match in listing order wins,
        // so two running copies of one path cannot be told apart.
        if (lstrcmpiA(commandLine.c_str(), exePath.c_str()) == 0) return static_cast<DWORD>(number);
    }
    return 0;
}

namespace {

// The run time of each thread, in nanoseconds, that the scheduler keeps in /proc/<pid>/task/<tid>/schedstat.
std::optional<double> ScheduledMs(const std::string& process) {
    FolderSearch threads(process + "\\task\\*");
    WIN32_FIND_DATAA entry{};
    double nanoseconds = 0.0;
    int counted = 0;
    while (threads.Next(entry)) {
        std::string text = ReadProcFile(process + "\\task\\" + entry.cFileName + "\\schedstat");
        // A thread can end between the listing and this read; it is passed over and the others
        // still count.
        if (text.empty()) continue;
        // strtod stops at the space after the first number, so "2500000 1200 7" adds 2,500,000 ns,
        // or 2.5 ms.
        nanoseconds += std::strtod(text.c_str(), nullptr);
        ++counted;
    }
    // Only a process without one readable thread gives nothing and leads to the fallback; a sum of
    // 0 from a readable thread is a valid answer.
    if (counted == 0) return std::nullopt;
    return nanoseconds / 1e6;
}

// User and system time from /proc/<pid>/stat, in clock ticks of 1/100 s.
std::optional<double> TickedMs(const std::string& process) {
    std::string text = ReadProcFile(process + "\\stat");
    // The fields after the command's closing bracket, from the state (field 3) on; utime and stime are fields
    // 14 and 15.
    std::size_t bracket = text.rfind(')');
    // The search runs from the end because a command name may itself hold spaces and brackets,
    // which would shift a plain count of fields.
    if (bracket == std::string::npos) return std::nullopt;
    std::istringstream in(text.substr(bracket + 1));
    std::string field;
    double ticks = 0.0;
    // Holds the number of the field about to be read. It reaches 16 only when fields 3 to 15 were
    // all there, so 15 or less after the loop means the text was cut short.
    int number = 3;
    for (; number <= 15 && in >> field; ++number) {
        if (number >= 14) ticks += std::strtod(field.c_str(), nullptr);
    }
    if (number <= 15) return std::nullopt;
    // One tick is 10 ms: a utime of 12 and a stime of 3 give 150 ms.
    return ticks * 10.0;
}

}  // namespace

std::optional<double> UnixProcessCpuMs(DWORD unixPid) {
    if (unixPid == 0) return std::nullopt;
    std::string process = "Z:\\proc\\" + std::to_string(unixPid);
    if (std::optional<double> scheduled = ScheduledMs(process)) return scheduled;
    return TickedMs(process);
}

// ---- Files and programs ---------------------------------------------------------------------------------------

namespace {

std::string ParentOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

}  // namespace

std::string BenchFolder() { return ProgramFolder(); }
// Goes up two levels: from C:\build\tools\bench to C:\build\tools, then to C:\build.
std::string BuildFolder() { return ParentOf(ParentOf(BenchFolder())); }
std::string OrvanePath() { return BuildFolder() + "\\Orvane.exe"; }
std::string StandInPath() { return BuildFolder() + "\\tools\\standin.exe"; }
std::string ReferencePath() { return BenchFolder() + "\\bench-reference.exe"; }

std::string ScratchFolder(const std::string& name) {
    std::string scratch = BuildFolder() + "\\bench-scratch";
    // The results of both calls are ignored because a folder left by an earlier run is fine. The
    // parent comes first, since CreateDirectoryA makes one level only.
    CreateDirectoryA(scratch.c_str(), nullptr);
    std::string folder = scratch + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    // The scratch folders hold files only.
    FolderSearch files(folder + "\\*");
    WIN32_FIND_DATAA entry{};
    while (files.Next(entry)) DeleteFileA((folder + "\\" + entry.cFileName).c_str());
    return folder;
}

void CopyOrFail(const std::string& from, const std::string& to) {
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) Fail("cannot copy " + from + " to " + to);
}

void WriteOrFail(const std::string& path, const std::string& bytes) {
    DWORD written = 0;
    {
        FileHandle file(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        // A short write counts as a failure too. The handle closes at the end of this block,
        // before Fail, which would not destroy it.
        if (file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size()) {
            return;
        }
    }
    Fail("cannot write " + path);
}

std::optional<ULONGLONG> FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // The high half is widened to 64 bits before the shift; a high part of 1 and a low part of 5
    // give 4,294,967,301.
    return (ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

HWND ShownWindow(const wchar_t* windowClass, DWORD processId) {
    // Each search resumes after the window found last, because another process may have a window
    // of the same class, or this process a hidden one.
    for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window;
         window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

void CloseAndWait(HWND window, HANDLE process) {
    // Posted, not sent, so a window that has stopped answering cannot block the benchmark here.
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, driver::kPatience) == WAIT_OBJECT_0) return;
    TerminateProcess(process, 1);
    // TerminateProcess only starts the ending, so a second wait follows; the whole call can take
    // twice kPatience.
    WaitForSingleObject(process, driver::kPatience);
}

StandIns::~StandIns() {
    // All are told to end before the first wait, so that they go down side by side instead of one
    // after the other.
    for (driver::StartedProgram& program : programs_) TerminateProcess(program.process.get(), 1);
    for (driver::StartedProgram& program : programs_) WaitForSingleObject(program.process.get(), driver::kPatience);
}

// Adds to the programs already running, and a count of 0 starts none. MeasureLiveness relies on
// this: for totals of 0, 50 and 200 it asks for 0, 50 and 150.
void StandIns::Start(const std::string& exePath, int count) {
    for (int i = 0; i < count; ++i) {
        std::optional<driver::StartedProgram> started = driver::StartProgram(exePath);
        if (!started) Fail("cannot start " + exePath);
        programs_.push_back(std::move(*started));
    }
}

}  // namespace bench
