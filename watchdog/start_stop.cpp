#include "main_window.h"

void OnStartStopClicked() {}
