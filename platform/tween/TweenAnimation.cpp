/*
 * Turns the component's fields into one tween and drives it through play, pause, rewind and kill
 * calls. Build picks the shortcut for the animation type and applies the common settings; Ensure
 * calls it on first use and caches the handle in m_tween, which the control methods share.
 * Changing an end value rebuilds a live tween in place, while changing the target drops it until
 * the next control call builds another.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/UITweens.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(TweenAnimation)

SceneObject* TweenAnimation::TargetObject() const {
    if (SceneObject* t = target.Get()) return t;
    return Owner();
}

TweenPtr TweenAnimation::Build() {
    SceneObject* obj = TargetObject();
    if (!obj) return nullptr;
    Transform* tr = obj->GetTransform();
    TweenPtr t;
    switch (animationType) {
        case TweenAnimationType::Move:
            t = DOMove(tr, endValueV3, duration);
            break;
        case TweenAnimationType::LocalMove:
            t = DOLocalMove(tr, endValueV3, duration);
            break;
        case TweenAnimationType::Rotate:
            t = DORotate(tr, endValueV3, duration);
            break;
        case TweenAnimationType::Scale:
            t = DOScale(tr, endValueV3, duration);
            break;
        case TweenAnimationType::AnchorPos:
            // A target without a RectTransform leaves `t` null, which ends in the warning below,
            // as does a fade or colour with no matching component.
            if (auto* rt = dynamic_cast<RectTransform*>(tr))
                t = DOAnchorPos(rt, Vector2(endValueV3.x, endValueV3.y), duration);
            break;
        case TweenAnimationType::Fade:
            // The order decides when several are present: a CanvasGroup wins over a Graphic on the
            // same object.
            if (auto* g = obj->GetComponent<CanvasGroup>())
                t = DOFade(g, endValueFloat, duration);
            else if (auto* gr = obj->GetComponent<Graphic>())
                t = DOFade(gr, endValueFloat, duration);
            else if (auto* sr = obj->GetComponent<SpriteRenderer>())
                t = DOFade(sr, endValueFloat, duration);
            break;
        case TweenAnimationType::Color:
            if (auto* gr = obj->GetComponent<Graphic>())
                t = DOColor(gr, endValueColor, duration);
            else if (auto* sr = obj->GetComponent<SpriteRenderer>())
                t = DOColor(sr, endValueColor, duration);
            break;
    }
    if (!t) {
        Log::Warning("TweenAnimation on '" + obj->Name() + "': the target cannot take a " +
                     std::string(EnumName(animationType)) + " animation");
        return nullptr;
    }
    // The callback holds a Ref and checks it, because others can hold the tween handle longer than
    // this component lives. SetLink ties the tween to this component, not to the target object.
    Ref<TweenAnimation> self(this);
    t->SetEase(easeType)
        ->SetDelay(delay)
        ->SetLoops(loops, loopType)
        ->SetAutoKill(autoKill)
        ->SetRelative(isRelative)
        ->SetLink(this)
        ->OnComplete([self] {
            if (TweenAnimation* a = self.Get()) a->onComplete.Invoke();
        });
    return t;
}

// A killed tween keeps its handle here, so this answers false instead of building again; only Drop
// clears the handle. A failed build leaves it null, so the next call tries again.
bool TweenAnimation::Ensure() {
    if (m_tween) return m_tween->IsActive();
    m_tween = Build();
    // New tweens start out playing, so without this pause one would run even with autoPlay off.
    if (m_tween) m_tween->Pause();
    return m_tween != nullptr;
}

void TweenAnimation::Drop() {
    if (m_tween && m_tween->IsActive()) m_tween->KillSilently();
    m_tween.reset();
}

void TweenAnimation::Start() {
    Behaviour::Start();
    if (!Ensure()) return;
    if (autoPlay) m_tween->Play();
}

void TweenAnimation::OnDestroy() {
    Drop();
    Behaviour::OnDestroy();
}

// A tween killed (by DOKill, or on completion with auto-kill) is gone: like the engine's own
// component, these then do nothing.
void TweenAnimation::DOPlay() {
    if (Ensure()) m_tween->Play();
}

void TweenAnimation::DOPause() {
    if (Ensure()) m_tween->Pause();
}

void TweenAnimation::DORewind() {
    if (Ensure()) m_tween->Rewind();
}

void TweenAnimation::DORestart() {
    if (Ensure()) m_tween->Restart();
}

void TweenAnimation::DOComplete() {
    if (Ensure()) m_tween->Complete();
}

void TweenAnimation::DOKill() {
    // Skips Ensure, which would build a tween just to kill it.
    if (m_tween && m_tween->IsActive()) m_tween->Kill();
}

void TweenAnimation::SetTarget(SceneObject* newTarget) {
    Drop();
    target = Ref<SceneObject>(newTarget);
}

// The old tween is rewound first so the new one reads the same start values, then moved to
// the old one's place in time and left playing or paused as it was.
void TweenAnimation::Rebuild() {
    if (!m_tween || !m_tween->IsActive()) return;  // the next build takes the new value
    // Read before Rewind, which pauses the tween and resets its position.
    const bool started = m_tween->IsInitialized();
    const bool playing = m_tween->IsPlaying();
    // Counts all loops without the delay, the same scale Goto takes: with a duration of 2 and 3
    // loops, 5 means one second into the third loop.
    const float elapsed = m_tween->Elapsed();
    if (started) m_tween->Rewind();
    m_tween->KillSilently();
    m_tween = Build();
    if (!m_tween) return;
    if (started && elapsed > 0)
        m_tween->Goto(elapsed, playing);
    else if (!playing)
        m_tween->Pause();
}

void TweenAnimation::ChangeEndValue(Vector3 end) {
    endValueV3 = end;
    Rebuild();
}

void TweenAnimation::ChangeEndValue(float end) {
    endValueFloat = end;
    Rebuild();
}

void TweenAnimation::ChangeEndValue(Color end) {
    endValueColor = end;
    Rebuild();
}

}  // namespace Platform
