#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Jobs.h"
#include "platform/device/Screen.h"
#include "platform/font/TextDrawing.h"
#include "platform/log/Log.h"
#include "platform/math/Checked.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/PostProcess.h"
#include "platform/render/TextureIO.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace Raster {

Rect FullClip(const Texture2D& target) {
    return {0, 0, static_cast<float>(target.Width()), static_cast<float>(target.Height())};
}

Color Blend(Color d, Color s) {
    float a = std::clamp(s.a, 0.0f, 1.0f);
    float outA = a + d.a * (1 - a);
    return {s.r * a + d.r * (1 - a), s.g * a + d.g * (1 - a), s.b * a + d.b * (1 - a), outA};
}

void DrawQuad(Texture2D& target, Rect rect, Rect clip, Color tint, const Sampler& sampler) {
    if (rect.width == 0 || rect.height == 0 || tint.a <= 0) return;
    float xmin = std::max({rect.xMin(), clip.xMin(), 0.0f});
    float ymin = std::max({rect.yMin(), clip.yMin(), 0.0f});
    float xmax = std::min({rect.xMax(), clip.xMax(), static_cast<float>(target.Width())});
    float ymax = std::min({rect.yMax(), clip.yMax(), static_cast<float>(target.Height())});
    // Only now are the bounds within the target (a huge or NaN position from content stops here).
    if (!(xmin < xmax) || !(ymin < ymax)) return;
    // A texel is covered when its centre lies inside.
    int x0 = static_cast<int>(std::ceil(xmin - 0.5f)), x1 = static_cast<int>(std::ceil(xmax - 0.5f));
    int y0 = static_cast<int>(std::ceil(ymin - 0.5f)), y1 = static_cast<int>(std::ceil(ymax - 0.5f));
    if (x1 <= x0 || y1 <= y0) return;
    const bool flipU = rect.width < 0, flipV = rect.height < 0;
    const float rx = rect.xMin(), ry = rect.yMin(), rw = std::fabs(rect.width), rh = std::fabs(rect.height);
    const int w = target.Width();
    auto bytes = target.GetRawTextureData();
    const bool raw = target.Format() == TextureFormat::RGBA32;
    Jobs::ParallelFor(y1 - y0, 16, [&](int row) {
        int y = y0 + row;
        float v = (y + 0.5f - ry) / rh;
        if (flipV) v = 1 - v;
        for (int x = x0; x < x1; ++x) {
            float u = (x + 0.5f - rx) / rw;
            if (flipU) u = 1 - u;
            Color s = sampler(u, v) * tint;
            if (s.a <= 0) continue;
            if (raw) {
                uint8_t* p = &bytes[(std::size_t(y) * w + x) * 4];
                Color d = Color32(p[0], p[1], p[2], p[3]);
                Color32 o = s.a >= 1 ? Color32(s) : Color32(Blend(d, s));
                p[0] = o.r, p[1] = o.g, p[2] = o.b, p[3] = o.a;
            } else {
                target.SetPixel(x, y, Blend(target.GetPixel(x, y), s));
            }
        }
    });
}

}  // namespace Raster

namespace {

struct Registered {
    Ref<Camera> camera;
    CameraEvent when;
    std::shared_ptr<CommandBuffer> buffer;
};

struct Effect {
    Ref<Camera> camera;
    const Trackable* owner;
    std::shared_ptr<LifeToken> life;
    CameraRenderer::ImageEffect fn;
};

std::vector<Effect>& Effects() {
    static std::vector<Effect> list;
    static bool reg = [] {
        RegisterReset([] { list.clear(); });
        return true;
    }();
    (void)reg;
    return list;
}

struct Rendered {
    Ref<Camera> camera;
    const Trackable* owner;
    std::shared_ptr<LifeToken> life;
    std::function<void()> fn;
};

std::vector<Rendered>& RenderedCallbacks() {
    static std::vector<Rendered> list;
    static bool reg = [] {
        RegisterReset([] { list.clear(); });
        return true;
    }();
    (void)reg;
    return list;
}

std::vector<Registered>& Buffers() {
    static std::vector<Registered> list;
    static bool reg = [] {
        RegisterReset([] { list.clear(); });
        return true;
    }();
    (void)reg;
    return list;
}

Raster::Sampler TextureSampler(const Texture2D* t, Rect uv) {
    if (!t || t->Width() <= 0) return [](float, float) { return Color::White(); };
    if (t->filterMode == FilterMode::Point)
        return [t, uv](float u, float v) {
            float tu = uv.x + u * uv.width, tv = uv.y + v * uv.height;
            return t->GetPixel(static_cast<int>(std::floor(tu * t->Width())),
                               static_cast<int>(std::floor(tv * t->Height())));
        };
    return [t, uv](float u, float v) { return t->GetPixelBilinear(uv.x + u * uv.width, uv.y + v * uv.height); };
}

// Maps world points of one canvas (or of sprites) to target pixels.
using PixelMap = std::function<Vector2(Vector3)>;

Rect MapLocalRect(const Transform* t, Rect local, const PixelMap& map) {
    Matrix4x4 m = t->LocalToWorldMatrix();
    Vector3 c[4] = {{local.xMin(), local.yMin(), 0},
                    {local.xMin(), local.yMax(), 0},
                    {local.xMax(), local.yMax(), 0},
                    {local.xMax(), local.yMin(), 0}};
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (auto& p : c) {
        Vector2 q = map(m.MultiplyPoint(p));
        xmin = std::min(xmin, q.x), ymin = std::min(ymin, q.y), xmax = std::max(xmax, q.x), ymax = std::max(ymax, q.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// The clip rectangle of the masks above (and on) a graphic's object.
Rect ClipOf(const SceneObject* obj, Rect clip, const PixelMap& map) {
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        bool masked = false;
        for (auto* m : o->GetComponents<Mask>()) masked |= m->Enabled();
        for (auto* m : o->GetComponents<RectMask2D>()) masked |= m->Enabled();
        if (!masked) continue;
        auto* rt = dynamic_cast<const RectTransform*>(o->GetTransform());
        if (rt) clip = Intersect(clip, MapLocalRect(rt, rt->GetRect(), map));
    }
    return clip;
}

// Draws a texture through a material's own shader first (the UI blurs and effects).
std::shared_ptr<Texture2D> ThroughMaterial(const Texture2D* src, const Material* m, Rect pixels) {
    if (!src || !m || !m->GetShader()) return nullptr;
    if (m->GetShader() == Material::DefaultUIMaterial()->GetShader()) return nullptr;
    // Never larger than a picture may be: the size comes from content.
    constexpr int maxSide = 8192;
    int w = std::clamp(SaturatingCast<int>(std::round(std::fabs(pixels.width))), 1, maxSide);
    int h = std::clamp(SaturatingCast<int>(std::round(std::fabs(pixels.height))), 1, maxSide);
    auto out = std::make_shared<Texture2D>(w, h);
    Graphics::Blit(src, *out, m, -1);
    return out;
}

void DrawText(const Text& text, Texture2D& target, Rect clip, Color tint, const PixelMap& map) {
    const RectTransform* rt = text.GetRectTransform();
    DrawTextLines(text, target, clip, tint, [&](Rect local) { return MapLocalRect(rt, local, map); });
}

void DrawGraphic(Graphic& g, Texture2D& target, Rect clipAll, const PixelMap& map) {
    const RectTransform* rt = g.GetRectTransform();
    if (!rt) return;
    // A mask that hides its own graphic only clips.
    if (auto* mask = g.Owner()->GetComponent<Mask>(); mask && mask->Enabled() && !mask->showMaskGraphic) return;
    Rect clip = ClipOf(g.Owner(), clipAll, map);
    Color tint = g.GetColor();
    tint.a = g.EffectiveAlpha();
    Rect local = rt->GetRect();
    if (auto* text = dynamic_cast<Text*>(&g)) {
        DrawText(*text, target, clip, tint, map);
        return;
    }
    if (auto* raw = dynamic_cast<RawImage*>(&g)) {
        const Texture2D* px = PixelsOf(raw->GetTexture().get());
        Rect pixels = MapLocalRect(rt, local, map);
        Rect uv = raw->uvRect;
        auto shaded = ThroughMaterial(px, g.GetMaterial().get(), pixels);
        if (shaded) {
            // The shader drew the uv rect's whole texture; sample it as drawn.
            Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(shaded.get(), uv));
            return;
        }
        if (!px && raw->GetTexture()) return;
        Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(px, uv));
        return;
    }
    if (auto* image = dynamic_cast<Image*>(&g)) {
        auto sprite = image->GetSprite();
        const Texture2D* px = sprite ? sprite->TextureRaw() : nullptr;
        Rect uv = sprite ? sprite->UvRect() : Rect{0, 0, 1, 1};
        if (image->type == Image::Type::Filled) {
            float f = image->FillAmount();
            if (f <= 0) return;
            if (image->fillMethod == Image::FillMethod::Horizontal) {
                float cut = local.width * (1 - f), ucut = uv.width * (1 - f);
                if (image->fillOrigin == 0)
                    local.width -= cut, uv.width -= ucut;
                else
                    local.x += cut, local.width -= cut, uv.x += ucut, uv.width -= ucut;
            } else if (image->fillMethod == Image::FillMethod::Vertical) {
                float cut = local.height * (1 - f), vcut = uv.height * (1 - f);
                if (image->fillOrigin == 0)
                    local.height -= cut, uv.height -= vcut;
                else
                    local.y += cut, local.height -= cut, uv.y += vcut, uv.height -= vcut;
            }
        }
        Rect pixels = MapLocalRect(rt, local, map);
        if (auto shaded = ThroughMaterial(px, g.GetMaterial().get(), pixels)) {
            Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(shaded.get(), uv));
            return;
        }
        Raster::DrawQuad(target, pixels, clip, tint, TextureSampler(px, uv));
    }
}

std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    return out;
}

bool InMask(int mask, const SceneObject* o) { return (mask & (1 << o->Layer())) != 0; }

void RunBuffers(const Camera& cam, CameraEvent when, Texture2D& target) {
    for (auto& b : CameraRenderer::GetCommandBuffers(&cam, when)) b->Execute(target);
}

// How a root canvas maps world points to target pixels: overlay canvases put world units on
// pixels; camera canvases (placed in their camera's view first) and world canvases go through the
// camera, as hit tests do. Empty when the canvas cannot be drawn here.
PixelMap CanvasMap(Canvas& root, const Camera* camera) {
    if (!root.GetRectTransform()) return {};
    if (root.IsScreenOverlay()) {
        root.FitToScreen();  // over the screen as it is now, wherever its parents moved it
        return [](Vector3 p) { return Vector2{p.x, p.y}; };
    }
    if (!camera) return {};
    if (root.renderMode == RenderMode::ScreenSpaceCamera) root.FitToScreen();
    return [camera](Vector3 p) {
        Vector3 s = camera->WorldToScreenPoint(p);
        return Vector2{s.x, s.y};
    };
}

// Something a camera draws, in the shared draw order.
struct DrawItem {
    DrawOrderKey key;
    SpriteRenderer* sprite = nullptr;
    Graphic* graphic = nullptr;
    const PixelMap* map = nullptr;
};

void DrawSprite(SpriteRenderer& s, const Camera& camera, Texture2D& target, Rect px) {
    auto sprite = s.GetSprite();
    Vector2 size = sprite->Size(), pivot = sprite->NormalizedPivot();
    Rect local{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (s.flipX) local.x = -local.x, local.width = -local.width;
    if (s.flipY) local.y = -local.y, local.height = -local.height;
    Matrix4x4 m = s.GetTransform()->LocalToWorldMatrix();
    Vector3 a = camera.WorldToScreenPoint(m.MultiplyPoint({local.x, local.y, 0}));
    Vector3 b = camera.WorldToScreenPoint(m.MultiplyPoint({local.x + local.width, local.y + local.height, 0}));
    Raster::DrawQuad(target, Rect(a.x, a.y, b.x - a.x, b.y - a.y), px, s.GetColor(),
                     TextureSampler(sprite->TextureRaw(), sprite->UvRect()));
}

// Draws the graphics of the given root canvases in the shared draw order.
void DrawCanvasGraphics(const std::vector<std::pair<Canvas*, PixelMap>>& roots, Texture2D& target, Rect viewport) {
    for (Graphic* g : Graphic::GraphicsInDrawOrder()) {
        Canvas* c = g->GetCanvas();
        if (!c) continue;
        Canvas* root = c->RootCanvas();
        for (const auto& [r, map] : roots)
            if (r == root) {
                DrawGraphic(*g, target, viewport, map);
                break;
            }
    }
}

}  // namespace

void CameraRenderer::DrawCanvas(Canvas& root, Texture2D& target, Rect px, const Camera* camera) {
    PixelMap map = CanvasMap(root, camera);
    if (!map) return;
    DrawCanvasGraphics({{&root, std::move(map)}}, target, px);
}

void CameraRenderer::Render(Camera& camera, Texture2D* screen) {
    Texture2D* target = camera.targetTexture ? PixelsOf(camera.targetTexture.get()) : screen;
    if (!target) return;
    Rect px = camera.PixelRect();
    if (camera.clearFlags == CameraClearFlags::SolidColor || camera.clearFlags == CameraClearFlags::Skybox) {
        Color bg = camera.backgroundColor;
        if (px.x <= 0 && px.y <= 0 && px.width >= target->Width() && px.height >= target->Height())
            target->Fill(bg);
        else
            Raster::DrawQuad(*target, px, px, Color::White(),
                             [bg](float, float) { return Color(bg.r, bg.g, bg.b, 1); });
    }
    RunBuffers(camera, CameraEvent::BeforeForwardOpaque, *target);

    // Sprites and the canvases this camera draws, in the shared draw order.
    std::vector<std::pair<Canvas*, PixelMap>> canvases;
    for (Canvas* c : RootCanvases()) {
        if (c->IsScreenOverlay()) continue;
        if (c->renderMode == RenderMode::ScreenSpaceCamera && c->WorldCamera() != &camera) continue;
        if (!InMask(camera.cullingMask, c->Owner())) continue;
        if (PixelMap map = CanvasMap(*c, &camera)) canvases.emplace_back(c, std::move(map));
    }
    std::vector<DrawItem> items;
    for (SpriteRenderer* s : FindObjectsOfType<SpriteRenderer>())
        if (s->IsActiveAndEnabled() && s->GetSprite() && InMask(camera.cullingMask, s->Owner()))
            items.push_back({DrawOrderOf(*s), s, nullptr, nullptr});
    if (!canvases.empty())
        for (Graphic* g : Graphic::GraphicsInDrawOrder()) {
            Canvas* c = g->GetCanvas();
            Canvas* root = c ? c->RootCanvas() : nullptr;
            for (const auto& [r, map] : canvases)
                if (r == root) {
                    items.push_back({g->DrawOrder(), nullptr, g, &map});
                    break;
                }
        }
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return DrawsBelow(a.key, b.key); });
    for (const DrawItem& item : items) {
        if (item.sprite)
            DrawSprite(*item.sprite, camera, *target, px);
        else
            DrawGraphic(*item.graphic, *target, px, *item.map);
    }

    RunBuffers(camera, CameraEvent::BeforeImageEffects, *target);
    if (auto* obj = camera.Owner()) {
        for (auto* effect : obj->GetComponents<PostProcessEffect>())
            if (effect->IsActiveAndEnabled()) effect->Apply(*target);
        for (auto* layer : obj->GetComponents<PostProcessLayer>())
            if (layer->IsActiveAndEnabled()) layer->Apply(*target);
    }
    std::erase_if(Effects(), [](const Effect& e) { return !e.camera || !e.life || !e.life->alive; });
    for (auto& e : std::vector<Effect>(Effects())) {
        if (e.camera.Get() != &camera) continue;
        Texture2D src(target->Width(), target->Height());
        src.SetPixels32(target->GetPixels32());
        e.fn(src, *target);
    }
    RunBuffers(camera, CameraEvent::AfterImageEffects, *target);
    RunBuffers(camera, CameraEvent::AfterEverything, *target);
    target->IncrementUpdateCount();
    if (camera.targetTexture) camera.targetTexture->IncrementUpdateCount();
    auto& rendered = RenderedCallbacks();
    if (!rendered.empty()) {
        std::erase_if(rendered, [](const Rendered& r) { return !r.camera || !r.life || !r.life->alive; });
        for (auto& r : std::vector<Rendered>(rendered))
            if (r.camera.Get() == &camera && r.life->alive) r.fn();
    }
}

void CameraRenderer::RenderTargets() {
    static std::vector<Camera*> cameras;  // reused each frame
    Camera::AllCameras(cameras);
    for (Camera* c : cameras)
        if (c->targetTexture) Render(*c);
}

std::shared_ptr<Texture2D> CameraRenderer::RenderScreen() {
    auto screen = std::make_shared<Texture2D>(std::max(1, Screen::Width()), std::max(1, Screen::Height()));
    screen->Fill(Color::Black());
    for (Camera* c : Camera::AllCameras())
        if (!c->targetTexture) Render(*c, screen.get());
    std::vector<std::pair<Canvas*, PixelMap>> overlays;
    for (Canvas* c : RootCanvases())
        if (c->IsScreenOverlay())
            if (PixelMap map = CanvasMap(*c, nullptr)) overlays.emplace_back(c, std::move(map));
    DrawCanvasGraphics(overlays, *screen, Raster::FullClip(*screen));
    return screen;
}

void CameraRenderer::Install() {
    static bool installed = [] {
        Engine::AddPhaseHook(FramePhase::Render, [] { RenderTargets(); });
        return true;
    }();
    (void)installed;
}

namespace {
// The render pass is part of the platform from the start of the run.
[[maybe_unused]] const bool s_installRenderPass = (CameraRenderer::Install(), true);
}  // namespace

void CameraRenderer::AddCommandBuffer(Camera* camera, CameraEvent when, std::shared_ptr<CommandBuffer> buffer) {
    if (!camera || !buffer) return;
    Buffers().push_back({Ref<Camera>(camera), when, std::move(buffer)});
}

void CameraRenderer::RemoveCommandBuffer(Camera* camera, CameraEvent when, const std::shared_ptr<CommandBuffer>& b) {
    std::erase_if(Buffers(),
                  [&](const Registered& r) { return r.camera.Get() == camera && r.when == when && r.buffer == b; });
}

void CameraRenderer::RemoveCommandBuffers(Camera* camera) {
    std::erase_if(Buffers(), [&](const Registered& r) { return r.camera.Get() == camera || !r.camera; });
}

std::vector<std::shared_ptr<CommandBuffer>> CameraRenderer::GetCommandBuffers(const Camera* camera, CameraEvent when) {
    std::vector<std::shared_ptr<CommandBuffer>> out;
    for (auto& r : Buffers())
        if (r.camera && r.camera.Get() == camera && r.when == when) out.push_back(r.buffer);
    return out;
}

void CameraRenderer::AddImageEffect(Camera* camera, const Trackable* owner, ImageEffect effect) {
    if (!camera || !owner || !effect) return;
    Effects().push_back({Ref<Camera>(camera), owner, owner->Life(), std::move(effect)});
}

void CameraRenderer::RemoveImageEffects(const Trackable* owner) {
    std::erase_if(Effects(), [owner](const Effect& e) { return e.owner == owner; });
}

void CameraRenderer::AddRenderedCallback(Camera* camera, const Trackable* owner, std::function<void()> callback) {
    if (!camera || !owner || !callback) return;
    RenderedCallbacks().push_back({Ref<Camera>(camera), owner, owner->Life(), std::move(callback)});
}

void CameraRenderer::RemoveRenderedCallbacks(const Trackable* owner) {
    std::erase_if(RenderedCallbacks(), [owner](const Rendered& r) { return r.owner == owner; });
}

bool CaptureScreenToPng(const std::string& path) {
    auto screen = CameraRenderer::RenderScreen();
    // A device's screen has no holes: what the cameras left transparent shows black (blending
    // already weighs a colour over a clear pixel as over black).
    for (int y = 0; y < screen->Height(); ++y)
        for (int x = 0; x < screen->Width(); ++x) {
            Color c = screen->GetPixel(x, y);
            if (c.a < 1) screen->SetPixel(x, y, c.a > 0 ? Color(c.r, c.g, c.b, 1) : Color::Black());
        }
    if (!TextureIO::SavePNG(*screen, path)) {
        Log::Error("Screen capture could not be written: " + path);
        return false;
    }
    return true;
}

}  // namespace Platform
