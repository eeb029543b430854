#pragma once
// The watchdog's own thin layer over the Win32 API: control properties, the message loop and the processing of
// pending events, INI values, the program's folder, the clock and the text helpers.
//
// Texts are GBK byte strings held in std::string. Windows are driven through the wide functions, with an explicit
// conversion from code page 936, so that the window shows its Chinese texts whatever the system's ANSI code page;
// what callers hand in and read back stays GBK bytes.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// A background colour of this value paints the control's default background.
inline constexpr COLORREF kDefaultBackground = 0xFF000000;

// ---- Texts ----------------------------------------------------------------------------------------------------

std::wstring GbkToWide(std::string_view gbk);
std::string WideToGbk(std::wstring_view wide);

// A to Z become a to z; the second byte of a double-byte GBK character is never touched, so that a character
// whose trail byte happens to be an ASCII capital keeps its identity.
std::string LowerCaseGbk(std::string_view text);

// Position, counted from 1, of the last occurrence of `what` that begins on a character boundary (a GBK trail
// byte of 0x5C is not a "\"); 0 when there is none. The position is also the byte count of the left part that
// ends with that occurrence's first byte.
std::size_t FindLastFromEnd(std::string_view text, std::string_view what);

// A text of n blanks, to be used as an n-byte output buffer.
std::string BlankText(std::size_t n);

// The bytes up to the first NUL, at most `max` of them.
std::string BytesToText(const char* bytes, std::size_t max);

// A decimal text as a 32-bit integer: leading blanks, an optional sign, then digits up to the first other
// character ("5.5" gives 5). No digit at all gives no value; a value beyond 32 bits saturates.
std::optional<int32_t> TextToInteger(std::string_view text);

// ---- Control properties ---------------------------------------------------------------------------------------

std::string Caption(HWND control);
void SetCaption(HWND control, std::string_view text);

// All 32 bits read back as last written; the control paints the low 24 bits, or its default background for
// kDefaultBackground. The value is kept on the control itself, where another process can read it too.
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

// ---- Events ---------------------------------------------------------------------------------------------------

// Delivers events until WM_QUIT; answers its exit code.
int RunMessageLoop();

// Runs the handlers of all waiting events, then returns. It never swallows WM_QUIT: it posts it again and
// returns true, so that closing the window always ends the program and a waiting caller can stop waiting.
bool ProcessPendingEvents();

// One OK button; the answer is of no interest.
void ShowMessage(std::string_view text);

// ---- Run-time services ----------------------------------------------------------------------------------------

// The stored value, or the default when the file, the section or the key is missing.
std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& defaultValue);
// Creates what is missing; false when the system refused.
bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);

// The running executable's folder, without a trailing "\".
std::string ProgramFolder();

// The local clock as an OLE Automation date.
double CurrentDateTime();

void RegisterExitRoutine(void (*routine)());
// Runs the registered exit routines and ends the program.
[[noreturn]] void ExitProgram(int code);
