/*
 * Runs tweens and sequences over time. TweenEngine holds the top-level tweens and calls
 * EngineUpdate on them in the frame's tween phase; that counts down the delay and passes a new
 * position to GotoFull, which starts the tween, applies its value and fires callbacks. A Sequence
 * is a tween whose ApplyState moves nested tweens along a timeline instead of writing a value.
 * Once adopted, a tween is driven by its sequence and no longer by the engine. Callbacks may kill
 * or move tweens, so m_active is checked again after them, and dead tweens leave the engine's list
 * at the end of Update.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <climits>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {

constexpr uint32_t DEFAULT_SEED = 5489u;

struct EngineState {
    std::vector<TweenPtr> tweens;
    std::mt19937 rng{DEFAULT_SEED};
    Ease defaultEase = Ease::OutQuad;
    bool updating = false;
};

// Built on first use, so it is ready even when a static initialiser in another file creates a
// tween.
EngineState& S() {
    static EngineState s;
    return s;
}

[[maybe_unused]] const bool s_registered = (TweenEngine::EnsureRegistered(), true);

}  // namespace

// ---------------------------------------------------------------- Tween

Tween::Tween() : m_ease(S().defaultEase) {}

// Unset takes the engine's default as it stands at this call. The custom function must be cleared
// because EasedAt prefers it over m_ease.
TweenPtr Tween::SetEase(Ease ease) {
    m_ease = ease == Ease::Unset ? S().defaultEase : ease;
    m_customEase = nullptr;
    return shared_from_this();
}
TweenPtr Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    SetEase(ease);
    m_overshoot = overshootOrAmplitude;
    m_period = period;
    return shared_from_this();
}
// An empty function goes back to the default ease.
TweenPtr Tween::SetEase(EaseFunction curve) {
    m_customEase = std::move(curve);
    m_ease = m_customEase ? Ease::INTERNAL_Custom : S().defaultEase;
    return shared_from_this();
}
TweenPtr Tween::SetDelay(float seconds) {
    if (m_started) return shared_from_this();
    seconds = std::max(0.0f, FiniteOrZero(seconds, "delay"));
    if (m_parent) {
        // Nested: the delay moves the tween's place on the timeline.
        if (!m_parent->m_started) m_parent->ChildLengthChanged(this, seconds);
        return shared_from_this();
    }
    m_delay = seconds;
    // Even a zero delay is left open here; the next EngineUpdate closes it and passes on the whole
    // time step.
    m_delayComplete = false;
    return shared_from_this();
}
TweenPtr Tween::SetLoops(int loops, LoopType type) {
    if (m_started) return shared_from_this();
    if (m_parent && loops < 0) {
        Log::Warning("Sequence: an endless tween is played once inside a sequence");
        loops = 1;
    }
    // Stored as -1 for endless or as at least 1, so 0 loops plays once.
    m_loops = loops < 0 ? -1 : std::max(1, loops);
    m_loopType = type;
    NotifyLengthChanged();
    return shared_from_this();
}
TweenPtr Tween::SetAutoKill(bool autoKill) {
    m_autoKill = autoKill;
    return shared_from_this();
}
TweenPtr Tween::SetRelative(bool relative) {
    // From has already used the flag to prepare its start value, so later changes are ignored.
    if (!m_started && !m_from) m_relative = relative;
    return shared_from_this();
}
TweenPtr Tween::SetSpeedBased(bool speedBased) {
    if (m_started) return shared_from_this();
    if (m_parent) {
        // A sequence needs the length now, so the duration is worked out at once and the flag
        // stays unset.
        if (speedBased && !m_speedBased) {
            ResolveSpeedDuration();
            NotifyLengthChanged();
        }
        return shared_from_this();
    }
    m_speedBased = speedBased;
    return shared_from_this();
}
TweenPtr Tween::SetUpdate(bool independentUpdate) {
    m_independent = independentUpdate;
    return shared_from_this();
}
TweenPtr Tween::SetTarget(const void* target) {
    // Stores the address alone, with no life to watch.
    m_target = target;
    return shared_from_this();
}
TweenPtr Tween::SetTarget(const Trackable* target) {
    // This is the address of the Trackable part, which can differ from that of the whole object.
    // Lookups by target compare addresses, so they need the same one.
    m_target = target;
    m_targetLife = target ? target->Life() : nullptr;
    m_targetObject = dynamic_cast<const Object*>(target);
    return shared_from_this();
}
TweenPtr Tween::SetLink(const Trackable* object) {
    // Holds the life record, not the object. Null removes the link.
    m_link = object ? object->Life() : nullptr;
    return shared_from_this();
}
TweenPtr Tween::SetId(std::string id) {
    m_id = std::move(id);
    return shared_from_this();
}
TweenPtr Tween::SetTimeScale(float scale) {
    m_timeScale = scale;
    return shared_from_this();
}
TweenPtr Tween::From(bool relative) {
    m_from = true;
    // Set directly, since SetRelative does nothing once m_from is true.
    m_relative = relative;
    PrepareFrom();
    return shared_from_this();
}

#define PLATFORM_TWEEN_CALLBACK(Name, member) \
    TweenPtr Tween::Name(TweenCallback fn) {  \
        member = std::move(fn);               \
        return shared_from_this();            \
    }
PLATFORM_TWEEN_CALLBACK(OnStart, m_onStart)
PLATFORM_TWEEN_CALLBACK(OnPlay, m_onPlay)
PLATFORM_TWEEN_CALLBACK(OnPause, m_onPause)
PLATFORM_TWEEN_CALLBACK(OnUpdate, m_onUpdate)
PLATFORM_TWEEN_CALLBACK(OnStepComplete, m_onStepComplete)
PLATFORM_TWEEN_CALLBACK(OnComplete, m_onComplete)
PLATFORM_TWEEN_CALLBACK(OnKill, m_onKill)
PLATFORM_TWEEN_CALLBACK(OnRewind, m_onRewind)
#undef PLATFORM_TWEEN_CALLBACK

void Tween::Register() {
    // shared_from_this needs an owning shared_ptr, so this cannot run from a constructor;
    // Sequence::Create calls it once the pointer exists.
    m_createdFrame = Time::FrameCount();
    TweenEngine::Add(shared_from_this());
}

// Runs a callback unless the move is silent, and logs what it throws instead of passing it on. The
// target is given as log context only while it is alive, because m_targetObject is a bare pointer.
void Tween::Fire(const TweenCallback& fn, bool silent) {
    if (silent || !fn) return;
    TweenCallback copy = fn;  // the callback may replace itself
    // One failing callback must not stop the rest: a later unlock in the same sequence still runs.
    const Object* context = m_targetLife && m_targetLife->alive ? m_targetObject : nullptr;
    try {
        copy();
    } catch (const std::exception& ex) {
        Log::Exception(std::string("Tween callback: ") + ex.what(), context);
    } catch (...) {
        Log::Exception("Tween callback: unknown failure", context);
    }
}

// An infinite delay or position would otherwise spread into start times and the sequence's
// duration.
float Tween::FiniteOrZero(float value, const char* what) {
    if (std::isfinite(value)) return value;
    Log::Warning(std::string("Tween: a ") + what + " that is not a finite number is taken as 0");
    return 0;
}

// Gate for moves and controls: true if the tween is active and both its link and target live.
// Otherwise it kills the tween here, which is how a destroyed object ends its tweens.
bool Tween::CheckLink() {
    if (!m_active) return false;
    if (IsLinkAlive()) return true;
    // Killed without completing. A nested one is dropped from its sequence's run; the sequence
    // itself goes on to its end.
    TweenPtr keep = shared_from_this();
    // Cleared before the callbacks, so a Kill made from one of them returns at once and onKill
    // runs a single time.
    m_active = false;
    m_playing = false;
    OnKilled();
    Fire(m_onKill, false);
    return false;
}

// Reports a new length to the parent, which passes it on to its own parent in turn. Once the
// parent has started, its timeline is fixed.
void Tween::NotifyLengthChanged() {
    if (m_parent && !m_parent->m_started) m_parent->ChildLengthChanged(this, 0);
}

bool Tween::IsLinkAlive() const {
    if (m_link && !m_link->alive) return false;
    if (m_targetLife && !m_targetLife->alive) return false;
    return true;
}

float Tween::EasedAt(float position) const {
    if (m_customEase) {
        // A tween without length counts as finished, as in EaseEvaluator::Evaluate.
        float t = m_duration > 0 ? Mathf::Clamp01(position / m_duration) : 1.0f;
        return m_customEase(t);
    }
    return EaseEvaluator::Evaluate(m_ease, position, m_duration, m_overshoot, m_period);
}

void Tween::ApplyState(int loopIndex, float position, bool /*forward*/) {
    float p = position;
    // Odd Yoyo loops run backwards: with a duration of 2, position 0.5 in loop 1 reads the value
    // at 1.5.
    if (m_loopType == LoopType::Yoyo && loopIndex % 2 == 1) p = m_duration - position;
    ApplyProgress(EasedAt(p), m_loopType == LoopType::Yoyo ? 0 : loopIndex);
}

void Tween::DoStartup(bool silent) {
    // Set first, so setters that are closed after the start already refuse calls made from Startup
    // or onStart.
    m_started = true;
    Startup();
    if (!m_active) return;
    Fire(m_onStart, silent);
    if (m_active && m_playing) Fire(m_onPlay, silent);
}

// Moves to a position counted over all loops, without the delay. A move requested while another is
// running, say from onUpdate, is stored and carried out afterwards instead of nesting. There is
// one slot, so of several requests the last wins.
void Tween::GotoFull(double to, bool silent) {
    if (!CheckLink()) return;
    if (m_moving) {
        m_hasPendingMove = true;
        m_pendingTo = to;
        m_pendingSilent = silent;
        return;
    }
    // A callback may drop the last outside reference, and the members are still used after it.
    TweenPtr keep = shared_from_this();
    m_moving = true;
    GotoOnce(to, silent);
    while (m_hasPendingMove && m_active) {
        m_hasPendingMove = false;
        GotoOnce(m_pendingTo, m_pendingSilent);
    }
    m_hasPendingMove = false;
    m_moving = false;
}

void Tween::GotoOnce(double to, bool silent) {
    if (!m_active) return;
    // Sequence::MoveTo reads m_silentNow, because ApplyState has no parameter for it. The guard
    // puts the outer value back on every way out.
    bool outerSilent = m_silentNow;
    m_silentNow = silent;
    struct Restore {
        Tween* t;
        bool v;
        ~Restore() { t->m_silentNow = v; }
    } restore{this, outerSilent};

    if (!m_started) {
        DoStartup(silent);
        if (!m_active) return;
    }
    const bool infinite = m_loops < 0;
    const int loops = infinite ? INT_MAX : m_loops;
    int prevLoops = m_completedLoops;
    bool wasComplete = m_complete;
    bool reachedEnd;
    int newLoops;
    float pos;
    bool forward = to >= m_fullPosition;
    if (m_duration <= 0) {
        // Nothing to wait for: the end value at once.
        reachedEnd = true;
        // Without length, even an endless tween counts as one finished loop.
        newLoops = infinite ? 1 : loops;
        pos = 0;
        m_fullPosition = 0;
        forward = true;
        m_completedLoops = newLoops;
        m_complete = true;
        ApplyState(newLoops - 1, 0, true);
    } else {
        // Double keeps long runs exact enough to split into loops. With 2 seconds and 3 loops,
        // position 5 gives loop 2 at 1 second, and position 6 gives 3 completed loops with the
        // last one held at its end.
        double full = infinite ? std::numeric_limits<double>::infinity() : static_cast<double>(m_duration) * loops;
        if (to < 0) to = 0;
        reachedEnd = !infinite && to >= full;
        if (reachedEnd) to = full;
        if (reachedEnd) {
            newLoops = loops;
        } else {
            double l = std::floor(to / m_duration);
            // Capped before the cast, since converting a double too large for int is undefined.
            newLoops = l >= static_cast<double>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(l);
            // The division can round up to the loop count just before the end.
            if (!infinite && newLoops >= loops) newLoops = loops - 1;
        }
        pos = reachedEnd ? m_duration : static_cast<float>(to - static_cast<double>(newLoops) * m_duration);
        // Position and completion are stored before the value is applied, so code called from
        // there on sees the new state.
        m_fullPosition = to;
        m_completedLoops = newLoops;
        m_complete = reachedEnd;
        ApplyState(reachedEnd ? loops - 1 : newLoops, pos, forward);
    }
    if (!m_active) return;
    Fire(m_onUpdate, silent);
    if (forward) {
        // Once per loop finished, so a long frame that crosses two loop ends fires twice. Moving
        // backwards fires none.
        for (int l = prevLoops; l < newLoops && m_active; ++l) Fire(m_onStepComplete, silent);
    }
    // Fires on the change to complete, not again while resting at the end. Nested tweens are not
    // auto-killed, because their sequence may rewind and replay them.
    if (reachedEnd && !wasComplete && m_active) {
        Fire(m_onComplete, silent);
        if (m_active && m_autoKill && !m_parent) Kill();
    }
}

void Tween::EngineUpdate(float scaledDelta, float unscaledDelta) {
    // Nested tweens get their position from Sequence::MoveTo.
    if (!m_active || !m_playing || m_parent) return;
    if (!CheckLink()) return;
    float dt = (m_independent ? unscaledDelta : scaledDelta) * m_timeScale;
    if (!m_delayComplete) {
        m_elapsedDelay += dt;
        if (m_elapsedDelay < m_delay) return;
        // The time beyond the delay goes into playing. With a delay of 0.5, 0.4 elapsed and a step
        // of 0.25, the tween starts 0.15 in.
        dt = m_elapsedDelay - m_delay;
        m_elapsedDelay = m_delay;
        m_delayComplete = true;
    }
    if (m_complete && m_started) return;  // kept alive without auto-kill
    GotoFull(m_fullPosition + dt, false);
}

void Tween::Play() {
    if (!m_active) return;
    m_playedEarly = true;
    if (m_playing) return;
    m_playing = true;
    // Before the start nothing fires here; DoStartup fires onPlay on the first move.
    if (m_started) Fire(m_onPlay, false);
}

void Tween::Pause() {
    if (!m_active || !m_playing) return;
    m_playing = false;
    Fire(m_onPause, false);
}

void Tween::TogglePause() {
    if (m_playing)
        Pause();
    else
        Play();
}

// Jumps to the end, past any delay left. Nested and endless tweens are left as they are. With
// auto-kill the jump also kills the tween, and onKill runs even when the other callbacks are
// silenced.
void Tween::Complete(bool withCallbacks) {
    if (!CheckLink()) return;
    if (m_parent) {
        Log::Warning("Tween.Complete: this tween is nested in a sequence; complete the sequence instead");
        return;
    }
    if (m_loops < 0) return;  // an endless tween has no end to jump to
    m_delayComplete = true;
    m_elapsedDelay = m_delay;
    if (m_complete && m_started) {
        if (m_autoKill) Kill();
        return;
    }
    GotoFull(Duration(true), !withCallbacks);
}

// Used by the engine's reset: marks the tween and everything nested in it dead without running
// onKill.
void Tween::KillSilently() {
    m_active = false;
    m_playing = false;
    if (auto* seq = dynamic_cast<Sequence*>(this)) {
        for (auto& it : seq->m_items)
            if (it.tween) it.tween->KillSilently();
    }
}

void Tween::Kill(bool complete) {
    if (!m_active) return;
    if (m_parent) {
        Log::Warning("Tween.Kill: this tween is nested in a sequence; kill the sequence instead");
        return;
    }
    TweenPtr keep = shared_from_this();
    // With auto-kill, Complete already kills, hence the check after it. For an endless tween
    // Complete does nothing, and the plain kill below follows.
    if (complete && IsLinkAlive()) {
        Complete(true);
        if (!m_active) return;
    }
    m_active = false;
    m_playing = false;
    OnKilled();
    Fire(m_onKill, false);
}

void Tween::Rewind(bool includeDelay) {
    if (!CheckLink()) return;
    m_playing = false;
    if (m_started) {
        // Silent, so going back fires neither onUpdate nor the callbacks of a sequence. m_started
        // stays set, so onStart does not run again on replay.
        GotoFull(0, true);
        if (!m_active) return;
        // A tween without length marks itself complete on any move, even to 0, and EngineUpdate
        // would then leave it resting.
        m_complete = false;
        OnRewound();
    }
    if (includeDelay) {
        m_elapsedDelay = 0;
        // The delay is waited out again only when asked for; otherwise its state is left as it
        // was.
        m_delayComplete = m_delay <= 0;
    }
    Fire(m_onRewind, false);
}

void Tween::Restart(bool includeDelay) {
    if (!CheckLink()) return;
    Rewind(includeDelay);
    // Rewind has paused the tween, so this resumes it and fires onPlay if it had started.
    Play();
}

void Tween::Goto(float seconds, bool andPlay) {
    if (!CheckLink()) return;
    seconds = FiniteOrZero(seconds, "position");
    // A jump skips what is left of the delay. Negative positions are raised to 0 in GotoOnce.
    m_delayComplete = true;
    m_elapsedDelay = m_delay;
    GotoFull(seconds, false);
    if (!m_active) return;
    if (andPlay)
        Play();
    else
        m_playing = false;
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(m_fullPosition);
    // At the end all loops count as completed, so the subtraction below would give 0: 6 - 3 * 2
    // for three loops of 2 seconds.
    if (m_complete) return m_duration;
    return static_cast<float>(m_fullPosition - static_cast<double>(m_completedLoops) * m_duration);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    float d = Duration(includeLoops);
    // An endless or empty length has no fraction, so the answer is 1 or 0 by completion.
    if (!(d > 0) || std::isinf(d)) return m_complete ? 1.0f : 0.0f;
    return Mathf::Clamp01(Elapsed(includeLoops) / d);
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return m_duration;
    if (m_loops < 0) return std::numeric_limits<float>::infinity();
    return m_duration * m_loops;
}

// ---------------------------------------------------------------- Tweens

std::shared_ptr<Tweener<float>> Tweens::Float(float from, float to, float duration,
                                              std::function<void(float)> onValue) {
    // Getter and setter share this value, which lives as long as either lambda does.
    auto value = std::make_shared<float>(from);
    auto t = Tweener<float>::Create([value] { return *value; },
                                    [value, onValue](const float& v) {
                                        *value = v;
                                        if (onValue) onValue(v);
                                    },
                                    to, duration);
    t->ChangeStartValue(from);
    return t;
}

TweenPtr Tweens::Delay(float seconds, TweenCallback onComplete) {
    // The wait is the duration of a tween from 0 to 0, so onComplete marks its end.
    auto t = Tweener<float>::Create([] { return 0.0f; }, [](const float&) {}, 0.0f, seconds);
    t->SetEase(Ease::Linear);
    if (onComplete) t->OnComplete(std::move(onComplete));
    return t;
}

// ---------------------------------------------------------------- Sequence

SequencePtr Sequence::Create() {
    SequencePtr s(new Sequence());
    // With Linear, ApplyState uses the position as timeline time directly.
    s->m_ease = Ease::Linear;
    s->Register();
    return s;
}

// Checks that a tween may join, then takes it over. A refusal logs a warning and changes nothing.
// An endless tween is cut to one loop, because its infinite length would push the end of the
// timeline out of reach.
bool Sequence::Adopt(const TweenPtr& tween) {
    if (!tween) {
        Log::Warning("Sequence: a null tween cannot be added");
        return false;
    }
    if (m_started) {
        Log::Warning("Sequence: items cannot be added once the sequence has started");
        return false;
    }
    if (!tween->m_active || tween->m_parent || tween.get() == this) {
        Log::Warning("Sequence: the tween is inactive or already in a sequence");
        return false;
    }
    if (tween->m_started) {
        Log::Warning("Sequence: a tween that has already started cannot be added");
        return false;
    }
    if (tween->m_loops < 0) {
        Log::Warning("Sequence: an endless tween is played once inside a sequence");
        tween->m_loops = 1;
    }
    tween->m_parent = this;
    // A paused tween is set playing, since from now on its sequence decides when it moves.
    tween->m_playing = true;
    // The callers read the tween's length right after this, so a speed must become a duration
    // first.
    if (tween->m_speedBased) tween->ResolveSpeedDuration();
    tween->m_speedBased = false;
    return true;
}

bool Sequence::Refuse(const char* what) const {
    if (!m_started) return false;
    Log::Warning(std::string("Sequence: ") + what + " cannot be added once the sequence has started");
    return true;
}

// Moves the changed child and stretches the timeline if it now ends later. Other items stay where
// they are, and the duration does not shrink.
void Sequence::ChildLengthChanged(const Tween* child, float addedDelay) {
    for (auto& it : m_items) {
        if (it.tween.get() != child) continue;
        it.start += addedDelay;
        m_duration = std::max(m_duration, it.start + ItemLength(it));
    }
    NotifyLengthChanged();
}

float Sequence::ItemLength(const Item& item) const { return item.tween ? item.tween->Duration(true) : 0.0f; }

SequencePtr Sequence::Append(const TweenPtr& tween) {
    if (!Adopt(tween)) return Self();
    // Taken before the delay is added, so a joined tween starts level with this one's delay. With
    // a duration of 2, a tween with delay 0.5 and length 1 starts at 2.5 and ends at 3.5, and Join
    // places the next from 2.
    m_lastStart = m_duration;
    Item it{m_duration + tween->m_delay, tween, {}};
    // The delay is now part of the start time; leaving it set would count it twice.
    tween->m_delay = 0;
    tween->m_delayComplete = true;
    m_duration = std::max(m_duration, it.start + ItemLength(it));
    m_items.push_back(std::move(it));
    NotifyLengthChanged();
    return Self();
}

// Intervals and callbacks added at the end do not change m_lastStart, so Join still refers to the
// last tween placed.
SequencePtr Sequence::Join(const TweenPtr& tween) { return Insert(m_lastStart, tween); }

SequencePtr Sequence::Insert(float atPosition, const TweenPtr& tween) {
    if (!Adopt(tween)) return Self();
    atPosition = std::max(0.0f, FiniteOrZero(atPosition, "position"));
    m_lastStart = atPosition;
    Item it{atPosition + tween->m_delay, tween, {}};
    tween->m_delay = 0;
    tween->m_delayComplete = true;
    // Inserting inside the timeline keeps its length unless the tween runs past the end.
    m_duration = std::max(m_duration, it.start + ItemLength(it));
    m_items.push_back(std::move(it));
    NotifyLengthChanged();
    return Self();
}

SequencePtr Sequence::Prepend(const TweenPtr& tween) {
    if (!Adopt(tween)) return Self();
    float len = tween->m_delay + tween->Duration(true);
    // Everything moves back by the delay plus all loops: a delay of 0.5 and a length of 1 shift an
    // item at 2 to 3.5.
    for (auto& it : m_items) it.start += len;
    Item it{tween->m_delay, tween, {}};
    tween->m_delay = 0;
    tween->m_delayComplete = true;
    m_items.insert(m_items.begin(), std::move(it));
    m_duration += len;
    m_lastStart = 0;
    NotifyLengthChanged();
    return Self();
}

SequencePtr Sequence::AppendInterval(float seconds) {
    if (Refuse("an interval")) return Self();
    m_duration += std::max(0.0f, FiniteOrZero(seconds, "interval"));
    NotifyLengthChanged();
    return Self();
}

SequencePtr Sequence::PrependInterval(float seconds) {
    if (Refuse("an interval")) return Self();
    seconds = std::max(0.0f, FiniteOrZero(seconds, "interval"));
    for (auto& it : m_items) it.start += seconds;
    m_duration += seconds;
    // Shifted with the items, so Join still lines up with the same tween.
    m_lastStart += seconds;
    NotifyLengthChanged();
    return Self();
}

SequencePtr Sequence::AppendCallback(TweenCallback fn) { return InsertCallback(m_duration, std::move(fn)); }

SequencePtr Sequence::InsertCallback(float atPosition, TweenCallback fn) {
    if (Refuse("a callback") || !fn) return Self();
    atPosition = std::max(0.0f, FiniteOrZero(atPosition, "position"));
    // An item without a tween is a callback. It has no length, but it can still push out the end
    // of the timeline.
    m_items.push_back(Item{atPosition, nullptr, std::move(fn)});
    m_duration = std::max(m_duration, atPosition);
    NotifyLengthChanged();
    return Self();
}

SequencePtr Sequence::PrependCallback(TweenCallback fn) {
    if (Refuse("a callback") || !fn) return Self();
    // Put first in the list, so it runs before other items that fall on the same stop.
    m_items.insert(m_items.begin(), Item{0, nullptr, std::move(fn)});
    return Self();
}

void Sequence::MoveTo(double time) {
    double from = m_timelineTime;
    bool silent = m_silentNow;
    if (time >= from) {
        // Timeline order: the move stops at every callback and every tween end it crosses, and
        // at each stop items run by insertion.
        std::vector<double> stops = std::move(m_stops);  // reused: no allocation per frame
        stops.clear();
        for (const Item& it : m_items) {
            // Tweens stop the move at their end and callbacks at their time, so a callback at 2
            // finds a tween that ended at 1 already finished.
            double at = it.tween ? static_cast<double>(it.start) + ItemLength(it) : static_cast<double>(it.start);
            if (at > from && at < time) stops.push_back(at);
        }
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        // The target time is the last stop, even when nothing was crossed.
        stops.push_back(time);
        double prev = from;
        for (double stop : stops) {
            for (size_t i = 0; i < m_items.size() && m_active; ++i) {
                Item& it = m_items[i];
                if (!it.tween) {
                    // Excludes the previous stop and includes this one, so a callback on the
                    // border of two moves fires once. Starting from -1 lets a callback at 0 fire.
                    if (it.start > prev && it.start <= stop) Fire(it.callback, silent);
                    continue;
                }
                if (stop < it.start) continue;
                Tween* tw = it.tween.get();
                // Time inside the item, held at its length: for a start of 1 and a length of 2,
                // stop 2.5 gives 1.5 and stop 5 gives 2.
                double local = std::min(stop - it.start, static_cast<double>(ItemLength(it)));
                // Skips tweens already in place. One at 0 and not complete still goes through, so
                // a tween without length plays again after a rewind.
                if (tw->m_started && tw->m_fullPosition == local && (tw->m_complete || local > 0)) continue;
                tw->GotoFull(local, silent);
            }
            if (!m_active) break;
            prev = stop;
            m_timelineTime = stop;
        }
        m_stops = std::move(stops);
    } else {
        // Backwards, the items run in reverse order, so where several write the same value the
        // earliest one has the last word. Callbacks do not fire on the way back.
        for (size_t k = m_items.size(); k-- > 0 && m_active;) {
            Item& it = m_items[k];
            if (!it.tween || !it.tween->m_started) continue;
            Tween* tw = it.tween.get();
            double local = std::clamp(time - it.start, 0.0, static_cast<double>(ItemLength(it)));
            if (tw->m_fullPosition <= local && !(tw->m_complete && local < ItemLength(it))) continue;
            tw->GotoFull(local, silent);
        }
    }
    m_timelineTime = time;
}

// Silently returns started children to their beginning, last to first. It leaves m_timelineTime
// alone, so the callers set it to -1 themselves.
void Sequence::RewindChildren() {
    for (size_t k = m_items.size(); k-- > 0;) {
        Item& it = m_items[k];
        if (!it.tween || !it.tween->m_started) continue;
        it.tween->GotoFull(0, true);
        it.tween->m_complete = false;
    }
}

void Sequence::ApplyState(int loopIndex, float position, bool /*forward*/) {
    const bool yoyo = m_loopType == LoopType::Yoyo;
    if (loopIndex > m_appliedLoop) {
        // Plays out each loop passed, so its callbacks run even in a long frame. Going from 0.9 in
        // loop 0 to 0.3 in loop 2 of a 1-second sequence finishes loop 0, plays loop 1 whole, then
        // moves to 0.3. Yoyo needs no rewind in between, as the next loop starts where this one
        // ends.
        for (int l = m_appliedLoop; l < loopIndex && m_active; ++l) {
            bool backwards = yoyo && l % 2 == 1;
            MoveTo(backwards ? 0.0 : m_duration);
            if (!yoyo) {
                RewindChildren();
                m_timelineTime = -1;
            }
        }
        m_appliedLoop = loopIndex;
    } else if (loopIndex < m_appliedLoop) {
        // For an earlier loop the children are reset and the position is built up again. An odd
        // Yoyo loop runs from the end, so the timeline is taken there first.
        RewindChildren();
        m_timelineTime = -1;
        m_appliedLoop = loopIndex;
        if (yoyo && loopIndex % 2 == 1) MoveTo(m_duration);
    }
    if (!m_active) return;
    double t = (yoyo && loopIndex % 2 == 1) ? m_duration - position : position;
    // The sequence's own ease maps time on its timeline.
    if (m_ease != Ease::Linear && m_duration > 0) t = static_cast<double>(EasedAt(static_cast<float>(t))) * m_duration;
    MoveTo(t);
}

void Sequence::OnRewound() {
    RewindChildren();
    // The silent move to 0 has already passed any callback at 0; -1 lets it fire on replay.
    m_timelineTime = -1;
    m_appliedLoop = 0;
}

void Sequence::OnKilled() {
    for (auto& it : m_items) {
        // Those already killed through their link are skipped, so their onKill does not run twice.
        // Kill refuses nested tweens, so the work is done here, and OnKilled carries it into inner
        // sequences.
        if (!it.tween || !it.tween->m_active) continue;
        it.tween->m_active = false;
        it.tween->m_playing = false;
        it.tween->OnKilled();
        it.tween->Fire(it.tween->m_onKill, false);
    }
}

// ---------------------------------------------------------------- TweenEngine

void TweenEngine::EnsureRegistered() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::AddPhaseHook(FramePhase::Tweens, [] { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
    RegisterReset([] {
        auto& s = S();
        // Moved out first, so the engine's list is empty while the old tweens are marked dead and
        // released.
        auto list = std::move(s.tweens);
        s.tweens.clear();
        for (auto& t : list) t->KillSilently();
        // The same seed again, so random draws repeat from the beginning after a reset.
        s.rng.seed(DEFAULT_SEED);
        s.defaultEase = Ease::OutQuad;
    });
}

void TweenEngine::Add(const TweenPtr& tween) {
    EnsureRegistered();
    S().tweens.push_back(tween);
}

void TweenEngine::Update(float scaledDelta, float unscaledDelta) {
    auto& s = S();
    uint64_t frame = Time::FrameCount();
    s.updating = true;
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        // Callbacks can add tweens and make the vector reallocate, so the loop goes by index and
        // holds its own reference.
        TweenPtr t = s.tweens[i];
        if (!t->IsActive() || t->IsNested() || t->ShouldSkipThisFrame(frame)) continue;
        try {
            t->EngineUpdate(scaledDelta, unscaledDelta);
        } catch (const std::exception& ex) {
            Log::Exception(std::string("Tween update: ") + ex.what());
            // Killed, so that a failing tween does not throw again on the next frame.
            t->Kill();
        } catch (...) {
            Log::Exception("Tween update: unknown failure");
            t->Kill();
        }
    }
    s.updating = false;
    // Removal waits until the loop is over, which keeps its indices valid. Nested tweens go too,
    // as their sequence holds them now.
    std::erase_if(s.tweens, [](const TweenPtr& t) { return !t->IsActive() || t->IsNested(); });
}

int TweenEngine::Kill(const void* target, bool complete) {
    int n = 0;
    // A copy, because onKill and onComplete may create tweens. The active check in the loop skips
    // those that an earlier callback has killed.
    auto list = S().tweens;
    for (auto& t : list) {
        if (t->IsActive() && !t->IsNested() && t->Target() == target) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

int TweenEngine::KillById(const std::string& id, bool complete) {
    int n = 0;
    auto list = S().tweens;
    for (auto& t : list) {
        if (t->IsActive() && !t->IsNested() && t->Id() == id) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

int TweenEngine::Complete(const void* target, bool withCallbacks) {
    int n = 0;
    auto list = S().tweens;
    for (auto& t : list) {
        // Endless tweens are left out, so they do not count in the result.
        if (t->IsActive() && !t->IsNested() && t->Target() == target && t->Loops() >= 0) {
            t->Complete(withCallbacks);
            ++n;
        }
    }
    return n;
}

void TweenEngine::KillAll(bool complete) {
    // Tweens created by callbacks during this loop are not in the copy and live on.
    auto list = S().tweens;
    for (auto& t : list)
        if (t->IsActive() && !t->IsNested()) t->Kill(complete);
}

int TweenEngine::TotalActiveTweens() {
    int n = 0;
    // Killed tweens stay in the list until the next Update clears it, so the size alone would be
    // too high.
    for (auto& t : S().tweens)
        if (t->IsActive() && !t->IsNested()) ++n;
    return n;
}

int TweenEngine::TotalPlayingTweens() {
    int n = 0;
    for (auto& t : S().tweens)
        if (t->IsPlaying() && !t->IsNested()) ++n;
    return n;
}

bool TweenEngine::IsTweening(const void* target) {
    for (auto& t : S().tweens)
        if (t->IsPlaying() && !t->IsNested() && t->Target() == target) return true;
    return false;
}

std::vector<TweenPtr> TweenEngine::TweensOfTarget(const void* target) {
    std::vector<TweenPtr> out;
    for (auto& t : S().tweens)
        if (t->IsActive() && !t->IsNested() && t->Target() == target) out.push_back(t);
    return out;
}

uint32_t TweenEngine::NextRandom() { return static_cast<uint32_t>(S().rng()); }

float TweenEngine::RandomRange(float lo, float hi) {
    // Keeps the top 24 bits, which a float holds exactly, so u stays below 1. A draw of 0x80000000
    // gives 0.5, the middle of the range.
    float u = static_cast<float>(NextRandom() >> 8) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * u;
}

void TweenEngine::SetSeed(uint32_t seed) { S().rng.seed(seed); }
// Affects tweens created later and later SetEase calls with Unset; existing tweens keep the ease
// they took.
void TweenEngine::SetDefaultEase(Ease ease) { S().defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }
Ease TweenEngine::DefaultEase() { return S().defaultEase; }

}  // namespace Platform
