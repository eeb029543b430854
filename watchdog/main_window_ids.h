#pragma once
// What a program outside needs to find the watchdog's window and its controls: the window class, the control
// ids, and the background colour of a control, which the run time keeps as a window property that another
// process can read (BackColour, kBackColourProperty).
#include "control_properties.h"

#include <windows.h>

inline constexpr wchar_t kMainWindowClass[] = L"OrvaneMainWindow";

enum ControlId : int {
    kGroup1Id = 1001,
    kSlot1BoxId,
    kSlot1LabelId,
    kGroup2Id,
    kSlot2BoxId,
    kSlot2LabelId,
    kStartId,
    kRestartOptionId,
    kWerOptionId,
    kLogId,
    kNotesId,
    kPicture1Id,
    kPicture2Id,
    kLinkId,
};
