/*
 * Leaves the whole run of the program to ProgramEntry; no exit code is returned here.
 */
#include "main_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { ProgramEntry(); }
