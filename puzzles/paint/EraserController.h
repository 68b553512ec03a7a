#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "puzzles/canvas/DrawingObjectController.h"

namespace Tovasi::Canvas {
class ScreenCameraController;
}

namespace Tovasi::Puzzles {

// An authored path for a tween: waypoints (local or world), its duration, line and plane, and
// the events raised when a tween along it starts and completes.
class TweenPath : public Platform::Behaviour {
public:
    std::vector<Platform::Vector3> Waypoints;
    float Duration = 1;
    Platform::PathType Type = Platform::PathType::Linear;
    Platform::PathMode Mode = Platform::PathMode::Full3D;
    bool IsLocal = true;

    Platform::Event<>& OnStart() { return m_onStart; }
    Platform::Event<>& OnComplete() { return m_onComplete; }

    template <class V>
    void Reflect(V& v) {
        v("Waypoints", Waypoints);
        v("Duration", Duration);
        v("Type", Type);
        v("Mode", Mode);
        v("IsLocal", IsLocal);
        v("m_onStart", m_onStart);
        v("m_onComplete", m_onComplete);
    }

private:
    Platform::Event<> m_onStart, m_onComplete;
};

// The scripted eraser: a pen drawn along an authored path, which rubs a wrong stroke out.
class EraserController : public Platform::Behaviour {
public:
    static constexpr int PATH_RESOLUTION = 10;

    Platform::Ref<Canvas::DrawingObjectController> EraserObject;
    float Time = 2;

    // Sets up the pen among the children with the line settings among them and the screen input.
    void Init(Canvas::ScreenCameraController* screenInput);
    Platform::TweenPtr PlayEraserAnim() { return PlayEraserAnim(0); }
    // The path's own duration unless `duration` is above 0.
    Platform::TweenPtr PlayEraserAnim(float duration);
    Platform::TweenPtr DoPath(TweenPath* path, float duration);
    void EraserStartLine();
    void EraserEndLine();
    void EraserAnimDone() { m_onEraserAnimDone.Invoke(); }
    void Test() { DoPath(m_tweenPath.Get(), Time); }

    TweenPath* Path() const { return m_tweenPath.Get(); }
    Platform::Event<>& OnWrongDrawEnd() { return m_onWrongDrawEnd; }
    Platform::Event<>& OnEraserAnimDone() { return m_onEraserAnimDone; }

    template <class V>
    void Reflect(V& v) {
        v("m_onWrongDrawEnd", m_onWrongDrawEnd);
        v("m_onEraserAnimDone", m_onEraserAnimDone);
        v("EraserObject", EraserObject);
        v("m_tweenPath", m_tweenPath);
        v("Time", Time);
    }
    static void Bind(Platform::BindTable& b) {
        b("PlayEraserAnim", &EraserController::PlayEraserAnimVoid);
        b("EraserStartLine", &EraserController::EraserStartLine);
        b("EraserEndLine", &EraserController::EraserEndLine);
        b("EraserAnimDone", &EraserController::EraserAnimDone);
        b("Test", &EraserController::Test);
    }

private:
    void PlayEraserAnimVoid() { PlayEraserAnim(0); }

    Platform::Event<> m_onWrongDrawEnd, m_onEraserAnimDone;
    Platform::Ref<TweenPath> m_tweenPath;
    Platform::Ref<TweenPath> m_listenedPath;
};

}  // namespace Tovasi::Puzzles
