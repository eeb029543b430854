#include "main_window.h"

void OnWindowCreated() {}

void OnWindowClosing() {}
