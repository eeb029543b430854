// Date-time text, with OLE dates made by SystemTimeToVariantTime.
#include "process_tools.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <string>

namespace {

double OleDate(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME calendar{};
    calendar.wYear = year;
    calendar.wMonth = month;
    calendar.wDay = day;
    calendar.wHour = hour;
    calendar.wMinute = minute;
    calendar.wSecond = second;
    double value = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&calendar, &value));
    return value;
}

}  // namespace

TEST(FormatDateTime, TheWorkedExamplesOfTheLogLine) {
    std::string text = FormatDateTime(OleDate(2024, 1, 31, 13, 5, 9), "yyyy-MM-dd", " HH:mm:ss");
    EXPECT_EQ(text, "2024-01-31 13:05:09");
    EXPECT_EQ(text.size(), 19u);
    EXPECT_EQ(FormatDateTime(OleDate(2024, 1, 31, 9, 5, 3), "yyyy-MM-dd", " HH:mm:ss"), "2024-01-31 09:05:03");
    // The 24-hour clock comes from the capital HH, not from the flag.
    EXPECT_EQ(FormatDateTime(OleDate(2024, 1, 31, 13, 5, 9), "yyyy-MM-dd", " HH:mm:ss", 0), "2024-01-31 13:05:09");
}

TEST(FormatDateTime, EachPartAloneAndNothingBetweenThem) {
    double value = OleDate(2024, 1, 31, 13, 5, 9);
    EXPECT_EQ(FormatDateTime(value, "yyyy-MM-dd"), "2024-01-31");
    EXPECT_EQ(FormatDateTime(value, "", "HH:mm:ss"), "13:05:09");
    EXPECT_EQ(FormatDateTime(value, "yyyy-MM-dd", "HH:mm:ss"), "2024-01-3113:05:09");
    EXPECT_EQ(FormatDateTime(value, "d/M/yyyy", "HH 'h'"), "31/1/202413 h");
}

TEST(FormatDateTime, NoPicturesGiveTheEmptyText) {
    double value = OleDate(2024, 1, 31, 13, 5, 9);
    EXPECT_EQ(FormatDateTime(value), "");
    EXPECT_EQ(FormatDateTime(value, "", ""), "");
    EXPECT_EQ(FormatDateTime(value, "", "", 1), "");
}

TEST(FormatDateTime, APictureShorterThanThreeBytesCountsAsAbsent) {
    double value = OleDate(2024, 1, 31, 13, 5, 9);
    EXPECT_EQ(FormatDateTime(value, "yy", " HH:mm:ss"), " 13:05:09");
    EXPECT_EQ(FormatDateTime(value, "y", " HH:mm:ss"), " 13:05:09");
    EXPECT_EQ(FormatDateTime(value, "yyyy-MM-dd", "HH"), "2024-01-31");
    EXPECT_EQ(FormatDateTime(value, "yy", "HH"), "");
    EXPECT_EQ(FormatDateTime(value, "yy ", "HH "), "24 13 ") << "three bytes are enough";
}

TEST(FormatDateTime, TheTwelveHourPictureWithTheTwentyFourHourFlag) {
    double value = OleDate(2024, 1, 31, 13, 5, 0);
    EXPECT_EQ(FormatDateTime(value, "", "hh:mm", 0), "01:05");
    EXPECT_EQ(FormatDateTime(value, "", "hh:mm"), "01:05") << "the flag not given counts as 0";
    EXPECT_EQ(FormatDateTime(value, "", "hh:mm", 1), "13:05");
    EXPECT_EQ(FormatDateTime(value, "", "hh:mm", 2), "01:05") << "only 1 forces the 24-hour clock";
    EXPECT_EQ(FormatDateTime(value, "", "hh:mm", -1), "01:05");
}

TEST(FormatDateTime, AValueBeyondTheConvertibleRangeGivesTheEmptyText) {
    // VariantTimeToSystemTime takes the years 100 to 9999.
    EXPECT_EQ(FormatDateTime(3000000.0, "yyyy-MM-dd", " HH:mm:ss"), "");
    EXPECT_EQ(FormatDateTime(-700000.0, "yyyy-MM-dd", " HH:mm:ss"), "");
    EXPECT_EQ(FormatDateTime(1e300, "yyyy-MM-dd", " HH:mm:ss"), "");
    // The ends of the range still convert.
    EXPECT_EQ(FormatDateTime(OleDate(9999, 12, 31, 23, 59, 59), "yyyy-MM-dd", " HH:mm:ss"), "9999-12-31 23:59:59");
    // Year 100 converts, but not every system formats a date before 1601: Wine's GetDateFormatA refuses it and
    // leaves the 50 blanks, which the routine does not notice.
    std::string early = FormatDateTime(OleDate(100, 1, 1, 0, 0, 0), "yyyy-MM-dd", " HH:mm:ss");
    EXPECT_TRUE(early == "0100-01-01 00:00:00" || early == std::string(50, ' ') + " 00:00:00") << early;
    EXPECT_EQ(FormatDateTime(OleDate(1601, 1, 1, 0, 0, 0), "yyyy-MM-dd", " HH:mm:ss"), "1601-01-01 00:00:00");
}

TEST(FormatDateTime, APartLongerThanTheBufferIsNotNoticed) {
    // 60 bytes of result do not fit into 50 characters: the format call fails and the part is what it left in
    // the buffer, never more than 50 bytes.
    double value = OleDate(2024, 1, 31, 13, 5, 9);
    std::string picture;
    for (int i = 0; i < 15; ++i) picture += "yyyy";
    std::string text = FormatDateTime(value, picture, " HH:mm:ss");
    EXPECT_LE(text.size(), 50u + 9u);
    EXPECT_EQ(text.substr(text.size() - 9), " 13:05:09");
    // 49 characters still fit.
    std::string fits(45, 'x');
    fits = "'" + fits + "'yyyy";  // 45 letters quoted, then the year
    EXPECT_EQ(FormatDateTime(value, fits), std::string(45, 'x') + "2024");
}
