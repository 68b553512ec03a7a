#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"
#include "services/common/Parameter.h"

namespace Tovasi {

// Sets one float property of its object's renderer (through the property block) or of its UI
// graphic (on a copy of the graphic's material of its own).
class MaterialPropertySetter : public Platform::Behaviour {
public:
    std::string propertyName;

    void SetFloatAtMaterial(const Parameter& parameter);

    template <class V>
    void Reflect(V& v) {
        v("propertyName", propertyName);
    }

protected:
    void Awake() override;

private:
    void Init();

    Platform::Ref<Platform::Renderer> m_renderer;
    Platform::Ref<Platform::Graphic> m_graphic;
    bool m_initialised = false;
};

}  // namespace Tovasi
