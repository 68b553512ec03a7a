/*
 * Runs two canvas puzzles. In the cover puzzle two state machines work together: the flow machine
 * walks through the drafts, and while it is in Paint it ticks the painting machine, which follows
 * a brush stroke from press to area check. Both are driven by a delegate that Init registers with
 * UpdateManager, and they do nothing until CurrentPuzzle sends the flow to Enter. Brush callbacks
 * leave flags that the ticks consume. The underpaint puzzle has no machine: it listens to the
 * canvas's score event from Init until completion or destruction.
 */
#include "puzzles/cover/PuzzleExhibitPaint.h"

#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/coverage/OpaqueCounting.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "services/util/RenderTextureHelper.h"
#include "services/util/UIHepler.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Puzzles {

using Platform::Log;
using Flow = ExhibitPaintFlowState;
using Paint = ExhibitPaintPaintingState;

// ---- the cover puzzle ----

void PuzzleExhibitPaint::Init(GameFlow::Chapter chapter) {
    if (!m_paintStartOS && !m_paintStartPath.empty())
        m_paintStartOS = Platform::Resources::Load<OSShuffleGroup>(m_paintStartPath);
    if (m_paintDrafts.empty() || !Draft(0)) Log::Error("[PuzzleExhibitPaint] No drafts: " + Owner()->Name());
    std::shared_ptr<Platform::Texture2D> cover = CoverTexture(0);
    auto page = std::make_shared<Canvas::BlankPageConfig>();
    page->UniqueId = Owner()->Name();
    const int width = cover ? cover->Width() : 0, height = cover ? cover->Height() : 0;
    page->InitTransparentTex2D(width, height);
    page->Size = {float(width), float(height)};
    // Assigned before the base's InitPuzzle, so the canvas already has its transparent,
    // cover-sized page when that setup runs.
    if (Canvas::CanvasController* canvas = PaintController()) canvas->PageConfig = page;
    PuzzlePaintBase::InitPuzzle();
    FitScreenCameraToOverlay();
    PuzzlePaintBase::Init(chapter);
    // The flag keeps a repeated Init from registering the tick twice.
    if (!m_registered) {
        m_tick = Platform::Delegate<void()>(this, &PuzzleExhibitPaint::TickFlowFSM);
        UpdateManager::RegisterUpdate(m_tick);
        m_registered = true;
    }
    // Puts the first cover in place before the flow starts; entering Paint lays it out again.
    if (cover) PrepareScratchCanvas(cover, 0);
}

void PuzzleExhibitPaint::InitView() {
    PuzzlePaintBase::InitView();
    // What follows is for a puzzle entered as already solved: input is locked, and the last draft
    // stands for the finished result.
    if (EnterState() != PuzzleState::After) return;
    LockInput(true);
    if (PaintingHand* hand = Hand())
        if (Platform::TweenPtr t = hand->Hide(0, true)) t->Complete();
    if (ExhibitPaintDraft* last = m_paintDrafts.empty() ? nullptr : Draft(int(m_paintDrafts.size()) - 1)) {
        last->Owner()->SetActive(true);
        if (Platform::Transform* background = last->BackgroundRoot.Get()) background->Owner()->SetActive(true);
        if (Platform::Graphic* done = last->Prerendered.Get()) done->Owner()->SetActive(true);
    }
}

void PuzzleExhibitPaint::CurrentPuzzle() {
    PuzzlePaintBase::CurrentPuzzle();
    m_flowState.Transit(Flow::Enter);
}

void PuzzleExhibitPaint::Unload() {
    PuzzlePaintBase::Unload();
    Unregister();
}

void PuzzleExhibitPaint::OnDestroy() {
    Unregister();
    PuzzlePaintBase::OnDestroy();
}

// Called from both Unload and OnDestroy; the flag makes the second call do nothing.
void PuzzleExhibitPaint::Unregister() {
    if (!m_registered) return;
    UpdateManager::UnregisterUpdate(m_tick);
    m_registered = false;
}

void PuzzleExhibitPaint::OnBrushDown() {
    PuzzlePaintBase::OnBrushDown();
    // Only latched here. Each painting state reads its own flag, so a press and release that both
    // arrive between two ticks still make a full stroke: Idle takes the press, and Painting takes
    // the release on a later tick.
    m_isBrushDown = true;
}

void PuzzleExhibitPaint::OnBrushUp() {
    PuzzlePaintBase::OnBrushUp();
    m_isBrushUp = true;
}

std::vector<std::string> PuzzleExhibitPaint::GetMusicEvents() const {
    std::vector<std::string> events;
    // Empty references are skipped, so positions in the result can differ from draft indices.
    for (const auto& ref : m_paintDrafts)
        if (const ExhibitPaintDraft* draft = ref.Get()) events.push_back(draft->CrossEventName);
    return events;
}

// Null for an index outside the list, including the one past the last draft that m_paintDraftIndex
// reaches at the end.
ExhibitPaintDraft* PuzzleExhibitPaint::Draft(int index) const {
    return index >= 0 && std::size_t(index) < m_paintDrafts.size() ? m_paintDrafts[std::size_t(index)].Get() : nullptr;
}

std::shared_ptr<Platform::Texture2D> PuzzleExhibitPaint::CoverTexture(int index) const {
    ExhibitPaintDraft* draft = Draft(index);
    Platform::Image* before = draft ? draft->Before.Get() : nullptr;
    std::shared_ptr<Platform::Sprite> sprite = before ? before->GetSprite() : nullptr;
    return sprite ? RenderTextureHelper::Sprite2Texture(sprite.get()) : nullptr;
}

Platform::RawImage* PuzzleExhibitPaint::BackLayerImage() const {
    Canvas::CanvasController* canvas = PaintController();
    return canvas && canvas->BackLayerController ? canvas->BackLayerController->Image() : nullptr;
}

void PuzzleExhibitPaint::MoveHand(bool show) {
    if (PaintingHand* hand = Hand()) show ? hand->Show(m_handMoveDuration) : hand->Hide(m_handMoveDuration);
}

void PuzzleExhibitPaint::PrepareScratchCanvas(const std::shared_ptr<Platform::Texture2D>& cover, int index) {
    ExhibitPaintDraft* draft = Draft(index);
    if (!draft) return;
    draft->Owner()->SetActive(true);
    if (Platform::Graphic* scratched = draft->Scratched.Get()) scratched->Owner()->SetActive(true);
    if (Platform::Transform* background = draft->BackgroundRoot.Get()) background->Owner()->SetActive(true);
    Platform::RawImage* layer = BackLayerImage();
    Platform::Image* before = draft->Before.Get();
    // The canvas layer takes over the rect and local position of the cover picture, so the cover
    // drawn on the canvas lies where the picture was authored.
    if (layer && before) {
        auto* from = dynamic_cast<Platform::RectTransform*>(before->GetTransform());
        auto* to = dynamic_cast<Platform::RectTransform*>(layer->GetTransform());
        if (from && to) RectTransformHelper::CopyValue(from, to);
        layer->GetTransform()->SetLocalPosition(before->GetTransform()->LocalPosition());
    }
    if (Canvas::CanvasController* canvas = PaintController()) canvas->ClearCanvas(cover);
    // The previous draft's success animation faded this layer to 0; without the reset the next
    // cover would be invisible.
    if (layer) layer->SetColor(layer->GetColor().WithAlpha(1));
}

void PuzzleExhibitPaint::TickFlowFSM() {
    // The state is taken once per tick, so a Transit made inside a case does not run the next
    // state's case in the same call.
    const Flow state = m_flowState.Tick();
    const bool entering = m_flowState.Entering();
    switch (state) {
        case Flow::Enter:
            if (entering) {
                if (Canvas::ScreenCameraController* input = Input()) input->LimitRectInput = false;
                m_flowState.Transit(Flow::Paint);
                MoveHand(true);
            }
            break;
        case Flow::Paint:
            if (entering) {
                if (std::shared_ptr<Platform::Texture2D> cover = CoverTexture(m_paintDraftIndex))
                    PrepareScratchCanvas(cover, m_paintDraftIndex);
                Canvas::CanvasController* canvas = PaintController();
                if (Canvas::CanvasCameraController* camera = canvas ? canvas->CanvasCameraController.Get() : nullptr)
                    camera->Refresh();
                PuzzleManager* manager = PuzzleManager::I();
                if (Canvas::ScreenCameraController* input = Input(); input && manager && manager->PuzzleCamera())
                    input->RefreshPosAndScale(manager->PuzzleCamera()->GetTransform()->Position());
                FitScreenCameraToOverlay();
                // Success leaves the painting machine in Unknown, so each draft has to restart it
                // here, before the tick below.
                m_paintState.Transit(Paint::Idle);
            }
            TickPaintFSM();
            break;
        case Flow::CheckOverallSuccess:
            if (entering) {
                ++m_paintDraftIndex;
                // With three drafts, finishing the second makes the index 2 and returns to Paint;
                // finishing the third makes it 3 and goes on to ZoomOut.
                m_flowState.Transit(std::size_t(m_paintDraftIndex) >= m_paintDrafts.size() ? Flow::ZoomOut : Flow::Paint);
            }
            break;
        case Flow::ZoomOut:
            if (entering) {
                ShowOS(OS_FinalStep());
                MoveHand(false);
                if (PuzzleTweenGroup* zoom = m_zoomOut.Get()) zoom->PlayAll();
                DelayCall(m_zoomDelay, [this] { m_flowState.Transit(Flow::WaitClick); });
            }
            break;
        case Flow::WaitClick:
            if (entering) {
                ShowOS(OS_End());
                m_flowState.Transit(Flow::GameCompleted);
            }
            break;
        case Flow::GameCompleted:
            // Guarded by entering because the tick keeps arriving in this state until Unload or
            // OnDestroy unregisters it.
            if (entering) OnCompleted();
            break;
        default:
            break;
    }
}

void PuzzleExhibitPaint::TickPaintFSM() {
    const Paint state = m_paintState.Tick();
    const bool entering = m_paintState.Entering();
    switch (state) {
        case Paint::Idle:
            // The one place in these machines that unlocks input. CheckArea locks it, so it stays
            // locked through the whole success animation.
            if (entering) LockInput(false);
            if (m_isBrushDown) {
                m_isBrushDown = false;
                m_paintState.Transit(Paint::Painting);
            }
            break;
        case Paint::Painting:
            if (entering && m_paintStartOS && !m_paintStartOS->Info.empty()) ShowOS(m_paintStartOS->Text());
            if (m_isBrushUp) {
                m_isBrushUp = false;
                m_paintState.Transit(Paint::CheckArea);
            }
            break;
        case Paint::CheckArea:
            if (entering) {
                LockInput(true);
                Canvas::CanvasController* canvas = PaintController();
                // Fully opaque by default, so with no layer to measure the transparent share is 0
                // and the default threshold is not passed.
                float opaque = 1;
                if (canvas && canvas->BackLayerController && canvas->BackLayerController->RenderTex()) {
                    Platform::RenderTexture& layer = *canvas->BackLayerController->RenderTex();
                    // The readback texture is reused from stroke to stroke and dropped when its
                    // size no longer matches the layer.
                    if (m_textureCache &&
                        (m_textureCache->Width() != layer.Width() || m_textureCache->Height() != layer.Height()))
                        m_textureCache.reset();
                    m_textureCache = RenderTextureHelper::RenderTex2Tex2D(layer, m_textureCache);
                    opaque = OpaqueCounting::GetOpaqueRate(*m_textureCache);
                }
                // At the default threshold of 0.6, an opaque share of 0.25 leaves 0.75 transparent
                // and succeeds, while 0.5 leaves 0.5 and goes back for another stroke.
                m_paintState.Transit(IsDraftRubbedAway(1 - opaque) ? Paint::Success : Paint::Idle);
            }
            break;
        case Paint::Success:
            if (entering) {
                ExhibitPaintDraft* draft = Draft(m_paintDraftIndex);
                const bool hideHand = draft && draft->IsHideHand;
                if (hideHand) MoveHand(false);
                // Parks the painting machine while the animation plays: the flow stays in Paint
                // and keeps ticking it, and Unknown has no case. This comes before done, which
                // runs at once when the draft has no animation.
                m_paintState.Transit(Paint::Unknown);
                Platform::Ref<PuzzleExhibitPaint> self(this);
                auto done = [self, hideHand] {
                    PuzzleExhibitPaint* p = self.Get();
                    if (!p) return;
                    p->m_flowState.Transit(Flow::CheckOverallSuccess);
                    if (hideHand) p->MoveHand(true);
                };
                if (draft) {
                    draft->OnSuccessVolumeCross.DoTransition();
                    m_musicAction.Trigger(draft->CrossEventName);
                }
                if (ExhibitSuccessAnim* anim = draft ? draft->OnSuccessAnimation.Get() : nullptr)
                    anim->Play(BackLayerImage(), done);
                else
                    done();
            }
            break;
        default:
            break;
    }
}

// ---- the underpaint puzzle ----

void PuzzleDayUnderpaint::Init(GameFlow::Chapter chapter) {
    PuzzlePaintBase::Init(chapter);
    // Drops an earlier subscription, so a repeated Init leaves one listener.
    StopListening();
    if (Canvas::CanvasController* canvas = PaintController()) {
        m_scoreListener = Platform::Delegate<void(float)>(this, &PuzzleDayUnderpaint::CheckPercentage);
        canvas->ScoreEvent.Add(m_scoreListener);
        // Remembers which canvas was given the listener, so removal goes to that one even if
        // PaintController later returns another.
        m_listened = canvas;
    }
}

void PuzzleDayUnderpaint::OnCompleted() {
    PuzzlePaintBase::OnCompleted();
    StopListening();
}

void PuzzleDayUnderpaint::OnDestroy() {
    StopListening();
    PuzzlePaintBase::OnDestroy();
}

void PuzzleDayUnderpaint::StopListening() {
    if (Canvas::CanvasController* canvas = m_listened.Get()) canvas->ScoreEvent.Remove(m_scoreListener);
    m_listened = nullptr;
}

// The share is a fraction: 0.75 is logged as 75 percent and, at the default target of 0.8, fires
// nothing.
void PuzzleDayUnderpaint::CheckPercentage(float share) {
    Log::Info("Underpaint now drawing : " + std::to_string(share * 100) + " %");
    if (share >= m_targetPercentage) m_onConditionTriggered.Invoke();
}

void PuzzleDayUnderpaint::ShowHintOS() {
    if (m_isShowHint) return;
    // Set before the delay, so calls made during the wait do not queue a second hint. It is not
    // cleared again, so the hint comes once per instance.
    m_isShowHint = true;
    DelayCall(1, [this] { ShowOS(m_hintOS); });
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleExhibitPaint)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayPaint)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayUnderpaint)
