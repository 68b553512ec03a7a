#include "puzzles/repair/PuzzleRepairPaint.h"

#include <algorithm>

#include "online/analytics/TovasiAnalyticsManager.h"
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
#include "services/audio/ZEBAudioManager.h"
#include "services/input/BackController.h"
#include "services/util/UICanvasCapture.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Puzzles {

using Platform::Log;
using Platform::TweenPtr;
using Flow = PuzzleFlowState;
using Paint = PaintingPhaseState;

namespace {

void PlaySound(const std::string& key) {
    if (!key.empty() && Audio::ZEBAudioManager::HasCreated()) Audio::ZEBAudioManager::I()->PlaySoundOneShot(key);
}

}  // namespace

// ---- the puzzle's steps ----

void PuzzleRepairPaint::Init(GameFlow::Chapter chapter) {
    PuzzlePaintBase::Init(chapter);
    LoadAuthored(m_preprocessData, m_preprocessPath);
    LoadAuthored(m_correctOS, m_osPaths[0]);
    LoadAuthored(m_incorrectOS, m_osPaths[1]);
    LoadAuthored(m_minorIncorrectOS, m_osPaths[2]);
    LoadAuthored(m_partialIncorrectOS, m_osPaths[3]);
    m_wrongColorAnalytics.PuzzleKey = m_wrongAreaAnalytics.PuzzleKey = Key;
    if (!m_registered) {
        m_tick = Platform::Delegate<void()>(this, &PuzzleRepairPaint::HandlePuzzleFlowFSM);
        UpdateManager::RegisterUpdate(m_tick);
        m_quitAnalytics = Platform::Delegate<void()>(this, &PuzzleRepairPaint::SendAnalytics);
        if (auto* analytics = Analytics::TovasiAnalyticsManager::I()) analytics->RegisterQuitAnalytic(m_quitAnalytics);
        m_registered = true;
    }
}

void PuzzleRepairPaint::InitView() {
    PuzzleManager* manager = PuzzleManager::I();
    const bool passed = manager && manager->IsPassPuzzle(Key);
    PuzzlePaintBase::InitView();
    if (passed || EnterState() == PuzzleState::After)
        m_flowState.Transit(Flow::ReviewPhase);
    else if (EnterState() == PuzzleState::Current)
        m_flowState.Transit(Flow::InitPhase);
    else if (EnterState() == PuzzleState::Before)
        m_flowState.Transit(Flow::PreviewPhase);
}

void PuzzleRepairPaint::CurrentPuzzle() {
    PuzzlePaintBase::CurrentPuzzle();
    m_isPuzzleEntered = true;
}

void PuzzleRepairPaint::Unload() {
    PuzzlePaintBase::Unload();
    Unregister();
    SendAnalytics();
}

void PuzzleRepairPaint::OnDestroy() {
    Unregister();
    PuzzlePaintBase::OnDestroy();
}

void PuzzleRepairPaint::Unregister() {
    if (!m_registered) return;
    UpdateManager::UnregisterUpdate(m_tick);
    if (auto* analytics = Analytics::TovasiAnalyticsManager::I()) analytics->UnregisterQuitAnalytic(m_quitAnalytics);
    m_registered = false;
}

void PuzzleRepairPaint::OnBackClick() {
    const PuzzleState state = EnterState();
    if (state == PuzzleState::Current) {
        if (m_flowState.Current() != Flow::PaintingPhase || m_paintState.Current() != Paint::Idle) return;
    } else if (state != PuzzleState::Before && state != PuzzleState::After) {
        return;
    }
    m_isBackPressed = true;
    LockInput(true);
}

void PuzzleRepairPaint::OnBrushDown() {
    PuzzlePaintBase::OnBrushDown();
    m_isBrushPressed = true;
    if (Canvas::CanvasController* canvas = PaintController(); canvas && canvas->RemoveAllDrip) canvas->RemoveAllDrip();
}

void PuzzleRepairPaint::OnBrushUp() {
    PuzzlePaintBase::OnBrushUp();
    // A release with no stroke begun (a tap on the palette ends a line that never started on
    // the canvas) would lock the painting with nothing to measure.
    if (!m_isBrushPressed && m_paintState.Current() != PaintingPhaseState::Painting) return;
    m_isBrushRelease = true;
    LockInput(true);
}

// ---- set-up ----

void PuzzleRepairPaint::InitPuzzle() {
    if (m_isInitialized) return;
    m_isInitialized = true;
    Log::Info("Initial puzzle : Puzzle Repair Paint");
    Canvas::CanvasController* canvas = PaintController();
    // 1. The paint system: the layout's page, or a blank one of the painting's size.
    const Platform::Vector2 size = PaintingSize(m_basePaintingTex, canvas);
    std::shared_ptr<Canvas::PageConfig> page = RepairPage(m_preprocessData ? m_preprocessData->PageConfig : "", size);
    if (canvas) canvas->PageConfig = page;
    m_originPaint = page->HasStartImage() ? page->StartImageTexture() : nullptr;
    if (size.x > 0) m_textureRatioCache = size.y / size.x;
    if (EraserController* eraser = m_eraserController.Get()) eraser->Init(Input());

    // 2. The overlays start hidden, drawn over the strokes.
    InitPrerenderViews();

    // 3. The offset between finger and brush.
    const Platform::Vector2 offset = SettingManager::I()->DeviceSetting().InputOffset;
    if (Canvas::ScreenCameraController* input = Input()) input->SetInputOffset(offset);
    if (PaintingHand* hand = Hand()) hand->SetArmOffset(offset);

    // 4. Saved progress shows on the overlays only; the canvas starts clean.
    if (Type == RepairPaintingType::LeaveAndSave && GameFlow::DeviceCacher::IsRecord()) {
        const GameFlow::PaintingCompleteData& saved = GameFlow::DeviceCacher::GameData().RepairPaintCache;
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
    if (!m_prerenderRoot) m_prerenderRoot = CreatePrerenderRoot(PaintController(), PRERENDER_ROOT_NAME);
    for (RepairPaintingSetting& area : m_correctPaintingSettings) {
        SetOverlayShown(area.PrerenderImage.Get(), false, 0);
        area.IsComplete = false;
    }
}

void PuzzleRepairPaint::InitSamplers() {
    if (!m_preprocessData) {
        Log::Error(std::string("Missing pre-process data of ") + Owner()->Name());
        m_sampler.reset();
        return;
    }
    m_sampler = std::make_unique<RepairPaintSampler>(RECOGNIZER_SAMPLES, m_textureRatioCache,
                                                     m_preprocessData->SamplerCache, m_correctPaintingSettings);
}

void PuzzleRepairPaint::HideHandAndPaletteNow() {
    if (PaintingHand* hand = Hand())
        if (TweenPtr t = hand->Hide(0, true)) t->Complete();
    if (TweenPtr t = HidePalette()) t->Complete();
}

Platform::RawImage* PuzzleRepairPaint::BackLayerImage() const {
    Canvas::CanvasController* canvas = PaintController();
    return canvas && canvas->BackLayerController ? canvas->BackLayerController->Image() : nullptr;
}

int8_t PuzzleRepairPaint::CurrentInk() const { return int8_t(Ink() ? Ink()->CurrentPigment() : PigmentColor::Unknown); }

// ---- lines and analytics ----

void PuzzleRepairPaint::ShowLine(const std::shared_ptr<OSShuffleGroup>& group) {
    if (group && !group->Info.empty()) ShowOS(group->Text());
}

void PuzzleRepairPaint::ShowIncorrectOS(float fail, float success) {
    const RepairRates rates{m_successRate, m_failRate, m_wrongColorThreshold};
    const float correct = m_correctPaintingSettings.empty() ? 0.0f : success;
    ShowLine(IsMinorIncorrect(fail, correct, rates) ? m_minorIncorrectOS : m_incorrectOS);
}

void PuzzleRepairPaint::PlayIncorrect(float correct, float incorrect, int bestSetting) {
    ShowIncorrectOS(incorrect, correct);
    m_wrongAreaAnalytics.PuzzleKey = Key;
    m_wrongAreaAnalytics.WrongAreas.push_back({bestSetting, ShareText(correct), ShareText(incorrect)});
}

void PuzzleRepairPaint::SendAnalytics() {
    m_wrongAreaAnalytics.PuzzleKey = m_wrongColorAnalytics.PuzzleKey = Key;
    SendPaintErrors(m_wrongAreaAnalytics, !m_wrongAreaAnalytics.WrongAreas.empty());
    SendPaintErrors(m_wrongColorAnalytics, !m_wrongColorAnalytics.WrongColors.empty());
}

// ---- judging ----

void PuzzleRepairPaint::Judge(const RepairPaintResult& result) {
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
            PlayCorrect(result.BestSetting);
            break;
        case StrokeVerdict::Stay:
            m_paintState.Transit(Paint::Idle);
            break;
    }
}

void PuzzleRepairPaint::PlayCorrect(int index) {
    if (index < 0 || std::size_t(index) >= m_correctPaintingSettings.size()) {
        m_paintState.Transit(Paint::Idle);
        return;
    }
    RepairPaintingSetting& area = m_correctPaintingSettings[std::size_t(index)];
    area.IsComplete = true;
    // The grid judges paint over a restored area as paint outside the areas.
    if (m_sampler && std::size_t(index) < m_sampler->Settings().size())
        m_sampler->Settings()[std::size_t(index)].IsComplete = true;
    if (Platform::Graphic* overlay = area.PrerenderImage.Get()) {
        SetOverlayShown(overlay, true, overlay->GetColor().a);
        if (Platform::SceneObject* root = m_prerenderRoot.Get()) {
            overlay->GetTransform()->SetParent(root->GetTransform(), false);
            overlay->GetTransform()->SetAsLastSibling();
        }
    }
    Platform::Ref<PuzzleRepairPaint> self(this);
    PlayRestoreSequence(area, m_preRenderFXSound, BackLayerImage(), m_prerenderFadeInTime, m_paintingFadeOutTime,
                        [self] {
                            PuzzleRepairPaint* p = self.Get();
                            if (!p) return;
                            p->ClearBackLayer();
                            if (Platform::RawImage* raw = p->BackLayerImage()) raw->SetColor(raw->GetColor().WithAlpha(1));
                            p->ResetSampler();
                            p->m_paintState.Transit(Paint::CompleteChecking);
                        },
                        this);
}

void PuzzleRepairPaint::StartErasing() {
    if (PaintingHand* hand = Hand()) hand->Hide(0.7f, true);
    if (Canvas::CanvasController* canvas = PaintController(); canvas && canvas->RemoveAllDrip) canvas->RemoveAllDrip();
    Platform::Ref<PuzzleRepairPaint> self(this);
    PlayEraseSequence(m_eraserController.Get(), BackLayerImage(),
                      [self] {
                          PuzzleRepairPaint* p = self.Get();
                          if (!p) return;
                          p->ClearBackLayer();
                          p->ResetSampler();
                          if (PaintingHand* hand = p->Hand()) hand->Show(0.7f);
                          if (Platform::RawImage* raw = p->BackLayerImage()) raw->SetColor(raw->GetColor().WithAlpha(1));
                          p->m_paintState.Transit(Paint::Idle);
                      },
                      this);
    PlaySound(m_erasingSound);
}

void PuzzleRepairPaint::ClearBackLayer() {
    if (Canvas::CanvasController* canvas = PaintController(); canvas && canvas->BackLayerController)
        canvas->ClearCanvas(m_originPaint);
}

void PuzzleRepairPaint::ResetSampler() {
    if (m_sampler) m_sampler->ClearPainted();
}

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
    GameFlow::PaintingCompleteData data;
    for (const RepairPaintingSetting& area : m_correctPaintingSettings)
        data.PreRenderCompleteness.push_back(area.IsComplete ? 1 : 0);
    return data;
}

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
    const PaintingSavefileSetting setting = SavefileSetting;
    GetRenderedTexture([setting](std::shared_ptr<Platform::Texture2D> texture) {
        if (!texture) return;
        const std::string path = PuzzleMainPaint::PicturePath(setting.SavefileName);
        if (!Platform::TextureIO::SavePNG(*texture, path))
            Log::Warning("[PuzzleRepairPaint] Painted picture could not be written: " + path);
        if (PuzzleMainPaint::PictureReceiver()) PuzzleMainPaint::PictureReceiver()(setting.ToUpdateNPC, texture);
    });
}

void PuzzleRepairPaint::GetRenderedTexture(std::function<void(std::shared_ptr<Platform::Texture2D>)> callback) {
    Platform::RawImage* raw = BackLayerImage();
    if (!raw) return;
    std::shared_ptr<Platform::Texture> base;
    if (const PaintSetting* paint = m_basePaintingTex.Key.empty() ? nullptr : m_basePaintingTex.Setting())
        base = paint->LoadTexture();
    // Without a painting texture by key: the picture the painting rectangle shows.
    if (Platform::RawImage* related = PaintController() ? PaintController()->PaintingRelatedImage() : nullptr; !base && related)
        base = related->GetTexture();
    if (!base) base = m_originPaint;
    std::vector<Platform::Graphic*> elements;
    for (const RepairPaintingSetting& area : m_correctPaintingSettings)
        if (area.IsComplete && area.PrerenderImage) elements.push_back(area.PrerenderImage.Get());
    UICanvasCapture::I()->GetTexFromElements(raw->GetCanvas(), raw, elements, std::move(callback), base);
}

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
    for (const RepairPaintingSetting& area : m_correctPaintingSettings)
        if (Platform::Graphic* overlay = area.PrerenderImage.Get())
            seq->Join(Platform::DOFade(overlay, 0, RETURN_FADE_TIME)->SetEase(Platform::Ease::Linear));
    seq->OnComplete([self] {
        PuzzleRepairPaint* p = self.Get();
        if (!p) return;
        p->ClearBackLayer();
        if (Platform::RawImage* r = p->BackLayerImage()) r->SetColor(r->GetColor().WithAlpha(1));
        p->LockInput(true);
        p->ResetAllPrerenders();
    });
    seq->SetLink(this);
}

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
    const bool entering = m_flowState.Entering();
    switch (state) {
        case Flow::InitPhase:
            if (entering) {
                InitPuzzle();
                HideHandAndPaletteNow();
                LockInput(true);
                UpdateCurrentInk();
                m_flowState.Transit(Flow::InitEnterData);
            }
            break;
        case Flow::InitEnterData:
            if (m_isPuzzleEntered) {
                m_isPuzzleEntered = false;
                for (RepairPaintingSetting& area : m_correctPaintingSettings) area.InitPrerenderSetting(GetPigmentType());
                InitSamplers();
                if (!m_sampler) break;  // logged: the visit cannot be played
                SetBackLayerMaterial();
                m_flowState.Transit(Flow::PlayEnterPerformance);
            }
            break;
        case Flow::PlayEnterPerformance:
            if (entering) {
                TweenPtr palette = ShowHandAndPalette();
                if (palette) {
                    Platform::Ref<PuzzleRepairPaint> self(this);
                    palette->OnStart([self] {
                        if (PuzzleRepairPaint* p = self.Get()) p->m_flowState.Transit(Flow::PaintingPhase);
                    });
                } else {
                    m_flowState.Transit(Flow::PaintingPhase);
                }
            }
            break;
        case Flow::PaintingPhase:
            if (entering) m_paintState.Transit(Paint::Idle);
            HandlePaintingFSM();
            break;
        case Flow::SuccessPhase:
            if (entering) {
                LockInput(true);
                HideHandAndPalette();
                ShowOS(OS_FinalStep());
                // Raised here only: the painting's last restore hands over without raising it.
                m_onPaintSuccess.Invoke();
                UnregisterAndHideBackBtn();
                Inputs::BackController::I()->Unregister(Inputs::BackPriority::Puzzle);
                PlaySound(m_endingSound);
                PlaySound(m_unlockSound);
            }
            break;
        case Flow::EndPhase:
            if (entering) {
                ShowOS(OS_End());
                m_onPuzzleEnd.Invoke();
                SaveData();
                DelayCall(m_drawerCloseDelay, [this] { PuzzleBase::OnCompleted(); });
                DelayCall(DELAY_RESET_FX, [this] { ResetPrerenFX(); });
            }
            break;
        case Flow::LeavePhase:
            if (entering) {
                PuzzleBase::OnBackClick();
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
    switch (state) {
        case Paint::Idle:
            if (entering) LockInput(false);
            if (m_isBrushPressed) {
                m_isBrushPressed = false;
                m_paintState.Transit(Paint::Painting);
                if (DipController* dip = Dip()) dip->Interrupt();
            }
            if (m_isBackPressed) {
                m_isBackPressed = false;
                LockInput(true);
                m_flowState.Transit(Flow::LeavePhase);
            }
            break;
        case Paint::Painting:
            if (m_isBrushRelease) {
                m_isBrushRelease = false;
                LockInput(true);
                Canvas::CanvasController* canvas = PaintController();
                if (canvas && canvas->BackLayerController && canvas->BackLayerController->RenderTex())
                    m_measure.Begin(*canvas->BackLayerController->RenderTex());
                else
                    m_paintState.Transit(Paint::Idle);
            } else if (m_measure.CurrentSlice() >= 1) {
                if (m_measure.Step({m_sampler.get()}, CurrentInk())) m_paintState.Transit(Paint::PendResult);
            }
            break;
        case Paint::PendResult:
            if (entering) Judge(m_sampler ? m_sampler->GetResult() : RepairPaintResult{});
            break;
        case Paint::FailErasing:
            LockInput(true);
            if (entering) StartErasing();
            break;
        case Paint::CompleteChecking:
            if (entering) {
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
