/*
 * Turns the object by a fixed step per Update until m_current has covered m_target, then clears
 * the count and switches itself off. Stopping midway with R keeps m_current, so the next press
 * finishes the same turn.
 */
#include "services/components/AutoRotation.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"

namespace Tovasi {

PLATFORM_REGISTER_COMPONENT(AutoRotation)

void AutoRotation::Awake() {
    Behaviour::Awake();
    m_camera = GetComponent<Platform::Camera>();
}

void AutoRotation::Update() {
    Behaviour::Update();
    if (Platform::Input::GetKeyDown(Platform::KeyCode::R)) AutoRotion = !AutoRotion;
    if (!AutoRotion || Offset <= 0) return;
    float step = Offset;
    // The last step is cut to the remainder so the turn ends exactly: with Offset 100 the steps
    // are 100, 100, 100 and 60.
    bool last = m_target - m_current <= Offset;
    if (last) step = m_target - m_current;
    Platform::Transform* t = GetTransform();
    t->Rotate(Platform::Vector3{0, IsClockwise ? -step : step, 0}, Platform::Space::World);
    if (last) {
        m_current = 0;
        AutoRotion = false;
    } else {
        m_current += step;
    }
}

}  // namespace Tovasi
