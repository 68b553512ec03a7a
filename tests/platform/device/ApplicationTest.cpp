#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"

using namespace Platform;

namespace {

TEST(ApplicationTest, PlatformNames) {
    Platform::Reset();
    EXPECT_EQ(Application::PlatformName(), "StandaloneLinux");
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(Application::PlatformName(), "Android");
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(Application::PlatformName(), "iOS");
    Application::SetPlatform(RuntimePlatform::Editor);
    EXPECT_FALSE(Application::PlatformName().has_value());
}

}  // namespace
