#include "gui_runtime.h"

#include <gtest/gtest.h>

TEST(TextToInteger, ReadsLeadingDecimal) {
    EXPECT_EQ(TextToInteger("5"), 5);
    EXPECT_EQ(TextToInteger("abc"), std::nullopt);
}
