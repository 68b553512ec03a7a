/*
 * Gives a renderer a private copy of its material on first request, so edits made through it do
 * not reach other renderers sharing the original.
 */
#include "platform/render/Renderer.h"

#include "platform/serial/Register.h"

namespace Platform {

std::shared_ptr<Material> Renderer::material() {
    if (!m_ownMaterial) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                                        : std::make_shared<Material>(Shader::Find("Sprites/Default"));
        // Later calls return this same copy; SetMaterial sets the flag too, so a material given
        // that way is not copied.
        m_ownMaterial = true;
    }
    return sharedMaterial;
}

PLATFORM_REGISTER_COMPONENT(MeshRenderer)
PLATFORM_REGISTER_COMPONENT(ParticleSystemRenderer)

}  // namespace Platform
