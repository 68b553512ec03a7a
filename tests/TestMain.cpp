#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/device/Application.h"
#include "platform/log/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Log lines are captured by the tests that check them; show them only when asked.
    Platform::Log::SetEcho(std::getenv("TOVASI_LOG") != nullptr);
    // Saves, preferences and pictures of a test run go to a folder of its own, never to the
    // player's data folder, and test programs running side by side never share one.
    namespace fs = std::filesystem;
    const fs::path data = fs::path(::testing::TempDir()) / ("tovasi-tests-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    Platform::Application::SetPersistentDataPath(data.string());
    const int result = RUN_ALL_TESTS();
    fs::remove_all(data, ec);
    return result;
}
