/*
 * Builds sprites as checked rectangles over a shared texture and converts those rectangles to uv
 * coordinates. Both Create overloads end in the same validation, so a bad request is logged and
 * gives null.
 */
#include "platform/render/Sprite.h"

#include "platform/log/Log.h"

namespace Platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) {
        Log::Error("Sprite.Create: no texture");
        return nullptr;
    }
    // Allows a thousandth of a texel, so rounding in a computed rectangle does not reject one that
    // just touches the edge.
    const float eps = 1e-3f;
    if (rect.width < 0 || rect.height < 0 || rect.x < -eps || rect.y < -eps ||
        rect.x + rect.width > texture->Width() + eps || rect.y + rect.height > texture->Height() + eps) {
        Log::Error("Sprite.Create: the rectangle lies outside the texture");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->m_texture = std::move(texture);
    s->m_rect = rect;
    s->m_pivot = pivot;
    s->m_pixelsPerUnit = pixelsPerUnit;
    // The name is read through the member because the parameter has been moved from.
    s->SetName(s->m_texture->Name());
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    // Handled before the size is read; the full overload logs the error.
    if (!texture) return Create(nullptr, Rect{});
    Rect r{0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), r);
}

// A 32x16 rect at (64, 0) in a 128x64 texture gives (0.5, 0, 0.25, 0.25). Without a usable texture
// the full unit square is returned, which avoids dividing by zero.
Rect Sprite::UvRect() const {
    if (!m_texture || m_texture->Width() <= 0 || m_texture->Height() <= 0) return {0, 0, 1, 1};
    float w = static_cast<float>(m_texture->Width()), h = static_cast<float>(m_texture->Height());
    return {m_rect.x / w, m_rect.y / h, m_rect.width / w, m_rect.height / h};
}

}  // namespace Platform
