#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "services/input/IClickable.h"

namespace Tovasi::Controllers {

// A tappable object of the panoramic test scene: reports each click.
class ClickReporter : public Platform::Behaviour, public IClickable {
public:
    void OnClick() override;
    int Clicks() const { return m_clicks; }
    // Every click of any reporter (the player prints them).
    static void SetListener(std::function<void(ClickReporter*)> listener);
    template <class V>
    void Reflect(V&) {}

private:
    int m_clicks = 0;
};

// Where a script's "@Path" point lies on the screen: scene objects through the panoramic
// camera, UI rects as the script player places them.
bool ResolveThroughPanoramicCamera(const std::string& path, Platform::Vector2& screen);

// Loads the panoramic test scene, plays the input script at `scriptPath` to its end and
// writes each click and the camera's orientation after each command to `out`.
// Returns 0 on success, 1 when the script or the scene cannot be read, or when the script
// has not ended within `maxFrames` (it is then cut short, with a line saying so).
int RunPanoramicScript(const std::string& scriptPath, std::ostream& out, float fps = 60.0f, long maxFrames = 1000000);

}  // namespace Tovasi::Controllers
