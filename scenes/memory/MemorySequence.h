#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "scenes/memory/MemoryClips.h"
#include "scenes/memory/MemoryTypes.h"
#include "storydata/records/ActionEvent.h"

namespace Tovasi::Panoramics {

enum class MemoryActionType {
    None = 0,
    FadeIn = 100,
    FadeOut = 110,
    CameraRotate = 200,
    CameraRotateWithSpeed = 210,
    CameraRotateAndZoom = 220,
    PlayFX = 300,
    PlaySFX = 400,
    PlayAnimation = 450,
    ShowOSUpper = 499,
    ShowOSLower = 500,
    FocusAndShowOS = 501,
    ChangeState = 600,
    ActionEvent = 700,
    MemorySequence = 800,
    EmptyDuration = 1000,
};
PLATFORM_ENUM(MemoryActionType, None, FadeIn, FadeOut, CameraRotate, CameraRotateWithSpeed, CameraRotateAndZoom, PlayFX,
              PlaySFX, PlayAnimation, ShowOSUpper, ShowOSLower, FocusAndShowOS, ChangeState, ActionEvent,
              MemorySequence, EmptyDuration)

struct MemoryTime {
    float Value = 0;
    template <class V>
    void Reflect(V& v) {
        v("Value", Value);
    }
};
struct MemoryTimeSpan {
    Platform::Vector2 Value;  // start, end
    template <class V>
    void Reflect(V& v) {
        v("Value", Value);
    }
};
struct MemoryTextKey {
    std::string Key;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
    }
};

// One timed action of a timeline.
struct MemoryAction {
    using Action = MemoryActionType;
    using Curve = Memory::MemoryCurveType;
    static constexpr float MIN = 0;  // authoring bounds of the times
    static constexpr float MAX = 15;
    static constexpr float NO_START = -1;

    Platform::Ref<Platform::Transform> Caller;  // the memory character owning the timeline (set at run time)
    Action ActionType = Action::None;
    MemoryTime PlayAt;
    float Speed = 15;
    MemoryTimeSpan expTime;
    Platform::Ref<Platform::Transform> Target;
    MemoryTextKey Sound;
    MemoryNPCState State = MemoryNPCState::Normal;
    GameFlow::DelayActionEvent ActionEvent;
    MemoryTextKey OS;
    Curve CurveType = Curve::None;
    Platform::Ease EaseCurve = Platform::Ease::Linear;
    Platform::AnimationCurve AnimationCurve;
    std::shared_ptr<Memory::MemoryTimeParam> TimeSetting;
    Memory::MemoryReferenceParam ReferenceSettings;
    bool IsFollowPrev = false;
    bool IsJoinPrev = false;

    // When the action begins (-1 for actions placed without one) and how long it lasts.
    float StartTime() const;
    float Duration() const;
    // For an embedded memory clip: its timing is present and of the kind of its references.
    bool IsMemSequenceValid() const;

    template <class V>
    void Reflect(V& v) {
        v("Caller", Caller);
        v("ActionType", ActionType);
        v("PlayAt", PlayAt);
        v("Speed", Speed);
        v("expTime", expTime);
        v("Target", Target);
        v("Sound", Sound);
        v("State", State);
        v("ActionEvent", ActionEvent);
        v("OS", OS);
        v("CurveType", CurveType);
        v("EaseCurve", EaseCurve);
        v("AnimationCurve", AnimationCurve);
        v("TimeSetting", TimeSetting);
        v("ReferenceSettings", ReferenceSettings);
        v("IsFollowPrev", IsFollowPrev);
        v("IsJoinPrev", IsJoinPrev);
    }
};

// A timeline of timed actions, built fresh each time it plays.
class MemorySequence {
public:
    static constexpr const char* ERROR_EMPTY = "Try to play a NULL memory sequence.";

    bool InputLock = true;  // lock all input while it plays
    std::vector<MemoryAction> Actions;
    Platform::Event<> OnStart;
    Platform::Event<> OnComplete;

    bool HasActions() const { return !Actions.empty(); }
    // Builds and plays the timeline; `onComplete` after its OnComplete. An empty timeline is a
    // content error: logged, nothing plays (null).
    Platform::TweenPtr Play(std::function<void()> onComplete = {});
    // Builds the timeline; it starts by itself.
    Platform::TweenPtr GetTween();
    // A tween that does nothing for `t` seconds.
    static Platform::TweenPtr GetDuration(float t);

    template <class V>
    void Reflect(V& v) {
        v("InputLock", InputLock);
        v("Actions", Actions);
        v("OnStart", OnStart);
        v("OnComplete", OnComplete);
    }
};

}  // namespace Tovasi::Panoramics
