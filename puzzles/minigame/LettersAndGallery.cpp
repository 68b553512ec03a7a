/*
 * Runs two tap-driven puzzles, both as a chain of parts that report back when they are done. An
 * envelope is a small state machine: taps turn it over and take its items, and TriggerEvent opens
 * or closes the tap area while EndEvent lets PuzzleLetterReceiving move to the next envelope. A
 * gallery group fades in, waits for a tap, plays its walk-away sequence and raises FinishEvent, on
 * which PuzzleGalleryScene starts the next group. In both, an m_pointer index names the current
 * part and InitView must run first, since it hands out the timings and attaches the listeners.
 */
#include "puzzles/minigame/LettersAndGallery.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/UITweens.h"
#include "puzzles/core/PuzzleHooks.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "services/util/UIHepler.h"

namespace Tovasi::Puzzles {

using Platform::Vector3;

// ---- envelope ----

void PuzzleLetterEnvelope::Init(const TweenParamNoDelay& paramFlip, const TweenParamNoDelay& paramFade) {
    // The timings are stored before the switch because later states read them when they build
    // their tweens.
    m_paramFlip = paramFlip;
    m_paramFade = paramFade;
    SwitchState(EnvelopeState::Init);
}

// Entering a state runs its effects once; asking for the current state again does nothing. Tweens
// and outside calls lead from one state to the next, and Back is the one state that moves on by
// itself, to Item.
void PuzzleLetterEnvelope::SwitchState(EnvelopeState state) {
    if (m_state == state) return;
    m_state = state;
    Platform::CanvasGroup* front = m_front.Get();
    Platform::CanvasGroup* back = m_back.Get();
    switch (state) {
        case EnvelopeState::Init:
            m_pointer = 0;
            if (front) UIHepler::SetCanvasGroupAlpha(front, 1, true);
            if (back) {
                // The back starts invisible and turned a quarter away, so that the flip in Back
                // can bring it round to zero.
                UIHepler::SetCanvasGroupAlpha(back, 0, true);
                Platform::Transform* t = back->GetTransform();
                t->SetLocalRotation(t->LocalRotation() * Platform::Quaternion::Euler(0, -90, 0));
            }
            break;
        case EnvelopeState::Shake:
            if (front)
                Platform::DOShakePosition(front->GetTransform(), 0.3f, 20, 20, 90, true)
                    ->SetEase(Platform::Ease::OutQuad)
                    ->SetLink(this);
            break;
        case EnvelopeState::Front:
        case EnvelopeState::Item:
            TriggerEvent.Invoke(true);
            break;
        // The flip has two halves of m_paramFlip.Time each. With a time of 0.5 the front is
        // edge-on at 0.5 s, the two sides swap there, where neither shows its face, and the back
        // lies flat at 1.0 s, when Item opens the tap area again. The area is closed first, so
        // taps can't reach a half-turned envelope.
        case EnvelopeState::Back: {
            TriggerEvent.Invoke(false);
            auto seq = Platform::Sequence::Create();
            if (front) {
                auto turn = Platform::DOLocalRotate(front->GetTransform(), Vector3(0, 90, 0), m_paramFlip.Time);
                EaseBy(turn, m_paramFlip.Curve);
                seq->Append(turn);
            }
            seq->AppendCallback([this] {
                if (Platform::CanvasGroup* f = m_front.Get()) UIHepler::SetCanvasGroupAlpha(f, 0, true);
                if (Platform::CanvasGroup* b = m_back.Get()) UIHepler::SetCanvasGroupAlpha(b, 1, true);
            });
            if (back) {
                auto turn = Platform::DOLocalRotate(back->GetTransform(), Vector3(0, 0, 0), m_paramFlip.Time);
                EaseBy(turn, m_paramFlip.Curve);
                seq->Append(turn);
            }
            seq->AppendCallback([this] { SwitchState(EnvelopeState::Item); });
            seq->SetLink(this);
            break;
        }
        case EnvelopeState::End: {
            TriggerEvent.Invoke(false);
            // Without a back there is no fade to wait for, so the end is reported at once and the
            // next envelope can still open.
            if (!back) {
                EndEvent.Invoke();
                break;
            }
            auto fade = Platform::DOFade(back, 0, m_paramFade.Time);
            EaseBy(fade, m_paramFade.Curve);
            fade->SetLink(this);
            fade->OnComplete([this] { EndEvent.Invoke(); });
            break;
        }
        default:
            break;
    }
}

// A tap at Front only turns the envelope. At Item each tap takes one item, so an envelope with two
// items needs three taps. In other states, or once m_pointer equals the item count, the tap is
// dropped.
void PuzzleLetterEnvelope::TriggerNextStep() {
    if (m_state == EnvelopeState::Front) {
        SwitchState(EnvelopeState::Back);
        return;
    }
    if (m_state != EnvelopeState::Item || m_pointer >= static_cast<int>(m_items.size())) return;
    EnvelopeItem& item = m_items[m_pointer];
    if (Platform::Image* image = item.Image.Get()) {
        auto fade = Platform::DOFade(image, 0, m_paramFade.Time);
        EaseBy(fade, m_paramFade.Curve);
        fade->SetLink(this);
    }
    bool last = m_pointer == static_cast<int>(m_items.size()) - 1;
    std::function<void()> onClose;
    if (last) {
        // The tap area closes as soon as the last item is taken, but End waits until the item hook
        // calls back. The callback looks the envelope up through a Ref, because it may run when
        // the envelope is gone.
        TriggerEvent.Invoke(false);
        Platform::Ref<PuzzleLetterEnvelope> self(this);
        onClose = [self] {
            if (PuzzleLetterEnvelope* e = self.Get()) e->SwitchState(EnvelopeState::End);
        };
    }
    // Advanced before the hook is called, so a callback that runs at once already finds this item
    // counted as taken.
    ++m_pointer;
    // Items before the last pass an empty callback. With no hook set, the last item ends the
    // envelope directly.
    if (PuzzleHooks::AddItem)
        PuzzleHooks::AddItem({item.Key}, onClose ? onClose : [] {});
    else if (onClose)
        onClose();
}

// ---- letter receiving ----

void PuzzleLetterReceiving::InitView() {
    PanoramicPuzzleBase::InitView();
    // The tap area stays off until an envelope reaches Front and asks for it.
    if (auto* trigger = m_trigger.Get()) trigger->Owner()->SetActive(false);
    for (auto& ref : m_envelopes) {
        PuzzleLetterEnvelope* envelope = ref.Get();
        if (!envelope) continue;
        envelope->Init(m_paramFlip, m_paramFade);
        // Once, however often the view is prepared: one envelope's end moves on by one.
        if (!m_listening) {
            envelope->TriggerEvent.AddLambda([this](bool show) { OnTrigger(show); }, this);
            envelope->EndEvent.AddLambda([this] { OnEnd(); }, this);
        }
    }
    m_listening = true;
}

// All envelopes shake together, then the first goes on to Front in the same call. That raises
// TriggerEvent, so the tap area is live while the shake still plays.
void PuzzleLetterReceiving::CurrentPuzzle() {
    m_pointer = 0;
    if (m_envelopes.empty()) return;
    for (auto& ref : m_envelopes)
        if (PuzzleLetterEnvelope* e = ref.Get()) e->SwitchState(EnvelopeState::Shake);
    if (PuzzleLetterEnvelope* first = m_envelopes.front().Get()) first->SwitchState(EnvelopeState::Front);
}

void PuzzleLetterReceiving::TriggerNextStep() {
    if (m_pointer < 0 || m_pointer >= static_cast<int>(m_envelopes.size())) return;
    if (PuzzleLetterEnvelope* e = m_envelopes[m_pointer].Get()) e->TriggerNextStep();
    PlayPuzzleSound(m_takeoutSound);
}

// Called through the envelopes' TriggerEvent: false during a flip and from the last item on, true
// when an envelope can take a tap.
void PuzzleLetterReceiving::OnTrigger(bool show) {
    if (auto* trigger = m_trigger.Get()) trigger->Owner()->SetActive(show);
    PlayPuzzleSound(m_openSound);
}

// With three envelopes the index goes 0, 1, 2, and the third end makes it 3, which completes the
// puzzle. Until then the switch to Front turns the tap area back on.
void PuzzleLetterReceiving::OnEnd() {
    ++m_pointer;
    if (m_pointer < static_cast<int>(m_envelopes.size())) {
        if (PuzzleLetterEnvelope* e = m_envelopes[m_pointer].Get()) e->SwitchState(EnvelopeState::Front);
        return;
    }
    if (auto* trigger = m_trigger.Get()) trigger->Owner()->SetActive(false);
    ShowOS(OS_End());
    OnCompleted();
}

// ---- gallery ----

namespace {
// A null root gives an empty list, so the callers can loop without a check.
std::vector<Platform::SpriteRenderer*> RenderersUnder(Platform::SceneObject* root, bool includeInactive) {
    return root ? root->GetComponentsInChildren<Platform::SpriteRenderer>(includeInactive)
                : std::vector<Platform::SpriteRenderer*>{};
}
}  // namespace

// Inactive renderers are included, so groups that are still hidden get their starting alpha too.
void PuzzleGalleryAnimator::SetGroupAlpha(Platform::SceneObject* root, float alpha, bool checkActive) {
    for (Platform::SpriteRenderer* r : RenderersUnder(root, true)) UIHepler::SetSpriteRendererAlpha(r, alpha, checkActive);
}

// Reaches the root and its direct children; deeper objects keep their own active flag.
void PuzzleGalleryAnimator::SetActive(Platform::SceneObject* root, bool show) {
    if (!root) return;
    root->SetActive(show);
    Platform::Transform* t = root->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) t->GetChild(i)->Owner()->SetActive(show);
}

// All fades are joined, so the sequence lasts one duration however many renderers there are.
// Inactive renderers are left out, so a group must be switched on before its fade is built.
Platform::SequencePtr PuzzleGalleryAnimator::DoFadeGroup(Platform::SceneObject* root, float alpha, float duration) {
    auto seq = Platform::Sequence::Create();
    for (Platform::SpriteRenderer* r : RenderersUnder(root, false)) seq->Join(Platform::DOFade(r, alpha, duration));
    return seq;
}

// Also clears the tap lock that FadeOut leaves set.
void PuzzleGalleryAnimator::Init(const PuzzleGalleryParam& param) {
    m_param = param;
    IsTweening = false;
    for (Platform::SceneObject* root : {m_before.Get(), m_after.Get(), m_amber.Get()}) SetGroupAlpha(root, 0, true);
}

void PuzzleGalleryAnimator::FadeIn() {
    SetActive(m_before.Get(), true);
    SetActive(m_amber.Get(), true);
    IsTweening = true;
    DoFadeGroup(m_before.Get(), FADE_IN, m_param.BeforeFadeIn)->SetLink(this);
    auto amber = DoFadeGroup(m_amber.Get(), FADE_IN, m_param.AmberFadeIn);
    amber->SetLink(this);
    // Taps open when the amber fade ends, whatever the other one does: with BeforeFadeIn 2 and
    // AmberFadeIn 1, a tap counts after one second.
    amber->OnComplete([this] { IsTweening = false; });
}

void PuzzleGalleryAnimator::FadeOut() {
    // Stays set: a group takes one tap only.
    IsTweening = true;
    // Switched on here, not inside the sequence, because both m_after fades below collect their
    // renderers now.
    SetActive(m_after.Get(), true);
    auto before = DoFadeGroup(m_before.Get(), FADE_OUT, m_param.BeforeFadeOut);
    before->SetLink(this);
    before->OnComplete([this] { SetActive(m_before.Get(), false); });
    // Runs beside the m_before fade. With all times at 1, m_after is in at 1 s, when the walk
    // sound plays, out at 2 s, and m_amber is gone at 3 s, when FinishEvent fires.
    auto seq = Platform::Sequence::Create();
    seq->Append(DoFadeGroup(m_after.Get(), FADE_IN, m_param.AfterFadeIn));
    seq->AppendCallback([this] { PlayPuzzleSound(m_walkSound); });
    seq->Append(DoFadeGroup(m_after.Get(), FADE_OUT, m_param.AfterFadeOut));
    seq->AppendCallback([this] { SetActive(m_after.Get(), false); });
    seq->Append(DoFadeGroup(m_amber.Get(), FADE_OUT, m_param.AmberFadeOut));
    seq->AppendCallback([this] {
        SetActive(m_amber.Get(), false);
        FinishEvent.Invoke();
    });
    seq->SetLink(this);
}

void PuzzleGalleryScene::InitView() {
    PuzzleBase::InitView();
    for (auto& ref : m_crowds) {
        PuzzleGalleryAnimator* crowd = ref.Get();
        if (!crowd) continue;
        // The scene's timings replace those authored on the group.
        crowd->Init(m_param);
        // Once, however often the view is prepared: one group's end moves on by one.
        if (!m_listening) crowd->FinishEvent.AddLambda([this] { Finish(); }, this);
    }
    m_listening = true;
}

void PuzzleGalleryScene::Next() {
    if (m_pointer < 0 || m_pointer >= static_cast<int>(m_crowds.size())) return;
    if (PuzzleGalleryAnimator* crowd = m_crowds[m_pointer].Get()) crowd->FadeIn();
}

void PuzzleGalleryScene::OnClick() {
    if (m_pointer < 0 || m_pointer >= static_cast<int>(m_crowds.size())) return;
    PuzzleGalleryAnimator* crowd = m_crowds[m_pointer].Get();
    // Ignores taps while a group fades in and after it has taken its tap.
    if (!crowd || crowd->IsTweening) return;
    crowd->FadeOut();
    // The sound list may be shorter than the crowd list; groups past its end play none.
    if (m_pointer < static_cast<int>(m_tapVibration.size())) PlayPuzzleSound(m_tapVibration[m_pointer]);
}

// With two groups, the first finish starts group 1 and the second sets the index to 2 and
// completes the puzzle. The index then stays past the end, so later clicks are dropped.
void PuzzleGalleryScene::Finish() {
    ++m_pointer;
    if (m_pointer < static_cast<int>(m_crowds.size())) {
        Next();
        return;
    }
    OnCompleted();
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleLetterEnvelope)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleLetterReceiving)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleGalleryAnimator)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleGalleryScene)
