#pragma once

#include "platform/core/Component.h"

namespace Tovasi {

// Keeps its object on a sphere around the panoramic camera (at the world origin), along the
// direction the object faces.
class LocateSprite : public Platform::Behaviour {
public:
    float Radius() const { return m_radius; }
    void SetRadius(float r) { m_radius = r; }
    void Step();
    template <class V>
    void Reflect(V& v) {
        v("m_radius", m_radius);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float m_radius = 5;
    bool m_registered = false;
};

}  // namespace Tovasi
