#pragma once

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Tween.h"

namespace Platform {

// What an authored tween animation changes on its target.
enum class TweenAnimationType { Move, LocalMove, Rotate, Scale, Fade, Color, AnchorPos };
PLATFORM_ENUM(TweenAnimationType, Move, LocalMove, Rotate, Scale, Fade, Color, AnchorPos)

// A tween set up in a template: what it changes, to which value, how long and how often. It
// plays on creation when `autoPlay`, and authored events or code play, rewind and restart it.
// Its tween is made on first need and kept (unless `autoKill`) so it can be rewound and replayed.
// `endValueV3` serves moves, rotations (Euler angles), scales and anchored positions (x, y);
// `endValueFloat` serves fades; `endValueColor` serves colours. Without a `target` the
// animation acts on its own object.
class TweenAnimation : public Behaviour {
public:
    TweenAnimationType animationType = TweenAnimationType::Move;
    Ref<SceneObject> target;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease easeType = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool autoKill = true;
    bool isRelative = false;
    Vector3 endValueV3;
    float endValueFloat = 0.0f;
    Color endValueColor = Color(1, 1, 1, 1);
    Event<> onComplete;

    template <class V>
    void Reflect(V& v) {
        v("animationType", animationType);
        v("target", target);
        v("duration", duration);
        v("delay", delay);
        v("easeType", easeType);
        v("loops", loops);
        v("loopType", loopType);
        v("autoPlay", autoPlay);
        v("autoKill", autoKill);
        v("isRelative", isRelative);
        v("endValueV3", endValueV3);
        v("endValueFloat", endValueFloat);
        v("endValueColor", endValueColor);
        v("onComplete", onComplete);
    }
    static void Bind(BindTable& b) {
        b("DOPlay", &TweenAnimation::DOPlay);
        b("DOPause", &TweenAnimation::DOPause);
        b("DORewind", &TweenAnimation::DORewind);
        b("DORestart", &TweenAnimation::DORestart);
        b("DOComplete", &TweenAnimation::DOComplete);
        b("DOKill", &TweenAnimation::DOKill);
    }

    void DOPlay();
    void DOPause();
    // Back to the start values, paused.
    void DORewind();
    // From the start, playing.
    void DORestart();
    void DOComplete();
    void DOKill();

    // A new end value: the animation keeps its start and its place in time and heads for `end`.
    void ChangeEndValue(Vector3 end);
    void ChangeEndValue(float end);
    void ChangeEndValue(Color end);
    // Another object to animate; the current tween (if any) is dropped, the next play starts fresh.
    void SetTarget(SceneObject* newTarget);

    // One loop plus the delay, as the group animations compare them.
    float TotalDuration() const { return delay + duration; }
    bool IsPlaying() const { return m_tween && m_tween->IsActive() && m_tween->IsPlaying(); }
    const TweenPtr& GetTween() const { return m_tween; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Makes the tween when there is none alive; false when the target cannot take this type.
    bool Ensure();
    TweenPtr Build();
    void Rebuild();
    void Drop();
    SceneObject* TargetObject() const;

    TweenPtr m_tween;
};

}  // namespace Platform
