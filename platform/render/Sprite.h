#pragma once

#include <memory>
#include <string>

#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

namespace Platform {

// A rectangle of a texture drawn as a 2D image: its pivot and how many texels make one world unit.
class Sprite : public Asset {
public:
    Sprite() = default;
    ~Sprite() override = default;

    // `rect` in texels of `texture` (bottom-left origin); `pivot` normalised within the rect
    // ((0.5, 0.5) is the centre). Null when the texture is absent or the rect leaves it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    // A sprite over the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    const std::shared_ptr<Texture2D>& GetTexture() const { return m_texture; }
    Texture2D* TextureRaw() const { return m_texture.get(); }
    Rect GetRect() const { return m_rect; }
    Rect TextureRect() const { return m_rect; }
    // The pivot in texels from the rect's bottom-left corner, as the engine reports it.
    Vector2 Pivot() const { return {m_pivot.x * m_rect.width, m_pivot.y * m_rect.height}; }
    Vector2 NormalizedPivot() const { return m_pivot; }
    float PixelsPerUnit() const { return m_pixelsPerUnit; }
    // Border for sliced drawing: left, bottom, right, top in texels.
    Vector4 Border() const { return m_border; }
    void SetBorder(Vector4 border) { m_border = border; }
    // Size in world units.
    Vector2 Size() const {
        return m_pixelsPerUnit > 0 ? Vector2{m_rect.width / m_pixelsPerUnit, m_rect.height / m_pixelsPerUnit}
                                   : Vector2{};
    }
    // The rect as uv coordinates of the texture.
    Rect UvRect() const;

private:
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = 100.0f;
    Vector4 m_border{};
};

// Loading "PATH.png" / "PATH.jpg" under Resources as a whole-texture sprite: defined beside the
// image codecs (TextureIO.cpp).
template <>
struct ResourceLoader<Sprite> {
    static std::shared_ptr<Sprite> Load(const std::string& path);
};

}  // namespace Platform
