#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Ease.h"

namespace Platform {

enum class LoopType {
    Restart = 0,
    Yoyo = 1,
    Incremental = 2,
};
PLATFORM_ENUM(LoopType, Restart, Yoyo, Incremental)

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;
using SequencePtr = std::shared_ptr<Sequence>;
using TweenCallback = std::function<void()>;

// A timed change driven by the engine's tween pass (after routines, before late updates).
//
// Rules the game relies on:
// - a new tween first updates on the frame after the one it was made in (Goto and Complete act
//   at once);
// - OnStart fires on its first update after the delay, then OnPlay (also on every resume), both
//   before the first value is applied;
// - a duration of zero or less applies the end value at the first update and completes;
// - Complete jumps to the end and fires OnStepComplete and OnComplete (ignored for infinite loops);
// - Kill fires OnKill only, also after a normal completion (auto-kill) and for tweens nested in a
//   killed sequence; a killed handle reads IsActive() false;
// - a tween linked to an object (SetLink), or made for a target that is destroyed, is killed
//   with it; every move (update, Complete, Kill(true), Rewind, Restart, Goto, and a sequence
//   moving its nested tweens) checks the link first, so nothing writes through a dead target;
// - Play() on a tween made this frame lets it update in this frame's tween pass;
// - a callback that throws is logged with the tween's target and the tween goes on;
// - a duration, delay or position that is not a finite number is refused with a warning (0).
// Settings return the handle so they chain: tween->SetEase(Ease::OutQuad)->SetDelay(0.2f).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings ----
    TweenPtr SetEase(Ease ease);
    TweenPtr SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    TweenPtr SetEase(EaseFunction curve);
    TweenPtr SetDelay(float seconds);
    // `loops` -1 repeats forever.
    TweenPtr SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenPtr SetAutoKill(bool autoKill = true);
    // The end value counts from the start value.
    TweenPtr SetRelative(bool relative = true);
    // Duration given as units per second (distance / speed); inside a sequence the distance is
    // measured from the value when the tween is added.
    TweenPtr SetSpeedBased(bool speedBased = true);
    // Unscaled time (true) or game time (false, the default).
    TweenPtr SetUpdate(bool independentUpdate);
    TweenPtr SetTarget(const void* target);
    // A target object: also killed when the object is destroyed.
    TweenPtr SetTarget(const Trackable* target);
    // Killed when `object` (a scene object or a component) is destroyed.
    TweenPtr SetLink(const Trackable* object);
    TweenPtr SetId(std::string id);
    // Speed factor of this tween.
    TweenPtr SetTimeScale(float scale);
    // Plays from the given value to the current one; the given value is applied at once.
    virtual TweenPtr From(bool relative = false);

    TweenPtr OnStart(TweenCallback fn);
    TweenPtr OnPlay(TweenCallback fn);
    TweenPtr OnPause(TweenCallback fn);
    TweenPtr OnUpdate(TweenCallback fn);
    TweenPtr OnStepComplete(TweenCallback fn);
    TweenPtr OnComplete(TweenCallback fn);
    TweenPtr OnKill(TweenCallback fn);
    TweenPtr OnRewind(TweenCallback fn);

    // ---- control ----
    void Play();
    void Pause();
    void TogglePause();
    // Jumps to the end, firing the completion callbacks (`withCallbacks` false skips them).
    void Complete(bool withCallbacks = true);
    // Kills the tween (after completing it when `complete`); OnKill fires.
    void Kill(bool complete = false);
    // Back to the start (values applied), paused.
    void Rewind(bool includeDelay = true);
    // Back to the start and playing.
    void Restart(bool includeDelay = true);
    // To `seconds` of the whole run (loops included), without delay.
    void Goto(float seconds, bool andPlay = false);

    // ---- state ----
    bool IsActive() const { return m_active; }
    // A completed tween kept alive (no auto-kill) is not playing.
    bool IsPlaying() const { return m_active && m_playing && !m_complete; }
    bool IsComplete() const { return m_complete; }
    bool IsInitialized() const { return m_started; }
    bool IsNested() const { return m_parent != nullptr; }
    bool IsLinkAlive() const;
    // Seconds into the run (`includeLoops`) or into the current loop; delay excluded.
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    // One loop (or all loops; infinite for endless ones).
    float Duration(bool includeLoops = true) const;
    float Delay() const { return m_delay; }
    float ElapsedDelay() const { return m_elapsedDelay; }
    int Loops() const { return m_loops; }
    int CompletedLoops() const { return m_completedLoops; }
    LoopType GetLoopType() const { return m_loopType; }
    Ease GetEase() const { return m_ease; }
    const void* Target() const { return m_target; }
    const std::string& Id() const { return m_id; }
    bool IsIndependentUpdate() const { return m_independent; }
    bool IsRelative() const { return m_relative; }
    bool IsFrom() const { return m_from; }

    // Engine internals.
    void EngineUpdate(float scaledDelta, float unscaledDelta);
    bool ShouldSkipThisFrame(uint64_t frame) const { return !m_playedEarly && frame == m_createdFrame; }
    void KillSilently();

protected:
    Tween();
    friend class Sequence;
    friend class TweenEngine;

    // Captures start values; may compute the duration (speed based).
    virtual void Startup() {}
    // Applies the state at `position` seconds into loop `loopIndex`.
    virtual void ApplyState(int loopIndex, float position, bool forward);
    // Applies eased progress for value tweens.
    virtual void ApplyProgress(float /*eased*/, int /*loopIndex*/) {}
    // For From(): applies the given value at once.
    virtual void PrepareFrom() {}
    virtual void OnKilled() {}
    // After a rewind: a sequence crosses its time-0 callbacks again.
    virtual void OnRewound() {}
    // Speed based inside a sequence: the duration from the current value (see SetSpeedBased).
    virtual void ResolveSpeedDuration() {}
    // The nested tween's length changed before its sequence started.
    void NotifyLengthChanged();
    // The link or the target died: killed without touching the target. Answers false then.
    bool CheckLink();

    float EasedAt(float position) const;
    static float FiniteOrZero(float value, const char* what);
    // Moves to `full` seconds (delay excluded). Handles loops, callbacks, completion.
    void GotoFull(double full, bool silent);
    void GotoOnce(double full, bool silent);
    bool m_silentNow = false;
    // Re-entrant moves (a callback completing its own tween or its sequence) are queued and
    // run after the move in progress, so no callback fires twice.
    bool m_moving = false;
    bool m_hasPendingMove = false;
    double m_pendingTo = 0;
    bool m_pendingSilent = false;
    bool m_playedEarly = false;
    void DoStartup(bool silent);
    void Fire(const TweenCallback& fn, bool silent);
    void Register();

    // settings
    float m_duration = 0;
    float m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = Ease::OutQuad;
    float m_overshoot = EaseEvaluator::DEFAULT_OVERSHOOT;
    float m_period = 0;
    EaseFunction m_customEase;
    bool m_autoKill = true;
    bool m_relative = false;
    bool m_from = false;
    bool m_speedBased = false;
    bool m_independent = false;
    float m_timeScale = 1;
    const void* m_target = nullptr;
    std::shared_ptr<LifeToken> m_link;
    std::shared_ptr<LifeToken> m_targetLife;
    const Object* m_targetObject = nullptr;  // for logs, while m_targetLife is alive
    std::string m_id;

    TweenCallback m_onStart, m_onPlay, m_onPause, m_onUpdate, m_onStepComplete, m_onComplete, m_onKill, m_onRewind;

    // state
    bool m_active = true;
    bool m_playing = true;
    bool m_started = false;
    bool m_complete = false;
    bool m_delayComplete = false;
    float m_elapsedDelay = 0;
    double m_fullPosition = 0;
    int m_completedLoops = 0;
    uint64_t m_createdFrame = 0;
    Sequence* m_parent = nullptr;
};

// `co_await tween` in a routine goes on once the tween has completed or was killed (a killed
// tween never completes; the routine must not wait for it forever).
inline std::function<bool()> RoutineWaitCondition(const TweenPtr& tween) {
    std::weak_ptr<Tween> weak = tween;
    return [weak] {
        TweenPtr t = weak.lock();
        return !t || !t->IsActive() || t->IsComplete();
    };
}

// Interpolation of a value kind.
template <class T>
struct TweenValueTraits {
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Delta(const T& a, const T& b) { return b - a; }
    static T Scale(const T& d, float s) { return d * s; }
    static float Distance(const T& a, const T& b) { return (b - a).Magnitude(); }
};
template <>
struct TweenValueTraits<float> {
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    static float Delta(float a, float b) { return b - a; }
    static float Scale(float d, float s) { return d * s; }
    static float Distance(float a, float b) { return std::fabs(b - a); }
};
template <>
struct TweenValueTraits<Vector4> {
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    static Vector4 Delta(const Vector4& a, const Vector4& b) { return {b.x - a.x, b.y - a.y, b.z - a.z, b.w - a.w}; }
    static Vector4 Scale(const Vector4& d, float s) { return {d.x * s, d.y * s, d.z * s, d.w * s}; }
    static float Distance(const Vector4& a, const Vector4& b) {
        Vector4 d = Delta(a, b);
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
    }
};
template <>
struct TweenValueTraits<Color> {
    static Color Lerp(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
    static Color Add(const Color& a, const Color& b) { return a + b; }
    static Color Delta(const Color& a, const Color& b) { return b - a; }
    static Color Scale(const Color& d, float s) { return d * s; }
    static float Distance(const Color& a, const Color& b) {
        Color d = b - a;
        return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    }
};
template <>
struct TweenValueTraits<Quaternion> {
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return Quaternion::SlerpUnclamped(a, b, t);
    }
    static Quaternion Add(const Quaternion& a, const Quaternion& b) { return a * b; }
    static Quaternion Delta(const Quaternion& a, const Quaternion& b) { return Quaternion::Inverse(a) * b; }
    static Quaternion Scale(const Quaternion& d, float s) {
        return Quaternion::SlerpUnclamped(Quaternion::Identity(), d, s);
    }
    static float Distance(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }
};

// A tween of one value reached through a getter and a setter.
template <class T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Custom motion (paths, shakes, jumps, punches): the value at eased progress `t` from `start`.
    using Evaluator = std::function<T(const T& start, const T& end, float t)>;

    static std::shared_ptr<Tweener<T>> Create(Getter getter, Setter setter, T endValue, float duration) {
        std::shared_ptr<Tweener<T>> t(new Tweener<T>());
        t->m_getter = std::move(getter);
        t->m_setter = std::move(setter);
        t->m_endValue = endValue;
        t->m_duration = FiniteOrZero(duration, "duration");
        t->Register();
        return t;
    }

    // Replaces the start value (instead of reading it at the first update).
    std::shared_ptr<Tweener<T>> ChangeStartValue(T start) {
        m_startValue = start;
        m_hasFixedStart = true;
        return std::static_pointer_cast<Tweener<T>>(shared_from_this());
    }
    std::shared_ptr<Tweener<T>> SetEvaluator(Evaluator e) {
        m_evaluator = std::move(e);
        return std::static_pointer_cast<Tweener<T>>(shared_from_this());
    }
    const T& StartValue() const { return m_startValue; }
    const T& EndValue() const { return m_endValue; }

protected:
    Tweener() = default;

    void PrepareFrom() override {
        if (!m_getter) return;
        T current = m_getter();
        T from = m_relative ? TweenValueTraits<T>::Add(current, m_endValue) : m_endValue;
        m_startValue = from;
        m_endValue = current;
        m_hasFixedStart = true;
        m_relative = false;
        if (m_setter) m_setter(from);
    }

    void Startup() override {
        if (!m_hasFixedStart && m_getter) m_startValue = m_getter();
        if (m_relative) {
            m_endValue = TweenValueTraits<T>::Add(m_startValue, m_endValue);
            m_relative = false;
        }
        m_change = TweenValueTraits<T>::Delta(m_startValue, m_endValue);
        if (m_speedBased && !m_parent) {
            float dist = TweenValueTraits<T>::Distance(m_startValue, m_endValue);
            m_duration = m_duration > 0 ? dist / m_duration : 0.0f;
        }
    }

    void ResolveSpeedDuration() override {
        T start = m_hasFixedStart || !m_getter ? m_startValue : m_getter();
        T end = m_relative ? TweenValueTraits<T>::Add(start, m_endValue) : m_endValue;
        float dist = TweenValueTraits<T>::Distance(start, end);
        m_duration = m_duration > 0 ? dist / m_duration : 0.0f;
    }

    void ApplyProgress(float eased, int loopIndex) override {
        if (!m_setter) return;
        T start = m_startValue;
        T end = m_endValue;
        if (m_loopType == LoopType::Incremental && loopIndex > 0) {
            T offset = TweenValueTraits<T>::Scale(m_change, static_cast<float>(loopIndex));
            start = TweenValueTraits<T>::Add(start, offset);
            end = TweenValueTraits<T>::Add(end, offset);
        }
        if (m_evaluator) {
            m_setter(m_evaluator(start, end, eased));
        } else {
            m_setter(TweenValueTraits<T>::Lerp(start, end, eased));
        }
    }

    Getter m_getter;
    Setter m_setter;
    Evaluator m_evaluator;
    T m_startValue{};
    T m_endValue{};
    T m_change{};
    bool m_hasFixedStart = false;
};

// Tweens and callbacks laid out on one timeline.
class Sequence : public Tween {
public:
    static SequencePtr Create();

    // At the end of the timeline.
    SequencePtr Append(const TweenPtr& tween);
    // At the start of the last appended, joined or inserted tween. Intervals and callbacks do
    // not move that start: AppendInterval(1)->Join(t) still runs t with the tween before the
    // interval, as the camera moves (a focus joined by its zoom) are built.
    SequencePtr Join(const TweenPtr& tween);
    // At `atPosition` seconds.
    SequencePtr Insert(float atPosition, const TweenPtr& tween);
    // Before everything (all items move later).
    SequencePtr Prepend(const TweenPtr& tween);
    // Intervals and callbacks are only taken before the sequence starts (refused with a warning
    // afterwards).
    SequencePtr AppendInterval(float seconds);
    SequencePtr PrependInterval(float seconds);
    SequencePtr AppendCallback(TweenCallback fn);
    SequencePtr InsertCallback(float atPosition, TweenCallback fn);
    SequencePtr PrependCallback(TweenCallback fn);

    size_t ItemCount() const { return m_items.size(); }

protected:
    Sequence() = default;
    friend class Tween;
    void Startup() override {}
    void ApplyState(int loopIndex, float position, bool forward) override;
    void OnKilled() override;
    void OnRewound() override;

private:
    struct Item {
        float start = 0;
        TweenPtr tween;  // or
        TweenCallback callback;
    };
    bool Adopt(const TweenPtr& tween);
    float ItemLength(const Item& item) const;
    // A nested tween's length grew before the start: the sequence covers it.
    void ChildLengthChanged(const Tween* child, float addedDelay);
    bool Refuse(const char* what) const;
    SequencePtr Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }
    // Moves the children from the last timeline time to `time`.
    void MoveTo(double time);
    void RewindChildren();

    std::vector<Item> m_items;
    float m_lastStart = 0;
    double m_timelineTime = -1;  // -1: nothing reached yet in this loop
    std::vector<double> m_stops;
    int m_appliedLoop = 0;
};

// Runs all tweens in the frame's tween pass.
class TweenEngine {
public:
    static void Update(float scaledDelta, float unscaledDelta);
    // Kills every tween whose target is `target`; returns how many.
    static int Kill(const void* target, bool complete = false);
    static int KillById(const std::string& id, bool complete = false);
    static int Complete(const void* target, bool withCallbacks = true);
    static void KillAll(bool complete = false);
    static int TotalActiveTweens();
    static int TotalPlayingTweens();
    static bool IsTweening(const void* target);
    static std::vector<TweenPtr> TweensOfTarget(const void* target);
    // Shakes draw from one generator with a fixed seed, renewed by Platform::Reset.
    static uint32_t NextRandom();
    static float RandomRange(float lo, float hi);
    static void SetSeed(uint32_t seed);
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();

    static void Add(const TweenPtr& tween);
    static void EnsureRegistered();
};

// Shortcuts for tweens of values behind a getter and a setter.
struct Tweens {
    template <class T>
    requires(!std::is_integral_v<T>) static std::shared_ptr<Tweener<T>> To(
        std::function<std::type_identity_t<T>()> getter, std::function<void(const std::type_identity_t<T>&)> setter,
        T endValue, float duration) {
        return Tweener<T>::Create(std::move(getter), std::move(setter), endValue, duration);
    }
    static std::shared_ptr<Tweener<float>> To(std::function<float()> getter, std::function<void(const float&)> setter,
                                              float endValue, float duration) {
        return Tweener<float>::Create(std::move(getter), std::move(setter), endValue, duration);
    }
    // A virtual tween: calls `onValue` with the value from `from` to `to`.
    static std::shared_ptr<Tweener<float>> Float(float from, float to, float duration,
                                                 std::function<void(float)> onValue);
    // A tween that only waits (for callbacks).
    static TweenPtr Delay(float seconds, TweenCallback onComplete = {});
};

}  // namespace Platform
