#pragma once

#include <functional>

#include "platform/math/Vector.h"

namespace Platform {
class Camera;
}

namespace Tovasi::Inputs {

// What the input layer hands to the look-around camera. The camera controller (a later layer)
// implements it and installs how to reach it, so gestures reach the camera without this layer
// knowing the controller.
class ICameraInput {
public:
    virtual ~ICameraInput() = default;
    virtual Platform::Camera* MainCamera() = 0;
    virtual void DragInput(Platform::Vector3 delta) = 0;
    virtual void GyroInput(Platform::Vector3 delta) = 0;
    virtual void ZoomCamera(float deltaFOV) = 0;
    // Rotation smoothing factor per second (a debug option writes it).
    virtual void SetRotationSmoothing(float perSecond) { (void)perSecond; }

    // The controller, created on first use by the installed accessor; none before it is installed.
    static ICameraInput* Get();
    static void Install(std::function<ICameraInput*()> accessor);
};

}  // namespace Tovasi::Inputs
