#pragma once
// GBK byte strings: the conversion to and from the wide texts of the windows, and the text helpers of the run
// time. None of them treats the second byte of a double-byte character as a character of its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
