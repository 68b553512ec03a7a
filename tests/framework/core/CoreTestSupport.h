#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

#ifndef TOVASI_TEST_FIXTURES
#define TOVASI_TEST_FIXTURES "tests/fixtures"
#endif

namespace CoreTest {

struct LogLine {
    Platform::LogLevel level;
    std::string text;
};

// Starts every test from a fresh run, with the framework's fixtures as content, and keeps
// the log lines the test produced.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/framework");
        m_capture = Platform::Log::AddCapture([this](Platform::LogLevel level, const std::string& line) {
            lines.push_back({level, line});
        });
    }
    void TearDown() override { Platform::Log::RemoveCapture(m_capture); }

    // Lines of that level whose text contains `part`.
    int Count(Platform::LogLevel level, const std::string& part) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.level == level && l.text.find(part) != std::string::npos) ++n;
        return n;
    }

    std::vector<LogLine> lines;

private:
    int m_capture = 0;
};

}  // namespace CoreTest
