/*
 * Holds the scene pieces of the letter puzzle: the moving hand, the erasing of the letter, the
 * envelope with its draggable items, the sealing performance and a localised picture. Movements
 * and fades are handed back as tweens so that the caller can wait for them. The seal instead runs
 * as a chain in which a click starts a routine, and that routine sets up the next click, until
 * OnSealDoneAction reports the end.
 */
#include "puzzles/jackletter/JackLetterParts.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/drag/PuzzleDragableItem.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/overlays/LetterBoxHandler.h"
#include "ui/root/UIManager.h"

namespace Tovasi::Puzzles {

using Platform::TweenPtr;

void ShowLetterBoxBars(bool show) {
    UI::UIManager* ui = UI::UIManager::I();
    UI::LetterBoxHandler* bars = ui ? ui->LetterBox() : nullptr;
    // Does nothing when the UI or its bars do not exist.
    if (!bars) return;
    if (show)
        bars->Show();
    else
        bars->Hide();
}

// ---- the hand ----

void JackHand::Awake() { m_handRoot = GetTransform(); }

// Called before each new placement, so an older tween cannot go on pulling the hand away.
void JackHand::StopMove() {
    if (m_handTweener) m_handTweener->Kill();
    m_handTweener = nullptr;
}

void JackHand::FollowPointer(Platform::Vector3 worldPosition) {
    StopMove();
    // Falls back to the component's own transform while Awake has not yet set the root.
    Platform::Transform* root = m_handRoot ? m_handRoot.Get() : GetTransform();
    root->SetPosition({worldPosition.x, worldPosition.y, 0});
    Platform::Vector3 local = root->LocalPosition();
    // The world position is set first, then the local depth is flattened, so the hand ends at
    // depth 0 relative to its parent.
    local.z = 0;
    root->SetLocalPosition(local);
}

// The point's position is read once here, so the hand does not follow a point that moves later.
// With no point the old move is still stopped, and null is returned.
TweenPtr JackHand::MoveTo(Platform::Transform* point, float time, const TweenParam& pace) {
    StopMove();
    Platform::Transform* root = m_handRoot ? m_handRoot.Get() : GetTransform();
    if (!point || !root) return nullptr;
    m_handTweener = Platform::DOMove(root, point->Position(), time);
    m_handTweener->SetDelay(pace.Delay);
    m_handTweener->SetEase(pace.Curve.AsEase());
    return m_handTweener;
}

TweenPtr JackHand::ToPoint(Platform::Transform* point) { return MoveTo(point, m_showHand.Time, m_showHand); }

TweenPtr JackHand::Show() { return MoveTo(m_DefaultPoint.Get(), m_showHand.Time, m_showHand); }

TweenPtr JackHand::Hide(float time) {
    // A negative time selects the authored one, while 0 is taken as given. Delay and curve come
    // from m_hideHand either way.
    return MoveTo(m_hidePoint.Get(), time >= 0 ? time : m_hideHand.Time, m_hideHand);
}

// ---- the eraser's performance ----

void JackLetterErasing::Init(Canvas::CanvasController* canvas, Canvas::ScreenCameraController* input) {
    m_paintController = canvas;
    if (EraserController* eraser = m_eraserController.Get()) eraser->Init(input);
}

void JackLetterErasing::EnabledErase() {
    Platform::Image* content = LetterContent.Get();
    Canvas::CanvasController* canvas = m_paintController.Get();
    // The content image is switched off and its texture handed to the canvas, so that the painting
    // layer takes its place.
    if (content) content->SetEnabled(false);
    if (canvas) {
        auto sprite = content ? content->GetSprite() : nullptr;
        canvas->ClearCanvas(sprite ? sprite->GetTexture() : nullptr);
        // PlayErase fades this layer to 0, so it has to be opaque again before each erasing.
        SetGraphicAlpha(canvas->PaintingRelatedImage(), 1);
    }
}

TweenPtr JackLetterErasing::PlayErase() {
    Platform::SequencePtr seq = Platform::Sequence::Create();
    if (EraserController* eraser = m_eraserController.Get())
        if (TweenPtr anim = eraser->PlayEraserAnim(EraseTime)) seq->Append(anim);
    Canvas::CanvasController* canvas = m_paintController.Get();
    // Join runs the fade alongside the eraser's animation. Without a layer, an interval keeps
    // FadeTime in the sequence, so the caller still gets a wait.
    if (Platform::RawImage* layer = canvas ? canvas->PaintingRelatedImage() : nullptr)
        seq->Join(Platform::DOFade(layer, 0, FadeTime));
    else
        seq->AppendInterval(FadeTime);
    return seq;
}

// ---- the envelope ----

void PuzzleJackEnvelope::Start() {
    PuzzleDragHandler::Start();
    // Items cannot be dragged until EnabledDrag turns them on.
    for (PuzzleDragableItem* item : GetComponentsInChildren<PuzzleDragableItem>(true)) item->SetEnabled(false);
    OnItemCorrect = [this](PuzzleDragableItem* item) { HideMatchItem(item); };
}

void PuzzleJackEnvelope::EnabledDrag() {
    for (PuzzleDragableItem* item : GetComponentsInChildren<PuzzleDragableItem>(true)) item->SetEnabled(true);
    OnEnabledDrag.Invoke();
}

void PuzzleJackEnvelope::HideMatchItem(PuzzleDragableItem* item) {
    // A hidden item cannot be dropped on its zone again, which would count a second time.
    if (item) item->Owner()->SetActive(false);
}

// ---- the seal ----

void PuzzleJackEnvelopeSeal::Awake() {
    for (Platform::Image* image : {BlurMask.Get(), EnvelopeOpen.Get(), EnvelopeClose.Get(), Sealing.Get()})
        if (image) image->Owner()->SetActive(false);
}

void PuzzleJackEnvelopeSeal::EnabledPopUp() {
    if (BlurMask) BlurMask->Owner()->SetActive(true);
    if (EnvelopeOpen) EnvelopeOpen->Owner()->SetActive(true);
    // This click leads to Closing; Sealing_ is offered only once the wax has played.
    if (PuzzleClickMask* mask = ClickMask.Get()) mask->OnClickAction([this] { StartRoutine(Closing()); });
    OnPopUp.Invoke();
}

Platform::Routine PuzzleJackEnvelopeSeal::Closing() {
    if (EnvelopeOpen) EnvelopeOpen->Owner()->SetActive(false);
    if (Platform::Image* close = EnvelopeClose.Get()) {
        close->Owner()->SetActive(true);
        auto shake = Platform::DOShakePosition(close->GetTransform(), EnvelopeWiggleParam.Time,
                                               {EnvelopeWiggleStrength, EnvelopeWiggleStrength, 0}, 10, 90, true);
        shake->SetDelay(EnvelopeWiggleParam.Delay);
        shake->SetEase(EnvelopeWiggleParam.Curve.AsEase());
    }
    PlayPuzzleSound(m_foldEnvelopSFX);
    co_await Platform::WaitForSeconds{StartPlayWaxDelay};
    if (Platform::Animator* animator = SealingAnimator.Get()) animator->SetTrigger(kPlayWaxTrigger);
    PlayPuzzleSound(m_waxSFX);
    // The stamp click is set up after this wait, so the stamp cannot be triggered while the wax is
    // still playing.
    co_await Platform::WaitForSeconds{PlayWaxTime};
    if (PuzzleClickMask* mask = ClickMask.Get()) {
        auto* hover = mask->Owner()->GetComponent<CursorHoverableBehaviour>();
        // An existing hover component is reused, so the mask does not collect duplicates.
        if (!hover) hover = mask->Owner()->AddComponent<CursorHoverableBehaviour>();
        hover->SetHoverObjectType(EnvelopeStampHoverType);
        mask->OnClickAction([this] { StartRoutine(Sealing_()); });
    }
}

Platform::Routine PuzzleJackEnvelopeSeal::Sealing_() {
    if (Platform::Animator* animator = SealingAnimator.Get()) animator->SetTrigger(kPlaySealingTrigger);
    PlayPuzzleSound(m_stampEnvelopSFX);
    co_await Platform::WaitForSeconds{PlaySealingTime};
    if (OnSealDoneAction) OnSealDoneAction();
}

void PuzzleJackEnvelopeSeal::FadeInSealing() {
    Platform::Image* sealing = Sealing.Get();
    if (!sealing) {
        // With no picture to fade, completion is reported at once so that the flow does not wait
        // forever.
        if (OnSealDoneAction) OnSealDoneAction();
        return;
    }
    sealing->Owner()->SetActive(true);
    // Made transparent before the fade's delay begins; otherwise the seal would show at its old
    // alpha during the delay.
    SetGraphicAlpha(sealing, 0);
    auto fade = Platform::DOFade(sealing, 1, SealFadeParam.Time);
    fade->SetDelay(SealFadeParam.Delay);
    fade->SetEase(SealFadeParam.Curve.AsEase());
    // The fade may finish after this component is gone, so the callback checks a reference instead
    // of using the raw pointer.
    Platform::Ref<PuzzleJackEnvelopeSeal> self(this);
    fade->OnComplete([self] {
        if (self && self->OnSealDoneAction) self->OnSealDoneAction();
    });
}

// ---- localised pictures ----

void PuzzleJackLetterLocalization::ChangeSpriteLocalization() {
    auto* notebook = Platform::FindObjectOfType<UI::NotebookManager>();
    auto sprite = notebook ? notebook->GetItemSubImage(LocalizedContentKey) : nullptr;
    // If the notebook or its picture is missing, the current picture stays.
    if (sprite && LocalizedSpriteChanger) LocalizedSpriteChanger->Sprite(sprite);
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::JackHand)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::JackLetterErasing)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleJackEnvelope)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleJackEnvelopeSeal)
