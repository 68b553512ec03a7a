/*
 * Applies bloom, vignette, colour tint and brightness/contrast to an image on the CPU. Render is
 * the core: with bloom on it blurs the bright parts into a small texture, then it packs bloom and
 * vignette into a reduced pre-compose texture and composes the full-size result from that and the
 * source. Settings reach the shader functions as material properties and keywords, so the names
 * set in Render must match those read in PreCompose and Compose. PostProcessEffect renders with
 * its own settings, while PostProcessLayer runs Render once per matching volume, each on the
 * previous result.
 */
#include "platform/render/PostProcess.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Jobs.h"
#include "platform/render/Graphics.h"
#include "platform/serial/Register.h"

namespace Platform {

// Both fixed sets of weights add up to 1, so a grey pixel's luma equals its level and compares
// directly with the bloom threshold. Custom weights are returned as they are, without normalising.
Vector3 PostProcessSettings::LumaVector() const {
    switch (bloomLumaCalculationType) {
        case LumaVectorType::Uniform:
            return {1.0f / 3, 1.0f / 3, 1.0f / 3};
        case LumaVectorType::sRGB:
            return {0.2126f, 0.7152f, 0.0722f};
        case LumaVectorType::Custom:
            break;
    }
    return bloomLumaVector;
}

namespace {

// Runs fn(x, y) -> Color for every texel of dst, rows in parallel.
template <class F>
void ForEachTexel(Texture2D& dst, F fn) {
    const int w = dst.Width(), h = dst.Height();
    if (w <= 0 || h <= 0) return;
    // Texels are collected here and written to dst after the loop, so fn may sample a texture that
    // is also dst.
    std::vector<Color> out(std::size_t(w) * h);
    // Each row fills its own stretch of out, so no lock is needed; fn runs on several threads and
    // must not change shared state.
    Jobs::ParallelFor(h, 16, [&](int y) {
        for (int x = 0; x < w; ++x) out[std::size_t(y) * w + x] = fn(x, y);
    });
    dst.SetPixels(out);
}

float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Packs two effects into one texture for Compose: bloom in the colour channels, vignette strength
// in alpha. With both off it writes clear black, which leaves the image unchanged there.
void PreCompose(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    const bool vignette = m && m->IsKeywordEnabled("VIGNETTE_ON");
    const bool bloom = m && m->IsKeywordEnabled("BLOOM_ON");
    Vector4 shape = m ? m->GetVector("_VignetteShape") : Vector4{};
    // With bloom on the pass is drawn from the bloom result: that input is the bloom.
    const Texture2D* bloomPixels = bloom ? &src : nullptr;
    float intensity = m ? m->GetFloat("_BloomIntencity") : 0;
    Color tint = m && m->HasProperty("_BloomTint") ? m->GetColor("_BloomTint") : Color::White();
    const int w = dst.Width(), h = dst.Height();
    ForEachTexel(dst, [&](int x, int y) {
        float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        Color c{0, 0, 0, 0};
        if (bloomPixels) {
            Color b = bloomPixels->GetPixelBilinear(u, v);
            c = Color(b.r * intensity * tint.r, b.g * intensity * tint.g, b.b * intensity * tint.b, 0);
        }
        if (vignette) {
            float dx = u - 0.5f, dy = v - 0.5f;
            // The squared distance from the centre is 0.25 at the middle of an edge and 0.5 in a
            // corner. It is measured in texture coordinates, so on a wide image the vignette is an
            // ellipse.
            c.a = Saturate((dx * dx + dy * dy) * shape.x + shape.y);
        }
        return c;
    });
}

void Compose(const Texture2D& src, Texture2D& dst, const Material* m, int) {
    // Holding the shared pointer here keeps the texture alive while the loop reads it through the
    // raw one.
    auto preTex = m ? m->GetTexture("_PreComposeTex") : nullptr;
    const Texture2D* pre = PixelsOf(preTex.get());
    Vector4 vc = m ? m->GetVector("_VignetteColor") : Vector4{};
    const bool colorize = m && m->IsKeywordEnabled("COLORIZE_ON");
    Vector4 cz = m ? m->GetVector("_Colorize") : Vector4{};
    const bool bc = m && m->IsKeywordEnabled("BRIGHTNESS_CONTRAST_ON");
    Vector4 bcv = m ? m->GetVector("_BrightnessContrast") : Vector4{};
    const int w = dst.Width(), h = dst.Height();
    const bool sameSize = src.Width() == w && src.Height() == h;
    ForEachTexel(dst, [&](int x, int y) {
        float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
        Color c = sameSize ? src.GetPixel(x, y) : src.GetPixelBilinear(u, v);
        // The order of the steps matters: bloom is added first, so the vignette darkens it too,
        // and tint and contrast then act on the sum.
        if (pre) {
            Color p = pre->GetPixelBilinear(u, v);
            c.r += p.r;
            c.g += p.g;
            c.b += p.b;
            // The vignette colour comes premultiplied by its alpha.
            float k = p.a * vc.w;
            c.r = c.r * (1 - k) + p.a * vc.x;
            c.g = c.g * (1 - k) + p.a * vc.y;
            c.b = c.b * (1 - k) + p.a * vc.z;
        }
        if (colorize) {
            // The tint is premultiplied and w is what remains of the image: red 0.6 under a full
            // red tint of alpha 0.25 becomes 0.6 * 0.75 + 0.25 = 0.7.
            c.r = c.r * cz.w + cz.x;
            c.g = c.g * cz.w + cz.y;
            c.b = c.b * cz.w + cz.z;
        }
        if (bc) {
            // x is the slope and z the offset that Render works out; y is not read here.
            c.r = c.r * bcv.x + bcv.z;
            c.g = c.g * bcv.x + bcv.z;
            c.b = c.b * bcv.x + bcv.z;
        }
        // Clamping waits until the end, so a sum above 1 can still be brought back into range by
        // the later steps. Alpha passes through from the source.
        return Color(Saturate(c.r), Saturate(c.g), Saturate(c.b), c.a);
    });
}

// Bright-pass of the source into a small texture.
void BrightPass(const Texture2D& src, Texture2D& dst, float threshold, Vector3 luma) {
    const int w = dst.Width(), h = dst.Height();
    ForEachTexel(dst, [&](int x, int y) {
        Color c = src.GetPixelBilinear((x + 0.5f) / w, (y + 0.5f) / h);
        float l = c.r * luma.x + c.g * luma.y + c.b * luma.z;
        // Scales the colour by the share of its luma above the threshold, which keeps the hue and
        // starts from 0 without a jump: luma 0.8 over threshold 0.6 gives 0.25. The small floor
        // keeps the divisor away from 0.
        float k = l > threshold ? (l - threshold) / std::max(l, 1e-5f) : 0.0f;
        return Color(c.r * k, c.g * k, c.b * k, 1);
    });
}

}  // namespace

// The static initialiser runs once however often this is called. It has to come before
// Shader::Find, which returns null for a name not yet registered.
void PostProcessShaders::EnsureRegistered() {
    static bool done = [] {
        Shader::Register(PRE_COMPOSE, PreCompose);
        Shader::Register(COMPOSE, Compose);
        return true;
    }();
    (void)done;
}

// Gives back the earlier texture first, so calling it again for new settings does not keep two.
void BloomRenderer::CreateResources(const PostProcessSettings& s, int cameraWidth, int cameraHeight) {
    ReleaseResources();
    m_width = std::max(1, s.bloomTextureWidth);
    m_height = std::max(1, s.bloomTextureHeight);
    // The height then follows the camera and bloomTextureHeight is ignored: width 128 for a 1920 x
    // 1080 camera gives 72.
    if (s.preserveAspectRatio && cameraWidth > 0 && cameraHeight > 0)
        m_height = std::max(1, static_cast<int>(std::lround(m_width * float(cameraHeight) / cameraWidth)));
    m_passes = s.bloomPasses;
    m_preserveAspect = s.preserveAspectRatio;
    m_result = RenderTexture::GetTemporary(m_width, m_height);
}

void BloomRenderer::ReleaseResources() {
    if (m_result) RenderTexture::ReleaseTemporary(m_result);
    // Clearing the pointer makes a second release do nothing and has the next Apply create the
    // texture again.
    m_result.reset();
}

// The height counts only when the aspect ratio is not preserved, since otherwise it is derived
// from the camera's.
bool BloomRenderer::SettingsChanged(const PostProcessSettings& s) const {
    return s.bloomTextureWidth != m_width || s.bloomPasses != m_passes || s.preserveAspectRatio != m_preserveAspect ||
           (!m_preserveAspect && s.bloomTextureHeight != m_height);
}

// Returns the renderer's own texture, which the next Apply overwrites. Resources are created only
// when there are none, so new size settings take effect after CreateResources is called again.
std::shared_ptr<RenderTexture> BloomRenderer::Apply(const Texture& source, const PostProcessSettings& s) {
    const Texture2D* src = PixelsOf(&source);
    if (!m_result) CreateResources(s, source.Width(), source.Height());
    if (!src) return m_result;
    Texture2D bright(m_width, m_height);
    BrightPass(*src, bright, s.bloomThreshold, s.LumaVector());
    // Dual filter: halve the size per pass, then come back up.
    auto dual = std::make_shared<Material>(Shader::Find("Custom/UI/DualBlur"));
    dual->SetFloat("_Offset", 1);
    std::vector<Texture2D> chain;
    chain.push_back(std::move(bright));
    for (int i = 0; i < s.bloomPasses; ++i) {
        // This reference is good only until the push_back below, which may move the chain's
        // elements; the smaller level is therefore finished before it is added.
        const Texture2D& last = chain.back();
        // Stops before a side would fall under 2. From 128 x 72 the levels are 64 x 36, 32 x 18,
        // 16 x 9, 8 x 4 and 4 x 2, so more than five passes change nothing.
        if (last.Width() < 4 || last.Height() < 4) break;
        Texture2D down(last.Width() / 2, last.Height() / 2);
        Graphics::Blit(&last, down, dual.get(), 0);
        chain.push_back(std::move(down));
    }
    // Pass 1 draws each level into the next larger one, ending in chain[0]. The chain holds at
    // least the bright pass, so size() - 1 cannot wrap; with no passes that image is used
    // unblurred.
    for (std::size_t i = chain.size() - 1; i > 0; --i) Graphics::Blit(&chain[i], chain[i - 1], dual.get(), 1);
    m_result->Pixels().SetPixels32(chain.front().GetPixels32());
    m_result->IncrementUpdateCount();
    return m_result;
}

// src and dst may be the same texture, as both callers here pass it: bloom and pre-compose are
// taken from src before the last blit writes dst.
void PostProcessEffect::Render(const PostProcessSettings& s, const Texture2D& src, Texture2D& dst) {
    PostProcessShaders::EnsureRegistered();
    const int w = src.Width(), h = src.Height();
    // The pre-compose texture is a fifth of the image, with the height capped at 720 first: 1920 x
    // 1080 gives 256 x 144. A zero height avoids the division and ends up as one row.
    float f = h > 0 ? std::min(h, 720) / float(h) : 1.0f;
    auto pre = std::make_shared<RenderTexture>(std::max(1, int(std::nearbyint(f * w / 5))),
                                               std::max(1, int(std::nearbyint(f * h / 5))));
    Material preMat(Shader::Find(PostProcessShaders::PRE_COMPOSE));
    Material compose(Shader::Find(PostProcessShaders::COMPOSE));
    BloomRenderer bloom;
    std::shared_ptr<RenderTexture> bloomResult;
    if (s.bloomEnabled) {
        bloomResult = bloom.Apply(src, s);
        preMat.SetTexture("_BloomTex", bloomResult);
        // The property name is spelled as PreCompose reads it, so the two must change together.
        preMat.SetFloat("_BloomIntencity", s.bloomIntensity);
        preMat.SetColor("_BloomTint", s.bloomTint);
        preMat.EnableKeyword("BLOOM_ON");
    }
    Color vc = s.vignetteColor;
    if (s.vignetteEnabled) {
        float b = s.vignetteBeginRadius, e = s.vignetteExpandRadius;
        float k = 1.0f / (b + e - b * b);
        // Begin radius 0 and expand radius 1 give k = 1 and shape (4, 0): strength 0 at the
        // centre, reaching 1 at the middle of an edge, where the squared distance is 0.25.
        preMat.SetVector("_VignetteShape", {4 * k * k, -k * b * b, 0, 0});
        preMat.EnableKeyword("VIGNETTE_ON");
    }
    // Premultiplied as Compose expects. Setting it with the vignette off does no harm, because the
    // pre-compose alpha is then 0.
    compose.SetVector("_VignetteColor", {vc.r * vc.a, vc.g * vc.a, vc.b * vc.a, vc.a});
    // With bloom on, PreCompose takes its input as the bloom image; with bloom off it does not
    // sample the input, and src merely fills the place.
    Graphics::Blit(bloomResult ? static_cast<const Texture*>(bloomResult.get()) : &src, pre.get(), &preMat, 0);
    compose.SetTexture("_PreComposeTex", pre);
    float a = s.colorize.a / 255.0f;
    compose.SetVector("_Colorize",
                      {s.colorize.r / 255.0f * a, s.colorize.g / 255.0f * a, s.colorize.b / 255.0f * a, 1 - a});
    if (s.colorizeEnabled) compose.EnableKeyword("COLORIZE_ON");
    float B = s.contrast + 1, C = (s.brightness + 1) / 2;
    // The offset works out as brightness - contrast / 2, so contrast pivots around 0.5. Contrast
    // 0.5 with brightness 0 gives slope 1.5 and offset -0.25: 0.5 stays 0.5, and 0.2 falls to
    // 0.05.
    compose.SetVector("_BrightnessContrast", {B, C, 2 * C - (B + 1) / 2, 0});
    if (s.brightnessContrastEnabled) compose.EnableKeyword("BRIGHTNESS_CONTRAST_ON");
    Graphics::Blit(&src, dst, &compose, 0);
}

void PostProcessEffect::Apply(Texture2D& image) {
    if (!settings) return;
    const auto& s = *settings;
    // With every effect off the image is left untouched, without the cost of a compose pass.
    if (!s.bloomEnabled && !s.vignetteEnabled && !s.colorizeEnabled && !s.brightnessContrastEnabled) return;
    Render(s, image, image);
}

bool PostProcessProfile::IsActive(PostEffectType type) const {
    if (!settings) return false;
    switch (type) {
        case PostEffectType::Bloom:
            return settings->bloomEnabled;
        case PostEffectType::Vignette:
            return settings->vignetteEnabled;
        case PostEffectType::ColorTint:
            return settings->colorizeEnabled;
        case PostEffectType::BrightnessContrast:
            return settings->brightnessContrastEnabled;
    }
    return false;
}

// Creates default settings when there are none, even to switch an effect off. The flag is set on
// the settings object itself, so others holding the same object see the change.
void PostProcessProfile::SetActive(PostEffectType type, bool active) {
    if (!settings) settings = std::make_shared<PostProcessSettings>();
    switch (type) {
        case PostEffectType::Bloom:
            settings->bloomEnabled = active;
            break;
        case PostEffectType::Vignette:
            settings->vignetteEnabled = active;
            break;
        case PostEffectType::ColorTint:
            settings->colorizeEnabled = active;
            break;
        case PostEffectType::BrightnessContrast:
            settings->brightnessContrastEnabled = active;
            break;
    }
}

void PostProcessLayer::Apply(Texture2D& image) const {
    // Volumes stack in the order the search returns them. Weight acts as a switch here: above 0
    // the volume applies in full.
    for (PostProcessVolume* v : FindObjectsOfType<PostProcessVolume>()) {
        if (!v->IsActiveAndEnabled() || !v->isGlobal || !v->profile || !v->profile->settings || v->weight <= 0)
            continue;
        // A negative volumeLayer accepts volumes on any layer.
        if (volumeLayer >= 0 && v->Owner()->Layer() != volumeLayer) continue;
        PostProcessEffect::Render(*v->profile->settings, image, image);
    }
}

PLATFORM_REGISTER_COMPONENT(PostProcessEffect)
PLATFORM_REGISTER_COMPONENT(PostProcessVolume)
PLATFORM_REGISTER_COMPONENT(PostProcessLayer)
PLATFORM_REGISTER_ASSET(PostProcessSettings)
PLATFORM_REGISTER_ASSET(PostProcessProfile)

}  // namespace Platform
