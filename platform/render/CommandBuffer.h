#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/PaintShaders.h"
#include "platform/render/RenderTexture.h"

namespace Platform {

class Camera;

// Where in a camera's render a command buffer runs.
enum class CameraEvent {
    BeforeForwardOpaque = 0,
    BeforeImageEffects = 12,
    AfterImageEffects = 14,
    AfterEverything = 20
};
PLATFORM_ENUM(CameraEvent, BeforeForwardOpaque, BeforeImageEffects, AfterImageEffects, AfterEverything)

// A recorded list of clears, blits and texture draws, run when a camera renders (or at once
// through Execute). A null texture in a command stands for the camera's own target.
class CommandBuffer : public Object {
public:
    CommandBuffer() { SetName("Unnamed command buffer"); }

    void Clear() { m_commands.clear(); }
    std::size_t SizeInBytes() const { return m_commands.size(); }
    std::size_t Count() const { return m_commands.size(); }

    // Later commands draw into `target` (null: the camera's target).
    void SetRenderTarget(std::shared_ptr<RenderTexture> target);
    void ClearRenderTarget(Color color);
    void Blit(std::shared_ptr<Texture> src, std::shared_ptr<RenderTexture> dst,
              std::shared_ptr<Material> material = nullptr, int pass = -1);
    // Draws a texture over a rectangle of the current target, in its pixels (alpha-blended).
    void DrawTexture(std::shared_ptr<Texture> texture, Rect pixelRect, Color tint = Color::White());
    // Stamps a brush texture's coverage in `color`, centred on `centre` (target pixels), `size`
    // pixels across (the painting shader of Paint::Stamp), through an optional tile texture.
    void DrawStamp(std::shared_ptr<Texture2D> brush, Vector2 centre, Vector2 size, Color color,
                   std::shared_ptr<Texture2D> tile = nullptr);

    // Runs the commands against `cameraTarget`.
    void Execute(Texture2D& cameraTarget) const;

private:
    enum class Kind { SetTarget, ClearTarget, Blit, Draw, Stamp };
    struct Command {
        Kind kind;
        std::shared_ptr<Texture> src;
        std::shared_ptr<RenderTexture> dst;
        std::shared_ptr<Material> material;
        int pass = -1;
        Color color;
        Rect rect;
        std::shared_ptr<Texture2D> tile;
    };
    std::vector<Command> m_commands;
    // Brushes are resampled once per size and kept across stamps.
    mutable Paint::StampMask m_stampMask;
};

}  // namespace Platform
