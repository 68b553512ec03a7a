#pragma once

#include <functional>
#include <memory>

#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"

namespace Tovasi::Controllers {

// What a camera move needs of a tapped NPC: where to look and its camera override (the NPC
// handler implements it).
class INPCCameraTarget {
public:
    struct CameraOverride {
        bool IsCameraZoom = true;
        bool IsOverrideSpeed = false;
        float OverrideFocusSpeed = 25;
    };
    virtual ~INPCCameraTarget() = default;
    virtual Platform::Vector3 LookAtPos() const = 0;
    virtual bool TryGetCameraOverride(CameraOverride& out) const = 0;
};

// A scripted camera move made of tweens.
class CameraMove {
public:
    virtual ~CameraMove() = default;
    const Platform::TweenPtr& ActiveTween() const { return m_activeTween; }

protected:
    Platform::TweenPtr m_activeTween;
};

// The move when a tapped NPC opens a puzzle or a cut-scene: focus on the NPC and zoom, one
// sequence that starts by itself on the next frame unless played earlier; callers hang their
// work on its start and its move end in the frame it is built.
class NPCCameraMove : public CameraMove {
public:
    // Zooms to the puzzle zoom field of view.
    static std::shared_ptr<NPCCameraMove> GenerateByClick(const INPCCameraTarget& npc);
    // Zooms back to the widest field of view.
    static std::shared_ptr<NPCCameraMove> GeneratePanoramicPuzzleClick(const INPCCameraTarget& npc);

    NPCCameraMove& OnMoveStart(std::function<void()> callback);
    NPCCameraMove& OnMoveStart(const Platform::TweenPtr& tween);
    NPCCameraMove& OnMoveEnd(std::function<void()> callback);
    NPCCameraMove& OnMoveEnd(const Platform::TweenPtr& tween);
    void Play();

    float GetMoveEndTime() const { return m_moveEndTime; }
    float GetMoveEndDuration() const { return m_moveEndDuration; }
    const Platform::SequencePtr& Sequence() const { return m_activeSequence; }

private:
    static std::shared_ptr<NPCCameraMove> Generate(const INPCCameraTarget& npc, float targetFov);
    Platform::SequencePtr m_activeSequence;
    float m_moveEndTime = 0;
    float m_moveEndDuration = 0;
};

}  // namespace Tovasi::Controllers
