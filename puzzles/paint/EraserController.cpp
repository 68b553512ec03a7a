/*
 * Runs an eraser stroke by tweening a TweenPath's own transform through its waypoints. The tween's
 * start switches the pen on; its completion switches the pen off and raises the path's complete
 * event, which Init has joined to EraserAnimDone. Init therefore has to come before
 * PlayEraserAnim, as it looks up the pen and the path.
 */
#include "puzzles/paint/EraserController.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/canvas/LineConfig.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::TweenPath)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::EraserController)

namespace Tovasi::Puzzles {

void EraserController::Init(Canvas::ScreenCameraController* screenInput) {
    if (!EraserObject) EraserObject = GetComponentInChildren<Canvas::DrawingObjectController>(true);
    if (Canvas::DrawingObjectController* pen = EraserObject.Get()) {
        pen->LineConfig = GetComponentInChildren<Canvas::LineConfig>(true);
        pen->ScreenCameraController = screenInput;
        // Comes last, so the pen's own setup finds the line config and camera in place.
        pen->Init();
    } else {
        Platform::Log::Warning("EraserController: no scripted pen among the children of " + Owner()->Name());
    }
    if (!m_tweenPath) m_tweenPath = GetComponentInChildren<TweenPath>(true);
    TweenPath* path = m_tweenPath.Get();
    // Joined once, however often the eraser is set up.
    if (path && m_listenedPath.Get() != path) {
        m_listenedPath = path;
        path->OnComplete().AddLambda([this] { EraserAnimDone(); }, this);
    }
}

Platform::TweenPtr EraserController::PlayEraserAnim(float duration) {
    // Raised before the path is checked, so listeners hear it even when no tween follows.
    m_onWrongDrawEnd.Invoke();
    return DoPath(m_tweenPath.Get(), duration);
}

Platform::TweenPtr EraserController::DoPath(TweenPath* path, float duration) {
    // Callers must allow for a null tween. The test also protects front() below, which needs at
    // least one waypoint.
    if (!path || path->Waypoints.empty()) {
        Platform::Log::Warning("EraserController: no path to erase along");
        return nullptr;
    }
    const float time = duration > 0 ? duration : path->Duration;
    Platform::Transform* mover = path->GetTransform();
    // The tween sets off from where the transform stands, so it is put on the first waypoint
    // beforehand; otherwise the stroke would begin with a stretch from its old place.
    const Platform::Vector3 first = path->Waypoints.front();
    if (path->IsLocal)
        mover->SetLocalPosition(first);
    else
        mover->SetPosition(first);
    Platform::TweenPtr tween =
        path->IsLocal ? Platform::DOLocalPath(mover, path->Waypoints, time, path->Type, path->Mode, PATH_RESOLUTION)
                      : Platform::DOPath(mover, path->Waypoints, time, path->Type, path->Mode, PATH_RESOLUTION);
    // The callbacks outlive this call, and either component may be destroyed meanwhile, so they
    // hold Refs and test them.
    Platform::Ref<EraserController> self(this);
    Platform::Ref<TweenPath> pathRef(path);
    tween->OnStart([self, pathRef] {
        if (self) self->EraserStartLine();
        if (pathRef) pathRef->OnStart().Invoke();
    });
    tween->OnComplete([self, pathRef, first] {
        // The pen goes off before the jump back to the first waypoint, which would otherwise be
        // drawn.
        if (self) self->EraserEndLine();
        if (!pathRef) return;
        pathRef->OnComplete().Invoke();
        // Tested again because a listener may just have destroyed the path. A world path is not
        // rewound and stays at its last waypoint.
        if (pathRef && pathRef->IsLocal) pathRef->GetTransform()->SetLocalPosition(first);
    });
    return tween;
}

void EraserController::EraserStartLine() {
    if (Canvas::DrawingObjectController* pen = EraserObject.Get()) pen->IsEnabled = true;
}

void EraserController::EraserEndLine() {
    if (Canvas::DrawingObjectController* pen = EraserObject.Get()) pen->IsEnabled = false;
}

}  // namespace Tovasi::Puzzles
