// orvane-bench: measures what a liveness check costs, how fast a crash is answered, what the watchdog costs at
// rest, how fast it starts and how large it is, each beside its reference in the same run, and prints the table.
//   orvane-bench [--short] [--wineserver-pid <unix pid>] [--out <file>] [<section> ...]
// Sections: liveness, relaunch, rest, startup, size; all of them when none is named. Exit status 0 when every
// measurement ran, 1 when one broke, 2 on a wrong command line. It asserts nothing about speed.
#include "sections.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Measurement {
    const char* name;
    bench::Section (*measure)(const bench::Options&);
};

constexpr Measurement kMeasurements[] = {
    {"liveness", bench::MeasureLiveness}, {"relaunch", bench::MeasureRelaunch}, {"rest", bench::MeasureRest},
    {"startup", bench::MeasureStartUp},   {"size", bench::MeasureSize},
};

int Usage() {
    std::fputs("usage: orvane-bench [--short] [--wineserver-pid <unix pid>] [--out <file>] "
               "[liveness|relaunch|rest|startup|size ...]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    bench::Options options;
    std::string out;
    std::vector<const Measurement*> chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0) {
            options.shortRun = true;
        } else if (std::strcmp(argv[i], "--wineserver-pid") == 0 && i + 1 < argc) {
            options.wineserverPid = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else {
            const Measurement* found = nullptr;
            for (const Measurement& measurement : kMeasurements) {
                if (std::strcmp(argv[i], measurement.name) == 0) found = &measurement;
            }
            if (!found) return Usage();
            chosen.push_back(found);
        }
    }
    if (chosen.empty()) {
        for (const Measurement& measurement : kMeasurements) chosen.push_back(&measurement);
    }

    std::vector<bench::Section> sections;
    for (const Measurement* measurement : chosen) {
        std::fprintf(stderr, "orvane-bench: measuring %s\n", measurement->name);
        sections.push_back(measurement->measure(options));
    }
    std::string table = bench::Markdown(sections);
    std::fputs(table.c_str(), stdout);
    if (!out.empty()) bench::WriteOrFail(out, table);
    return 0;
}
