/*
 * Runs a painting puzzle in which the player restores overlays stage by stage. HandlePuzzleFlowFSM
 * drives the whole visit and, during its painting phase, ticks HandlePaintingPhaseFSM, which takes
 * a finished stroke to Judge. A good stroke marks its overlay complete and may move Current to the
 * next stage; a bad one is recorded for analytics and erased. Completion flags live in a table
 * shared by all live kitchen paintings and keyed by overlay id, so overlays must be registered
 * before their flags are set or read.
 */
#include "puzzles/kitchen/PuzzleKitchenPaint.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/paint/EraserController.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Puzzles::KitchenPaint {

using Platform::Log;
using Platform::TweenPtr;
using Flow = PuzzleFlowState;
using Paint = PaintingPhaseState;

namespace {

// The completion flag of one overlay id, with the paintings that hold it. Owners are only compared
// as addresses, never dereferenced.
struct CompletionEntry {
    bool Completed = false;
    std::vector<const void*> Owners;
};

// A function-local static, built on first use, so the table exists whenever the first caller needs
// it.
std::unordered_map<std::string, CompletionEntry>& Table() {
    static std::unordered_map<std::string, CompletionEntry> table;
    return table;
}

}  // namespace

// ---- the completion table ----

void KitchenPrerenderSetting::Register(const void* owner) const {
    // The lookup creates a missing entry as not complete, while an existing one keeps its flag. An
    // owner is listed once however often it registers.
    CompletionEntry& entry = Table()[UniqueId];
    if (std::find(entry.Owners.begin(), entry.Owners.end(), owner) == entry.Owners.end()) entry.Owners.push_back(owner);
}

void KitchenPrerenderSetting::SetCompleted(bool completed) const {
    auto it = Table().find(UniqueId);
    if (it == Table().end()) {
        Log::Warning("[KitchenPaint] Overlay not registered: " + UniqueId);
        return;
    }
    it->second.Completed = completed;
}

bool KitchenPrerenderSetting::IsCompleted() const {
    auto it = Table().find(UniqueId);
    if (it == Table().end()) {
        Log::Warning("[KitchenPaint] Overlay not registered, read as not complete: " + UniqueId);
        return false;
    }
    return it->second.Completed;
}

// Drops the owner from each entry and removes the entry once nobody holds it. If two paintings
// hold the same id, the first to leave keeps the flag alive for the second; when that one leaves
// too, the flag is gone.
void KitchenPrerenderSetting::UnregisterAll(const void* owner) {
    for (auto it = Table().begin(); it != Table().end();) {
        auto& owners = it->second.Owners;
        owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
        // Erasing invalidates the current iterator, so the loop goes on from the one that erase
        // returns.
        it = owners.empty() ? Table().erase(it) : std::next(it);
    }
}

std::size_t KitchenPrerenderSetting::RegisteredCount() { return Table().size(); }

// An empty overlay list never passes under Any but passes at once under All, as any_of and all_of
// define it.
bool KitchenPaintSetting::CheckPass() const {
    switch (Condition) {
        case TransitionCondition::Any:
            return std::any_of(PrerenderSettings.begin(), PrerenderSettings.end(),
                               [](const KitchenPrerenderSetting& s) { return s.IsCompleted(); });
        case TransitionCondition::All:
            return std::all_of(PrerenderSettings.begin(), PrerenderSettings.end(),
                               [](const KitchenPrerenderSetting& s) { return s.IsCompleted(); });
    }
    return false;
}

KitchenChoice ChooseBestSetting(const std::vector<KitchenPaintSetting>& settings) {
    KitchenChoice choice;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (!settings[i].Sampler) continue;
        const RepairPaintResult result = settings[i].Sampler->GetResult();
        // The comparison lets a tie go to the later setting: successes of 0.4, 0.6 and 0.6 choose
        // index 2. Settings without a sampler are passed over, and if nothing qualifies the choice
        // keeps its default values.
        if (result.Success >= choice.Result.Success) {
            choice.Setting = int(i);
            choice.Result = result;
        }
    }
    return choice;
}

// ---- the puzzle's steps ----

void PuzzleKitchenPaint::Init(GameFlow::Chapter chapter) {
    PuzzlePaintBase::Init(chapter);
    // The authored data is loaded before ticking starts, because the flow machine calls
    // InitSamplers, which fails without m_preprocessData.
    LoadAuthored(m_preprocessData, m_preprocessPath);
    LoadAuthored(m_paintingBase, m_paintingBasePath);
    StartTicking([this] { HandlePuzzleFlowFSM(); }, [this] { SendAnalytics(); });
}

void PuzzleKitchenPaint::Unload() {
    PuzzlePaintBase::Unload();
    // Ticking stops before the table entries go; a later tick would find this painting's overlays
    // unregistered.
    StopTicking();
    // Only this painting's hold on the table goes: another live kitchen painting keeps its own.
    KitchenPrerenderSetting::UnregisterAll(this);
    SendAnalytics();
}

void PuzzleKitchenPaint::OnDestroy() {
    // Repeats the clean-up of Unload for an object destroyed without it. After an Unload,
    // UnregisterAll finds nothing more of this owner.
    StopTicking();
    KitchenPrerenderSetting::UnregisterAll(this);
    PuzzlePaintBase::OnDestroy();
}

void PuzzleKitchenPaint::InitView() {
    PuzzlePaintBase::InitView();
    ChooseEntryFlow();
}

// Gives the first entry authored for the current stage, or null if there is none, which callers
// treat as a stage without settings.
KitchenPaintStateInfo* PuzzleKitchenPaint::CurrentInfo() {
    for (KitchenPaintStateInfo& info : StateSettings)
        if (info.State == Current) return &info;
    return nullptr;
}

// The pointers lead into the nested vectors of StateSettings and hold only until one of those is
// resized, so callers fetch a new list each time instead of keeping one.
std::vector<KitchenPrerenderSetting*> PuzzleKitchenPaint::AllOverlays() {
    std::vector<KitchenPrerenderSetting*> all;
    for (KitchenPaintStateInfo& info : StateSettings)
        for (KitchenPaintSetting& setting : info.ActiveSettings)
            for (KitchenPrerenderSetting& overlay : setting.PrerenderSettings) all.push_back(&overlay);
    return all;
}

// ---- set-up ----

void PuzzleKitchenPaint::InitPuzzle() {
    if (m_isInitialized) return;
    m_isInitialized = true;
    Log::Info("Initial puzzle : Puzzle Repair Paint");
    InitPaintSystem();
    InitPrerendersViews();
    // The input and the hand's arm get the same device offset, so the drawn hand stays in line
    // with the strokes.
    const Platform::Vector2 offset = SettingManager::I()->DeviceSetting().InputOffset;
    if (Canvas::ScreenCameraController* input = Input()) input->SetInputOffset(offset);
    if (PaintingHand* hand = Hand()) hand->SetArmOffset(offset);
    PuzzlePaintBase::InitPuzzle();
    FitScreenCameraToOverlay();
}

void PuzzleKitchenPaint::InitPaintSystem() {
    Canvas::CanvasController* canvas = PaintController();
    const Platform::Vector2 size = PaintingSize(m_basePaintingTex, canvas);
    std::shared_ptr<Canvas::PageConfig> page = RepairPage(m_preprocessData ? m_preprocessData->PageConfig : "", size);
    if (canvas) canvas->PageConfig = page;
    // The start image is kept as the fallback that ClearBackLayer uses when no base painting is
    // authored.
    m_originPaint = page->HasStartImage() ? page->StartImageTexture() : nullptr;
    // Height over width, so a 1024 by 512 painting gives 0.5. InitSamplers hands it to each
    // sampler; a zero width leaves the earlier value instead of dividing by zero.
    if (size.x > 0) m_textureRatioCache = size.y / size.x;
    if (EraserController* eraser = m_eraserController.Get()) eraser->Init(Input());
}

void PuzzleKitchenPaint::InitPrerendersViews() {
    if (!m_prerenderRoot) m_prerenderRoot = CreatePrerenderRoot(PaintController(), PRERENDER_ROOT_NAME);
    for (KitchenPrerenderSetting* overlay : AllOverlays()) SetOverlayShown(overlay->PrerenderImage.Get(), false, 0);
}

// Puts the puzzle back to its first stage with no overlay complete. Register has to come before
// SetCompleted, which only logs a warning for an id that is not in the table.
void PuzzleKitchenPaint::InitKitchenState() {
    for (KitchenPrerenderSetting* overlay : AllOverlays()) {
        overlay->InitPrerenderSetting(GetPigmentType());
        overlay->Register(this);
        overlay->SetCompleted(false);
    }
    Current = KitchenPaintState::Pending;
}

// Builds a new sampler for each setting of each stage from the preprocessed regions. The first
// missing cache ends the work with false, and settings after it keep whatever sampler they had.
bool PuzzleKitchenPaint::InitSamplers() {
    if (!m_preprocessData) {
        Log::Error(std::string("Missing pre-process data of ") + Owner()->Name());
        return false;
    }
    Log::Info("preprocess");
    for (KitchenPaintStateInfo& info : StateSettings)
        for (KitchenPaintSetting& setting : info.ActiveSettings) {
            const RepairPaintSamplerCache* cache = m_preprocessData->GetSampleCache(setting.RegionPaintId);
            if (!cache) return false;  // logged by the layout
            // The sampler gets its own converted list in the authored order. That order matters:
            // Judge uses the result's BestSetting as an index into PrerenderSettings.
            std::vector<RepairPaintingSetting> overlays(setting.PrerenderSettings.begin(),
                                                        setting.PrerenderSettings.end());
            setting.Sampler = std::make_shared<RepairPaintSampler>(RECOGNIZER_SAMPLES, m_textureRatioCache, *cache,
                                                                   std::move(overlays));
        }
    return true;
}

// ---- lines and analytics ----

void PuzzleKitchenPaint::ShowIncorrectOS(float bestCorrect, float incorrect) {
    // The two shares change places here: this method takes the correct one first,
    // ShowIncorrectLine the incorrect one.
    ShowIncorrectLine(incorrect, bestCorrect, {m_successRate, m_failRate, m_wrongColorThreshold});
}

void PuzzleKitchenPaint::PlayIncorrect(float correct, float incorrect, const KitchenPrerenderSetting* overlay) {
    ShowIncorrectOS(correct, incorrect);
    // The area is recorded with the id of the nearest overlay, or an empty id if the stroke
    // matched none.
    m_wrongAreaAnalytics.PuzzleKey = Key;
    m_wrongAreaAnalytics.WrongAreas.push_back(
        {overlay ? overlay->UniqueId : std::string(), ShareText(correct), ShareText(incorrect)});
}

void PuzzleKitchenPaint::SendAnalytics() {
    // The second argument tells whether the record holds any errors.
    SendPaintErrors(m_wrongAreaAnalytics, !m_wrongAreaAnalytics.WrongAreas.empty());
    SendPaintErrors(m_wrongColorAnalytics, !m_wrongColorAnalytics.WrongColors.empty());
}

// ---- judging ----

void PuzzleKitchenPaint::Judge() {
    // Picks the setting with the best result, then the overlay within it, and acts on the verdict.
    // Each path ends in a transition of the stroke machine, either here or, for a restored
    // overlay, in PlayCorrect's callback.
    KitchenPaintStateInfo* info = CurrentInfo();
    static const std::vector<KitchenPaintSetting> none;
    const KitchenChoice choice = ChooseBestSetting(info ? info->ActiveSettings : none);
    // A setting can only be chosen from an existing stage's list, so info is not read when the
    // stage has none.
    KitchenPaintSetting* setting = choice.Setting >= 0 ? &info->ActiveSettings[std::size_t(choice.Setting)] : nullptr;
    const int best = choice.Result.BestSetting;
    // The overlay stays null when the sampler's best index falls outside the list, and the cases
    // below allow for that.
    KitchenPrerenderSetting* overlay = setting && best >= 0 && std::size_t(best) < setting->PrerenderSettings.size()
                                           ? &setting->PrerenderSettings[std::size_t(best)]
                                           : nullptr;
    const RepairRates rates{m_successRate, m_failRate, m_wrongColorThreshold};
    switch (JudgeStroke(choice.Result, rates)) {
        case StrokeVerdict::WrongColor:
            ShowLine(m_incorrectOS);
            m_wrongColorAnalytics.PuzzleKey = Key;
            m_wrongColorAnalytics.WrongColors.push_back(
                {Ink() ? Ink()->CurrentPigment() : PigmentColor::Unknown, overlay ? overlay->UniqueId : std::string()});
            m_paintState.Transit(Paint::FailErasing);
            break;
        case StrokeVerdict::WrongArea:
            PlayIncorrect(choice.Result.Success, choice.Result.Fail, overlay);
            m_paintState.Transit(Paint::FailErasing);
            break;
        case StrokeVerdict::Restore:
            // No transition is made here: the machine stays in PendResult while the restore plays,
            // and since Judge runs only on entering that state, the stroke is not judged twice.
            // Without a setting and overlay to restore, the verdict is handled as Stay.
            if (setting && overlay) {
                PlayCorrect(*setting, *overlay);
                break;
            }
            [[fallthrough]];
        case StrokeVerdict::Stay:
            m_paintState.Transit(Paint::Idle);
            break;
    }
}

void PuzzleKitchenPaint::PlayCorrect(KitchenPaintSetting& setting, KitchenPrerenderSetting& overlay) {
    // The flag is set before the animation starts, so CheckPass in the closing callback already
    // counts this overlay.
    overlay.SetCompleted(true);
    if (Platform::Graphic* image = overlay.PrerenderImage.Get()) {
        image->Owner()->SetActive(true);
        if (Platform::SceneObject* root = m_prerenderRoot.Get()) {
            image->GetTransform()->SetParent(root->GetTransform(), false);
            // The newest overlay goes after the ones restored before it.
            image->GetTransform()->SetAsLastSibling();
        }
    }
    Platform::Ref<PuzzleKitchenPaint> self(this);
    // A plain pointer into this puzzle's own settings; the callback uses it only after checking
    // that the puzzle still exists.
    KitchenPaintSetting* chosen = &setting;
    PlayRestoreSequence(overlay, m_preRenderFXSound, BackLayerImage(), m_prerenderFadeInTime, m_paintingFadeOutTime,
                        [self, chosen] {
                            PuzzleKitchenPaint* p = self.Get();
                            if (!p) return;
                            p->ClearBackLayer();
                            // The restore fades the strokes' layer out, so its alpha is put back
                            // once the layer has been cleared; otherwise the next strokes would be
                            // invisible.
                            if (Platform::RawImage* raw = p->BackLayerImage()) raw->SetColor(raw->GetColor().WithAlpha(1));
                            // Must come before Current changes, because it clears the samplers of
                            // whichever stage is current. The other way round, the finished stage
                            // would keep its painted marks.
                            p->ClearStageSamplers();
                            // With condition All and two overlays, the first restore leaves the
                            // stage as it is and the second moves it to Next.
                            if (chosen->CheckPass()) p->Current = chosen->Next;
                            p->m_paintState.Transit(Paint::CompleteChecking);
                        },
                        this);
}

void PuzzleKitchenPaint::ClearBackLayer() {
    Canvas::CanvasController* canvas = PaintController();
    if (!canvas || !canvas->BackLayerController) return;
    // Without an authored base the canvas clears to the page's start image.
    canvas->ClearCanvas(m_paintingBase ? m_paintingBase : m_originPaint);
}

std::vector<RepairPaintSampler*> PuzzleKitchenPaint::StageSamplers() {
    std::vector<RepairPaintSampler*> samplers;
    if (KitchenPaintStateInfo* info = CurrentInfo())
        for (KitchenPaintSetting& setting : info->ActiveSettings) samplers.push_back(setting.Sampler.get());
    return samplers;
}

void PuzzleKitchenPaint::ClearStageSamplers() {
    if (KitchenPaintStateInfo* info = CurrentInfo())
        for (KitchenPaintSetting& setting : info->ActiveSettings)
            if (setting.Sampler) setting.Sampler->ClearPainted();
}

// ---- views and leaving ----

void PuzzleKitchenPaint::ViewPuzzle(bool showAll) {
    HideHandAndPaletteNow();
    LockInput(true);
    std::vector<Platform::Graphic*> images;
    if (Platform::SceneObject* root = m_prerenderRoot.Get())
        for (Platform::Graphic* g : root->GetComponentsInChildren<Platform::Graphic>(true)) images.push_back(g);
    // If the root holds no graphics, the overlays' authored images are used instead.
    if (images.empty())
        for (KitchenPrerenderSetting* overlay : AllOverlays())
            if (overlay->PrerenderImage) images.push_back(overlay->PrerenderImage.Get());
    for (Platform::Graphic* image : images) SetOverlayShown(image, showAll, showAll ? 1.0f : 0.0f);
}

// Leaves an unsolved painting: completion flags and effects are reset at once, then a sequence
// handles the back click, hides the hand and palette, shows the return line and fades the strokes.
// Current is not touched here; InitKitchenState sets it back to Pending.
void PuzzleKitchenPaint::LeaveAndClear() {
    for (KitchenPrerenderSetting* overlay : AllOverlays()) {
        overlay->SetCompleted(false);
        if (Platform::Graphic* image = overlay->PrerenderImage.Get())
            Platform::DOFade(image, 0, m_prerenderFadeInTime)->SetLink(this);
        if (PrerenderFX* fx = overlay->PrerenderEffect.Get()) fx->ResetFX();
    }
    Platform::Ref<PuzzleKitchenPaint> self(this);
    Platform::SequencePtr seq = Platform::Sequence::Create();
    seq->AppendCallback([self] {
        if (PuzzleKitchenPaint* p = self.Get()) {
            // The qualified name calls PuzzleBase's own version directly, bypassing any override.
            p->PuzzleBase::OnBackClick();
            p->ClearStageSamplers();
        }
    });
    if (TweenPtr hide = HideHandAndPalette()) seq->Append(hide);
    seq->AppendCallback([self] {
        if (PuzzleKitchenPaint* p = self.Get()) p->ShowOS(p->m_puzzleReturnOS);
    });
    if (Platform::RawImage* raw = BackLayerImage())
        seq->Append(Platform::DOFade(raw, 0, RETURN_FADE_TIME)->SetEase(Platform::Ease::Linear));
    seq->OnComplete([self] {
        PuzzleKitchenPaint* p = self.Get();
        if (!p) return;
        // Clearing comes before the alpha is restored, so the faded strokes do not reappear for a
        // moment.
        p->ClearBackLayer();
        if (Platform::RawImage* raw = p->BackLayerImage()) raw->SetColor(raw->GetColor().WithAlpha(1));
    });
    seq->SetLink(this);
}

// ---- the two machines ----

void PuzzleKitchenPaint::HandlePuzzleFlowFSM() {
    // Ticks the visit's machine once and acts on the state it returns; one-off work is done only
    // when Entering reports a new state.
    const Flow state = m_flowState.Tick();
    const bool entering = m_flowState.Entering();
    const auto entered = [this] {
        // The overlays are prepared before InitSamplers converts them for the samplers, and its
        // result tells TickVisitStart whether the set-up worked.
        InitKitchenState();
        return InitSamplers();
    };
    if (!TickVisitStart(state, entering, entered)) switch (state) {
        case Flow::PaintingPhase:
            // Each entry into painting starts the stroke machine from Idle, before its first tick
            // of this phase.
            if (entering) m_paintState.Transit(Paint::Idle);
            HandlePaintingPhaseFSM();
            break;
        case Flow::SuccessPhase:
            if (entering) EnterSuccessPhase(m_onPaintSuccess, false);
            break;
        case Flow::EndPhase:
            if (entering) {
                DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::Puzzle_PassAndFlow, Key));
                ShowOS(OS_End());
                for (KitchenPrerenderSetting* overlay : AllOverlays())
                    if (PrerenderFX* fx = overlay->PrerenderEffect.Get()) fx->ResetFX();
                DelayCall(m_leavePuzzleDelay, [this] { RegisterAndShowBackBtn(); });
                m_onPuzzleEnd.Invoke();
            }
            break;
        case Flow::LeavePhase:
            if (entering) {
                PuzzleManager* manager = PuzzleManager::I();
                // A passed puzzle leaves with its picture intact, while any other is wiped.
                // Without a manager it counts as not passed.
                if (manager && manager->IsPassPuzzle(Key))
                    PuzzleBase::OnBackClick();
                else
                    LeaveAndClear();
            }
            break;
        case Flow::ReviewPhase:
        case Flow::PreviewPhase:
            if (entering) {
                // Review shows all overlays and preview hides them; the two phases share
                // everything else but their event.
                ViewPuzzle(state == Flow::ReviewPhase);
                (state == Flow::ReviewPhase ? m_onPuzzleReview : m_onPuzzlePreview).Invoke();
            }
            break;
        default:
            break;
    }
    if ((state == Flow::EndPhase || state == Flow::ReviewPhase || state == Flow::PreviewPhase) && m_isBackPressed) {
        // The press is used up here, so it leads to one leave. In other phases this block does not
        // touch the flag.
        m_isBackPressed = false;
        m_flowState.Transit(Flow::LeavePhase);
    }
}

void PuzzleKitchenPaint::HandlePaintingPhaseFSM() {
    const Paint state = m_paintState.Tick();
    const bool entering = m_paintState.Entering();
    // Both have to go after a failed stroke: the samplers keep their own record of what was
    // painted, and clearing only the picture would let wiped paint count in the next result.
    const auto erased = [this] {
        ClearBackLayer();
        ClearStageSamplers();
    };
    // TickStrokes takes the states it handles itself; the switch below deals with judging and what
    // follows it.
    if (TickStrokes(state, entering, StageSamplers(), erased)) return;
    switch (state) {
        case Paint::PendResult:
            if (entering) Judge();
            break;
        case Paint::CompleteChecking:
            if (entering) {
                // Reached after each restored overlay. Either the whole painting is done and the
                // visit moves on through PaintComplete to SuccessPhase, or the player is praised
                // and can paint on.
                if (CheckOverallComplete()) {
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

}  // namespace Tovasi::Puzzles::KitchenPaint

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::KitchenPaint::PuzzleKitchenPaint)
