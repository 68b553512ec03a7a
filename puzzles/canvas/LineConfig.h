#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Canvas {

class Brush;

// A line's colour, with its hue, saturation and value kept in step.
class PointColor {
public:
    PointColor() { Set(Platform::Color::Black()); }
    explicit PointColor(const Platform::Color& c) { Set(c); }
    void Set(const Platform::Color& c);
    Platform::Color ToColor() const { return {r, g, b, a}; }
    float Hue() const { return m_hue; }
    float Saturation() const { return m_saturation; }
    float Value() const { return m_value; }

    float a = 1, r = 0, g = 0, b = 0;

private:
    float m_hue = 0, m_saturation = 0, m_value = 0;
};

// The settings of the lines a controller draws: brush, colour, spacing, scale and textures.
class LineConfig : public Platform::Behaviour {
public:
    std::shared_ptr<Canvas::Brush> Brush;
    // Distance between stamps along a stroke, as a share of the stamp's size (at least a pixel).
    float Spacing = 0.1f;
    std::shared_ptr<Platform::Texture2D> Texture;
    std::shared_ptr<Platform::Texture2D> SubTexture;

    const PointColor& Color() const { return m_color; }
    void SetColor(const Platform::Color& c) { m_color.Set(c); }
    float Scale() const { return m_scale; }
    void SetScale(float s) { m_scale = s; }
    // The largest stamp a brush may make, in back-layer pixels.
    static constexpr float MAX_STAMP_SIZE = 1024;
    // The stamp size in back-layer pixels: the brush's base size times the scale, at least its
    // minimum, at most MAX_STAMP_SIZE.
    float StampSize() const;

    template <class V>
    void Reflect(V& v) {
        Platform::ReflectAssetField(v, "Brush", Brush, m_brushPath);
        v("Color", m_authoredColor);
        v("Spacing", Spacing);
        v("m_scale", m_scale);
        Platform::ReflectAssetField(v, "Texture", Texture, m_texturePath);
        Platform::ReflectAssetField(v, "SubTexture", SubTexture, m_subTexturePath);
    }

protected:
    void Awake() override;

private:
    PointColor m_color;
    Platform::Color m_authoredColor = Platform::Color::Black();
    float m_scale = 1;
    std::string m_brushPath, m_texturePath, m_subTexturePath;
    mutable bool m_badBrushReported = false;
};

}  // namespace Tovasi::Canvas
