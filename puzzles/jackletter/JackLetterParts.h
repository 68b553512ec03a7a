#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "puzzles/drag/PuzzleClickItems.h"
#include "puzzles/drag/PuzzleDragHandler.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "puzzles/paint/EraserController.h"
#include "services/util/HoverTypes.h"
#include "services/util/TweenParam.h"
#include "services/util/UIHepler.h"

namespace Tovasi::Canvas {
class CanvasController;
class ScreenCameraController;
}  // namespace Tovasi::Canvas

namespace Tovasi::Puzzles {

// The drawn hand over the letter: follows the stroke, glides to a point, rests or hides.
class JackHand : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Transform> m_DefaultPoint, m_hidePoint;
    TweenParam m_showHand, m_hideHand;

    void FollowPointer(Platform::Vector3 worldPosition);
    Platform::TweenPtr ToPoint(Platform::Transform* point);
    Platform::TweenPtr Show();
    // Over `time` when it is 0 or more, else over the authored hide time.
    Platform::TweenPtr Hide(float time = -1);

    template <class V>
    void Reflect(V& v) {
        v("m_DefaultPoint", m_DefaultPoint);
        v("m_hidePoint", m_hidePoint);
        v("m_showHand", m_showHand);
        v("m_hideHand", m_hideHand);
    }

protected:
    void Awake() override;

private:
    Platform::TweenPtr MoveTo(Platform::Transform* point, float time, const TweenParam& pace);
    void StopMove();

    Platform::Ref<Platform::Transform> m_handRoot;
    Platform::TweenPtr m_handTweener;
};

// Rubs a letter's content away with the eraser's performance.
class JackLetterErasing : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> LetterContent;
    Platform::Ref<EraserController> m_eraserController;
    float EraseTime = 2;
    float FadeTime = 2;

    void Init(Canvas::CanvasController* canvas, Canvas::ScreenCameraController* input);
    // The content image gives way to the canvas showing the same picture.
    void EnabledErase();
    Platform::TweenPtr PlayErase();

    template <class V>
    void Reflect(V& v) {
        v("LetterContent", LetterContent);
        v("m_eraserController", m_eraserController);
        v("EraseTime", EraseTime);
        v("FadeTime", FadeTime);
    }

private:
    Platform::Ref<Canvas::CanvasController> m_paintController;
};

// Putting the letter into its envelope: a drag puzzle whose completion tells the letter instead
// of solving a puzzle.
class PuzzleJackEnvelope : public PuzzleDragHandler {
public:
    Platform::Event<> OnEnabledDrag;
    // Replaced by whoever waits for the envelope (the letter, on each entry of its phase).
    std::function<void()> OnEnvelopeDone = [] {};

    void OnCompleted() override { OnEnvelopeFinished(); }
    void EnabledDrag();
    void OnEnvelopeFinished() {
        if (OnEnvelopeDone) OnEnvelopeDone();
    }
    void HideMatchItem(PuzzleDragableItem* item);

    template <class V>
    void Reflect(V& v) {
        PuzzleDragHandler::Reflect(v);
        v("OnEnabledDrag", OnEnabledDrag);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleDragHandler::Bind(b);
        b("EnabledDrag", &PuzzleJackEnvelope::EnabledDrag);
    }

protected:
    void Start() override;
};

// Closing the envelope and pressing the wax seal, one tap each.
class PuzzleJackEnvelopeSeal : public Platform::Behaviour {
public:
    static constexpr const char* kPlayWaxTrigger = "Play Wax";
    static constexpr const char* kPlaySealingTrigger = "Play Sealing";

    // Replaced by whoever waits for the seal (the letter, on each entry of its phase).
    std::function<void()> OnSealDoneAction = [] {};
    Platform::Ref<Platform::Image> BlurMask, EnvelopeOpen, EnvelopeClose, Sealing;
    TweenParam EnvelopeWiggleParam;
    float EnvelopeWiggleStrength = 10;
    TweenParam SealFadeParam;
    Platform::Ref<PuzzleClickMask> ClickMask;
    HoverObjectType EnvelopeStampHoverType = HoverObjectType::PuzzleStampItem;
    Platform::Ref<Platform::Animator> SealingAnimator;
    float StartPlayWaxDelay = 0.5f;
    float PlayWaxTime = 2;
    float PlaySealingTime = 3.5f;
    Platform::Event<> OnPopUp;
    std::string m_foldEnvelopSFX, m_stampEnvelopSFX, m_waxSFX;

    void EnabledPopUp();
    void FadeInSealing();

    template <class V>
    void Reflect(V& v) {
        v("BlurMask", BlurMask);
        v("EnvelopeOpen", EnvelopeOpen);
        v("EnvelopeClose", EnvelopeClose);
        v("Sealing", Sealing);
        v("EnvelopeWiggleParam", EnvelopeWiggleParam);
        v("EnvelopeWiggleStrength", EnvelopeWiggleStrength);
        v("SealFadeParam", SealFadeParam);
        v("ClickMask", ClickMask);
        v("EnvelopeStampHoverType", EnvelopeStampHoverType);
        v("SealingAnimator", SealingAnimator);
        v("StartPlayWaxDelay", StartPlayWaxDelay);
        v("PlayWaxTime", PlayWaxTime);
        v("PlaySealingTime", PlaySealingTime);
        v("OnPopUp", OnPopUp);
        v("m_foldEnvelopSFX", m_foldEnvelopSFX);
        v("m_stampEnvelopSFX", m_stampEnvelopSFX);
        v("m_waxSFX", m_waxSFX);
    }
    static void Bind(Platform::BindTable& b) {
        b("EnabledPopUp", &PuzzleJackEnvelopeSeal::EnabledPopUp);
        b("FadeInSealing", &PuzzleJackEnvelopeSeal::FadeInSealing);
    }

protected:
    void Awake() override;

private:
    Platform::Routine Closing();
    Platform::Routine Sealing_();
};

// A picture that follows the player's language: the notebook's sub-image of the item key.
struct PuzzleJackLetterLocalization {
    std::string LocalizedContentKey;
    Platform::Ref<SpriteChanger> LocalizedSpriteChanger;

    void ChangeSpriteLocalization();

    template <class V>
    void Reflect(V& v) {
        v("LocalizedContentKey", LocalizedContentKey);
        v("LocalizedSpriteChanger", LocalizedSpriteChanger);
    }
};

// The cinema bars of the UI root, when it has them.
void ShowLetterBoxBars(bool show);

}  // namespace Tovasi::Puzzles
