// Sizes as the update dialog shows and adds them.
#include <gtest/gtest.h>

#include <limits>

#include "sizes.h"

using namespace updater;

// The unit is chosen before rounding, so one byte under 1 MB reads "1024.0 KB". 1280 bytes are
// exactly 1.25 KB, and that tie rounds to the even digit, 1.2. PB is the last unit, and negatives
// show as zero.
TEST(FormatSize, OneDecimalBinaryUnits) {
    const double K = 1024.0;
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0.0 B"}, {1023, "1023.0 B"}, {K, "1.0 KB"}, {1280, "1.2 KB"}, {1536, "1.5 KB"},
        {K * K - 1, "1024.0 KB"}, {K * K, "1.0 MB"}, {K * K * K * K * K, "1.0 PB"},
        {K * K * K * K * K * K, "1024.0 PB"}, {-5, "0.0 B"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_size(bytes), text) << bytes;
}
