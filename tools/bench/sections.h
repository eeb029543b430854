#pragma once
// The five measurements of the benchmark, each a section of its table.
#include "bench_support.h"

namespace bench {

// One liveness check against one bare listing of the same processes, with the processes that run and with 50
// and 200 more.
Section MeasureLiveness(const Options& options);
// A watched stand-in ended from outside at a random moment: the time until its new process exists.
Section MeasureRelaunch(const Options& options);
// The watchdog at rest, monitoring two programs, against the reference window.
Section MeasureRest(const Options& options);
// From process start to the window shown, against the reference window.
Section MeasureStartUp(const Options& options);
// The size of Orvane.exe, with and without its pictures.
Section MeasureSize(const Options& options);

}  // namespace bench
