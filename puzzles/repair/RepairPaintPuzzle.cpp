/*
 * Runs the part of a painting visit that does not depend on the concrete puzzle, using a flow
 * machine for the visit and a paint machine for the strokes. Brush, entry and back-key calls
 * mostly just raise flags, and the two tick functions consume each flag later, in the state that
 * can act on it. A tick function returns false for a state it does not handle, which leaves that
 * state to its caller. Control goes from the set-up through the entry to painting, where a
 * released stroke is measured in slices and handed on as a pending result. Input stays locked from
 * the release until the idle state is entered again.
 */
#include "puzzles/repair/RepairPaintPuzzle.h"

#include "online/analytics/TovasiAnalyticsManager.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/paint/EraserController.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/BackController.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Puzzles {

using Platform::TweenPtr;
using Flow = PuzzleFlowState;
using Paint = PaintingPhaseState;

void RepairPaintPuzzle::StartTicking(std::function<void()> tick, std::function<void()> quitAnalytics) {
    // The lines load even when the tick is already registered. LoadAuthored skips an asset that is
    // present or has an empty path, so repeated calls cost little.
    LoadAuthored(m_correctOS, m_osPaths[0]);
    LoadAuthored(m_incorrectOS, m_osPaths[1]);
    LoadAuthored(m_minorIncorrectOS, m_osPaths[2]);
    LoadAuthored(m_partialIncorrectOS, m_osPaths[3]);
    if (m_registered) return;
    // Both delegates are kept as members because StopTicking must pass the same ones back to
    // unregister them.
    m_tick = Platform::Delegate<void()>::Lambda(std::move(tick), this);
    UpdateManager::RegisterUpdate(m_tick);
    m_quitAnalytics = Platform::Delegate<void()>::Lambda(std::move(quitAnalytics), this);
    if (auto* analytics = Analytics::TovasiAnalyticsManager::I()) analytics->RegisterQuitAnalytic(m_quitAnalytics);
    m_registered = true;
}

void RepairPaintPuzzle::StopTicking() {
    if (!m_registered) return;
    UpdateManager::UnregisterUpdate(m_tick);
    if (auto* analytics = Analytics::TovasiAnalyticsManager::I()) analytics->UnregisterQuitAnalytic(m_quitAnalytics);
    m_registered = false;
}

void RepairPaintPuzzle::ChooseEntryFlow() {
    PuzzleManager* manager = PuzzleManager::I();
    // A passed puzzle opens in review even when its entry state is Current, so this test has to
    // come first. Without a manager the entry state alone decides, and any state not listed leaves
    // the flow where it was.
    if ((manager && manager->IsPassPuzzle(Key)) || EnterState() == PuzzleState::After)
        m_flowState.Transit(Flow::ReviewPhase);
    else if (EnterState() == PuzzleState::Current)
        m_flowState.Transit(Flow::InitPhase);
    else if (EnterState() == PuzzleState::Before)
        m_flowState.Transit(Flow::PreviewPhase);
}

bool RepairPaintPuzzle::TakeBack(bool alsoAtTheEnd) {
    const PuzzleState state = EnterState();
    if (state == PuzzleState::Current) {
        const Flow flow = m_flowState.Current();
        // During the current visit the key is refused while a stroke is being painted, measured or
        // wiped, since leaving then would cut that work short. Idle is the one painting state that
        // accepts it.
        const bool idle = flow == Flow::PaintingPhase && m_paintState.Current() == Paint::Idle;
        if (!idle && !(alsoAtTheEnd && flow == Flow::EndPhase)) return false;
    } else if (state != PuzzleState::Before && state != PuzzleState::After) {
        return false;
    }
    // Nothing leaves here. The flag waits for a tick to consume it, and the lock keeps a new
    // stroke from starting in between.
    m_isBackPressed = true;
    LockInput(true);
    return true;
}

void RepairPaintPuzzle::CurrentPuzzle() {
    PuzzlePaintBase::CurrentPuzzle();
    m_isPuzzleEntered = true;
}

void RepairPaintPuzzle::OnBrushDown() {
    PuzzlePaintBase::OnBrushDown();
    m_isBrushPressed = true;
    RemoveDrips();
}

void RepairPaintPuzzle::OnBrushUp() {
    PuzzlePaintBase::OnBrushUp();
    // A release with no stroke begun (a tap on the palette ends a line that never started on
    // the canvas) would lock the painting with nothing to measure.
    if (!m_isBrushPressed && m_paintState.Current() != Paint::Painting) return;
    // Press and release may both arrive before the next tick. The press flag is then still set, so
    // the release is accepted; Idle consumes the press first and Painting consumes the release
    // afterwards.
    m_isBrushRelease = true;
    LockInput(true);
}

bool RepairPaintPuzzle::TickVisitStart(Flow state, bool entering, const std::function<bool()>& onEntered) {
    switch (state) {
        case Flow::InitPhase:
            if (entering) {
                // Set-up runs once on entry and ends by requesting the next state, with input
                // locked until the paint machine enters Idle.
                InitPuzzle();
                HideHandAndPaletteNow();
                LockInput(true);
                UpdateCurrentInk();
                m_flowState.Transit(Flow::InitEnterData);
            }
            return true;
        case Flow::InitEnterData:
            // CurrentPuzzle raises this flag, possibly before this state is reached, and it waits
            // here until read. It is cleared before onEntered runs, so a false result parks the
            // visit here instead of retrying on each tick.
            if (m_isPuzzleEntered) {
                m_isPuzzleEntered = false;
                if (!onEntered()) return true;  // logged: the visit cannot be played
                SetBackLayerMaterial();
                m_flowState.Transit(Flow::PlayEnterPerformance);
            }
            return true;
        case Flow::PlayEnterPerformance:
            if (entering) {
                if (TweenPtr palette = ShowHandAndPalette()) {
                    Platform::Ref<RepairPaintPuzzle> self(this);
                    // Painting begins when the palette's tween starts, not when it ends. With no
                    // tween there would be no callback, so the other branch moves on directly.
                    palette->OnStart([self] {
                        if (RepairPaintPuzzle* p = self.Get()) p->m_flowState.Transit(Flow::PaintingPhase);
                    });
                } else {
                    m_flowState.Transit(Flow::PaintingPhase);
                }
            }
            return true;
        default:
            return false;
    }
}

bool RepairPaintPuzzle::TickStrokes(Paint state, bool entering, const std::vector<RepairPaintSampler*>& samplers,
                                    const std::function<void()>& onErased) {
    switch (state) {
        case Paint::Idle:
            // Unlocking on entry alone is what ends the locks taken by a release, a measurement or
            // a wipe.
            if (entering) LockInput(false);
            if (m_isBrushPressed) {
                m_isBrushPressed = false;
                m_paintState.Transit(Paint::Painting);
                if (DipController* dip = Dip()) dip->Interrupt();
            }
            if (m_isBackPressed) {
                m_isBackPressed = false;
                // The entry step above may have unlocked input in this same tick, after TakeBack
                // locked it, so the lock is taken again before leaving.
                LockInput(true);
                m_flowState.Transit(Flow::LeavePhase);
            }
            return true;
        case Paint::Painting:
            // The release tick only copies the layer; sampling starts on the next one. With five
            // slices, a release handled in tick 1 is sampled in ticks 2 to 6, and the sixth
            // requests PendResult. While the stroke is still being drawn the slice is 0 and
            // neither branch runs.
            if (m_isBrushRelease) {
                m_isBrushRelease = false;
                LockInput(true);
                Canvas::CanvasController* canvas = PaintController();
                // With no layer to read, no slice would ever complete and the state would hang
                // with input locked. Going back to Idle unlocks it.
                if (canvas && canvas->BackLayerController && canvas->BackLayerController->RenderTex())
                    m_measure.Begin(*canvas->BackLayerController->RenderTex());
                else
                    m_paintState.Transit(Paint::Idle);
            } else if (m_measure.CurrentSlice() >= 1 && m_measure.Step(samplers, CurrentInk())) {
                m_paintState.Transit(Paint::PendResult);
            }
            return true;
        case Paint::FailErasing:
            LockInput(true);
            if (entering) {
                if (PaintingHand* hand = Hand()) hand->Hide(0.7f, true);
                RemoveDrips();
                // The wipe outlasts this tick, so its callback looks the puzzle up again and does
                // nothing if it is gone.
                Platform::Ref<RepairPaintPuzzle> self(this);
                PlayEraseSequence(m_eraserController.Get(), BackLayerImage(),
                                  [self, onErased] {
                                      RepairPaintPuzzle* p = self.Get();
                                      if (!p) return;
                                      onErased();
                                      if (PaintingHand* hand = p->Hand()) hand->Show(0.7f);
                                      // The wipe faded this image out. Its alpha must return to 1
                                      // or the next strokes would be invisible.
                                      if (Platform::RawImage* raw = p->BackLayerImage())
                                          raw->SetColor(raw->GetColor().WithAlpha(1));
                                      p->m_paintState.Transit(Paint::Idle);
                                  },
                                  this);
                PlaySound(m_erasingSound);
            }
            return true;
        default:
            return false;
    }
}

// Call this once per success, on entering the phase: a second call would raise the event and play
// the sounds again.
void RepairPaintPuzzle::EnterSuccessPhase(const Platform::Event<>& onPaintSuccess, bool unregisterBackKey) {
    LockInput(true);
    HideHandAndPalette();
    ShowOS(OS_FinalStep());
    onPaintSuccess.Invoke();
    UnregisterAndHideBackBtn();
    if (unregisterBackKey) Inputs::BackController::I()->Unregister(Inputs::BackPriority::Puzzle);
    PlaySound(m_endingSound);
    PlaySound(m_unlockSound);
}

void RepairPaintPuzzle::HideHandAndPaletteNow() {
    // Completing both tweens at once puts the hand and palette in their hidden places without a
    // visible slide.
    if (PaintingHand* hand = Hand())
        if (TweenPtr t = hand->Hide(0, true)) t->Complete();
    if (TweenPtr t = HidePalette()) t->Complete();
}

void RepairPaintPuzzle::ShowLine(const std::shared_ptr<OSShuffleGroup>& group) {
    if (group && !group->Info.empty()) ShowOS(group->Text());
}

void RepairPaintPuzzle::ShowIncorrectLine(float fail, float success, const RepairRates& rates) {
    ShowLine(IsMinorIncorrect(fail, success, rates) ? m_minorIncorrectOS : m_incorrectOS);
}

void RepairPaintPuzzle::PlaySound(const std::string& key) const {
    // HasCreated is asked first so that a sound never reaches for an audio manager that does not
    // exist yet.
    if (!key.empty() && Audio::ZEBAudioManager::HasCreated()) Audio::ZEBAudioManager::I()->PlaySoundOneShot(key);
}

void RepairPaintPuzzle::RemoveDrips() {
    if (Canvas::CanvasController* canvas = PaintController(); canvas && canvas->RemoveAllDrip) canvas->RemoveAllDrip();
}

Platform::RawImage* RepairPaintPuzzle::BackLayerImage() const {
    Canvas::CanvasController* canvas = PaintController();
    return canvas && canvas->BackLayerController ? canvas->BackLayerController->Image() : nullptr;
}

int8_t RepairPaintPuzzle::CurrentInk() const {
    // With no ink controller the samplers are given Unknown as the pigment.
    return int8_t(Ink() ? Ink()->CurrentPigment() : PigmentColor::Unknown);
}

}  // namespace Tovasi::Puzzles
