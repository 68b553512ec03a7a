#pragma once

// Playing animation states on an animator and acting when a state has run out. Every member
// reads layer 0's current state; the routines hold only their arguments and their step.

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Reflect.h"

using AnimatorCallback = std::function<void()>;

// ---- immediate ----

bool HasState(const Platform::Animator* animator, const std::string& name);
bool HasState(const Platform::Animator* animator, int hash);
// Plays the state on layer 0 from its start, when the animator runs and layer 0 has the state.
void SafePlay(Platform::Animator* animator, const std::string& name);
void SafePlay(Platform::Animator* animator, int hash);
// The same on `layer` from `normalizedTime`, when that layer has the state.
void SafePlay(Platform::Animator* animator, const std::string& name, int layer, float normalizedTime);
void SafePlay(Platform::Animator* animator, int hash, int layer, float normalizedTime);
// The first animator on `obj` or its active descendants, depth-first; none when `obj` is inactive.
Platform::Animator* FirstAnimator(const Platform::SceneObject* obj);
void PlayAnimation(Platform::SceneObject* obj, const std::string& name);
int GetNameHash(const Platform::Animator* animator);
float Length(const Platform::Animator* animator);
float AnimatorLength(const Platform::SceneObject* obj);
void JumpTo(Platform::Animator* animator, float normalizedTime);
void RestartAnimation(Platform::SceneObject* obj);
// Whether layer 0's current state is still in its first pass.
bool IsPlaying(const Platform::Animator* animator);

// ---- routines ----

// Waits for the end of the frame, then one pass of layer 0's current state.
Platform::Routine WaitUntilFinished(Platform::Animator* animator);
Platform::Routine Play(Platform::Animator* animator, std::string name);
Platform::Routine Play(Platform::Animator* animator, int hash);
// Plays from `jumpTo` and waits for what is left of the pass.
Platform::Routine Play(Platform::Animator* animator, std::string name, float jumpTo);
Platform::Routine Play(Platform::Animator* animator, std::string name, AnimatorCallback callback);
Platform::Routine Play(Platform::Animator* animator, std::string name, AnimatorCallback callback, float jumpTo);
// Plays the state on `layer` from its start, waits for one pass of it, then calls back.
Platform::Routine Play(Platform::Animator* animator, std::string name, int layer, AnimatorCallback callback);
Platform::Routine AppendCallback(Platform::Animator* animator, AnimatorCallback callback);
Platform::Routine AppendCallback(Platform::Animator* animator, float delay, AnimatorCallback callback);
Platform::Routine Restart(Platform::Animator* animator, std::string state, AnimatorCallback callback);
Platform::Routine Restart(Platform::Animator* animator, AnimatorCallback callback);
Platform::Routine RestartAnimation(Platform::SceneObject* obj, AnimatorCallback callback);
Platform::Routine PlayAndResume(Platform::Animator* animator, std::string name, AnimatorCallback callback);
// The list is copied: the routine walks its own copy.
Platform::Routine PlaySequence(Platform::Animator* animator, std::vector<std::string> names, AnimatorCallback callback);
Platform::Routine PlaySequence(Platform::Animator* animator, std::vector<int> hashes, AnimatorCallback callback);

// ---- starters: routines run by `instance`, stopped with it ----

void PlayAndReturn(Platform::Animator* animator, Platform::Behaviour* instance, const std::string& name);

namespace animator_detail {
template <class T>
std::string TextOf(const T& value) {
    if constexpr (std::is_enum_v<T>)
        return Platform::EnumToString(value);
    else
        return std::string(value);
}
void Start(Platform::Behaviour* instance, Platform::Routine routine);
}  // namespace animator_detail

template <class T>
void PlayAndReturn(Platform::Animator* animator, Platform::Behaviour* instance, const T& state) {
    PlayAndReturn(animator, instance, animator_detail::TextOf(state));
}

template <class Container>
void PlaySequence(Platform::Animator* animator, Platform::Behaviour* instance, const Container& states) {
    std::vector<std::string> names;
    for (const auto& s : states) names.push_back(animator_detail::TextOf(s));
    animator_detail::Start(instance, PlaySequence(animator, std::move(names), AnimatorCallback{}));
}

// `a` is not used.
void PlaySequence(Platform::Animator* animator, int a, Platform::Behaviour* instance,
                  const std::vector<std::string>& names);
