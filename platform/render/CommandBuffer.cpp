/*
 * Records drawing work as a flat list of commands and replays it in recording order. The recording
 * methods only append, and the shared pointers in a command keep its textures, material and target
 * alive while it is in the list. Execute walks the list with one piece of state, the current
 * target, which SetTarget changes and the clear, draw and stamp commands write to; a blit names
 * its own destination instead.
 */
#include "platform/render/CommandBuffer.h"

#include "platform/render/Graphics.h"
#include "platform/render/Rasterizer.h"

namespace Platform {

void CommandBuffer::SetRenderTarget(std::shared_ptr<RenderTexture> target) {
    m_commands.push_back({Kind::SetTarget, nullptr, std::move(target), nullptr, -1, {}, {}, nullptr});
}

void CommandBuffer::ClearRenderTarget(Color color) {
    m_commands.push_back({Kind::ClearTarget, nullptr, nullptr, nullptr, -1, color, {}, nullptr});
}

void CommandBuffer::Blit(std::shared_ptr<Texture> src, std::shared_ptr<RenderTexture> dst,
                         std::shared_ptr<Material> material, int pass) {
    m_commands.push_back({Kind::Blit, std::move(src), std::move(dst), std::move(material), pass, {}, {}, nullptr});
}

void CommandBuffer::DrawTexture(std::shared_ptr<Texture> texture, Rect pixelRect, Color tint) {
    m_commands.push_back({Kind::Draw, std::move(texture), nullptr, nullptr, -1, tint, pixelRect, nullptr});
}

void CommandBuffer::DrawStamp(std::shared_ptr<Texture2D> brush, Vector2 centre, Vector2 size, Color color,
                              std::shared_ptr<Texture2D> tile) {
    // The rect field carries the centre in x and y and the size in width and height here, not a
    // corner; Execute unpacks it the same way.
    m_commands.push_back({Kind::Stamp, std::move(brush), nullptr, nullptr, -1, color,
                          Rect(centre.x, centre.y, size.x, size.y), std::move(tile)});
}

void CommandBuffer::Execute(Texture2D& cameraTarget) const {
    // Each run starts on the camera's target, whatever target the previous run ended on.
    Texture2D* current = &cameraTarget;
    auto target = [&](const std::shared_ptr<RenderTexture>& rt) { return rt ? &rt->Pixels() : &cameraTarget; };
    for (const Command& c : m_commands) {
        switch (c.kind) {
            case Kind::SetTarget:
                current = target(c.dst);
                break;
            case Kind::ClearTarget:
                current->Fill(c.color);
                current->IncrementUpdateCount();
                break;
            case Kind::Blit: {
                Texture2D* dst = target(c.dst);
                const Texture* src = c.src ? c.src.get() : &cameraTarget;
                Graphics::Blit(src, *dst, c.material.get(), c.pass);
                // Graphics::Blit counts the update on the pixel texture; the render texture is
                // told separately.
                if (c.dst) c.dst->IncrementUpdateCount();
                break;
            }
            case Kind::Draw: {
                const Texture2D* src = PixelsOf(c.src.get());
                // A source that yields no pixels skips its draw, and the remaining commands still
                // run.
                if (!src) break;
                Raster::DrawQuad(*current, c.rect, Raster::FullClip(*current), c.color,
                                 Raster::TextureSource{src, {0, 0, 1, 1}, true});
                current->IncrementUpdateCount();
                break;
            }
            case Kind::Stamp: {
                const Texture2D* brush = PixelsOf(c.src.get());
                if (!brush) break;
                Paint::Stamp(*current, *brush, {c.rect.x, c.rect.y}, {c.rect.width, c.rect.height}, c.color,
                             m_stampMask, c.tile.get());
                break;
            }
        }
    }
}

}  // namespace Platform
