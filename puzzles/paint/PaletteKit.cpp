/*
 * Connects the colour pots of a palette with the ink, the dipping animation and the puzzle. A
 * click on a pot passes the pot's transform to the puzzle, while the pot's ink component fills the
 * ink with its image colour and pigment. Animation events tell the dip controller when a dip
 * starts and ends. PaletteSwitch wires up the pots, shows and colours them by index, and slides
 * the palette in and out; it needs CachePlacements first, since the later moves start from the
 * recorded positions.
 */
#include "puzzles/paint/PaletteKit.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "puzzles/canvas/CanvasUI.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "services/common/AnimationEventReciever.h"
#include "storydata/pigments/PigmentCacher.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::ChangeInkColor)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::DipController)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::DipTrigger)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PaletteSwitch)

namespace Tovasi::Puzzles {

// ---- ChangeInkColor ----

void ChangeInkColor::TakeImage() {
    if (!m_image) m_image = GetComponent<Platform::Image>();
}

void ChangeInkColor::Start() {
    TakeImage();
    if (!InkController) Platform::Log::Warning("Change Ink Component doesn't set with ink controller");
}

void ChangeInkColor::ChangeAndFillInk() {
    Puzzles::InkController* ink = InkController.Get();
    if (!ink) return;
    // The image is fetched here too, as this can run before Start. Without an image the ink is
    // filled with white.
    TakeImage();
    Platform::Color color = m_image ? m_image->GetColor() : Platform::Color::White();
    ink->FillInkWith(color, m_color);
}

// ---- DipController ----

void DipController::Init(std::function<void()> onDipStart, std::function<void()> onDipEnd,
                         std::function<void()> onDipInterrupt) {
    // Joins two callbacks into one and skips empty ones, because calling an empty std::function
    // throws.
    auto chain = [](std::function<void()> first, std::function<void()> then) {
        return [first = std::move(first), then = std::move(then)] {
            if (first) first();
            if (then) then();
        };
    };
    Platform::Ref<DipController> self(this);
    // Earlier callbacks run first, then the new one, and the flag changes last. A start callback
    // therefore still sees m_isPlaying as it was before the dip.
    m_onDipStart = chain(chain(m_onDipStart, std::move(onDipStart)), [self] {
        if (self) self->m_isPlaying = true;
    });
    m_onDipEnd = chain(chain(m_onDipEnd, std::move(onDipEnd)), [self] {
        if (self) self->m_isPlaying = false;
    });
    m_onDipInterrupt = chain(chain(m_onDipInterrupt, std::move(onDipInterrupt)), [self] {
        if (self) self->m_isPlaying = false;
    });
    if (AnimationEventReciever* receiver = GetComponentInChildren<AnimationEventReciever>(true)) {
        receiver->AddListener(DIP_START, [self] {
            if (self) self->DipStart();
        });
        receiver->AddListener(DIP_END, [self] {
            if (self) self->DipEnd();
        });
    }
}

void DipController::TriggerDip(Platform::Transform* point) {
    // Without a point the dip plays wherever the controller stands.
    if (point) GetTransform()->SetPosition(point->Position());
    m_triggerDipAnimation.Invoke();
}

void DipController::Interrupt() {
    // The flag is set by the start event, not by TriggerDip. An interrupt before that event still
    // fires the interrupt animation below, but skips the callback. Clearing the flag before the
    // call keeps a callback that interrupts again from running itself endlessly.
    if (m_isPlaying) {
        m_isPlaying = false;
        m_onDipInterrupt();
    }
    m_interruptDipAnimation.Invoke();
}

Platform::Image* DipController::BrushNib() {
    if (!m_brushNib) m_brushNib = GetComponentInChildren<Platform::Image>(true);
    return m_brushNib.Get();
}

// ---- DipTrigger ----

void DipTrigger::Click() {
    if (PuzzlePaintBase* puzzle = PaintController.Get()) puzzle->TriggerDip(GetTransform());
}

// ---- PaletteSwitch ----

void PaletteSwitch::CachePlacements() {
    if (PaletteOffsetRoot) m_defaultOffset = PaletteOffsetRoot->LocalPosition();
    if (PaletteHiddenPoint) m_hiddenPosition = PaletteHiddenPoint->LocalPosition();
    m_showingPosition = GetTransform()->LocalPosition();
}

// The order is fixed: SetSwitch and SetColor match pots by index. Missing pots stay in the list as
// null so that the others keep their index.
std::vector<Platform::SceneObject*> PaletteSwitch::Pots() const {
    return {White.Get(), Green.Get(), Blue.Get(), Yellow.Get(), Red.Get(), Purple.Get()};
}

void PaletteSwitch::SyncPigment(Canvas::LineConfig* lineConfig, InkController* ink, PuzzlePaintBase* puzzle) {
    for (Platform::SceneObject* pot : Pots()) {
        if (!pot) continue;
        if (auto* toggle = pot->GetComponent<Canvas::ChangeBrushOnClickController>()) {
            toggle->LineConfig = lineConfig;
            // Without a line config the toggle keeps the brush it already has.
            if (lineConfig) toggle->Brush = lineConfig->Brush;
            // Runs after the fields above are set, so the toggle starts with the new line and
            // brush.
            toggle->Init();
        }
        if (auto* change = pot->GetComponent<ChangeInkColor>()) change->InkController = ink;
        if (auto* dip = pot->GetComponent<DipTrigger>()) dip->PaintController = puzzle;
    }
}

void PaletteSwitch::SetSwitch(const ColorSwitch& colors, bool offset) {
    // Must follow the order of Pots(); index 2, for example, pairs ShowBlue with the blue pot.
    const bool shown[] = {colors.ShowWhite,  colors.ShowGreen, colors.ShowBlue,
                          colors.ShowYellow, colors.ShowRed,   colors.ShowPurple};
    std::vector<Platform::SceneObject*> pots = Pots();
    for (size_t i = 0; i < pots.size(); ++i)
        if (pots[i]) pots[i]->SetActive(shown[i]);
    // Starts from the recorded default, so repeated calls don't add up: a default x of 10 and an
    // offset of 5 give 15 each time.
    if (PaletteOffsetRoot)
        PaletteOffsetRoot->SetLocalPosition(
            offset ? m_defaultOffset + Platform::Vector3(PaletteOffset.x, PaletteOffset.y, 0) : m_defaultOffset);
}

void PaletteSwitch::SetColor(PigmentType type) {
    std::vector<Platform::SceneObject*> pots = Pots();
    for (size_t i = 0; i < pots.size(); ++i) {
        if (!pots[i]) continue;
        // Relies on PigmentColor counting from 0 in the same order as Pots().
        auto pigment = static_cast<PigmentColor>(i);
        if (auto* image = pots[i]->GetComponent<Platform::Image>())
            image->SetColor(PigmentCacher::GetDrawColor(pigment, type));
        // Sets the pigment along with the image colour, as ChangeAndFillInk later hands both to
        // the ink.
        if (auto* change = pots[i]->GetComponent<ChangeInkColor>()) change->SetPigmentColor(pigment);
    }
}

void PaletteSwitch::CompleteTween() {
    if (m_tween && m_tween->IsActive() && !m_tween->IsComplete()) m_tween->Complete();
    m_tween.reset();
}

Platform::TweenPtr PaletteSwitch::Show(float duration) {
    // Finishes a running Hide first, so its closing callback cannot switch the palette off after
    // it has been shown again.
    CompleteTween();
    Platform::Ref<PaletteSwitch> self(this);
    m_tween = Platform::DOLocalMove(GetTransform(), m_showingPosition, duration);
    m_tween->OnPlay([self] {
        if (self) self->Owner()->SetActive(true);
    });
    return m_tween;
}

Platform::TweenPtr PaletteSwitch::Hide(float duration) {
    CompleteTween();
    Platform::Ref<PaletteSwitch> self(this);
    m_tween = Platform::DOLocalMove(GetTransform(), m_hiddenPosition, duration);
    // The palette stays active during the slide and is switched off once it reaches the hidden
    // point.
    m_tween->OnComplete([self] {
        if (self) self->Owner()->SetActive(false);
    });
    return m_tween;
}

}  // namespace Tovasi::Puzzles
