/*
 * Sets up the stacked views and keeps the panorama in step with what covers it. A change of alpha
 * on a puzzle, cinema or UI view comes back through View::RefreshOpaque to RefreshPanoramicView,
 * which shows or hides the panorama and sets the click effect to match. Init must come first,
 * since it gives the views their textures and their link to this manager and creates the
 * transition handler. The blur methods resolve a layer to its view and then to the effect on it.
 */
#include "services/views/ViewManager.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/PostProcess.h"
#include "platform/render/Rasterizer.h"
#include "platform/serial/Register.h"
#include "services/input/InputManager.h"

namespace Tovasi {

void ViewManager::Init() {
    Platform::CameraRenderer::Install();
    m_panoramicView.Init(this, false, true, true);
    m_puzzleView.Init(this, true, true, true);
    m_puzzleSubView.Init(this, true, true, true);
    m_cinemaView.Init(this, true, false, true);
    m_uiView.Init(this, true, true, false);
    // Zeroed only after the views are initialised, because each call runs RefreshPanoramicView,
    // which reads the puzzle and cinema alphas and sets the panorama's.
    m_puzzleView.SetAlpha(0);
    m_puzzleSubView.SetAlpha(0);
    m_transition = std::make_shared<Transitions::TransitionHandler>(this);
    if (auto* cam = m_viewCamera.Get()) cam->SetEnabled(true);
    if (auto* canvas = m_viewCanvas.Get()) canvas->SetEnabled(true);
    // The input manager asks whether the panorama is fully shown.
    Inputs::InputManager::SetPanoramicOpaqueQuery([] {
        // Looked up on each call with nothing captured, so the query does not depend on the
        // manager that installed it. With no manager found the panorama counts as opaque.
        ViewManager* vm = Platform::FindObjectOfType<ViewManager>(true);
        return !vm || vm->PanoramicView().Opaque();
    });
    Inputs::InputManager::SetCameraShownQuery([](const Platform::Camera* camera) {
        // A null camera skips the lookup and is reported as shown.
        ViewManager* vm = camera ? Platform::FindObjectOfType<ViewManager>(true) : nullptr;
        return !vm || vm->IsCameraShown(camera);
    });
}

bool ViewManager::IsCameraShown(const Platform::Camera* camera) {
    // An alpha of 0.01 is below the threshold and gives false, though the view's camera is still
    // enabled then; 0.02 gives true.
    for (View* view : {&m_panoramicView, &m_puzzleView, &m_puzzleSubView, &m_cinemaView, &m_uiView})
        if (view->Camera() == camera) return view->Alpha() >= SHOWN_ALPHA;
    return true;
}

// The two flags of each view must match those passed in Init, or a resize would change the kind of
// texture it renders to.
void ViewManager::OnResolutionChanged(Platform::Vector2 size) {
    m_panoramicView.ResetCameras(size, true, true);
    m_puzzleView.ResetCameras(size, true, true);
    m_puzzleSubView.ResetCameras(size, true, true);
    m_cinemaView.ResetCameras(size, false, true);
    m_uiView.ResetCameras(size, true, false);
}

// The order matters: the calls after the first refresh the panorama, so once the puzzle and cinema
// views are at 0 it is back at alpha 1.
void ViewManager::ResetViews() {
    m_panoramicView.SetAlpha(0);
    m_puzzleView.SetAlpha(0);
    m_puzzleSubView.SetAlpha(0);
    m_cinemaView.SetAlpha(0);
    m_uiView.SetAlpha(1);
}

void ViewManager::RefreshPanoramicView() {
    // A half-faded cover, say a puzzle at 0.5, keeps the panorama drawn because it shows through;
    // only a cover at exactly 1 hides it.
    bool show = KeepPanoramic || !(m_puzzleView.Opaque() || m_cinemaView.Opaque());
    m_panoramicView.SetAlpha(show ? 1.0f : 0.0f);
    if (auto* input = Inputs::InputManager::Existing())
        input->SetClickState(show ? Inputs::InputFXState::Panoramic : Inputs::InputFXState::Default);
}

View* ViewManager::LayerToView(ViewLayer layer) {
    switch (layer) {
        case ViewLayer::UI:
            return &m_uiView;
        case ViewLayer::Cinema:
            return &m_cinemaView;
        case ViewLayer::Puzzle:
            return &m_puzzleView;
        case ViewLayer::Panoramic:
            return &m_panoramicView;
    }
    // Reached by a value that is not a single listed bit, such as 6 for Cinema and Puzzle
    // together.
    return nullptr;
}

namespace {
template <class T>
T* EffectOf(ViewManager& vm, ViewLayer layer) {
    View* v = vm.LayerToView(layer);
    return v ? v->GetPostEffectController<T>() : nullptr;
}
}  // namespace

// Null when the layer has no such effect, so callers must check before chaining on the tween; the
// other fades below do the same.
Platform::TweenPtr ViewManager::FadeInDualBlur(ViewLayer layer, float duration) {
    auto* blur = EffectOf<DualBlur>(*this, layer);
    return blur ? blur->FadeIn(duration) : nullptr;
}

Platform::TweenPtr ViewManager::FadeOutDualBlur(ViewLayer layer, float duration) {
    auto* blur = EffectOf<DualBlur>(*this, layer);
    return blur ? blur->FadeOut(duration) : nullptr;
}

bool ViewManager::IsDualBlur(ViewLayer layer) {
    auto* blur = EffectOf<DualBlur>(*this, layer);
    return blur && blur->isBlur();
}

Platform::TweenPtr ViewManager::FadeInBokehBlur(ViewLayer layer, float duration) {
    auto* blur = EffectOf<BokehBlur>(*this, layer);
    return blur ? blur->FadeIn(duration) : nullptr;
}

Platform::TweenPtr ViewManager::FadeOutBokehBlur(ViewLayer layer, float duration) {
    auto* blur = EffectOf<BokehBlur>(*this, layer);
    return blur ? blur->FadeOut(duration) : nullptr;
}

void ViewManager::SetOverallPostEffect(const GameFlow::PanoramicPostEffectSetting* setting) {
    auto* cam = m_viewCamera.Get();
    if (!cam || !cam->Owner()) return;
    auto* post = cam->Owner()->GetComponent<Platform::PostProcessEffect>();
    if (!post) return;
    if (!setting) {
        post->SetEnabled(false);
        return;
    }
    // The values are assigned into a new settings object, so the effect does not point into the
    // story data.
    auto s = std::make_shared<Platform::PostProcessSettings>();
    static_cast<Platform::PostProcessValues&>(*s) = setting->PostProcessSettings;
    post->settings = s;
    post->SetEnabled(true);
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::ViewManager)
