// A date-time value as text, through the date and time formatting of Windows.
#include "process_tools.h"

#include "gbk_text.h"

#include <oleauto.h>

namespace {

constexpr int kPartBuffer = 50;  // characters, so a part holds at most 49
constexpr std::size_t kShortestPicture = 3;

// The buffer up to its first NUL, as the format call left it (its 50 blanks when it wrote nothing).
template <typename Format>
std::string FormatPart(const std::string& picture, Format format) {
    if (picture.size() < kShortestPicture) return {};  // a picture of 0, 1 or 2 bytes makes no part
    std::string buffer = BlankText(kPartBuffer);        // its terminating NUL stands behind the 50 blanks
    format(picture.c_str(), buffer.data(), kPartBuffer);
    return BytesToText(buffer.data(), buffer.size());
}

}  // namespace

std::string FormatDateTime(double value, const std::string& datePicture, const std::string& timePicture,
                           int32_t use24Hour) {
    SYSTEMTIME calendar{};
    if (VariantTimeToSystemTime(value, &calendar) != TRUE) return {};  // exactly 1, not merely non-zero

    std::string datePart = FormatPart(datePicture, [&](const char* picture, char* buffer, int size) {
        GetDateFormatA(0, 0, &calendar, picture, buffer, size);
    });
    const DWORD timeFlags = use24Hour == 1 ? TIME_FORCE24HOURFORMAT : 0;
    std::string timePart = FormatPart(timePicture, [&](const char* picture, char* buffer, int size) {
        GetTimeFormatA(0, timeFlags, &calendar, picture, buffer, size);
    });
    return datePart + timePart;
}
