#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/log/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Log lines are captured by the tests that check them; show them only when asked.
    Platform::Log::SetEcho(std::getenv("TOVASI_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
