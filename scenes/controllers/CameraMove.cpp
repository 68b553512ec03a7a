/*
 * Turns a tapped NPC into one tween sequence: a focus turn towards it and, unless the NPC's
 * override says no, a zoom beside it. Generate also works out from the settings when the move
 * counts as ended, and the OnMoveStart and OnMoveEnd methods insert a caller's work at time 0 or
 * at that moment. The sequence starts by itself, so that work has to be added in the frame the
 * move is built.
 */
#include "scenes/controllers/CameraMove.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "scenes/controllers/CameraController.h"

namespace Tovasi::Controllers {

std::shared_ptr<NPCCameraMove> NPCCameraMove::GenerateByClick(const INPCCameraTarget& npc) {
    return Generate(npc, ControllerSetting::Get()->PuzzleZoomTargetFOV);
}

std::shared_ptr<NPCCameraMove> NPCCameraMove::GeneratePanoramicPuzzleClick(const INPCCameraTarget& npc) {
    return Generate(npc, ControllerSetting::Get()->MaxFOV);
}

std::shared_ptr<NPCCameraMove> NPCCameraMove::Generate(const INPCCameraTarget& npc, float targetFov) {
    const ControllerSetting* s = ControllerSetting::Get();
    float speed = s->FocusAngleSpeed;
    bool zoom = true;
    INPCCameraTarget::CameraOverride o;
    // An override always decides the zoom but changes the speed only when IsOverrideSpeed is set.
    // With IsCameraZoom false and IsOverrideSpeed false, the camera turns at FocusAngleSpeed and
    // does not zoom.
    if (npc.TryGetCameraOverride(o)) {
        if (o.IsOverrideSpeed) speed = o.OverrideFocusSpeed;
        zoom = o.IsCameraZoom;
    }
    auto move = std::make_shared<NPCCameraMove>();
    move->m_activeSequence = Platform::Sequence::Create();
    // Not paused: the drivers hang their work on it in the frame it is built and never call
    // Play, so it starts by itself on the next frame (Play starts it in this frame's tween pass).
    move->m_activeTween = move->m_activeSequence;

    float t = 0;
    if (CameraController* cam = CameraController::I()) {
        Platform::Vector3 target = npc.LookAtPos();
        t = cam->FocusTime(target, speed);
        auto focus = cam->DoFocus_LockBlock(target, speed, s->FocusEase);
        focus->SetEase(s->PuzzleFocusEase.AsEase());
        move->m_activeSequence->Append(focus);
        // Only the zoom and the times below are stretched to the minimum, as the focus tween
        // already has its length. A focus time of 0.6 with a minimum of 1 gives a zoom of 1
        // second.
        t = std::max(t, s->PuzzleZoomMinTime);
        if (zoom) {
            auto z = cam->DoZoom(targetFov, t, Platform::Ease::InOutSine);
            z->SetEase(s->PuzzleZoomEase.AsEase());
            move->m_activeSequence->Join(z);
        }
    } else {
        // Without a controller the sequence gets no camera tweens, but the move end still needs a
        // time for callers to hang work on.
        t = s->PuzzleZoomMinTime;
    }
    // PuzzleShowDuration holds two fractions of t. With t = 2 and (0.5, 0.8) the move end falls at
    // 1 second and lasts 0.6 seconds.
    move->m_moveEndTime = t * s->PuzzleShowDuration.x;
    move->m_moveEndDuration = t * (s->PuzzleShowDuration.y - s->PuzzleShowDuration.x);
    return move;
}

NPCCameraMove& NPCCameraMove::OnMoveStart(std::function<void()> callback) {
    m_activeSequence->InsertCallback(0, std::move(callback));
    return *this;
}
NPCCameraMove& NPCCameraMove::OnMoveStart(const Platform::TweenPtr& tween) {
    m_activeSequence->Insert(0, tween);
    return *this;
}
NPCCameraMove& NPCCameraMove::OnMoveEnd(std::function<void()> callback) {
    m_activeSequence->InsertCallback(m_moveEndTime, std::move(callback));
    return *this;
}
NPCCameraMove& NPCCameraMove::OnMoveEnd(const Platform::TweenPtr& tween) {
    m_activeSequence->Insert(m_moveEndTime, tween);
    return *this;
}

void NPCCameraMove::Play() { m_activeSequence->Play(); }

}  // namespace Tovasi::Controllers
