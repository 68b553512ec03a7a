/*
 * Backs an off-screen target with an RGBA32 pixel texture that is allocated on demand and dropped
 * on release. Clearing and the PixelsOf helpers reach the buffer through Pixels(), which creates
 * it when it is absent, so a released target can be used again and then starts zeroed. A single
 * non-owning pointer, shared by all instances, records the active target.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/render/Rasterizer.h"

namespace Platform {

namespace {

RenderTexture*& ActiveTarget() {
    static RenderTexture* active = nullptr;
    // Runs once, on the first call, so the reset hook is registered a single time however often
    // the target is looked up.
    static bool registered = [] {
        RegisterReset([] { active = nullptr; });
        return true;
    }();
    (void)registered;
    return active;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_depth(depth), m_format(format) {
    // Cameras render into render textures in the frame's render pass.
    CameraRenderer::Install();
}

bool RenderTexture::Create() {
    if (!m_pixels) m_pixels = std::make_unique<Texture2D>(m_width, m_height, TextureFormat::RGBA32);
    m_created = true;
    return true;
}

void RenderTexture::Release() {
    m_pixels.reset();
    m_created = false;
    // Releasing a target that is not the active one leaves the active one in place.
    if (ActiveTarget() == this) ActiveTarget() = nullptr;
}

Texture2D& RenderTexture::Pixels() {
    if (!m_created) Create();
    return *m_pixels;
}

const Texture2D& RenderTexture::Pixels() const { return const_cast<RenderTexture*>(this)->Pixels(); }

void RenderTexture::Clear(Color c) {
    Pixels().Fill(c);
    // Fill does not raise the inner texture's count, so the change is counted on the render
    // texture itself.
    IncrementUpdateCount();
}

RenderTexture* RenderTexture::Active() { return ActiveTarget(); }
void RenderTexture::SetActive(RenderTexture* rt) { ActiveTarget() = rt; }

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
    // There is no pool: each call allocates a new buffer.
    auto rt = std::make_shared<RenderTexture>(width, height, depth, format);
    rt->Create();
    return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& rt) {
    if (rt) rt->Release();
}

// A null texture fails both casts and gives null; for a render texture this call may allocate the
// buffer, even through a const pointer.
const Texture2D* PixelsOf(const Texture* texture) {
    if (auto t = dynamic_cast<const Texture2D*>(texture)) return t;
    if (auto rt = dynamic_cast<const RenderTexture*>(texture)) return &rt->Pixels();
    return nullptr;
}

Texture2D* PixelsOf(Texture* texture) {
    if (auto t = dynamic_cast<Texture2D*>(texture)) return t;
    if (auto rt = dynamic_cast<RenderTexture*>(texture)) return &rt->Pixels();
    return nullptr;
}

}  // namespace Platform
