/*
 * Stores a component's starting position and layer, and passes activation and destruction on to
 * its owner.
 */
#include "framework/view/BaseBehaviour.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"

namespace Orvane {

// Without an owner the component counts as inactive.
bool BaseBehaviour::Active() const { return Owner() && Owner()->ActiveSelf(); }

void BaseBehaviour::SetActive(bool active) {
    if (Owner()) Owner()->SetActive(active);
}

void BaseBehaviour::Destroy() {
    if (Owner() && Owner()->IsAlive()) Platform::Object::Destroy(Owner());
}

void BaseBehaviour::Awake() {
    // An override has to call BaseBehaviour::Awake, as AnimatorBehaviour does, or both origin
    // values stay zero.
    Behaviour::Awake();
    m_originPosition = GetTransform()->LocalPosition();
    m_originLayer = Owner()->Layer();
}

PLATFORM_REGISTER_COMPONENT(BaseBehaviour)
PLATFORM_REGISTER_COMPONENT(BasicEditorAttribute)
PLATFORM_REGISTER_COMPONENT(MeshRendererSortingLayer)
PLATFORM_REGISTER_COMPONENT(RendererLayerGroup)

}  // namespace Orvane
