#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"

namespace TestSupport {

// A fresh run whose data folder is an empty temporary folder of the test's own; the previous
// data folder comes back afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    explicit DataFolderTest(std::string prefix) : m_prefix(std::move(prefix)) {}

    void SetUp() override {
        m_previousData = Platform::Application::PersistentDataPath();
        Platform::Reset();
        m_dir = std::filesystem::path(::testing::TempDir()) /
                (m_prefix + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        Platform::Application::SetPersistentDataPath(m_dir.string());
    }

    void TearDown() override {
        // Objects go first, while everything they may touch on the way out is still there.
        Platform::Reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        Platform::Application::SetPersistentDataPath(m_previousData);
    }

    std::filesystem::path m_dir;
    std::string m_previousData;

private:
    std::string m_prefix;
};

}  // namespace TestSupport
