#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace Platform {
class Camera;
}

namespace Tovasi {

// A development turntable on a camera: R toggles it; it turns the camera one full turn about its
// vertical axis, `Offset` degrees a frame, and switches itself off.
class AutoRotation : public Platform::Behaviour {
public:
    float Offset = 0.3f;
    bool AutoRotion = false;
    bool IsClockwise = false;

    float Turned() const { return m_current; }

    template <class V>
    void Reflect(V& v) {
        v("Offset", Offset);
        v("AutoRotion", AutoRotion);
        v("IsClockwise", IsClockwise);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    float m_target = 360;
    float m_current = 0;
    Platform::Ref<Platform::Camera> m_camera;
};

}  // namespace Tovasi
