#pragma once
// The watchdog's own thin layer over the Win32 API, in four parts: GBK texts, control properties, events and the
// message loop, and the run-time services (INI values, the program's folder, the clock, COM, exit).
//
// Texts are GBK byte strings held in std::string. Windows are driven through the wide functions, with an explicit
// conversion from code page 936, so that the window shows its Chinese texts whatever the system's ANSI code page;
// what callers hand in and read back stays GBK bytes.
#include "control_properties.h"
#include "gbk_text.h"
#include "message_loop.h"
#include "run_time_services.h"
