/*
 * Lets GoogleTest take its own flags out of argv before wx reads the rest.
 */
#include <gtest/gtest.h>

#include "testkit_wx.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return testkit_wx::run_all_tests(argc, argv);
}
