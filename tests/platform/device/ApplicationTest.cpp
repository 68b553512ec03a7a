/*
 * Checks the name that the static application state reports for each runtime platform set here,
 * and the floor of one under the screen size. Both tests reset the platform first, because a
 * platform or resolution set by another test would otherwise still apply.
 */
#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/Screen.h"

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
    // The editor has no name at all: the result is an empty optional, not an empty string.
    EXPECT_FALSE(Application::PlatformName().has_value());
}

TEST(ScreenTest, SizeIsNeverZero) {
    Platform::Reset();
    EXPECT_GT(Screen::Width(), 0);
    EXPECT_GT(Screen::Height(), 0);
    Screen::SetResolution(0, -5);  // the safe-area fractions divide by it
    EXPECT_EQ(Screen::Width(), 1);
    EXPECT_EQ(Screen::Height(), 1);
    EXPECT_EQ(Screen::SafeArea().width, 1);
}

}  // namespace
