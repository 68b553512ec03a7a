/*
 * Declares the parts of two puzzles that share one shape: a scene component owns a list of parts
 * and an index, and each part signals its end through an event. PuzzleLetterReceiving drives
 * PuzzleLetterEnvelope through SwitchState and TriggerNextStep, and hears back by TriggerEvent and
 * EndEvent. PuzzleGalleryScene drives PuzzleGalleryAnimator through FadeIn and FadeOut, and hears
 * back by FinishEvent. The scenes pass their own timing values down in InitView, so the parts
 * depend on that call before they play.
 */
#pragma once

// Letters taken out of envelopes one after another over the panoramic scene, and the gallery
// crowd tapped away group by group.

#include <string>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "puzzles/core/PuzzleVariants.h"
#include "services/util/TweenParam.h"

namespace Tovasi::Puzzles {

// One thing to take out: Key goes to the item hook, and Image, which may be unset, is the picture
// that fades when it is taken.
struct EnvelopeItem {
    std::string Key;
    Platform::Ref<Platform::Image> Image;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Image", Image);
    }
};

// A normal run goes in the order of the numbers, from Init to End. Unknown is the value before the
// first Init; without it that switch would count as no change and be skipped.
enum class EnvelopeState { Init = 0, Shake = 1, Front = 2, Back = 3, Item = 4, End = 5, Unknown = 6 };
PLATFORM_ENUM(EnvelopeState, Init, Shake, Front, Back, Item, End, Unknown)

class PuzzleLetterEnvelope : public Platform::Behaviour {
public:
    // Whether the tap area takes the next tap.
    Platform::Event<bool> TriggerEvent;
    // Raised when the back has faded out, or at once when there is no back.
    Platform::Event<> EndEvent;

    void Init(const TweenParamNoDelay& paramFlip, const TweenParamNoDelay& paramFade);
    void SwitchState(EnvelopeState state);
    void TriggerNextStep();
    EnvelopeState State() const { return m_state; }
    // Gives the live list, not a copy. m_pointer indexes into it, so adding or removing entries
    // while items are being taken shifts which one comes next.
    std::vector<EnvelopeItem>& Items() { return m_items; }

    template <class V>
    void Reflect(V& v) {
        v("m_front", m_front);
        v("m_back", m_back);
        v("m_items", m_items);
    }

private:
    Platform::Ref<Platform::CanvasGroup> m_front, m_back;
    std::vector<EnvelopeItem> m_items;
    EnvelopeState m_state = EnvelopeState::Unknown;
    TweenParamNoDelay m_paramFlip, m_paramFade;
    // The next item to take; equal to the item count once all are taken.
    int m_pointer = 0;
};

class PuzzleLetterReceiving : public PanoramicPuzzleBase {
public:
    void InitView() override;
    void CurrentPuzzle() override;
    void TriggerNextStep();
    void OnTrigger(bool show);
    void OnEnd();
    int Pointer() const { return m_pointer; }

    template <class V>
    void Reflect(V& v) {
        PanoramicPuzzleBase::Reflect(v);
        v("m_trigger", m_trigger);
        v("m_envelopes", m_envelopes);
        v("m_paramFlip", m_paramFlip);
        v("m_paramFade", m_paramFade);
        v("m_openSound", m_openSound);
        v("m_takeoutSound", m_takeoutSound);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("TriggerNextStep", &PuzzleLetterReceiving::TriggerNextStep);
    }

private:
    Platform::Ref<Platform::BoxCollider2D> m_trigger;
    std::vector<Platform::Ref<PuzzleLetterEnvelope>> m_envelopes;
    TweenParamNoDelay m_paramFlip, m_paramFade;
    std::string m_openSound, m_takeoutSound;
    // The envelope that gets the taps; equal to the list size when the puzzle is done.
    int m_pointer = 0;
    // Stays true after the first InitView. A second set of listeners would make one EndEvent
    // advance the index by two and skip an envelope.
    bool m_listening = false;
};

// Fade lengths in seconds. From the tap to FinishEvent takes AfterFadeIn + AfterFadeOut +
// AmberFadeOut; BeforeFadeOut runs alongside and adds nothing.
struct PuzzleGalleryParam {
    float BeforeFadeIn = 1, BeforeFadeOut = 1, AfterFadeIn = 1, AfterFadeOut = 1, AmberFadeIn = 1, AmberFadeOut = 1;

    template <class V>
    void Reflect(V& v) {
        v("BeforeFadeIn", BeforeFadeIn);
        v("BeforeFadeOut", BeforeFadeOut);
        v("AfterFadeIn", AfterFadeIn);
        v("AfterFadeOut", AfterFadeOut);
        v("AmberFadeIn", AmberFadeIn);
        v("AmberFadeOut", AmberFadeOut);
    }
};

// One crowd group: the character, the crowd before the tap and the crowd walking away.
class PuzzleGalleryAnimator : public Platform::Behaviour {
public:
    static constexpr float FADE_IN = 1.0f;
    static constexpr float FADE_OUT = 0.0f;

    Platform::Event<> FinishEvent;
    // True while taps must be ignored. FadeIn clears it at its end, FadeOut leaves it set, and
    // Init resets it.
    bool IsTweening = false;

    void Init(const PuzzleGalleryParam& param);
    void FadeIn();
    void FadeOut();
    static void SetGroupAlpha(Platform::SceneObject* root, float alpha, bool checkActive);
    static void SetActive(Platform::SceneObject* root, bool show);
    static Platform::SequencePtr DoFadeGroup(Platform::SceneObject* root, float alpha, float duration);

    template <class V>
    void Reflect(V& v) {
        v("m_amber", m_amber);
        v("m_before", m_before);
        v("m_after", m_after);
        v("m_walkSound", m_walkSound);
        v("m_param", m_param);
    }

private:
    Platform::Ref<Platform::SceneObject> m_amber, m_before, m_after;
    std::string m_walkSound;
    // Overwritten by Init, so values authored here last only until the scene prepares its view.
    PuzzleGalleryParam m_param;
};

class PuzzleGalleryScene : public PuzzleBase {
public:
    void InitView() override;
    void CurrentPuzzle() override { Next(); }
    void OnClick();
    void Next();
    void Finish();
    int Pointer() const { return m_pointer; }

    template <class V>
    void Reflect(V& v) {
        PuzzleBase::Reflect(v);
        v("m_crowds", m_crowds);
        v("m_param", m_param);
        v("m_tapVibration", m_tapVibration);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("OnClick", &PuzzleGalleryScene::OnClick);
    }

private:
    std::vector<Platform::Ref<PuzzleGalleryAnimator>> m_crowds;
    PuzzleGalleryParam m_param;
    // Sounds by group index, one for the tap on each group; it may be shorter than m_crowds.
    std::vector<std::string> m_tapVibration;
    int m_pointer = 0;
    bool m_listening = false;
};

}  // namespace Tovasi::Puzzles
