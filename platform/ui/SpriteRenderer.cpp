/*
 * Keeps the list of enabled sprite renderers, loads a sprite from its path on first use, and
 * computes the sprite's bounds in the world. Enabling adds the renderer to the shared list;
 * disabling and destruction both remove it, so the list keeps no pointer to a destroyed one.
 */
#include "platform/ui/SpriteRenderer.h"

#include <algorithm>
#include <limits>

#include "platform/core/EnabledList.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"

namespace Platform {

SpriteRenderer::~SpriteRenderer() { EnabledList<SpriteRenderer>::Remove(this); }

const std::vector<SpriteRenderer*>& SpriteRenderer::EnabledRenderers() { return EnabledList<SpriteRenderer>::Items(); }

void SpriteRenderer::OnEnable() {
    Behaviour::OnEnable();
    EnabledList<SpriteRenderer>::Add(this);
}

void SpriteRenderer::OnDisable() {
    Behaviour::OnDisable();
    EnabledList<SpriteRenderer>::Remove(this);
}

std::shared_ptr<Sprite> SpriteRenderer::GetSprite() const {
    // A failed load leaves m_sprite null, so the next call tries again.
    if (!m_sprite && !m_spritePath.empty()) m_sprite = Resources::Load<Sprite>(m_spritePath);
    return m_sprite;
}

Rect SpriteRenderer::WorldBoundsXY() const {
    auto s = GetSprite();
    if (!s || !GetTransform()) return {};
    Vector2 size = s->Size();
    Vector2 pivot = s->NormalizedPivot();
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    // Mirrors around the pivot: a span of -0.5 to 1.5 becomes -1.5 to 0.5, with x0 still the
    // smaller.
    if (flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
    if (flipY) std::swap(y0, y1), y0 = -y0, y1 = -y1;
    Matrix4x4 m = GetTransform()->LocalToWorldMatrix();
    // All four corners are transformed because under rotation any of them can be the extreme one.
    Vector3 corners[4] = {m.MultiplyPoint({x0, y0, 0}), m.MultiplyPoint({x0, y1, 0}), m.MultiplyPoint({x1, y1, 0}),
                          m.MultiplyPoint({x1, y0, 0})};
    float xmin = std::numeric_limits<float>::max(), ymin = xmin, xmax = -xmin, ymax = -xmin;
    for (auto& c : corners) {
        xmin = std::min(xmin, c.x);
        ymin = std::min(ymin, c.y);
        xmax = std::max(xmax, c.x);
        ymax = std::max(ymax, c.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

PLATFORM_REGISTER_COMPONENT(SpriteRenderer)

}  // namespace Platform
