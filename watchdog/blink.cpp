#include "main_window.h"

void OnBlinkTick() {}
