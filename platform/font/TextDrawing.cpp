/*
 * Lays out a text in its rectangle and draws it glyph by glyph onto a texture. Positions are kept
 * in the rectangle's own units, with y growing upwards, and toPixels converts them only when
 * something is drawn. The fixed-metric font draws plain boxes; a real font draws cached coverage
 * bitmaps, whose pixel size is found by mapping a 100-unit square.
 */
#include "platform/font/TextDrawing.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Checked.h"
#include "platform/render/Rasterizer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\u3000' || unit == u'\t'; }

}  // namespace

void DrawTextLines(const Text& text, Texture2D& target, Rect clip, Color tint,
                   const std::function<Rect(Rect)>& toPixels) {
    const RectTransform* rt = text.GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    auto font = text.GetFont();
    const int size = text.fontSize;
    float wrapWidth = text.horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0;
    auto lines = text.LayoutLines(wrapWidth);
    float lineH = font->LineHeight(size) * text.lineSpacing;
    // Alignment holds row times 3 plus column: 5 gives row 1, column 2, the middle right.
    int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
    std::size_t shown = lines.size();
    // The small addition keeps a line that fits exactly: a quotient of 2.99999 still shows 3
    // lines. Testing lineH first avoids dividing by zero.
    if (text.verticalOverflow == VerticalWrapMode::Truncate && lineH > 0)
        shown = std::min(shown, SaturatingCast<std::size_t>(std::max(0.0f, std::floor(r.height / lineH + 1e-4f))));
    float block = lineH * shown;
    // For a box from 0 to 100 and a block of 48, top is 100, 74 or 48 for the three rows.
    float top = row == 0 ? r.yMax() : row == 1 ? r.Center().y + block / 2 : r.yMin() + block;

    const bool fixed = font->IsFixedMetric();
    // Glyphs are rendered at the size they take on the target.
    Rect unit = toPixels(Rect{0, 0, 100, 100});
    // Held within what a glyph can be drawn at: the height comes from content and the canvas.
    const int pixelSize = std::clamp(SaturatingCast<int>(std::round(size * std::fabs(unit.height) / 100)), 1, 4096);
    const float ascent = font->Ascent(size);

    for (std::size_t i = 0; i < shown; ++i) {
        const auto& line = lines[i];
        // Each line is measured by itself, so centred and right-aligned lines start at different
        // places.
        float width = font->Measure(line, size);
        float pen = column == 0 ? r.xMin() : column == 1 ? r.Center().x - width / 2 : r.xMax() - width;
        float baseTop = top - lineH * i;
        for (std::size_t k = 0; k < line.size(); ++k) {
            char16_t u = line[k];
            float adv = font->AdvanceAt(line, k, size);
            // Nothing is drawn for these, but the pen must still move: a low surrogate is 1.0 x
            // size wide in the fixed-metric font and 0 after its high half in a real one.
            if (IsBlank(u) || (u >= 0xDC00 && u <= 0xDFFF)) {
                pen += adv;
                continue;
            }
            if (fixed) {
                // Each glyph is its box, inset a little so neighbours stay apart.
                Rect box = Rect::MinMaxRect(pen + adv * 0.1f, baseTop - size * 0.95f, pen + adv * 0.9f,
                                            baseTop - size * 0.15f);
                Raster::DrawQuad(target, toPixels(box), clip, tint, Raster::SolidSource{Color::White()});
                pen += adv;
                continue;
            }
            char32_t cp = u;
            if (u >= 0xD800 && u <= 0xDBFF && k + 1 < line.size() && line[k + 1] >= 0xDC00 && line[k + 1] <= 0xDFFF)
                cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (line[k + 1] - 0xDC00);
            const GlyphBitmap& g = font->Render(cp, pixelSize);
            // A glyph without pixels draws nothing, yet its advance below still counts.
            if (g.width > 0 && g.height > 0) {
                // The pen on the baseline, snapped to a pixel so coverage maps texel for texel.
                Rect origin = toPixels(Rect{pen, baseTop - ascent, 0, 0});
                // The bearings are whole pixels, so they are added after rounding. An origin of
                // (10.4, 50.6) with left 2, top 15 and height 18 gives x 12 and a box from y 48 to
                // 66.
                float x0 = std::round(origin.x) + static_cast<float>(g.left);
                float yTop = std::round(origin.y) + static_cast<float>(g.top);
                Rect box{x0, yTop - static_cast<float>(g.height), static_cast<float>(g.width),
                         static_cast<float>(g.height)};
                Raster::DrawQuad(target, box, clip, tint, Raster::CoverageSource{g.coverage.data(), g.width, g.height});
            }
            // The pen itself is never rounded, so snapping errors do not add up along the line.
            pen += adv;
        }
    }
}

}  // namespace Platform
