/*
 * Writes one named float to whatever draws the object. Init looks for a renderer first and turns
 * to a UI graphic just when there is none, so at most one of the two references is set, and
 * SetFloatAtMaterial follows the same order.
 */
#include "services/common/MaterialPropertySetter.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"

namespace Tovasi {

using namespace Platform;

void MaterialPropertySetter::Awake() {
    Behaviour::Awake();
    Init();
}

void MaterialPropertySetter::Init() {
    m_initialised = true;
    if (Renderer* r = Owner()->GetComponent<Renderer>()) {
        m_renderer = r;
        return;
    }
    if (Graphic* g = Owner()->GetComponent<Graphic>()) {
        // A copy of its own, so that other graphics sharing the material are not changed.
        auto own = g->GetMaterial() ? g->GetMaterial() : Material::DefaultUIMaterial();
        g->SetMaterial(std::make_shared<Material>(*own));
        m_graphic = g;
    }
}

void MaterialPropertySetter::SetFloatAtMaterial(const Parameter& parameter) {
    // An event may arrive before Awake has run, so the target is looked up on demand.
    if (!m_initialised) Init();
    if (propertyName.empty()) return;
    if (Renderer* r = m_renderer.Get()) {
        MaterialPropertyBlock block;
        // Reads the existing block first so that its other properties survive the write.
        r->GetPropertyBlock(block);
        block.SetFloat(propertyName, parameter.FloatParam);
        r->SetPropertyBlock(block);
    } else if (Graphic* g = m_graphic.Get()) {
        if (g->GetMaterial()) g->GetMaterial()->SetFloat(propertyName, parameter.FloatParam);
    }
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::MaterialPropertySetter)
