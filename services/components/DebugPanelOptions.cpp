/*
 * Stores each debug value and then forwards it to its service if there is one, so the getters
 * report it either way.
 */
#include "services/components/DebugPanelOptions.h"

#include "services/input/CameraInput.h"
#include "services/input/InputManager.h"

namespace Tovasi {

void DebugPanelOptions::SetMotionControl(bool enabled) {
    m_motionControl = enabled;
    if (auto* im = Inputs::InputManager::I()) im->SetMotionControl(enabled);
}

void DebugPanelOptions::SetTest01Range(float value) {
    m_test01Range = value;
    if (auto* cam = Inputs::ICameraInput::Get()) cam->SetRotationSmoothing(value);
}

}  // namespace Tovasi
