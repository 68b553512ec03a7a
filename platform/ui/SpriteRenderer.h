#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Platform {

// Draws a sprite in the scene (not on a canvas): colour tint, flips, sorting.
class SpriteRenderer : public Behaviour {
public:
    ~SpriteRenderer() override;
    // The enabled sprite renderers, in the order they were enabled.
    static const std::vector<SpriteRenderer*>& EnabledRenderers();

    std::shared_ptr<Sprite> GetSprite() const;
    void SetSprite(std::shared_ptr<Sprite> s) {
        m_sprite = std::move(s);
        m_spritePath.clear();
    }
    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> m) { m_material = std::move(m); }

    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    // World-space bounds of the sprite (x, y), pivot and flips applied, from the transform.
    Rect WorldBoundsXY() const;

    template <class V>
    void Reflect(V& v) {
        ReflectAssetField(v, "m_Sprite", m_sprite, m_spritePath);
        v("m_Color", m_color);
        v("m_FlipX", flipX);
        v("m_FlipY", flipY);
        v("m_SortingOrder", sortingOrder);
        v("m_SortingLayerName", sortingLayerName);
        if constexpr (std::is_same_v<V, detail::FieldCollector> || std::is_same_v<V, detail::FieldAssigner>) {
            v("m_Material", m_material);
        }
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable std::shared_ptr<Sprite> m_sprite;
    std::string m_spritePath;
    Color m_color = Color::White();
    std::shared_ptr<Material> m_material;
};

}  // namespace Platform
