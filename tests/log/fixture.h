#pragma once
// The log configured afresh for each case, its lines captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log.h"

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        vlog::configure();
        vlog::set_sink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { vlog::set_sink(nullptr); }
    std::vector<std::string> lines;
};
