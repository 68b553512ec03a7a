/*
 * Feeds one set of animated post-process values to two consumers. Each late update copies them
 * into the settings of the panoramic camera's effect, which is also switched on and off together
 * with this component. If the component sits on a camera, it registers an image effect that draws
 * bloom and vignette into a small texture and then composes that over the full-size source.
 * Materials, texture and bloom renderer are made on the first rendered frame and rebuilt when the
 * size or the bloom renderer's settings change.
 */
#include "services/views/AnimatedPostProcess.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/Rasterizer.h"
#include "platform/serial/FieldCopy.h"
#include "platform/serial/Register.h"
#include "services/views/ViewManager.h"

namespace Tovasi {

using namespace Platform;

void AnimatedPostProcess::PasteValue(PostProcessSettings& t) const {
    // Assigning through the base type overwrites only the PostProcessValues part; whatever else
    // the target settings hold is untouched.
    static_cast<PostProcessValues&>(t) = settingsInline;
}

// Looks the effect up afresh and leaves the reference null if the manager, its controller or the
// handler is missing; users of the reference test for that. It runs from both OnEnable and Start,
// so a handler set up between the two is still found.
void AnimatedPostProcess::InjectPostProcess() {
    ViewManager* vm = FindObjectOfType<ViewManager>(true);
    CameraPostEffect* effect = vm ? vm->PanoramicView().GetPostEffectController<CameraPostEffect>() : nullptr;
    m_mainPostProcess = effect ? effect->PostEffectHandler() : nullptr;
}

void AnimatedPostProcess::Start() {
    Behaviour::Start();
    InjectPostProcess();
}

void AnimatedPostProcess::OnEnable() {
    Behaviour::OnEnable();
    InjectPostProcess();
    if (auto* p = m_mainPostProcess.Get()) p->SetEnabled(true);
    // On a camera it renders the chain itself.
    if (!m_effectRegistered && Owner())
        if (auto* cam = Owner()->GetComponent<Camera>()) {
            // The callback is registered once and stays in place while the component is disabled,
            // which is why it tests IsActiveAndEnabled itself. It captures this, so OnDestroy has
            // to take it off.
            CameraRenderer::AddImageEffect(cam, this, [this](const Texture2D& src, Texture2D& dst) {
                if (IsActiveAndEnabled()) OnRenderImage(src, dst);
            });
            m_effectRegistered = true;
        }
}

void AnimatedPostProcess::OnDisable() {
    Behaviour::OnDisable();
    if (auto* p = m_mainPostProcess.Get()) p->SetEnabled(false);
}

void AnimatedPostProcess::LateUpdate() {
    Behaviour::LateUpdate();
    if (auto* p = m_mainPostProcess.Get())
        if (p->settings) PasteValue(*p->settings);
}

void AnimatedPostProcess::OnDestroy() {
    Behaviour::OnDestroy();
    CameraRenderer::RemoveImageEffects(this);
    ReleaseResources();
}

// A fifth of the frame after its height is capped at 720: 1920x1080 gives f = 2/3 and 256x144, the
// same as 1280x720. A height of 0 gives f = 1 and a zero size, which CreateResources raises to 1.
Vector2 AnimatedPostProcess::PreComposeSizeFor(int width, int height) {
    float f = height > 0 ? std::min(height, 720) / static_cast<float>(height) : 1.0f;
    // Nearest integers, halves to the even neighbour.
    return {std::nearbyint(f * width / 5.0f), std::nearbyint(f * height / 5.0f)};
}

Vector2 AnimatedPostProcess::PreComposeSize() const {
    return _preComposeTexture ? Vector2{float(_preComposeTexture->Width()), float(_preComposeTexture->Height())}
                              : Vector2{};
}

// Also runs before the first frame and between rebuilds, so the texture and the bloom renderer may
// be null here. The temporary texture has to be handed back before its pointer is dropped.
void AnimatedPostProcess::ReleaseResources() {
    _preComposeMaterial.reset();
    _composeMaterial.reset();
    if (_preComposeTexture) RenderTexture::ReleaseTemporary(_preComposeTexture);
    _preComposeTexture.reset();
    if (_bloomRenderer) _bloomRenderer->ReleaseResources();
}

void AnimatedPostProcess::CreateResources(int width, int height) {
    PostProcessShaders::EnsureRegistered();
    _mainCamera = Owner() ? Owner()->GetComponent<Camera>() : nullptr;
    _preComposeMaterial = std::make_shared<Material>(Shader::Find(PostProcessShaders::PRE_COMPOSE));
    _composeMaterial = std::make_shared<Material>(Shader::Find(PostProcessShaders::COMPOSE));
    _currentCameraPixelWidth = width;
    _currentCameraPixelHeight = height;
    Vector2 size = PreComposeSizeFor(width, height);
    _preComposeTexture = RenderTexture::GetTemporary(std::max(1, int(size.x)), std::max(1, int(size.y)));
    _preComposeTexture->SetName("Pre Compose");
    // The compose material keeps this texture bound, so OnRenderImage only has to redraw its
    // content each frame.
    _composeMaterial->SetTexture("_PreComposeTex", _preComposeTexture);
    _composeMaterial->SetVector("_LuminanceConst", {0.2126f, 0.7152f, 0.0722f, 0});
    // The flags mirror the keywords of the two materials. New materials have had none switched on,
    // and a flag left at true would make SwitchKeyword skip the enabling.
    _isColorizeAlreadyEnabled = _isBloomAlreadyEnabled = _isVignetteAlreadyEnabled =
        _isContrastAndBrightnessAlreadyEnabled = false;
    if (_bloomRenderer) _bloomRenderer->ReleaseResources();
    _bloomRenderer = std::make_unique<BloomRenderer>();
    if (settings) _bloomRenderer->CreateResources(*settings, width, height);
}

void AnimatedPostProcess::CreateResourcesIfNeeded(int width, int height) {
    bool missing = !_preComposeTexture || !_composeMaterial || !_bloomRenderer;
    // Any one change rebuilds the whole set, as the texture size and the bloom buffers both follow
    // from these inputs.
    if (missing || width != _currentCameraPixelWidth || height != _currentCameraPixelHeight ||
        (settings && _bloomRenderer->SettingsChanged(*settings))) {
        ReleaseResources();
        CreateResources(width, height);
    }
}

// Touches the material only on a change; flag must describe that same material, or the keyword and
// the setting drift apart.
void AnimatedPostProcess::SwitchKeyword(bool want, bool& flag, const char* keyword, Material& material) {
    if (want == flag) return;
    want ? material.EnableKeyword(keyword) : material.DisableKeyword(keyword);
    flag = want;
}

void AnimatedPostProcess::OnRenderImage(const Texture2D& source, Texture2D& destination) {
    // Settings must exist before the resources are made, because the bloom renderer is given its
    // buffers only when they do.
    if (!settings) settings = std::make_shared<PostProcessSettings>();
    PasteValue(*settings);
    Camera* cam = Owner() ? Owner()->GetComponent<Camera>() : nullptr;
    int w = cam ? cam->PixelWidth() : source.Width(), h = cam ? cam->PixelHeight() : source.Height();
    CreateResourcesIfNeeded(w, h);
    const auto& s = *settings;
    if (s.bloomEnabled) _bloomResultTexture = _bloomRenderer->Apply(source, s);

    Material& pre = *_preComposeMaterial;
    if (s.vignetteEnabled) {
        SwitchKeyword(true, _isVignetteAlreadyEnabled, "VIGNETTE_ON", pre);
        float b = s.vignetteBeginRadius, e = s.vignetteExpandRadius;
        // The divisor b + e - b * b must not be 0. With b = 0.5 and e = 0.25 it is 0.5, so k = 2
        // and the shape becomes (16, -0.5).
        float k = 1.0f / (b + e - b * b);
        pre.SetVector("_VignetteShape", {4 * k * k, -k * b * b, 0, 0});
        Color c = s.vignetteColor;
        // Colour channels are multiplied by alpha beforehand; the alpha itself goes along in the
        // fourth component.
        pre.SetVector("_VignetteColor", {c.r * c.a, c.g * c.a, c.b * c.a, c.a});
        _composeMaterial->SetVector("_VignetteColor", {c.r * c.a, c.g * c.a, c.b * c.a, c.a});
    } else {
        SwitchKeyword(false, _isVignetteAlreadyEnabled, "VIGNETTE_ON", pre);
        // The compose material has no vignette keyword switched here, so a zero colour replaces
        // the one from an earlier frame.
        _composeMaterial->SetVector("_VignetteColor", {0, 0, 0, 0});
    }
    // With bloom on the pass reads the bloom result instead of the source.
    const Texture* preInput = &source;
    if (s.bloomEnabled && _bloomResultTexture) {
        preInput = _bloomResultTexture.get();
        pre.SetTexture("_BloomTex", _bloomResultTexture);
        pre.SetFloat("_BloomIntencity", s.bloomIntensity);
        pre.SetColor("_BloomTint", s.bloomTint);
        SwitchKeyword(true, _isBloomAlreadyEnabled, "BLOOM_ON", pre);
    } else {
        SwitchKeyword(false, _isBloomAlreadyEnabled, "BLOOM_ON", pre);
    }
    // Must come before the compose pass, which reads this texture through _PreComposeTex.
    Graphics::Blit(preInput, _preComposeTexture.get(), &pre, 0);

    Material& compose = *_composeMaterial;
    // Byte channels become 0..1 and are weighted by alpha, with the share left for the picture in
    // the fourth component: red 255 with alpha 51 gives a = 0.2, red 0.2 and remainder 0.8.
    float a = s.colorize.a / 255.0f;
    compose.SetVector("_Colorize",
                      {s.colorize.r / 255.0f * a, s.colorize.g / 255.0f * a, s.colorize.b / 255.0f * a, 1 - a});
    SwitchKeyword(s.colorizeEnabled, _isColorizeAlreadyEnabled, "COLORIZE_ON", compose);
    // Contrast 0 and brightness 0 give the vector (1, 0.5, 0). Contrast 0.5 alone gives (1.5, 0.5,
    // -0.25), since 2 * 0.5 - 2.5 / 2 = -0.25.
    float B = s.contrast + 1, C = (s.brightness + 1) / 2;
    compose.SetVector("_BrightnessContrast", {B, C, 2 * C - (B + 1) / 2, 0});
    SwitchKeyword(s.brightnessContrastEnabled, _isContrastAndBrightnessAlreadyEnabled, "BRIGHTNESS_CONTRAST_ON",
                  compose);
    // The full-size source goes in here even with bloom on; the bloom result arrives by way of the
    // pre-compose texture.
    Graphics::Blit(&source, destination, &compose, 0);
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::AnimatedPostProcess)
