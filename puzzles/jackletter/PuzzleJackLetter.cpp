/*
 * Runs the letter as two state machines driven by one update tick. The outer one enters the phases
 * of an authored graph; the inner one runs only during Paint and turns brush strokes into checks
 * of how much has been rubbed away. Init cuts the content's part of the paper onto the canvas and
 * registers the tick, and CurrentPuzzle then starts the graph. A phase starts its performance and
 * walks on at once, after a timer or from a callback. The phase serial grows with each phase
 * change, so a late timer can tell that the flow has moved on.
 */
#include "puzzles/jackletter/PuzzleJackLetter.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/serial/Register.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/coverage/OpaqueCounting.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "services/util/RenderTextureHelper.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/records/ActionEvent.h"

namespace Tovasi::Puzzles {

using Flow = JackLetterFlowState;
using Paint = JackLetterPaintingState;
using Platform::Log;

namespace {

// A missing graphic, or one without a RectTransform, yields four zero corners. For the paper that
// means zero width and height, which IntroduceCutLetterRect answers with an empty rectangle
// instead of dividing by zero.
std::array<Platform::Vector3, 4> CornersOf(Platform::Graphic* g) {
    std::array<Platform::Vector3, 4> corners{};
    if (!g) return corners;
    if (auto* rect = dynamic_cast<Platform::RectTransform*>(g->GetTransform())) corners = rect->GetWorldCorners();
    return corners;
}

}  // namespace

// ---- the puzzle's steps ----

void PuzzleJackLetter::Init(GameFlow::Chapter chapter) {
    // A holder that is already assigned wins; the path is used only when there is none. If neither
    // gives a holder, nothing fails here, and MoveToStartPhase logs the error when the puzzle
    // becomes current.
    if (!LogicHolder && !m_logicHolderPath.empty())
        LogicHolder = Platform::Resources::Load<JackLetterFlowHolder>(m_logicHolderPath);
    // The localized sprites go in before the cut, which measures the content picture. The cut in
    // turn runs before the base class sets up, so a canvas that is not initialized yet finds the
    // letter waiting as its PageConfig.
    LoadLetterContentByLanguage();
    CutLetterToContentSize(m_letterContent.Get());
    PuzzlePaintBase::InitPuzzle();
    PuzzlePaintBase::Init(chapter);
    if (JackLetterErasing* erasing = m_jackLetterErasing.Get()) erasing->Init(PaintController(), Input());
    // Keeps a repeated Init from registering the tick twice, which would step both state machines
    // twice per update. Unregister clears the flag, so an Init after Unload registers again.
    if (!m_registered) {
        m_tick = Platform::Delegate<void()>(this, &PuzzleJackLetter::TickFlowFSM);
        UpdateManager::RegisterUpdate(m_tick);
        m_registered = true;
        if (Canvas::ScreenCameraController* input = Input()) {
            auto follow = [this](Platform::Vector2 p) {
                if (JackHand* hand = m_hand.Get()) hand->FollowPointer({p.x, p.y, 0});
            };
            input->OnBeginLinePos().AddLambda(follow, this);
            input->OnContinueLinePos().AddLambda(follow, this);
        }
    }
    if (JackHand* hand = m_hand.Get()) hand->Hide(0);
    if (Canvas::ScreenCameraController* input = Input()) input->LimitRectInput = false;
    // The brush stays locked through the phases before Paint. This class unlocks it only on
    // entering Paint and on entering the Idle painting state.
    LockInput(true);
}

void PuzzleJackLetter::CurrentPuzzle() {
    PuzzlePaintBase::CurrentPuzzle();
    MoveToStartPhase();
}

void PuzzleJackLetter::Unload() {
    PuzzlePaintBase::Unload();
    Unregister();
}

void PuzzleJackLetter::OnDestroy() {
    Unregister();
    PuzzlePaintBase::OnDestroy();
}

// Reached from both Unload and OnDestroy; the flag turns the second call into a no-op.
void PuzzleJackLetter::Unregister() {
    if (!m_registered) return;
    UpdateManager::UnregisterUpdate(m_tick);
    m_registered = false;
}

// Only latches the event; TickPaintFSM consumes it. Because down and up have separate flags, a tap
// that begins and ends between two ticks still counts as a stroke: Idle takes the down, then
// Painting takes the up.
void PuzzleJackLetter::OnBrushDown() {
    PuzzlePaintBase::OnBrushDown();
    m_isBrushDown = true;
}

void PuzzleJackLetter::OnBrushUp() {
    PuzzlePaintBase::OnBrushUp();
    m_isBrushUp = true;
}

// ---- the graph ----

void PuzzleJackLetter::MoveToStartPhase() {
    JackLetterPhaseNode* start = LogicHolder ? LogicHolder->Init() : nullptr;
    if (!start) {
        Log::Error("[PuzzleJackLetter] The letter's graph has no start phase: " + Key);
        return;
    }
    // Raised on a restart as well, so timers left over from the previous run no longer match and
    // do nothing.
    ++m_phaseSerial;
    m_flowState.Transit(start->Phase);
}

void PuzzleJackLetter::MoveToNextPhase() {
    if (!LogicHolder) return;
    // Nodes that are not phases are passed over until a phase or the end of the graph is reached.
    // At the end the serial stays as it is, since no phase change took place.
    while (IJackLetterNode* node = LogicHolder->GetNext()) {
        if (auto* phase = dynamic_cast<JackLetterPhaseNode*>(node)) {
            ++m_phaseSerial;
            m_flowState.Transit(phase->Phase);
            return;
        }
    }
}

// The serial is captured when the timer is armed. If it was 3 and something else walks the flow on
// first, the serial becomes 4 and the timer does nothing when it fires.
void PuzzleJackLetter::WalkOnAfter(float seconds) {
    const int serial = m_phaseSerial;
    DelayCall(seconds, [this, serial] {
        if (serial == m_phaseSerial) MoveToNextPhase();
    });
}

// Made for callbacks handed to other components, which may call them at any later time. The Ref
// covers a puzzle that is already gone, and the phase test drops a call that arrives after the
// flow has moved elsewhere, so it cannot skip a phase.
std::function<void()> PuzzleJackLetter::WalkOnWhileIn(Flow phase) {
    Platform::Ref<PuzzleJackLetter> self(this);
    return [self, phase] {
        PuzzleJackLetter* p = self.Get();
        if (!p) return;
        if (p->m_flowState.Current() != phase) {
            Log::Error("Jack letter fsm went wrong!!!!!!!");
            return;
        }
        p->MoveToNextPhase();
    };
}

// ---- the flow ----

void PuzzleJackLetter::TickFlowFSM() {
    // EnterPhase is called at most once per tick, so a phase that walks on immediately does not
    // recurse into the next one; that one is entered on a later tick. The paint machine runs after
    // EnterPhase, so on the tick that enters Paint it has already been sent to Idle.
    const Flow current = m_flowState.Tick();
    if (m_flowState.Entering()) {
        Log::Info(std::string("Jack letter phase: ") + JackLetterFlowStateName(current));
        EnterPhase(current);
    }
    if (current == Flow::Paint) TickPaintFSM();
}

// Each phase other than Unknown has to arrange its own way out, or the flow stops there. Where an
// optional scene part is missing, the case walks on anyway so that the graph does not get stuck.
// Paint is the exception in form: its way out is the Success state of TickPaintFSM.
void PuzzleJackLetter::EnterPhase(Flow phase) {
    switch (phase) {
        case Flow::Enter:
            ShowOS(OS_Start());
            MoveToNextPhase();
            break;
        case Flow::ClickToNext:
            if (PuzzleClickMask* mask = m_clickMask.Get())
                mask->OnClickAction(WalkOnWhileIn(Flow::ClickToNext));
            else
                MoveToNextPhase();
            break;
        // The walk follows the authored time, not the animator's state. Without an animator the
        // phase still lasts m_zoomInTime, and a longer clip needs a longer time here.
        case Flow::ZoomIn:
            if (Platform::Animator* zoom = m_zoomAnimator.Get()) zoom->SetTrigger(m_zoomInTrigger);
            WalkOnAfter(m_zoomInTime);
            break;
        case Flow::Paint: {
            LockInput(false);
            // Forgets presses latched before this phase, which would otherwise start a stroke on
            // the first Idle tick.
            m_isBrushDown = m_isBrushUp = false;
            m_paintState.Transit(Paint::Idle);
            Canvas::CanvasController* canvas = PaintController();
            if (canvas && canvas->CanvasCameraController) canvas->CanvasCameraController->Refresh();
            if (Canvas::ScreenCameraController* input = Input()) {
                PuzzleManager* manager = PuzzleManager::I();
                Platform::Camera* cam = manager ? manager->PuzzleCamera() : nullptr;
                if (cam) input->RefreshPosAndScale(cam->GetTransform()->Position());
            }
            if (JackHand* hand = m_hand.Get()) hand->ToPoint(m_startSketchPoint.Get());
            break;
        }
        case Flow::ZoomOut:
            if (Platform::Animator* zoom = m_zoomAnimator.Get()) zoom->SetTrigger(m_zoomoutTrigger);
            WalkOnAfter(m_zoomOutToSignDelay);
            break;
        case Flow::ShowSign:
            if (Platform::Animator* sign = m_signature.Get()) {
                sign->Owner()->SetActive(true);
                sign->SetTrigger(m_signatureTrigger);
            }
            PlayPuzzleSound(m_jackSignSFX);
            WalkOnAfter(m_signAnimationTime);
            break;
        case Flow::Complete:
            // The puzzle is left solved; the graph may go on with performances meanwhile.
            PuzzlePaintBase::OnCompleted();
            MoveToNextPhase();
            break;
        case Flow::BlackScreen: {
            Platform::Image* mask = m_blackMask.Get();
            if (!mask) {
                PlayPuzzleSound(m_crumpledPaperSound);
                MoveToNextPhase();
                break;
            }
            mask->Owner()->SetActive(true);
            // Set to transparent right after activation, so the mask does not show at its authored
            // alpha during the start delay. The sound and the walk wait for delay plus fade: with
            // 0.5 and 1 that is 1.5 seconds.
            SetGraphicAlpha(mask, 0);
            auto fade = Platform::DOFade(mask, 1, m_blackMaskFadeTime);
            fade->SetDelay(m_blackMaskStartDelay);
            const int serial = m_phaseSerial;
            Platform::Ref<PuzzleJackLetter> self(this);
            fade->OnComplete([self, serial] {
                if (!self || serial != self->m_phaseSerial) return;
                PlayPuzzleSound(self->m_crumpledPaperSound);
                self->MoveToNextPhase();
            });
            break;
        }
        case Flow::Envelope:
            if (Platform::TweenAnimation* anim = m_envelopeAnimation.Get()) anim->DOPlay();
            PlayPuzzleSound(m_envelopeMoveInSound);
            if (PuzzleJackEnvelope* envelope = m_envelope.Get()) {
                envelope->EnabledDrag();
                // Replaced, not added: one completion moves the walk once, however often the
                // phase was entered.
                envelope->OnEnvelopeDone = WalkOnWhileIn(Flow::Envelope);
            } else {
                MoveToNextPhase();
            }
            break;
        case Flow::EnvelopePopUp:
            if (PuzzleJackEnvelopeSeal* seal = m_sealingEnvelope.Get()) {
                seal->EnabledPopUp();
                seal->OnSealDoneAction = WalkOnWhileIn(Flow::EnvelopePopUp);
            } else {
                MoveToNextPhase();
            }
            break;
        case Flow::ShowEndOS: {
            // An empty line raises no event, and the flow walks on either way.
            const std::string end = OS_End();
            if (!end.empty()) DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::OS_Upper, end));
            MoveToNextPhase();
            break;
        }
        case Flow::EraseLetterContent: {
            JackLetterErasing* erasing = m_jackLetterErasing.Get();
            PlayPuzzleSound(m_erasingSFX);
            if (!erasing) {
                MoveToNextPhase();
                break;
            }
            // The swap from image to canvas must precede PlayErase, since it is the canvas that
            // gets rubbed away. When PlayErase returns no tween there is no completion to wait
            // for, so the flow walks on at once.
            erasing->EnabledErase();
            Platform::TweenPtr erase = erasing->PlayErase();
            const int serial = m_phaseSerial;
            Platform::Ref<PuzzleJackLetter> self(this);
            if (erase)
                erase->OnComplete([self, serial] {
                    if (self && serial == self->m_phaseSerial) self->MoveToNextPhase();
                });
            else
                MoveToNextPhase();
            break;
        }
        case Flow::SwitchToSecondLetterContent: {
            CutLetterToContentSize(m_secondLetterContent.Get());
            Canvas::CanvasController* canvas = PaintController();
            // The Success state faded this same canvas image to 0, so without the reset the second
            // content would be cut onto an invisible layer.
            SetGraphicAlpha(canvas ? canvas->PaintingRelatedImage() : nullptr, 1);
            if (m_letterContent) m_letterContent->Owner()->SetActive(false);
            if (m_secondLetterContent) m_secondLetterContent->Owner()->SetActive(true);
            MoveToNextPhase();
            break;
        }
        case Flow::ShowFinalStepOS:
            ShowOS(OS_FinalStep());
            MoveToNextPhase();
            break;
        case Flow::TriggerUIBlackMask: {
            const int serial = m_phaseSerial;
            Platform::Ref<PuzzleJackLetter> self(this);
            TriggerBlackMask(
                true,
                [self, serial] {
                    if (self && serial == self->m_phaseSerial) self->MoveToNextPhase();
                },
                3);
            break;
        }
        case Flow::PlayTearPaperSFX:
            PlayPuzzleSound(m_tearPaperSFX);
            WalkOnAfter(m_tearPaperDelay);
            break;
        case Flow::ShowLetterBox:
        case Flow::HideLetterBox:
            ShowLetterBoxBars(phase == Flow::ShowLetterBox);
            MoveToNextPhase();
            break;
        case Flow::Unknown:
            break;
    }
}

// ---- the strokes ----

void PuzzleJackLetter::TickPaintFSM() {
    const Paint current = m_paintState.Tick();
    const bool entering = m_paintState.Entering();
    switch (current) {
        case Paint::Idle:
            if (entering) LockInput(false);
            if (m_isBrushDown) {
                m_isBrushDown = false;
                m_paintState.Transit(Paint::Painting);
            }
            break;
        case Paint::Painting:
            if (m_isBrushUp) {
                m_isBrushUp = false;
                m_paintState.Transit(Paint::CheckArea);
            }
            break;
        case Paint::CheckArea: {
            // The check runs once per stroke, on entry only. It copies the back layer's render
            // texture and counts its pixels, which is too costly to repeat on each tick.
            if (!entering) break;
            LockInput(true);
            // Starts as fully covered, so a missing canvas, layer or texture counts as nothing
            // rubbed away and, with a threshold of 0 or more, never solves the letter.
            float opaque = 1;
            Canvas::CanvasController* canvas = PaintController();
            if (canvas && canvas->BackLayerController && canvas->BackLayerController->RenderTex()) {
                m_textureCache =
                    RenderTextureHelper::RenderTex2Tex2D(*canvas->BackLayerController->RenderTex(), m_textureCache);
                if (m_textureCache) opaque = OpaqueCounting::GetOpaqueRate(*m_textureCache);
            }
            // Compares the rubbed share with the threshold, strictly. At 0.45, an opaque rate of
            // 0.5 gives 0.5 rubbed and succeeds, while 0.6 gives 0.4 and sends the player back to
            // Idle for another stroke.
            if (m_successThreshold < 1 - opaque) {
                if (JackHand* hand = m_hand.Get()) hand->Hide();
                m_paintState.Transit(Paint::Success);
            } else {
                if (JackHand* hand = m_hand.Get()) hand->Show();
                m_paintState.Transit(Paint::Idle);
            }
            break;
        }
        case Paint::Success: {
            // The flow stays in Paint while the fade plays, so this state is ticked repeatedly;
            // without the entry test each tick would start another fade. Input remains locked from
            // CheckArea on.
            if (!entering) break;
            Canvas::CanvasController* canvas = PaintController();
            Platform::RawImage* layer = canvas ? canvas->PaintingRelatedImage() : nullptr;
            Platform::Ref<PuzzleJackLetter> self(this);
            auto done = [self] {
                if (!self) return;
                // Walks the flow on first, then parks the paint machine in Unknown, where it does
                // nothing until Paint is entered again.
                self->MoveToNextPhase();
                self->m_paintState.Transit(Paint::Unknown);
            };
            if (!layer) {
                done();
                break;
            }
            auto fade = Platform::DOFade(layer, 0, m_paintFadeOut.Time);
            fade->SetDelay(m_paintFadeOut.Delay);
            fade->SetEase(m_paintFadeOut.Curve.AsEase());
            fade->OnComplete(done);
            break;
        }
        case Paint::Unknown:
            break;
    }
}

// ---- the letter's pictures ----

void PuzzleJackLetter::LoadLetterContentByLanguage() {
    for (PuzzleJackLetterLocalization& item : m_localizationItems) item.ChangeSpriteLocalization();
}

// Works from the bottom left and top right corners alone, so both pictures are taken as upright.
// For paper from (0,0) to (10,20), content from (2,5) to (12,15) and a 100 by 200 texture, the
// corners become (0.2,0.25) and (1,0.75), giving x 20, y 50, width 80, height 100. Content wholly
// beyond one edge has both corners clamped to it and gets a zero size.
Platform::Rect PuzzleJackLetter::IntroduceCutLetterRect(const std::array<Platform::Vector3, 4>& paper,
                                                        const std::array<Platform::Vector3, 4>& content,
                                                        int textureWidth, int textureHeight) {
    const Platform::Vector3 origin = paper[0];
    const float pw = paper[2].x - origin.x, ph = paper[2].y - origin.y;
    if (pw == 0 || ph == 0) return {0, 0, 0, 0};
    auto unit = [&](Platform::Vector3 p) {
        // In 0..1 of the paper, each corner kept on the paper.
        return Platform::Vector2{std::clamp((p.x - origin.x) / pw, 0.0f, 1.0f),
                                 std::clamp((p.y - origin.y) / ph, 0.0f, 1.0f)};
    };
    const Platform::Vector2 bottomLeft = unit(content[0]), topRight = unit(content[2]);
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    return {bottomLeft.x * w, bottomLeft.y * h, std::max(0.0f, topRight.x - bottomLeft.x) * w,
            std::max(0.0f, topRight.y - bottomLeft.y) * h};
}

// Used for the first content in Init and again for the second one. Without paper or content it
// returns early and leaves the previous letter texture and page in place.
void PuzzleJackLetter::CutLetterToContentSize(Platform::Image* content) {
    Platform::Image* paper = m_letterPaper.Get();
    auto paperSprite = paper ? paper->GetSprite() : nullptr;
    if (!content || !paperSprite || !paperSprite->GetTexture()) {
        Log::Error("[PuzzleJackLetter] No letter paper or content to cut: " + Key);
        return;
    }
    const auto& texture = paperSprite->GetTexture();
    const Platform::Rect rect =
        IntroduceCutLetterRect(CornersOf(paper), CornersOf(content), texture->Width(), texture->Height());
    auto cut = Platform::Sprite::Create(texture, rect, {0, 0}, paperSprite->PixelsPerUnit());
    m_letterTexture = cut ? RenderTextureHelper::Sprite2Texture(cut.get()) : nullptr;
    // An empty cut ends here with m_letterTexture null, before the canvas is touched, so a page of
    // zero size is never set.
    if (!m_letterTexture || m_letterTexture->Width() == 0 || m_letterTexture->Height() == 0) {
        Log::Error("[PuzzleJackLetter] The letter's content lies outside its paper: " + Key);
        m_letterTexture = nullptr;
        return;
    }
    Canvas::CanvasController* canvas = PaintController();
    if (!canvas) return;
    if (Platform::RawImage* related = canvas->PaintingRelatedImage()) {
        related->SetTexture(m_letterTexture);
        // Needs the new texture in place, as the native size is taken from it. The image then
        // moves to the content's position so the cut lies over the picture it came from.
        related->SetNativeSize();
        related->GetTransform()->SetPosition(content->GetTransform()->Position());
    }
    auto page = std::make_shared<Canvas::BlankPageConfig>();
    page->UniqueId = Key;
    page->SetStartImage(m_letterTexture);
    page->Size = {static_cast<float>(m_letterTexture->Width()), static_cast<float>(m_letterTexture->Height())};
    // A running canvas has to switch pages now, while one not yet initialized only keeps the page
    // for its own setup.
    if (canvas->IsInitialized())
        canvas->SetActivePageConfig(page);
    else
        canvas->PageConfig = page;
    canvas->ClearCanvas(m_letterTexture);
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleJackLetter)
