/*
 * Switches and fades the visual effects of a view. The blurs work by putting a material on the
 * view's graphic, and taking it off again, with one material shared by all components of the same
 * blur class; the tint changes the graphic's colour, and the camera effect enables a post-process
 * component instead. Awake finds the graphic and Init supplies the view, so the camera effect does
 * nothing until Init has run. Fades tween the blur size from its present value, so a fade can take
 * over from where the last one stopped.
 */
#include "services/views/ImageEffects.h"

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/serial/Register.h"
#include "services/views/View.h"
#include "services/views/ViewManager.h"

namespace Tovasi {

using Platform::Material;

namespace {

std::shared_ptr<Material> MakeMaterial(const char* shader) {
    auto m = std::make_shared<Material>(Platform::Shader::Find(shader));
    m->SetName(shader);
    return m;
}

void UseMaterial(Platform::Graphic* g, std::shared_ptr<Material> m) {
    if (g) g->SetMaterial(std::move(m));
}

// The last two components are the size of one pixel as a share of the screen, 1/1920 and 1/1080 at
// 1920x1080. The lower bound of 1 prevents a division by zero.
Platform::Vector4 ScreenParams(float x, float y) {
    return {x, y, 1.0f / std::max(1, Platform::Screen::Width()), 1.0f / std::max(1, Platform::Screen::Height())};
}

}  // namespace

void ImageEffectBase::Awake() {
    Behaviour::Awake();
    m_uiGraphic = Owner() ? Owner()->GetComponent<Platform::Graphic>() : nullptr;
}

void ImageEffectBase::Init(View* view) {
    m_view = view;
    m_viewOwner = view ? view->Manager() : nullptr;
}

// The raw view pointer is not tested for life itself: the manager reference stands in for it, and
// a view given without a manager also reads as null.
View* ImageEffectBase::GetView() const { return m_viewOwner ? m_view : nullptr; }

// ---- bokeh ----

std::shared_ptr<Material> BokehBlur::SharedMaterial() {
    static std::shared_ptr<Material> material;
    // The static flag registers the reset once, however often this runs. After a reset the
    // material is empty and the next call makes a new one.
    static bool reset = (Platform::RegisterReset([] { material.reset(); }), true);
    (void)reset;
    if (!material) {
        material = MakeMaterial(BOKEH_BLUR);
        material->SetVector("_GoldenRot", GOLDEN_ROT);
        // Set only when the material is made, so the pixel size is that of the screen at that
        // moment.
        material->SetVector("_Params", ScreenParams(SAMPLES, 0));
    }
    return material;
}

void BokehBlur::On() { UseMaterial(m_uiGraphic.Get(), SharedMaterial()); }
void BokehBlur::Off() { UseMaterial(m_uiGraphic.Get(), nullptr); }

void BokehBlur::SetSize(float s) {
    m_size = s;
    // The radius lives in the shared material: setting it on one component changes every graphic
    // drawn with that material, while m_size stays this component's own.
    SharedMaterial()->SetFloat("_Radius", s);
}

Platform::TweenPtr BokehBlur::FadeIn(float duration) {
    auto t = Platform::Tweens::To([this] { return m_size; }, [this](const float& v) { SetSize(v); }, BLUR, duration);
    t->SetLink(this);
    // The material goes on when the tween starts, not when it is made, so a fade that is still
    // waiting leaves the graphic as it was.
    t->OnStart([this] { On(); });
    return t;
}

Platform::TweenPtr BokehBlur::FadeOut(float duration) {
    auto t = Platform::Tweens::To([this] { return m_size; }, [this](const float& v) { SetSize(v); }, 0.0f, duration);
    t->SetLink(this);
    // The blur must stay on the graphic while the size shrinks; it comes off once the size has
    // reached 0.
    t->OnComplete([this] { Off(); });
    return t;
}

// ---- dual filter ----

std::shared_ptr<Material> DualBlur::SharedMaterial() {
    static std::shared_ptr<Material> material;
    static bool reset = (Platform::RegisterReset([] { material.reset(); }), true);
    (void)reset;
    if (!material) material = MakeMaterial(DUAL_BLUR);
    return material;
}

void DualBlur::On() { UseMaterial(m_uiGraphic.Get(), SharedMaterial()); }
void DualBlur::Off() { UseMaterial(m_uiGraphic.Get(), nullptr); }

void DualBlur::SetSize(float s) {
    m_size = s;
    SharedMaterial()->SetFloat("_Offset", s);
}

bool DualBlur::isBlur() const { return m_uiGraphic && !m_uiGraphic->UsesDefaultMaterial(); }

// Brings a running fade to its end before another one begins, so that two tweens do not both write
// m_size.
void DualBlur::CompletePlaying() {
    if (m_playing && m_playing->IsActive()) m_playing->Complete();
    m_playing.reset();
}

Platform::TweenPtr DualBlur::FadeIn(float duration) {
    CompletePlaying();
    // The blur grows with the pixel count: 1920 * 1080 * 3.2e-6 is about 6.64, and 1280 * 720
    // gives about 2.95. The cast makes the product a float before it can overflow an int.
    float target = static_cast<float>(Platform::Screen::Width()) * Platform::Screen::Height() * BLUR_MULTIPIER;
    auto t = Platform::Tweens::To([this] { return m_size; }, [this](const float& v) { SetSize(v); }, target, duration);
    t->SetLink(this);
    // Unlike the bokeh fade, the material goes on at once, so isBlur can report the blur before
    // the tween has started.
    On();
    m_playing = t;
    // A strong pointer in the tween's own callback would keep the tween alive through itself. The
    // comparison keeps the end of an older fade from clearing a newer one.
    std::weak_ptr<Platform::Tween> self = t;
    t->OnComplete([this, self] {
        if (m_playing == self.lock()) m_playing.reset();
    });
    return t;
}

Platform::TweenPtr DualBlur::FadeOut(float duration) {
    CompletePlaying();
    auto t = Platform::Tweens::To([this] { return m_size; }, [this](const float& v) { SetSize(v); }, 0.0f, duration);
    t->SetLink(this);
    m_playing = t;
    std::weak_ptr<Platform::Tween> self = t;
    t->OnComplete([this, self] {
        Off();
        if (m_playing == self.lock()) m_playing.reset();
    });
    return t;
}

// ---- iris ----

std::shared_ptr<Material> IrisBlur::SharedMaterial() {
    static std::shared_ptr<Material> material;
    static bool reset = (Platform::RegisterReset([] { material.reset(); }), true);
    (void)reset;
    if (!material) material = MakeMaterial(IRIS_BLUR);
    return material;
}

// The fields reach the material only here, so a change to them shows after the next On. As the
// material is shared, the last component switched on sets the look for all iris blurs. An AreaSize
// of 8 is passed as 0.8.
void IrisBlur::On() {
    auto m = SharedMaterial();
    m->SetVector("_GoldenRot", GOLDEN_ROT);
    m->SetVector("_Gradient", {centerOffsetX, centerOffsetY, AreaSize * 0.1f, 0});
    m->SetVector("_Params", ScreenParams(static_cast<float>(Iteration), BlurRadius));
    UseMaterial(m_uiGraphic.Get(), m);
}

void IrisBlur::Off() { UseMaterial(m_uiGraphic.Get(), nullptr); }

// ---- tint ----

void TintColor::Apply(Platform::Color c) {
    if (!m_uiGraphic) return;
    Platform::Color own = m_uiGraphic->GetColor();
    // The graphic keeps its own alpha, so tinting does not disturb a fade of the same graphic.
    m_uiGraphic->SetColor({c.r, c.g, c.b, own.a});
}

void TintColor::On() { Apply(Color); }
// Returns to white, not to the colour the graphic had before On.
void TintColor::Off() { Apply(Platform::Color::White()); }

// ---- camera post-process switch ----

void CameraPostEffect::Init(View* view) {
    ImageEffectBase::Init(view);
    Platform::Camera* cam = view ? view->Camera() : nullptr;
    // The post-process is looked for on the object that carries the view's camera. If any link is
    // missing the handler is null and On, Off and SetSettings do nothing.
    m_handler = cam && cam->Owner() ? cam->Owner()->GetComponent<Platform::PostProcessEffect>() : nullptr;
}

void CameraPostEffect::On() {
    if (auto* h = m_handler.Get()) h->SetEnabled(true);
}

void CameraPostEffect::Off() {
    if (auto* h = m_handler.Get()) h->SetEnabled(false);
}

void CameraPostEffect::SetSettings(std::shared_ptr<Platform::PostProcessSettings> settings) {
    // The settings object is shared, not copied: AnimatedPostProcess writes its values into
    // whichever object is set here.
    if (auto* h = m_handler.Get()) h->settings = std::move(settings);
}

// ---- post-processing stack holder ----

bool PostProcess::IsPostActive(Platform::PostEffectType type) const {
    // A missing volume or profile counts as inactive, and SetPostActive ignores the call in that
    // case.
    return Volume && Volume->profile && Volume->profile->IsActive(type);
}

void PostProcess::SetPostActive(Platform::PostEffectType type, bool active) {
    if (Volume && Volume->profile) Volume->profile->SetActive(type, active);
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::BokehBlur)
PLATFORM_REGISTER_COMPONENT(Tovasi::DualBlur)
PLATFORM_REGISTER_COMPONENT(Tovasi::IrisBlur)
PLATFORM_REGISTER_COMPONENT(Tovasi::TintColor)
PLATFORM_REGISTER_COMPONENT(Tovasi::CameraPostEffect)
