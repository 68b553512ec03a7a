/*
 * Readies authored line settings for drawing: waking copies the authored colour into the live one
 * and loads assets not yet set, and the stamp size is worked out on demand from brush and scale.
 */
#include "puzzles/canvas/LineConfig.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/Brush.h"

namespace Tovasi::Canvas {

// Writing a, r, g or b directly would leave the hue, saturation and value stale.
void PointColor::Set(const Platform::Color& c) {
    a = c.a, r = c.r, g = c.g, b = c.b;
    Platform::Color::RGBToHSV(c, m_hue, m_saturation, m_value);
}

void LineConfig::Awake() {
    Behaviour::Awake();
    // Replaces any colour set before waking.
    m_color.Set(m_authoredColor);
    // An asset assigned earlier wins over its path.
    if (!Brush && !m_brushPath.empty()) Brush = Platform::Resources::Load<Canvas::Brush>(m_brushPath);
    if (!Texture && !m_texturePath.empty()) Texture = Platform::Resources::Load<Platform::Texture2D>(m_texturePath);
    if (!SubTexture && !m_subTexturePath.empty())
        SubTexture = Platform::Resources::Load<Platform::Texture2D>(m_subTexturePath);
}

float LineConfig::StampSize() const {
    float base = Brush ? Brush->BaseSize : 32.0f;
    float minimum = Brush ? Brush->MinSize : 1.0f;
    // Brush sizes come from content: one no page can take is refused (once, with the brush
    // named) and the default sizes stand in.
    if (!(base >= 0 && base <= MAX_STAMP_SIZE && minimum >= 0 && minimum <= MAX_STAMP_SIZE)) {
        if (!m_badBrushReported) {
            m_badBrushReported = true;
            // Brush is not null here: without one, the sizes are 32 and 1, which pass the range
            // test.
            Platform::Log::Error("[LineConfig] brush '" + (m_brushPath.empty() ? Brush->Name() : m_brushPath) +
                                 "': BaseSize " + std::to_string(base) + " or MinSize " + std::to_string(minimum) +
                                 " is not within 0.." + std::to_string(int(MAX_STAMP_SIZE)) +
                                 "; the default sizes are used");
        }
        base = 32.0f;
        minimum = 1.0f;
    }
    // With base 32 and minimum 1, scale 2 gives 64, 0.01 gives 1 and 40 is cut from 1280 to 1024.
    const float size = std::max(minimum, base * m_scale);
    if (!(size <= MAX_STAMP_SIZE)) return size > MAX_STAMP_SIZE ? MAX_STAMP_SIZE : minimum;  // NaN: the minimum
    return size;
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::LineConfig)
