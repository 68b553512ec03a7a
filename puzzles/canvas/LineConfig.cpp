#include "puzzles/canvas/LineConfig.h"

#include <algorithm>

#include "platform/serial/Register.h"
#include "puzzles/canvas/Brush.h"

namespace Tovasi::Canvas {

void PointColor::Set(const Platform::Color& c) {
    a = c.a, r = c.r, g = c.g, b = c.b;
    Platform::Color::RGBToHSV(c, m_hue, m_saturation, m_value);
}

void LineConfig::Awake() {
    Behaviour::Awake();
    m_color.Set(m_authoredColor);
    if (!Brush && !m_brushPath.empty()) Brush = Platform::Resources::Load<Canvas::Brush>(m_brushPath);
    if (!Texture && !m_texturePath.empty()) Texture = Platform::Resources::Load<Platform::Texture2D>(m_texturePath);
    if (!SubTexture && !m_subTexturePath.empty())
        SubTexture = Platform::Resources::Load<Platform::Texture2D>(m_subTexturePath);
}

float LineConfig::StampSize() const {
    const float base = Brush ? Brush->BaseSize : 32.0f;
    const float minimum = Brush ? Brush->MinSize : 1.0f;
    return std::max(minimum, base * m_scale);
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::LineConfig)
