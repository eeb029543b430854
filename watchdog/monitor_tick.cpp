#include "main_window.h"

void OnMonitorTick() {}
