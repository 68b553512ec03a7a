/*
 * Plays animator states behind checks for null, destroyed or disabled animators, and builds
 * routines that wait for a state to run out. The immediate functions funnel into the SafePlay
 * overload taking a hash and a layer. The routines start a state, let the frame end, then wait for
 * a length read from the animator. Since an animator can be destroyed during any wait, routines
 * that use it again afterwards hold it in a Ref and ask that for the pointer each time.
 */
#include "framework/util/AnimatorExtensions.h"

#include "platform/log/Log.h"

using Platform::Animator;
using Platform::Ref;
using Platform::Routine;

namespace {

bool Runs(const Animator* a) { return a && a->IsAlive() && a->IsActiveAndEnabled(); }

// Gives a default state info for a null or destroyed animator, so the readers built on it need no
// check of their own.
Platform::AnimatorStateInfo Current(const Animator* a) {
    return a && a->IsAlive() ? a->GetCurrentStateInfo(0) : Platform::AnimatorStateInfo{};
}

}  // namespace

bool HasState(const Animator* animator, const std::string& name) {
    return HasState(animator, Animator::StringToHash(name));
}

// Asks about layer 0, so the Play routines relying on it finish at once for a state found just on
// another layer.
bool HasState(const Animator* animator, int hash) {
    return animator && animator->IsAlive() && animator->HasState(0, hash);
}

void SafePlay(Animator* animator, const std::string& name) { SafePlay(animator, Animator::StringToHash(name), 0, 0); }

void SafePlay(Animator* animator, int hash) { SafePlay(animator, hash, 0, 0); }

void SafePlay(Animator* animator, const std::string& name, int layer, float normalizedTime) {
    SafePlay(animator, Animator::StringToHash(name), layer, normalizedTime);
}

void SafePlay(Animator* animator, int hash, int layer, float normalizedTime) {
    // Tests the requested layer, not layer 0, before playing.
    if (!Runs(animator) || !animator->HasState(layer, hash)) return;
    animator->Play(hash, layer, normalizedTime);
}

Animator* FirstAnimator(const Platform::SceneObject* obj) {
    return obj ? obj->GetComponentInChildren<Animator>() : nullptr;
}

void PlayAnimation(Platform::SceneObject* obj, const std::string& name) {
    if (Animator* a = FirstAnimator(obj)) SafePlay(a, name);
}

int GetNameHash(const Animator* animator) { return Current(animator).fullPathHash; }

float Length(const Animator* animator) { return Current(animator).length; }

float AnimatorLength(const Platform::SceneObject* obj) {
    Animator* a = FirstAnimator(obj);
    return a ? Length(a) : 0;
}

// Replays the current state from another point: 0.5 moves it to the middle of its pass.
void JumpTo(Animator* animator, float normalizedTime) { SafePlay(animator, GetNameHash(animator), 0, normalizedTime); }

void RestartAnimation(Platform::SceneObject* obj) {
    if (Animator* a = FirstAnimator(obj)) SafePlay(a, GetNameHash(a), 0, 0);
}

bool IsPlaying(const Animator* animator) {
    if (!animator || !animator->IsAlive()) return false;
    // Normalized time counts passes, so 0.4 is still playing while 1 or 1.5 is not.
    return Current(animator).normalizedTime < 1;
}

Routine WaitUntilFinished(Animator* animator) {
    Ref<Animator> a(animator);
    // Lets a state requested just before become the current one; read at once, the length could
    // still belong to the previous state.
    co_await Platform::WaitForEndOfFrame{};
    if (!a.Get()) co_return;
    // Waits a whole length, however far the state has already run.
    co_await Platform::WaitForSeconds{Length(a.Get())};
}

Routine Play(Animator* animator, std::string name) {
    Ref<Animator> a(animator);
    // A missing state ends the routine without any wait.
    if (!HasState(a.Get(), name)) co_return;
    SafePlay(a.Get(), name);
    co_await WaitUntilFinished(a.Get());
}

Routine Play(Animator* animator, int hash) {
    Ref<Animator> a(animator);
    if (!HasState(a.Get(), hash)) co_return;
    SafePlay(a.Get(), hash);
    co_await WaitUntilFinished(a.Get());
}

Routine Play(Animator* animator, std::string name, float jumpTo) {
    Ref<Animator> a(animator);
    if (!HasState(a.Get(), name)) co_return;
    SafePlay(a.Get(), name, 0, jumpTo);
    co_await Platform::WaitForEndOfFrame{};
    if (!a.Get()) {
        // The animator went during the frame: there is no length left to wait for.
        Platform::Log::Warning("[ExtensionMethods] - Play: the animator of state '" + name +
                               "' was destroyed before its length could be read");
        co_return;
    }
    // A state of 2 seconds entered at 0.25 leaves 2 * 0.75 = 1.5 seconds; a jump to 1 or beyond
    // leaves nothing to wait for.
    float left = Length(a.Get()) * (1 - jumpTo);
    if (left > 0) co_await Platform::WaitForSeconds{left};
}

Routine Play(Animator* animator, std::string name, AnimatorCallback callback) {
    co_await Play(animator, std::move(name));
    // Reached even when the state was missing or the animator was destroyed, so callers can rely
    // on being called back.
    if (callback) callback();
}

Routine Play(Animator* animator, std::string name, AnimatorCallback callback, float jumpTo) {
    co_await Play(animator, std::move(name), jumpTo);
    if (callback) callback();
}

Routine Play(Animator* animator, std::string name, int layer, AnimatorCallback callback) {
    Ref<Animator> a(animator);
    if (a.Get() && a->HasState(layer, Animator::StringToHash(name))) {
        SafePlay(a.Get(), name, layer, 0);
        co_await Platform::WaitForEndOfFrame{};
        // Reads the length from the requested layer, which is why WaitUntilFinished, bound to
        // layer 0, is not used here.
        if (a.Get()) co_await Platform::WaitForSeconds{a->GetCurrentStateInfo(layer).length};
    }
    if (callback) callback();
}

Routine AppendCallback(Animator* animator, AnimatorCallback callback) {
    co_await WaitUntilFinished(animator);
    if (callback) callback();
}

// Waits for the delay alone and takes no notice of the animator's state.
Routine AppendCallback(Animator*, float delay, AnimatorCallback callback) {
    co_await Platform::WaitForSeconds{delay};
    if (callback) callback();
}

// Unlike Play, this does not stop at a missing state: it then waits one pass of whatever layer 0
// is playing.
Routine Restart(Animator* animator, std::string state, AnimatorCallback callback) {
    Ref<Animator> a(animator);
    SafePlay(a.Get(), state);
    co_await WaitUntilFinished(a.Get());
    if (callback) callback();
}

Routine Restart(Animator* animator, AnimatorCallback callback) {
    Ref<Animator> a(animator);
    if (a.Get()) SafePlay(a.Get(), GetNameHash(a.Get()), 0, 0);
    co_await WaitUntilFinished(a.Get());
    if (callback) callback();
}

Routine RestartAnimation(Platform::SceneObject* obj, AnimatorCallback callback) {
    // With no animator found, the callback is not called and the routine just takes one frame.
    if (Animator* a = FirstAnimator(obj)) co_await Restart(a, std::move(callback));
    co_await Platform::NextFrame{};
}

Routine PlayAndResume(Animator* animator, std::string name, AnimatorCallback callback) {
    Ref<Animator> a(animator);
    // Must be read before Play, which changes the current state. The remembered state later starts
    // from its beginning, not from where it was left.
    int remembered = GetNameHash(a.Get());
    co_await Play(a.Get(), std::move(name));
    SafePlay(a.Get(), remembered);
    if (callback) callback();
}

Routine PlaySequence(Animator* animator, std::vector<std::string> names, AnimatorCallback callback) {
    Ref<Animator> a(animator);
    // Names without a state are skipped with no wait. Once the animator is destroyed, Get() yields
    // null and the remaining names pass at once.
    for (const auto& name : names) co_await Play(a.Get(), name);
    if (callback) callback();
    // Comes after the callback, so even an empty list takes a frame to finish.
    co_await Platform::NextFrame{};
}

Routine PlaySequence(Animator* animator, std::vector<int> hashes, AnimatorCallback callback) {
    Ref<Animator> a(animator);
    for (int hash : hashes) co_await Play(a.Get(), hash);
    if (callback) callback();
    co_await Platform::NextFrame{};
}

namespace animator_detail {
void Start(Platform::Behaviour* instance, Routine routine) {
    if (instance) instance->StartRoutine(std::move(routine));
}
}  // namespace animator_detail

void PlayAndReturn(Animator* animator, Platform::Behaviour* instance, const std::string& name) {
    // Without this test, the state to return to would be the requested one itself.
    if (Current(animator).IsName(name)) return;
    // The current state is known by its hash, not its name, hence the hash form of PlaySequence.
    // Both hashes are taken now, before the first state plays.
    std::vector<int> hashes{Animator::StringToHash(name), GetNameHash(animator)};
    animator_detail::Start(instance, PlaySequence(animator, std::move(hashes), AnimatorCallback{}));
}

void PlaySequence(Animator* animator, int, Platform::Behaviour* instance, const std::vector<std::string>& names) {
    animator_detail::Start(instance, PlaySequence(animator, names, AnimatorCallback{}));
}
