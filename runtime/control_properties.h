#pragma once
// The properties of a control that the watchdog reads and writes: caption, background colour, disabled and
// ticked state, the text of an edit box, and the period of a timer.
#include <windows.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

// A background colour of this value paints the control's default background.
inline constexpr COLORREF kDefaultBackground = 0xFF000000;

std::string Caption(HWND control);
void SetCaption(HWND control, std::string_view text);

// All 32 bits read back as last written; the control paints the low 24 bits, or its default background for
// kDefaultBackground. The value is kept on the control itself, as the window property below, where another
// process can read it too.
COLORREF BackColour(HWND control);
void SetBackColour(HWND control, COLORREF colour);
inline constexpr wchar_t kBackColourProperty[] = L"Orvane.BackColour";

// For WM_CTLCOLORSTATIC: prepares the DC and gives the brush for a control with a background colour of its own,
// or nullptr when the control paints its default background. No GDI object is made.
HBRUSH BackgroundBrush(HWND control, HDC dc);

bool IsDisabled(HWND control);
void SetDisabled(HWND control, bool disabled);

bool IsTicked(HWND checkBox);

// Appends after the box's whole text, also after text that the operator typed. A box that would then hold more
// than `capacity` characters first drops its oldest whole lines to make room.
void AppendText(HWND edit, std::string_view text, std::size_t capacity = std::numeric_limits<std::size_t>::max());

// How many leading characters of `text`, a run of whole CR LF lines, to drop so that `incoming` more characters
// fit within `capacity`: 0 when they fit already, all of it when no line end allows less.
std::size_t LeadingLinesToDrop(std::wstring_view text, std::size_t incoming, std::size_t capacity);

// A timer of a window; period 0 means it does not run.
struct Timer {
    HWND owner = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
};
void SetTimerPeriod(Timer& timer, UINT milliseconds);
