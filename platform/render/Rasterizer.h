#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/render/CommandBuffer.h"
#include "platform/render/Texture.h"

namespace Platform {

class Camera;
class Canvas;

// The software 2D rasteriser: axis-aligned quads blended over a pixel buffer.
namespace Raster {

using Sampler = std::function<Color(float u, float v)>;

// The whole of a target as a clip rectangle.
Rect FullClip(const Texture2D& target);
// Blends `tint` x sampler(u, v) over the pixels of `rect` (target pixels, bottom-left origin)
// that lie inside `clip`; u and v run 0..1 over the rect. Source-over blending.
void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const Sampler& sampler);
// Source-over of one colour onto another.
Color Blend(Color dst, Color src);

// What the rasteriser samples most, known by type so the inner loop needs no call per pixel and
// works out per column and per row what does not change along them. Each gives the very colours
// the matching plain sampler would.
// One colour throughout.
struct SolidSource {
    Color color;
};
// A texture's uv rectangle: point sampled for point-filtered textures, else bilinear
// (`Texture2D::GetPixelBilinear`); white when there is no texture.
struct TextureSource {
    const Texture2D* texture = nullptr;
    Rect uv{0, 0, 1, 1};
    bool alwaysBilinear = false;  // bilinear whatever the texture's filter mode
};
// An 8-bit coverage mask (top row first) as the alpha of white, nearest texel.
struct CoverageSource {
    const uint8_t* coverage = nullptr;
    int width = 0, height = 0;
};
void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const SolidSource& source);
void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const TextureSource& source);
void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const CoverageSource& source);

}  // namespace Raster

// Draws cameras that have a target texture in the frame's render pass: clear, command buffers
// before opaque, sprites, canvases drawn by the camera, command buffers before image effects,
// the camera's post-process, command buffers after it. 3D content is not drawn.
class CameraRenderer {
public:
    // Installs the render pass (once per run; kept across resets).
    static void Install();

    // Renders one camera into its target (or into `screen` for a camera without one).
    static void Render(Camera& camera, Texture2D* screen = nullptr);
    // Renders the cameras with a target, by depth (what the render pass does).
    static void RenderTargets();
    // The composed screen: cameras without a target by depth, then overlay canvases by order.
    static std::shared_ptr<Texture2D> RenderScreen();

    // Draws one root canvas into a target of the given pixel rectangle.
    static void DrawCanvas(Canvas& root, Texture2D& target, Rect pixelRect, const Camera* camera);

    static void AddCommandBuffer(Camera* camera, CameraEvent when, std::shared_ptr<CommandBuffer> buffer);
    static void RemoveCommandBuffer(Camera* camera, CameraEvent when, const std::shared_ptr<CommandBuffer>& buffer);
    static void RemoveCommandBuffers(Camera* camera);
    static std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(const Camera* camera, CameraEvent when);

    // An image effect of a component on the camera: (source, destination) after the camera's
    // post-process; it lives while `owner` does.
    using ImageEffect = std::function<void(const Texture2D& src, Texture2D& dst)>;
    static void AddImageEffect(Camera* camera, const Trackable* owner, ImageEffect effect);
    static void RemoveImageEffects(const Trackable* owner);

    // Called once each time the camera has rendered (after its command buffers), while `owner`
    // lives: lets a component act on the finished target in the same frame.
    static void AddRenderedCallback(Camera* camera, const Trackable* owner, std::function<void()> callback);
    static void RemoveRenderedCallbacks(const Trackable* owner);
};

// Writes the composed screen as a PNG; false (with a logged error) when it cannot be written.
bool CaptureScreenToPng(const std::string& path);

}  // namespace Platform
