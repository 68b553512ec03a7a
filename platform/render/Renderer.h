#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace Platform {

// Something drawn in the world with a material: its material (shared, or a copy of its own once
// `material()` is asked for), per-renderer property overrides and its drawing order. Sprites have
// their own renderer (platform/ui/SpriteRenderer.h); meshes and particles use these.
class Renderer : public Behaviour {
public:
    std::shared_ptr<Material> sharedMaterial;
    // The sorting layer (by name and by the project's id for it) and the order inside it.
    std::string sortingLayerName = "Default";
    int sortingLayerID = 0;
    int sortingOrder = 0;

    // The renderer's own copy of its material, made on first use.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) {
        sharedMaterial = std::move(m);
        m_ownMaterial = true;
    }

    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = m_block; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }
    bool HasPropertyBlock() const { return !m_block.IsEmpty(); }
    const MaterialPropertyBlock& PropertyBlock() const { return m_block; }

    template <class V>
    void Reflect(V& v) {
        v("sortingLayerName", sortingLayerName);
        v("sortingLayerID", sortingLayerID);
        v("sortingOrder", sortingOrder);
    }

private:
    MaterialPropertyBlock m_block;
    bool m_ownMaterial = false;
};

// A 3D mesh (panoramic content): it carries a material but is not rasterised.
class MeshRenderer : public Renderer {};

// The renderer of a particle system: particles are timed state, their material is real.
class ParticleSystemRenderer : public Renderer {};

}  // namespace Platform
