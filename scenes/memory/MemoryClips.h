#pragma once

#include <string>

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Ease.h"

namespace Tovasi::Panoramics {
class MemoryPlayable;
}

namespace Tovasi::Panoramics::Memory {

// How a tweened part of a timeline is eased.
enum class MemoryCurveType { None = 0, Ease = 10, AnimationCurve = 20 };
PLATFORM_ENUM(MemoryCurveType, None, Ease, AnimationCurve)

enum class MemorySequenceType { NormalNPC = 0, LastNPC = 100, Window = 200 };
PLATFORM_ENUM(MemorySequenceType, NormalNPC, LastNPC, Window)

// A span of a memory clip, in seconds from the clip's start.
struct MemoryClip {
    float StartTime = 0;
    float EndTime = 0;
    virtual ~MemoryClip() = default;
    float Span() const { return EndTime - StartTime; }
    template <class V>
    void Reflect(V& v) {
        v("StartTime", StartTime);
        v("EndTime", EndTime);
    }
};

// A span that fades in, stays and fades out.
struct FadeMemoryClip : MemoryClip {
    float FadeInTime = 0;
    float FadeOutTime = 0;
    float StayTime() const { return EndTime - StartTime - (FadeInTime + FadeOutTime); }
    template <class V>
    void Reflect(V& v) {
        MemoryClip::Reflect(v);
        v("FadeInTime", FadeInTime);
        v("FadeOutTime", FadeOutTime);
    }
};

// A camera turn at a speed (degrees per second) starting at the span's start.
struct SpeedBasedMemoryClip : MemoryClip {
    float Speed = 15;
    MemoryCurveType CurveType = MemoryCurveType::None;
    Platform::Ease EaseCurve = Platform::Ease::InOutSine;
    Platform::AnimationCurve AnimationCurve;
    template <class V>
    void Reflect(V& v) {
        MemoryClip::Reflect(v);
        v("Speed", Speed);
        v("CurveType", CurveType);
        v("EaseCurve", EaseCurve);
        v("AnimationCurve", AnimationCurve);
    }
};

// The timing of one kind of memory clip (an authored asset shared by many clips).
class MemoryTimeParam : public Platform::Asset {
public:
    MemorySequenceType Type = MemorySequenceType::NormalNPC;
    MemoryClip CameraFX;
    SpeedBasedMemoryClip NPCFocusCamera;
    FadeMemoryClip NPCLoopAnimation;
    MemoryClip OSFlow;
    MemoryClip LockInputSpan;
    SpeedBasedMemoryClip LastNPCCamera;
    MemoryClip OtherNPCFX;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("CameraFX", CameraFX);
        v("NPCFocusCamera", NPCFocusCamera);
        v("NPCLoopAnimation", NPCLoopAnimation);
        v("OSFlow", OSFlow);
        v("LockInputSpan", LockInputSpan);
        v("LastNPCCamera", LastNPCCamera);
        v("OtherNPCFX", OtherNPCFX);
    }
};

// The scene objects one memory clip acts on; any of them may be missing.
struct MemoryReferenceParam {
    MemorySequenceType Type = MemorySequenceType::NormalNPC;
    Platform::Ref<MemoryPlayable> CameraFX;
    Platform::Ref<Platform::Transform> FocusNPC;
    Platform::Ref<Platform::Transform> LastNPC;
    Platform::Ref<MemoryPlayable> LoopRenderer;
    Platform::Ref<MemoryPlayable> OtherNPCFX;
    std::string OS;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("CameraFX", CameraFX);
        v("FocusNPC", FocusNPC);
        v("LastNPC", LastNPC);
        v("LoopRenderer", LoopRenderer);
        v("OtherNPCFX", OtherNPCFX);
        v("OS", OS);
    }
};

}  // namespace Tovasi::Panoramics::Memory
