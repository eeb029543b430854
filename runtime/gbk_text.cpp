/*
 * Converts between GBK bytes and wide text through code page 936, and scans GBK bytes for the text
 * helpers. LowerCaseGbk and FindLastFromEnd walk from the start of the text, since only then is it
 * known which byte leads a character and which trails; a lead byte at the very end counts as a
 * single byte.
 */
#include "gbk_text.h"

#include <windows.h>

namespace {

constexpr UINT kGbk = 936;

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

std::wstring GbkToWide(std::string_view gbk) {
    if (gbk.empty()) return {};
    // The first call only measures. The explicit byte count keeps embedded NULs and adds no
    // terminator to the length.
    int length = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
    return wide;
}

std::string WideToGbk(std::wstring_view wide) {
    if (wide.empty()) return {};
    int length = WideCharToMultiByte(kGbk, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string gbk(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kGbk, 0, wide.data(), static_cast<int>(wide.size()), gbk.data(), length, nullptr, nullptr);
    return gbk;
}

std::string LowerCaseGbk(std::string_view text) {
    std::string lower(text);
    for (std::size_t i = 0; i < lower.size(); ++i) {
        auto byte = static_cast<unsigned char>(lower[i]);
        // In the bytes 0x81 0x41 the second is a trail byte, not the letter A, and stays as it is.
        if (IsGbkLeadByte(byte) && i + 1 < lower.size()) {
            ++i;  // the trail byte belongs to the character
        } else if (byte >= 'A' && byte <= 'Z') {
            lower[i] = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return lower;
}

std::size_t FindLastFromEnd(std::string_view text, std::string_view what) {
    if (what.empty()) return 0;
    std::size_t found = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Later matches overwrite earlier ones. For "C:\a\b" the answer is 5, and the first 5
        // bytes are "C:\a\".
        if (text.substr(i, what.size()) == what) found = i + 1;
        bool doubleByte = IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        i += doubleByte ? 2 : 1;
    }
    return found;
}

std::string BlankText(std::size_t n) { return std::string(n, ' '); }

std::string BytesToText(const char* bytes, std::size_t max) {
    std::size_t length = 0;
    while (length < max && bytes[length] != '\0') ++length;
    return std::string(bytes, length);
}

std::optional<int32_t> TextToInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // A digit must follow the sign directly: "- 5" gives no value.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamped at each digit so that no length of text overflows the 64-bit value. The limit is
        // 2147483648, one above the largest positive result, so that "-2147483648" still comes out
        // exactly.
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}
