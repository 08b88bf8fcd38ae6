/*
 * Sets, reads and removes variables of the test process itself and expects exact UTF-8 back, with
 * nullopt for a name that has no value.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/env.h"

namespace {

namespace env = platform::env;

// Each case starts and ends without the name set.
class Environment : public testing::Test {
protected:
    void SetUp() override { env::unset(NAME); }
    void TearDown() override { env::unset(NAME); }
    const std::string NAME = "VELKARO_ENV_TEST";
};

TEST_F(Environment, ValuesComeBackByteForByte) {
    // Among these are an equals sign inside the value, backslashes, and a character that takes two
    // units in UTF-16.
    for (const std::string value : {"plain", "Tahun Baru Imlek — 2577 ✓ 𝄞", "a=b; c d", "C:\\Users\\Zoë\\spoken.txt"}) {
        env::set(NAME, value);
        EXPECT_EQ(env::get(NAME), value);
    }
}

TEST_F(Environment, NameOutsideAsciiHoldsItsOwnValue) {
    const std::string name = "VELKARO_ÉTÉ";
    env::set(name, "été");
    EXPECT_EQ(env::get(name), "été");
    EXPECT_EQ(env::get(NAME), std::nullopt);
    // The fixture clears only NAME, so this name is removed by hand.
    env::unset(name);
    EXPECT_EQ(env::get(name), std::nullopt);
}

TEST_F(Environment, RemovedOrNeverSetNameHasNoValue) {
    EXPECT_EQ(env::get(NAME), std::nullopt);
    // Removing an absent name is no error; SetUp relies on that.
    EXPECT_NO_THROW(env::unset(NAME));
    env::set(NAME, "x");
    env::unset(NAME);
    EXPECT_EQ(env::get(NAME), std::nullopt);
}

TEST_F(Environment, EmptyValueIsRefusedAndTheOldOneStays) {
    env::set(NAME, "kept");
    // The refusal has to come before the old value is touched.
    EXPECT_THROW(env::set(NAME, ""), std::invalid_argument);
    EXPECT_EQ(env::get(NAME), "kept");
}

}  // namespace
