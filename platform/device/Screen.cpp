/*
 * Answers questions about the screen from one record of settable values, created on first use and
 * kept for the whole process.
 */
#include "platform/device/Screen.h"

#include <optional>

#include "platform/core/Reset.h"

namespace Platform {

namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 326.0f;
    std::optional<Rect> safeArea;
    int sleepTimeout = Screen::SystemSetting;
};
// The reset callback assigns defaults into the same object, so a reference from S() outlives a
// reset.
ScreenState& S() {
    static ScreenState* s = [] {
        auto* state = new ScreenState();
        RegisterReset([state] { *state = ScreenState(); });
        return state;
    }();
    return *s;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().dpi; }
// The fallback is worked out at each call, so it follows SetResolution; an area once set does not.
Rect Screen::SafeArea() {
    auto& s = S();
    return s.safeArea ? *s.safeArea : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}
// Zero and negative sizes become 1: (0, -5) gives 1 x 1.
void Screen::SetResolution(int width, int height) {
    S().width = width > 0 ? width : 1;
    S().height = height > 0 ? height : 1;
}
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
void Screen::SetSafeArea(Rect area) { S().safeArea = area; }
int Screen::SleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { S().sleepTimeout = timeout; }
void Screen::ResetState() { S() = ScreenState(); }

}  // namespace Platform
