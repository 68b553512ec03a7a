/*
 * Runs a repair painting with two nested state machines, one for the visit and one for the current
 * stroke. The flow handler calls the painting handler during the painting phase; there a stroke is
 * measured by the sampler, judged, and then either restores an area or is erased. Completion flags
 * live in the authored area list and in the sampler's list, and both must change together.
 * InitPuzzle caches the aspect ratio that InitSamplers passes on, so it has to come first.
 */
#include "puzzles/repair/PuzzleRepairPaint.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/TextureIO.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/mainpaint/PuzzleMainPaint.h"
#include "puzzles/paint/EraserController.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "services/util/UICanvasCapture.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Puzzles {

using Platform::Log;
using Platform::TweenPtr;
using Flow = PuzzleFlowState;
using Paint = PaintingPhaseState;

// ---- the puzzle's steps ----

void PuzzleRepairPaint::Init(GameFlow::Chapter chapter) {
    PuzzlePaintBase::Init(chapter);
    LoadAuthored(m_preprocessData, m_preprocessPath);
    m_wrongColorAnalytics.PuzzleKey = m_wrongAreaAnalytics.PuzzleKey = Key;
    // Both callbacks capture the raw this pointer, so they must not run once the puzzle is
    // destroyed; Unload and OnDestroy both call StopTicking.
    StartTicking([this] { HandlePuzzleFlowFSM(); }, [this] { SendAnalytics(); });
}

void PuzzleRepairPaint::InitView() {
    PuzzlePaintBase::InitView();
    ChooseEntryFlow();
}

void PuzzleRepairPaint::Unload() {
    PuzzlePaintBase::Unload();
    StopTicking();
    SendAnalytics();
}

void PuzzleRepairPaint::OnDestroy() {
    // Ticking ends before the base tears down, so no handler runs on a half-destroyed puzzle.
    StopTicking();
    PuzzlePaintBase::OnDestroy();
}

// ---- set-up ----

void PuzzleRepairPaint::InitPuzzle() {
    if (m_isInitialized) return;
    // SaveData reads this flag too, as the sign that painting was really set up on this visit.
    m_isInitialized = true;
    Log::Info("Initial puzzle : Puzzle Repair Paint");
    Canvas::CanvasController* canvas = PaintController();
    // 1. The paint system: the layout's page, or a blank one of the painting's size.
    const Platform::Vector2 size = PaintingSize(m_basePaintingTex, canvas);
    // Without layout data the path is empty, and RepairPage then makes a blank page of the given
    // size.
    std::shared_ptr<Canvas::PageConfig> page = RepairPage(m_preprocessData ? m_preprocessData->PageConfig : "", size);
    if (canvas) canvas->PageConfig = page;
    // Null when the page has no start image. ClearBackLayer resets the canvas to this picture, and
    // GetRenderedTexture uses it as its last choice of base.
    m_originPaint = page->HasStartImage() ? page->StartImageTexture() : nullptr;
    // Height over width: a painting of 1600 by 1200 gives 0.75. A zero width keeps the cached
    // value and avoids dividing by zero.
    if (size.x > 0) m_textureRatioCache = size.y / size.x;
    if (EraserController* eraser = m_eraserController.Get()) eraser->Init(Input());

    // 2. The overlays start hidden, drawn over the strokes.
    InitPrerenderViews();

    // 3. The offset between finger and brush.
    const Platform::Vector2 offset = SettingManager::I()->DeviceSetting().InputOffset;
    // Input and arm take the same offset, so the brush and the drawn hand shift together.
    if (Canvas::ScreenCameraController* input = Input()) input->SetInputOffset(offset);
    if (PaintingHand* hand = Hand()) hand->SetArmOffset(offset);

    // 4. Saved progress shows on the overlays only; the canvas starts clean.
    if (Type == RepairPaintingType::LeaveAndSave && GameFlow::DeviceCacher::IsRecord()) {
        const GameFlow::PaintingCompleteData& saved = GameFlow::DeviceCacher::GameData().RepairPaintCache;
        // The saved list and the authored list may differ in length, so the loop stops at the
        // shorter. With 3 saved entries and 5 areas, the last two stay unrestored.
        for (std::size_t i = 0; i < saved.PreRenderCompleteness.size() && i < m_correctPaintingSettings.size(); ++i) {
            RepairPaintingSetting& area = m_correctPaintingSettings[i];
            area.IsComplete = saved.PreRenderCompleteness[i] == 1;
            if (area.IsComplete) SetOverlayShown(area.PrerenderImage.Get(), true, 1);
        }
    }

    // 5. The kit.
    PuzzlePaintBase::InitPuzzle();
    FitScreenCameraToOverlay();
}

void PuzzleRepairPaint::InitPrerenderViews() {
    // The root is made once and kept for later calls.
    if (!m_prerenderRoot) m_prerenderRoot = CreatePrerenderRoot(PaintController(), PRERENDER_ROOT_NAME);
    for (RepairPaintingSetting& area : m_correctPaintingSettings) {
        SetOverlayShown(area.PrerenderImage.Get(), false, 0);
        area.IsComplete = false;
    }
}

void PuzzleRepairPaint::InitSamplers() {
    if (!m_preprocessData) {
        Log::Error(std::string("Missing pre-process data of ") + Owner()->Name());
        // An empty sampler makes the entered callback in HandlePuzzleFlowFSM report false.
        m_sampler.reset();
        return;
    }
    m_sampler = std::make_unique<RepairPaintSampler>(RECOGNIZER_SAMPLES, m_textureRatioCache,
                                                     m_preprocessData->SamplerCache, m_correctPaintingSettings);
}

// ---- lines and analytics ----

void PuzzleRepairPaint::ShowIncorrectOS(float fail, float success) {
    // The failed share comes first here, while PlayIncorrect takes the correct share first. With
    // no areas authored the success share is passed as 0.
    ShowIncorrectLine(fail, m_correctPaintingSettings.empty() ? 0.0f : success,
                      {m_successRate, m_failRate, m_wrongColorThreshold});
}

void PuzzleRepairPaint::PlayIncorrect(float correct, float incorrect, int bestSetting) {
    ShowIncorrectOS(incorrect, correct);
    m_wrongAreaAnalytics.PuzzleKey = Key;
    m_wrongAreaAnalytics.WrongAreas.push_back({bestSetting, ShareText(correct), ShareText(incorrect)});
}

void PuzzleRepairPaint::SendAnalytics() {
    m_wrongAreaAnalytics.PuzzleKey = m_wrongColorAnalytics.PuzzleKey = Key;
    // The second argument tells whether the record holds any errors.
    SendPaintErrors(m_wrongAreaAnalytics, !m_wrongAreaAnalytics.WrongAreas.empty());
    SendPaintErrors(m_wrongColorAnalytics, !m_wrongColorAnalytics.WrongColors.empty());
}

// ---- judging ----

void PuzzleRepairPaint::Judge(const RepairPaintResult& result) {
    // The limits are read afresh for each stroke. Wrong verdicts go to FailErasing and Stay goes
    // back to Idle, while Restore leaves the next transition to PlayCorrect.
    const RepairRates rates{m_successRate, m_failRate, m_wrongColorThreshold};
    switch (JudgeStroke(result, rates)) {
        case StrokeVerdict::WrongColor:
            ShowLine(m_incorrectOS);
            m_wrongColorAnalytics.PuzzleKey = Key;
            m_wrongColorAnalytics.WrongColors.push_back(
                {Ink() ? Ink()->CurrentPigment() : PigmentColor::Unknown, result.BestSetting});
            m_paintState.Transit(Paint::FailErasing);
            break;
        case StrokeVerdict::WrongArea:
            PlayIncorrect(result.Success, result.Fail, result.BestSetting);
            m_paintState.Transit(Paint::FailErasing);
            break;
        case StrokeVerdict::Restore:
            // The state stays at PendResult while the restore sequence runs; its callback makes
            // the next transition.
            PlayCorrect(result.BestSetting);
            break;
        case StrokeVerdict::Stay:
            m_paintState.Transit(Paint::Idle);
            break;
    }
}

void PuzzleRepairPaint::PlayCorrect(int index) {
    // An index outside the list, such as -1, returns to Idle at once; otherwise the machine would
    // wait in PendResult for a sequence that never starts.
    if (index < 0 || std::size_t(index) >= m_correctPaintingSettings.size()) {
        m_paintState.Transit(Paint::Idle);
        return;
    }
    RepairPaintingSetting& area = m_correctPaintingSettings[std::size_t(index)];
    // Set before the fade begins, so Progress already counts the area while its overlay is still
    // appearing.
    area.IsComplete = true;
    // The grid judges paint over a restored area as paint outside the areas.
    if (m_sampler && std::size_t(index) < m_sampler->Settings().size())
        m_sampler->Settings()[std::size_t(index)].IsComplete = true;
    if (Platform::Graphic* overlay = area.PrerenderImage.Get()) {
        // Activated at its present alpha, because the fade starts from that value; an overlay
        // hidden by InitPrerenderViews starts from 0.
        SetOverlayShown(overlay, true, overlay->GetColor().a);
        if (Platform::SceneObject* root = m_prerenderRoot.Get()) {
            overlay->GetTransform()->SetParent(root->GetTransform(), false);
            // Last among its siblings, so it draws over the overlays already there.
            overlay->GetTransform()->SetAsLastSibling();
        }
    }
    // The sequence may outlast the puzzle, so its callback goes through a Ref and checks it first.
    Platform::Ref<PuzzleRepairPaint> self(this);
    PlayRestoreSequence(area, m_preRenderFXSound, BackLayerImage(), m_prerenderFadeInTime, m_paintingFadeOutTime,
                        [self] {
                            PuzzleRepairPaint* p = self.Get();
                            if (!p) return;
                            // The strokes are cleared while the layer is transparent. Its alpha
                            // then goes back to 1, without which the next stroke would be
                            // invisible.
                            p->ClearBackLayer();
                            if (Platform::RawImage* raw = p->BackLayerImage()) raw->SetColor(raw->GetColor().WithAlpha(1));
                            // The painted nodes are forgotten along with the strokes, so the next
                            // stroke is measured from nothing.
                            p->ResetSampler();
                            p->m_paintState.Transit(Paint::CompleteChecking);
                        },
                        this);
}

void PuzzleRepairPaint::ClearBackLayer() {
    if (Canvas::CanvasController* canvas = PaintController(); canvas && canvas->BackLayerController)
        canvas->ClearCanvas(m_originPaint);
}

void PuzzleRepairPaint::ResetSampler() {
    if (m_sampler) m_sampler->ClearPainted();
}

// Clears the flags in both lists and resets the effects, but leaves the alpha and active state of
// the overlays alone. LeaveAndWipe fades them out before it calls this.
void PuzzleRepairPaint::ResetAllPrerenders() {
    for (std::size_t i = 0; i < m_correctPaintingSettings.size(); ++i) {
        m_correctPaintingSettings[i].IsComplete = false;
        if (m_sampler && i < m_sampler->Settings().size()) m_sampler->Settings()[i].IsComplete = false;
    }
    ResetPrerenFX();
}

void PuzzleRepairPaint::ResetPrerenFX() {
    for (RepairPaintingSetting& area : m_correctPaintingSettings)
        if (PrerenderFX* fx = area.PrerenderEffect.Get()) fx->ResetFX();
}

// ---- leaving, saving and the picture ----

GameFlow::PaintingCompleteData PuzzleRepairPaint::Progress() const {
    // Entries follow the order of the areas: with only the second of three restored the result is
    // 0, 1, 0. InitPuzzle reads them back by the same index, so reordering the authored areas
    // would move saved progress to other areas.
    GameFlow::PaintingCompleteData data;
    for (const RepairPaintingSetting& area : m_correctPaintingSettings)
        data.PreRenderCompleteness.push_back(area.IsComplete ? 1 : 0);
    return data;
}

// Only LeaveAndSave gets past the switch. The progress is stored first and at once; the picture
// follows from a callback, and needs a back layer.
void PuzzleRepairPaint::SaveData() {
    switch (Type) {
        case RepairPaintingType::Standard:
        case RepairPaintingType::Leave:
            return;
        case RepairPaintingType::LeaveAndSave:
            break;
        default:
            Log::Error("Error : Should not go here, please check type setting.");
            return;
    }
    // A preview or review visit never read the saved progress: what it holds is not the
    // player's progress, so it must not replace it or the picture.
    if (!m_isInitialized) {
        Log::Info("[PuzzleRepairPaint] Left without painting; saved progress kept: " + Key);
        return;
    }
    if (!GameFlow::DeviceCacher::IsRecord()) return;
    GameFlow::DeviceCacher::SaveRepairPaintData(Progress());
    if (!BackLayerImage()) return;
    // Copied by value, because the callback runs on a later frame and must not depend on the
    // puzzle still existing.
    const PaintingSavefileSetting setting = SavefileSetting;
    GetRenderedTexture([setting](std::shared_ptr<Platform::Texture2D> texture) {
        if (!texture) return;
        const std::string path = PuzzleMainPaint::PicturePath(setting.SavefileName);
        if (!Platform::TextureIO::SavePNG(*texture, path))
            Log::Warning("[PuzzleRepairPaint] Painted picture could not be written: " + path);
        // The receiver gets the texture even when writing the file failed, so the character can
        // still show the picture on this run.
        if (PuzzleMainPaint::PictureReceiver()) PuzzleMainPaint::PictureReceiver()(setting.ToUpdateNPC, texture);
    });
}

void PuzzleRepairPaint::GetRenderedTexture(std::function<void(std::shared_ptr<Platform::Texture2D>)> callback) {
    Platform::RawImage* raw = BackLayerImage();
    if (!raw) return;
    // The base is chosen in order: the painting named by key, the picture shown in the painting
    // rectangle, then the page's start image. Each later choice is used only while base is still
    // null.
    std::shared_ptr<Platform::Texture> base;
    if (const PaintSetting* paint = m_basePaintingTex.Key.empty() ? nullptr : m_basePaintingTex.Setting())
        base = paint->LoadTexture();
    // Without a painting texture by key: the picture the painting rectangle shows.
    if (Platform::RawImage* related = PaintController() ? PaintController()->PaintingRelatedImage() : nullptr; !base && related)
        base = related->GetTexture();
    if (!base) base = m_originPaint;
    // Only restored areas that have an overlay go into the picture, in authored order.
    std::vector<Platform::Graphic*> elements;
    for (const RepairPaintingSetting& area : m_correctPaintingSettings)
        if (area.IsComplete && area.PrerenderImage) elements.push_back(area.PrerenderImage.Get());
    UICanvasCapture::I()->GetTexFromElements(raw->GetCanvas(), raw, elements, std::move(callback), base);
}

// Fades strokes and overlays out together, then returns the puzzle to its unpainted state. Nothing
// happens without a back layer.
void PuzzleRepairPaint::LeaveAndWipe() {
    Platform::RawImage* raw = BackLayerImage();
    if (!raw) return;
    Platform::Ref<PuzzleRepairPaint> self(this);
    Platform::SequencePtr seq = Platform::Sequence::Create();
    seq->AppendCallback([self] {
        if (PuzzleRepairPaint* p = self.Get()) {
            p->ResetSampler();
            p->HideHandAndPalette();
            p->ShowOS(p->m_puzzleReturnOS);
        }
    });
    seq->Append(Platform::DOFade(raw, 0, RETURN_FADE_TIME)->SetEase(Platform::Ease::Linear));
    // Joined to the fade of the back layer, so the wipe lasts RETURN_FADE_TIME, half a second,
    // however many areas there are.
    for (const RepairPaintingSetting& area : m_correctPaintingSettings)
        if (Platform::Graphic* overlay = area.PrerenderImage.Get())
            seq->Join(Platform::DOFade(overlay, 0, RETURN_FADE_TIME)->SetEase(Platform::Ease::Linear));
    seq->OnComplete([self] {
        PuzzleRepairPaint* p = self.Get();
        if (!p) return;
        // As in PlayCorrect, the layer is emptied while transparent and only then made opaque
        // again.
        p->ClearBackLayer();
        if (Platform::RawImage* r = p->BackLayerImage()) r->SetColor(r->GetColor().WithAlpha(1));
        p->LockInput(true);
        // Completion is dropped only after the fade, so until then Progress still reports the
        // restored areas.
        p->ResetAllPrerenders();
    });
    seq->SetLink(this);
}

// Review shows every overlay at full alpha and preview hides them all. The IsComplete flags are
// not touched, so overlays shown in a review do not count as progress.
void PuzzleRepairPaint::ViewPuzzle(bool showAll) {
    HideHandAndPaletteNow();
    LockInput(true);
    for (const RepairPaintingSetting& area : m_correctPaintingSettings)
        SetOverlayShown(area.PrerenderImage.Get(), showAll, showAll ? 1.0f : 0.0f);
    (showAll ? m_onPuzzleReview : m_onPuzzlePreview).Invoke();
}

// ---- the two machines ----

void PuzzleRepairPaint::HandlePuzzleFlowFSM() {
    const Flow state = m_flowState.Tick();
    // True on the tick that enters a state. Work under it happens once per visit to the state; the
    // rest of a case repeats on every tick.
    const bool entering = m_flowState.Entering();
    const auto entered = [this] {
        // The areas are prepared before InitSamplers, because the sampler is built from them.
        for (RepairPaintingSetting& area : m_correctPaintingSettings) area.InitPrerenderSetting(GetPigmentType());
        InitSamplers();
        return m_sampler != nullptr;
    };
    // States that TickVisitStart handles end here; the switch sees only those it declines.
    if (TickVisitStart(state, entering, entered)) return;
    switch (state) {
        case Flow::PaintingPhase:
            // Requested before the handler below ticks, so each painting phase starts its stroke
            // machine from Idle.
            if (entering) m_paintState.Transit(Paint::Idle);
            HandlePaintingFSM();
            break;
        case Flow::SuccessPhase:
            // CompletePuzzle, bound to the success performance, later moves the flow on to
            // EndPhase.
            if (entering) EnterSuccessPhase(m_onPaintSuccess, true);
            break;
        case Flow::EndPhase:
            if (entering) {
                ShowOS(OS_End());
                m_onPuzzleEnd.Invoke();
                // Saved on entry, ahead of the delayed calls, so the progress does not wait for
                // the drawer to close.
                SaveData();
                DelayCall(m_drawerCloseDelay, [this] { PuzzleBase::OnCompleted(); });
                // With the default drawer delay of 2 seconds, completion comes one second before
                // the effects are reset at 3.
                DelayCall(DELAY_RESET_FX, [this] { ResetPrerenFX(); });
            }
            break;
        case Flow::LeavePhase:
            if (entering) {
                PuzzleBase::OnBackClick();
                // The base has already handled the back click. Standard adds nothing, Leave wipes
                // the work without saving, and LeaveAndSave locks input and stores it.
                switch (Type) {
                    case RepairPaintingType::Standard:
                        break;
                    case RepairPaintingType::Leave:
                        LeaveAndWipe();
                        break;
                    case RepairPaintingType::LeaveAndSave:
                        LockInput(true);
                        SaveData();
                        break;
                    default:
                        Log::Error("Error : Leave puzzle in undefine behavior");
                        break;
                }
            }
            break;
        case Flow::ReviewPhase:
        case Flow::PreviewPhase:
            if (entering) ViewPuzzle(state == Flow::ReviewPhase);
            if (m_isBackPressed) {
                // The press is used up here, so one press causes one transition.
                m_isBackPressed = false;
                m_flowState.Transit(Flow::LeavePhase);
            }
            break;
        default:
            break;
    }
}

void PuzzleRepairPaint::HandlePaintingFSM() {
    const Paint state = m_paintState.Tick();
    const bool entering = m_paintState.Entering();
    const auto erased = [this] {
        // Canvas and sampler are cleared together; otherwise rubbed-out paint would still count in
        // the next measurement.
        ClearBackLayer();
        ResetSampler();
    };
    if (TickStrokes(state, entering, {m_sampler.get()}, erased)) return;
    switch (state) {
        case Paint::PendResult:
            // Judged on entry only: doing it on each tick would add analytics entries and restart
            // the restore sequence. Without a sampler a default result is judged.
            if (entering) Judge(m_sampler ? m_sampler->GetResult() : RepairPaintResult{});
            break;
        case Paint::CompleteChecking:
            if (entering) {
                // all_of is true for an empty list, but PlayCorrect reaches this state only with a
                // valid index, so at least one area exists.
                const bool all = std::all_of(m_correctPaintingSettings.begin(), m_correctPaintingSettings.end(),
                                             [](const RepairPaintingSetting& a) { return a.IsComplete; });
                if (all) {
                    m_paintState.Transit(Paint::PaintComplete);
                } else {
                    ShowLine(m_correctOS);
                    m_paintState.Transit(Paint::Idle);
                }
            }
            break;
        case Paint::PaintComplete:
            if (entering) m_flowState.Transit(Flow::SuccessPhase);
            break;
        default:
            break;
    }
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleRepairPaint)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleWordsRepair)
