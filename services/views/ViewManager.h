#pragma once

#include <memory>

#include "framework/core/SceneSingleton.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "services/views/TransitionHandler.h"
#include "services/views/View.h"
#include "services/views/ViewLayer.h"
#include "storydata/records/ChapterSetting.h"

namespace Tovasi {

// Owns the stacked views: keeps the panorama hidden behind an opaque puzzle or cut-scene,
// switches the click-effect look with it, and fades blurs on any view.
class ViewManager : public Orvane::SceneSingleton<ViewManager> {
public:
    View& PanoramicView() { return m_panoramicView; }
    View& PuzzleView() { return m_puzzleView; }
    View& PuzzleSubView() { return m_puzzleSubView; }
    View& CinemaView() { return m_cinemaView; }
    View& UIView() { return m_uiView; }
    View& DebugView() { return m_debugView; }
    // The view transitions between story steps; made by Init.
    Transitions::TransitionHandler* Transition() const { return m_transition.get(); }
    Platform::Canvas* DebugCanvas() const { return m_debugCanvas.Get(); }
    Platform::Camera* ViewCameraOfCanvas() const { return m_viewCamera.Get(); }
    Platform::Canvas* ViewCanvas() const { return m_viewCanvas.Get(); }

    // When set the panorama stays visible whatever covers it.
    bool KeepPanoramic = false;
    float BlurRadius_BokehTarget = 3;
    float RTDownScale_BokehTarget = 3;
    float RTDownScale_Init = 1;

    void Init();
    void Init_PostProcess() {}
    void OnResolutionChanged(Platform::Vector2 size);
    void ResetViews();
    void RefreshPanoramicView();
    View* LayerToView(ViewLayer layer);
    // Whether what the camera draws is on the screen: false for the camera of a view faded
    // below SHOWN_ALPHA; true for cameras of no view.
    bool IsCameraShown(const Platform::Camera* camera);
    static constexpr float SHOWN_ALPHA = 0.02f;

    Platform::TweenPtr FadeInDualBlur(ViewLayer layer, float duration);
    Platform::TweenPtr FadeOutDualBlur(ViewLayer layer, float duration);
    bool IsDualBlur(ViewLayer layer);
    Platform::TweenPtr FadeInBokehBlur(ViewLayer layer, float duration);
    Platform::TweenPtr FadeOutBokehBlur(ViewLayer layer, float duration);
    void SetOverallPostEffect(const GameFlow::PanoramicPostEffectSetting* setting);

    template <class V>
    void Reflect(V& v) {
        v("m_viewCamera", m_viewCamera);
        v("m_viewCanvas", m_viewCanvas);
        v("m_panoramicView", m_panoramicView);
        v("m_puzzleView", m_puzzleView);
        v("m_puzzleSubView", m_puzzleSubView);
        v("m_cinemaView", m_cinemaView);
        v("m_uiView", m_uiView);
        v("m_debugView", m_debugView);
        v("m_debugCanvas", m_debugCanvas);
        v("KeepPanoramic", KeepPanoramic);
        v("BlurRadius_BokehTarget", BlurRadius_BokehTarget);
        v("RTDownScale_BokehTarget", RTDownScale_BokehTarget);
        v("RTDownScale_Init", RTDownScale_Init);
    }

    // For building the views in code (tests, tools): the camera and canvas drawing the images.
    void SetViewCanvas(Platform::Camera* camera, Platform::Canvas* canvas) {
        m_viewCamera = camera;
        m_viewCanvas = canvas;
    }

private:
    Platform::Ref<Platform::Camera> m_viewCamera;
    Platform::Ref<Platform::Canvas> m_viewCanvas;
    View m_panoramicView, m_puzzleView, m_puzzleSubView, m_cinemaView, m_uiView, m_debugView;
    Platform::Ref<Platform::Canvas> m_debugCanvas;
    std::shared_ptr<Transitions::TransitionHandler> m_transition;
};

}  // namespace Tovasi
