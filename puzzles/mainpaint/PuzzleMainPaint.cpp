/*
 * Runs the painting puzzle as two nested state machines, stepped from the late update. The outer
 * one carries a visit from set-up through painting to its end, or through a review or preview to
 * leaving; the inner one runs in the painting phase and judges each stroke. Brush and back
 * handlers mostly set flags that the machines read later. A stroke's first click decides its
 * region and layer, and its release leads to a coverage check, to wiping or straight back to idle.
 * The finished flags of the regions are the progress, loaded at set-up and stored on leaving.
 */
#include "puzzles/mainpaint/PuzzleMainPaint.h"

#include <algorithm>
#include <cstdio>

#include "online/analytics/TovasiAnalyticsConstants.h"
#include "online/analytics/TovasiAnalyticsManager.h"
#include "platform/core/Find.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextureIO.h"
#include "platform/serial/Register.h"
#include "platform/ui/Canvas.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/coverage/PuzzlePaintHelper.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "puzzles/paint/PuzzlePaintAdjustableSoundSwitch.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/NPCManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/BackController.h"
#include "services/util/UICanvasCapture.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "ui/ingame/TutorialHandler.h"

namespace Tovasi::Puzzles {

using Platform::Color;
using Platform::Log;
using Platform::TweenPtr;
using Flow = PuzzleMainPaint::PuzzleFlowState;
using Paint = PuzzleMainPaint::PaintingPhaseState;

// Given to the canvas between strokes and for strokes on a closed spot. With channels 1, 0 and 0
// it is no grey, unlike the colours of the regions.
const Color PuzzleMainPaint::IMPOSSIBLE_REGION{1, 0, 0, 1};

namespace {

// Sets the ease alone; callers pass the pace's time to the tween and its delay to SetDelay or
// Insert. A null tween comes back as null.
TweenPtr Timed(TweenPtr tween, const MainPaintTween& pace) {
    if (!tween) return tween;
    tween->SetEase(pace.Curve.AsEase());
    return tween;
}

// An empty key means no sound, and a sound does not bring the audio manager into being when none
// exists yet.
void PlaySound(const std::string& key) {
    if (!key.empty() && Audio::ZEBAudioManager::HasCreated()) Audio::ZEBAudioManager::I()->PlaySoundOneShot(key);
}

// "RRGGBB" of a colour, each channel x 255 truncated.
std::string RegionHex(Color c) {
    // 0.5 x 255 = 127.5 is cut to 127, or 7F. The clamp keeps each channel at two digits, so six
    // digits and the closing zero fit into the eight bytes.
    auto channel = [](float v) { return std::clamp(static_cast<int>(v * 255), 0, 255); };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return text;
}

}  // namespace

std::function<void(const std::string&, std::shared_ptr<Platform::Texture2D>)>& PuzzleMainPaint::PictureReceiver() {
    // Returned by reference, so the receiver can be swapped for another or emptied; callers
    // therefore test it before the call. The default one hands the picture to the character with
    // that key and ignores an empty key.
    static std::function<void(const std::string&, std::shared_ptr<Platform::Texture2D>)> receiver =
        [](const std::string& key, std::shared_ptr<Platform::Texture2D> texture) {
            if (key.empty()) return;
            if (NPCs::NPCHandler* handler = NPCs::NPCManager::I()->GetHandler(key))
                handler->RefreshNPCDynamicTextures(texture);
        };
    return receiver;
}

std::string PuzzleMainPaint::PicturePath(const std::string& savefileName) {
    return SaveDirectory() + "/" + savefileName + NPC_TEXTURE_SUFFIX;
}

// ---- the puzzle's steps ----

void PuzzleMainPaint::Init(GameFlow::Chapter chapter) {
    PuzzlePaintBase::Init(chapter);
    m_analyticsData.PuzzleKey = Key;
    // Init can run again without registering twice. Both delegates are kept as members because
    // Unload and OnDestroy must unregister the same ones.
    if (!m_registered) {
        m_tick = Platform::Delegate<void()>(this, &PuzzleMainPaint::HandlePuzzleFlowFSM);
        UpdateManager::RegisterLateUpdate(m_tick);
        m_quitAnalytics = Platform::Delegate<void()>(this, &PuzzleMainPaint::SendAnalytics);
        if (auto* analytics = Analytics::TovasiAnalyticsManager::I()) analytics->RegisterQuitAnalytic(m_quitAnalytics);
        m_registered = true;
    }
    m_paceParams = SettingManager::I()->PuzzlePaceSettings().MainPaint;
    HideHandAndPaletteNow();
}

void PuzzleMainPaint::InitView() {
    PuzzleManager* manager = PuzzleManager::I();
    const bool passed = manager && manager->IsPassPuzzle(Key);
    Log::Info(std::string("Main Paint Init View - IsPassPuzzle: ") + (passed ? "True" : "False"));
    PuzzlePaintBase::InitView();
    // A passed puzzle is shown for review whatever the enter state says, so the test for it comes
    // first. The phase's own work is done when HandlePuzzleFlowFSM next ticks.
    if (passed || EnterState() == PuzzleState::After)
        m_flowState.Transit(Flow::ReviewPhase);
    else if (EnterState() == PuzzleState::Current)
        m_flowState.Transit(Flow::InitViewPhase);
    else if (EnterState() == PuzzleState::Before)
        m_flowState.Transit(Flow::PreviewPhase);
}

void PuzzleMainPaint::CurrentPuzzle() {
    PuzzlePaintBase::CurrentPuzzle();
    // Remembered as a flag, since the machine may not have reached InitToEnterPhase yet; that
    // phase waits for it and clears it.
    m_isPuzzleEntered = true;
}

void PuzzleMainPaint::Unload() {
    PuzzlePaintBase::Unload();
    if (m_registered) {
        UpdateManager::UnregisterLateUpdate(m_tick);
        if (auto* analytics = Analytics::TovasiAnalyticsManager::I())
            analytics->UnregisterQuitAnalytic(m_quitAnalytics);
        // Keeps OnDestroy from unregistering a second time after an Unload.
        m_registered = false;
    }
    // Sends what has been gathered so far and empties it, so errors already sent are not sent
    // again later.
    SendAnalytics();
    m_areaCountTextureCache.reset();
    // The background copy was created by InitPuzzle, so its whole object is destroyed here and not
    // just the image.
    if (Platform::RawImage* background = m_copiedBackgroundImage.Get()) Platform::Object::Destroy(background->Owner());
    m_copiedBackgroundImage = nullptr;
}

void PuzzleMainPaint::OnDestroy() {
    // Covers a puzzle that is destroyed without an Unload; the update manager would otherwise keep
    // a delegate to a dead object.
    if (m_registered) {
        UpdateManager::UnregisterLateUpdate(m_tick);
        if (auto* analytics = Analytics::TovasiAnalyticsManager::I())
            analytics->UnregisterQuitAnalytic(m_quitAnalytics);
        m_registered = false;
    }
    PuzzlePaintBase::OnDestroy();
}

void PuzzleMainPaint::OnBackClick() {
    const PuzzleState state = EnterState();
    if (state == PuzzleState::Current) {
        // During play, back counts between strokes and at no other time: a stroke, a wipe or a
        // success sequence has to finish first.
        if (m_flowState.Current() != Flow::PaintingPhase || m_paintState.Current() != Paint::Idle) return;
    } else if (state != PuzzleState::Before && state != PuzzleState::After) {
        return;
    }
    // The request is carried out by the machine: Idle, or the review and preview phases, clear the
    // flag and go to LeavePhase. Input is locked meanwhile so that no new stroke starts.
    m_isBackPressed = true;
    LockInput(true);
}

void PuzzleMainPaint::OnBrushDown() {
    // Read by the Idle state, which turns it into a new stroke.
    m_isBrushPressed = true;
    ClearDrip();
    PuzzlePaintBase::OnBrushDown();
}

void PuzzleMainPaint::OnBrushUp() {
    m_isBrushRelease = true;
    // Takes the stroke's region off the canvas. m_clickedRegionColor keeps it, and the coverage
    // check and the error record still need it.
    if (Canvas::CanvasController* canvas = PaintController()) canvas->SetRegionColor(IMPOSSIBLE_REGION);
    PuzzlePaintBase::OnBrushUp();
}

void PuzzleMainPaint::ShowTutorial() {
    // PlaySuccessSequence saves this mark with the first finished region; from then on the
    // tutorial stays away.
    if (GameFlow::DeviceCacher::IsTutorial()) return;
    if (auto* tutorial = Platform::FindObjectOfType<UI::TutorialHandler>(true)) tutorial->ShowMainPainting();
}

void PuzzleMainPaint::ClearDrip() {
    Canvas::CanvasController* canvas = PaintController();
    // RemoveAllDrip is a callable that may be unset, hence the second test.
    if (canvas && canvas->RemoveAllDrip) canvas->RemoveAllDrip();
}

// ---- set-up ----

void PuzzleMainPaint::InitPuzzle() {
    // Sets the painting up once. PendPuzzle reads the same flag to tell whether this object holds
    // real progress, so it must stay false for visits that do not paint.
    if (m_isInitialized) return;
    m_isInitialized = true;
    Canvas::CanvasController* canvas = PaintController();
    // Authored assets come by path.
    if (!m_pageConfig && !m_pageConfigPath.empty())
        m_pageConfig = std::dynamic_pointer_cast<Canvas::NeighborPaintPgConfig>(
            Platform::Resources::Load<Canvas::PageConfig>(m_pageConfigPath));
    if (!m_regionSampleCache && !m_regionSampleCachePath.empty())
        m_regionSampleCache = Platform::Resources::Load<AreaColorSample>(m_regionSampleCachePath);
    // 1. The paint system.
    if (canvas) {
        // The canvas needs its page before CreateRegionColor is called on it.
        if (m_pageConfig) canvas->PageConfig = m_pageConfig;
        canvas->CreateRegionColor();
    }
    if (m_pageConfig) {
        if (m_pageConfig->HasStartImage()) m_paintingBase = m_pageConfig->StartImageTexture();
        m_paintingRegion = m_pageConfig->RegionTexture();
    } else {
        // Set-up goes on without a page: there is then no start image and no region texture from
        // it.
        Log::Error("[PuzzleMainPaint] No page config: " + Key);
    }
    if (InkController* ink = Ink()) {
        Platform::Ref<PuzzleMainPaint> self(this);
        // The handler that was there before is kept and called first, so its work is not lost. The
        // puzzle is held through a Ref, so a colour change after its end does nothing here.
        ink->OnColorChanged = [self, previous = ink->OnColorChanged](Color c) {
            if (previous) previous(c);
            if (PuzzleMainPaint* p = self.Get()) p->OnColorChanged(c);
        };
    }
    // The base painting: the painting texture of the key, else the picture the painting
    // rectangle shows, else the page's start image.
    const PaintSetting* paint = nullptr;
    if (!m_basePaintingTex.Key.empty() && PuzzlePaintSettings::Current()) paint = m_basePaintingTex.Setting();
    std::shared_ptr<Platform::Texture> baseTexture;
    // Each later source is tried only while baseTexture is still null, so the order of these steps
    // is the order of preference.
    if (paint) baseTexture = paint->LoadTexture();
    if (Platform::RawImage* related = canvas ? canvas->PaintingRelatedImage() : nullptr; !baseTexture && related)
        baseTexture = related->GetTexture();
    if (!baseTexture) baseTexture = m_paintingBase;
    if (canvas && !canvas->IsInitialized()) canvas->Init();
    m_copiedBackgroundImage = CreateBackgroundImage(baseTexture);

    // 2. Samplers.
    if (paint)
        m_baseTexRatioCache = paint->AspectRatio();
    else if (baseTexture && baseTexture->Width() > 0)
        m_baseTexRatioCache = float(baseTexture->Height()) / float(baseTexture->Width());
    // The ratio just set is height over width, 0.75 for a picture of 1600 by 1200. It fixes the
    // number of grid rows, so it has to be known before the cache is checked against the grid.
    if (m_regionSampleCache) {
        // The cache is made offline for the page's grid; one that cannot match it (or would ask
        // for more cells than any page has) is refused before its grid is built.
        constexpr int maxCells = 1 << 20;
        const int cells = RECOGNIZER_SAMPLES * GridRows(RECOGNIZER_SAMPLES, m_baseTexRatioCache);
        const int total = m_regionSampleCache->TotalSamples;
        if (total != cells || total > maxCells) {
            const std::string& path =
                m_regionSampleCachePath.empty() ? m_regionSampleCache->Name() : m_regionSampleCachePath;
            Log::Error("[PuzzleMainPaint] region sample cache '" + path + "': TotalSamples " + std::to_string(total) +
                       " does not match the page's " + std::to_string(cells) + " cells; it is not used");
            // Dropping the cache leaves m_regionRecognizer null, and MeasureCoverage then returns
            // 0.
            m_regionSampleCache.reset();
        }
    }
    if (m_regionSampleCache)
        m_regionRecognizer = std::make_unique<AreaColorSampler>(*m_regionSampleCache);
    else
        Log::Error("[PuzzleMainPaint] No region sample cache: " + Key);
    // The texture it samples is filled in MeasureCoverage. Its column count is the one used for
    // the region grid, so that the cells of both can be compared.
    m_areaCountRecognizer = std::make_unique<AreaColorSampler>(m_areaCountTextureCache, RECOGNIZER_SAMPLES, 16);

    // 3. Overlays start hidden.
    SetAllOverlays(false);

    // 4. The offset between finger and brush.
    const Platform::Vector2 offset = SettingManager::I()->DeviceSetting().InputOffset;
    // Input and hand get the same offset; with different ones the drawn brush would not sit where
    // the paint appears.
    if (Canvas::ScreenCameraController* input = Input()) input->SetInputOffset(offset);
    if (PaintingHand* hand = Hand()) hand->SetArmOffset(offset);

    // 5. and 6. Saved progress.
    if (GameFlow::DeviceCacher::IsRecord() && SupportSaveFile) {
        const GameFlow::PaintingCompleteData& saved = GameFlow::DeviceCacher::GameData().MainPaintCache;
        // An empty list means nothing was saved, and the overlays stay hidden as set in step 3.
        if (!saved.PreRenderCompleteness.empty()) LoadProgress(saved, true);
    }
    if (SupportCacheAndPaste) {
        std::optional<GameFlow::PaintingCompleteData> cached;
        // Restores flags and overlays without baking them into the canvas. If both stores are in
        // use this one has the last word, since LoadProgress writes the flag of each region.
        if (GameFlow::DLCCacher::TryLoadMainPaint(CachePasteSetting.SavefileName, cached) && cached)
            LoadProgress(*cached, false);
    }

    // 7. The kit; this puzzle shows and hides the palette itself.
    PuzzlePaintBase::InitPuzzle();
    if (Canvas::ScreenCameraController* input = Input()) {
        // Drops the listeners present after the base set-up, so that a line goes through
        // OnBrushDown and OnBrushUp. These set the flags for the machine and then call the base
        // versions themselves.
        input->OnBeginLine().Clear();
        input->OnEndLine().Clear();
        input->OnBeginLine().AddLambda([this] { OnBrushDown(); }, this);
        input->OnEndLine().AddLambda(
            [this] {
                OnBrushUp();
                if (PaintingHand* hand = Hand()) hand->ResetHand();
            },
            this);
    }

    // On a screen-overlay page a world unit is a screen pixel wherever the puzzle's root lies:
    // the screen camera reads the finger the same way.
    if (Canvas::ScreenCameraController* input = Input(); input && input->Camera && canvas) {
        Platform::RawImage* related = canvas->PaintingRelatedImage();
        Platform::Canvas* ui = related ? related->GetCanvas() : nullptr;
        if (ui && ui->RootCanvas()->IsScreenOverlay()) {
            Platform::Transform* cam = input->Camera->GetTransform();
            // For a screen of 1920 by 1080 the camera goes to (960, 540) with a half height of
            // 540, so it spans 1080 units, one for each pixel.
            cam->SetPosition({Platform::Screen::Width() * 0.5f, Platform::Screen::Height() * 0.5f, cam->Position().z});
            input->Camera->orthographicSize = Platform::Screen::Height() * 0.5f;
        }
    }

    // Drawing order over the page: base picture, strokes, then the finished looks.
    if (Platform::RawImage* background = m_copiedBackgroundImage.Get()) {
        Platform::RawImage* related = canvas ? canvas->PaintingRelatedImage() : nullptr;
        // Sibling indexes can be compared under one parent only, hence the test. Plus one places
        // the background right after the related image, so it is drawn over it.
        if (related && related->GetTransform()->Parent() == background->GetTransform()->Parent())
            background->GetTransform()->SetSiblingIndex(related->GetTransform()->GetSiblingIndex() + 1);
    }
    // Overlays that share the back layer's parent go to the end in list order, so a later region
    // is drawn above an earlier one.
    for (const PrerenderImageSetting& s : m_prerendersettings)
        if (Platform::Graphic* image = s.PrerenderImage.Get())
            if (canvas && canvas->BackLayerController &&
                image->GetTransform()->Parent() == canvas->BackLayerController->GetTransform()->Parent())
                image->GetTransform()->SetAsLastSibling();

    // 8. The finished-region effect.
    if (IsFXEnabled() && canvas && canvas->BackLayerController) FX.Init(canvas->BackLayerController->RenderTex());
}

void PuzzleMainPaint::LoadProgress(const GameFlow::PaintingCompleteData& data, bool bakeCanvas) {
    for (std::size_t i = 0; i < m_prerendersettings.size(); ++i) {
        PrerenderImageSetting& s = m_prerendersettings[i];
        // Saved flags are matched by position, so reordering the regions would give them each
        // other's progress. With three saved flags and five regions, regions 3 and 4 count as
        // unfinished; surplus flags are ignored.
        s.IsComplete = i < data.PreRenderCompleteness.size() && data.PreRenderCompleteness[i] == 1;
        Log::Info("[TEST]PreRender Setting " + std::to_string(i) +
                  " Complete Status : " + (s.IsComplete ? "True" : "False"));
        s.SetOverlay(s.IsComplete, s.IsComplete ? 1.0f : 0.0f);
    }
    // Comes after the loop because the baking picks its overlays by IsComplete.
    if (bakeCanvas) GeneratePaintedTexture_Loadfile();
}

void PuzzleMainPaint::SetAllOverlays(bool shown) {
    for (const PrerenderImageSetting& s : m_prerendersettings) s.SetOverlay(shown, shown ? 1.0f : 0.0f);
}

bool PuzzleMainPaint::IsFXEnabled() const {
    // Both are needed: effects switched on for this puzzle, and the current chapter among those in
    // the mask.
    return IsFXSupport && GameFlow::ChapterHelper::IsMasked(FXEnabledChapter, Chapter);
}

void PuzzleMainPaint::HideHandAndPaletteNow() {
    if (PaintingHand* hand = Hand()) {
        // Completing the tween right away puts the hand in its end pose within this call, so no
        // movement is seen.
        if (TweenPtr t = hand->Hide(0, true)) t->Complete();
    }
    if (TweenPtr t = HidePalette()) t->Complete();
}

void PuzzleMainPaint::SetLinesForChapter() {
    // There is no break, so the last fitting entry wins: an Unknown entry serves as the fallback
    // if it stands before the chapter's own. The entry is copied, so the shuffling works on the
    // copy. If nothing fits, the lines already active stay.
    for (const MainPaintOSInfo& info : m_osSettings)
        if (info.Chapter == GameFlow::Chapter::Unknown || info.Chapter == Chapter) m_activeOSInfo = info;
}

void PuzzleMainPaint::ShowLine(MainPaintLines& lines) { ShowOS(lines.Text()); }

void PuzzleMainPaint::LockStrokeSound(bool lock) {
    if (auto* sound = Owner()->GetComponentInChildren<PuzzlePaintAdjustableSoundSwitch>(true)) sound->LockSound(lock);
}

// ---- lease areas and the region pick ----

void PuzzleMainPaint::OnColorChanged(Color color) {
    for (PrerenderImageSetting& s : m_prerendersettings) {
        // The lease area is open just for regions that want the ink now in use. It compares with
        // InkColor, so that must have been read before, as EnterPhase does.
        s.IsLeaseArea = PuzzlePaintHelper::ColorRGBEqual(s.InkColor, color);
        if (Platform::Collider2D* lease = s.AreaColliderLease.Get()) lease->SetEnabled(s.IsLeaseArea);
    }
}

// Scores each region at the point: 1 for its own area, 2 for an open lease area, 3 for both. A
// point in A's own area and in B's lease area thus goes to B, whose ink matches. Gives -1 if no
// region is hit.
int PuzzleMainPaint::GetOverlapSetting(Platform::Vector2 world) const {
    int best = -1, bestScore = 0;
    for (std::size_t i = 0; i < m_prerendersettings.size(); ++i) {
        const PrerenderImageSetting& s = m_prerendersettings[i];
        int score = 0;
        // Finished regions still score here, so that painting over one is recognised as a repeat.
        if (const Platform::Collider2D* area = s.AreaCollider.Get(); area && area->OverlapPoint(world)) score += 1;
        const Platform::Collider2D* lease = s.AreaColliderLease.Get();
        if (!s.IsComplete && s.IsLeaseArea && lease && lease->IsActiveAndEnabled() && lease->OverlapPoint(world))
            score += 2;
        // Only a strictly higher score wins: on a tie the earlier region stays.
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void PuzzleMainPaint::SetStateByClickedPos(Platform::Vector2 firstClickUV, Platform::Vector2 firstClickWorld,
                                           Color ink) {
    const int region = GetOverlapSetting(firstClickWorld);
    Color regionColor = Color::Clear();
    // A known region uses the grey read under its point, so a click in its lease area outside the
    // shape still counts for it. Elsewhere the texture under the click decides, and clear stands
    // for no texture.
    if (region >= 0)
        regionColor = m_prerendersettings[std::size_t(region)].RegionColor;
    else if (const Platform::Texture2D* texture = RegionTexture())
        regionColor = texture->GetPixelBilinear(firstClickUV.x, firstClickUV.y);
    SetStateByRegion(region, regionColor, ink);
}

// Chooses the stroke's state. An open region with its own ink is right; a finished region or a
// transparent spot is a repeat; an open region with another ink has the wrong colour; a coloured
// spot that belongs to no region is wrong in both ways.
void PuzzleMainPaint::SetStateByRegion(int region, Color regionColor, Color ink) {
    const PrerenderImageSetting* picked = region >= 0 ? &m_prerendersettings[std::size_t(region)] : nullptr;
    const bool colorRight = picked && PuzzlePaintHelper::ColorRGBEqual(picked->InkColor, ink);
    // The alpha test turns away spots the region texture leaves transparent. The second test
    // allows no region at all, since such a spot has no finished flag.
    const bool regionOpen = regionColor.a >= SMALL_NUM && (!picked || !picked->IsComplete);
    Canvas::CanvasController* canvas = PaintController();
    m_clickedRegionColor = regionColor;
    if (canvas) canvas->SetRegionColor(regionColor);
    if (PaintingHand* hand = Hand()) hand->IsLockFollow = false;

    if (picked && colorRight && regionOpen) {
        m_paintState.Transit(Paint::CorrectAreaPainting);
    } else {
        // A stroke that will not count goes onto a clone layer, so removing that layer later
        // leaves the real painting untouched.
        m_wrongLayer = canvas ? canvas->PaintOnCloneLayer() : nullptr;
        if (!regionOpen) {
            if (PaintingHand* hand = Hand()) hand->IsLockFollow = true;
            // Replaces the colour set a few lines above, for the canvas alone;
            // m_clickedRegionColor keeps the real one.
            if (canvas) canvas->SetRegionColor(IMPOSSIBLE_REGION);
            // Undone when the brush is lifted in DuplicatedAreaPainting, the one state entered
            // from this branch.
            LockStrokeSound(true);
            m_paintState.Transit(Paint::DuplicatedAreaPainting);
        } else if (picked) {
            m_paintState.Transit(Paint::IncorrectColorFail);
        } else {
            m_paintState.Transit(Paint::IncorrectBothFail);
        }
    }
    // Steps the machine again at once, so the chosen state's entry work runs in the same frame as
    // the click.
    HandlePaintingFSM();
}

// ---- coverage and finishing ----

float PuzzleMainPaint::MeasureCoverage(Color regionColor) {
    Canvas::CanvasController* canvas = PaintController();
    // Each missing part gives 0, which counts as nothing painted. When the region sampler exists
    // so does the other one, as InitPuzzle makes both.
    if (!canvas || !canvas->BackLayerController || !m_regionRecognizer) return 0;
    const std::shared_ptr<Platform::RenderTexture>& layer = canvas->BackLayerController->RenderTex();
    if (!layer) return 0;
    // Made again when the layer has another size; otherwise the texture is reused, as this runs
    // after each right stroke.
    if (!m_areaCountTextureCache || m_areaCountTextureCache->Width() != layer->Width() ||
        m_areaCountTextureCache->Height() != layer->Height()) {
        m_areaCountTextureCache = std::make_shared<Platform::Texture2D>(layer->Width(), layer->Height());
        m_areaCountTextureCache->wrapMode = Platform::TextureWrapMode::Clamp;
    }
    Platform::Graphics::Blit(layer.get(), *m_areaCountTextureCache);
    // Takes the same ratio as the region grid, so that cell by cell the two grids cover the same
    // spots. The whole layer is sampled, so several strokes in one region add up.
    m_areaCountRecognizer->CalculateSample(m_areaCountTextureCache, m_baseTexRatioCache);
    return AreaColorRecognizerHelper::CheckRegionColorCoveredPercentage(*m_regionRecognizer, *m_areaCountRecognizer,
                                                                        regionColor);
}

void PuzzleMainPaint::PlaySuccessSequence(int region) {
    GameFlow::DeviceCacher::SaveTutorial(true);
    if (auto* tutorial = Platform::FindObjectOfType<UI::TutorialHandler>(true)) tutorial->HiddenMainPainting();
    PrerenderImageSetting& s = m_prerendersettings[std::size_t(region)];
    s.IsComplete = true;
    // The overlay is switched on at alpha 0 so that the fade has an active object to work on.
    s.SetOverlay(true, 0);

    MainPaintTween pace = m_paceParams.SuccessParam.PrerenderFadeIn;
    if (IsFXEnabled()) {
        Canvas::CanvasController* canvas = PaintController();
        if (canvas && canvas->BackLayerController && m_paintingRegion)
            FX.PlayParticle(*canvas->BackLayerController->RenderTex(), *m_paintingRegion, m_clickedRegionColor);
        PlaySound(m_prerenderFXSound);
        if (m_paceParams.FXParam.IsCrossFade) {
            // CrossFadeSequence moves the machine on by itself when it ends, so this path must
            // return before the transition below.
            CrossFadeSequence(region);
            ClearDrip();
            return;
        }
        // With effects but no cross-fade the overlay still fades in as below, at the effect's
        // pace.
        pace = m_paceParams.FXParam.PrerenderFadeIn;
    }
    if (Platform::Graphic* image = s.PrerenderImage.Get()) {
        // Held through a Ref because the tween reads and writes the image later, when it may be
        // gone.
        Platform::Ref<Platform::Graphic> ref(image);
        TweenPtr fade = Platform::Tweens::To([ref] { return ref ? ref->GetColor().a : 0.0f; },
                                             [ref](const float& a) {
                                                 if (ref) ref->SetColor(ref->GetColor().WithAlpha(a));
                                             },
                                             1.0f, pace.Time);
        Timed(fade, pace)->SetDelay(pace.Delay)->SetLink(image);
    }
    // Does not wait for the fade: the player can go on painting while the overlay appears. The
    // cross-fade path, by contrast, moves on at its end.
    m_paintState.Transit(Paint::SuccessChecking);
    ClearDrip();
}

void PuzzleMainPaint::CrossFadeSequence(int region) {
    Canvas::CanvasController* canvas = PaintController();
    Canvas::BackLayerController* layer = canvas ? canvas->BackLayerController.Get() : nullptr;
    Platform::RawImage* raw = layer ? layer->Image() : nullptr;
    if (!layer || !raw || !m_paintingRegion) {
        // Without something to blend the step is skipped, but the machine must still move on or
        // the puzzle would stay in this state with its input locked.
        m_paintState.Transit(Paint::SuccessChecking);
        return;
    }
    const std::shared_ptr<Platform::RenderTexture>& own = layer->RenderTex();
    // Two temporary pictures are blended: the layer as it is, and the layer without the finished
    // region's paint. The layer's own texture is read but not changed.
    auto copy = Platform::RenderTexture::GetTemporary(own->Width(), own->Height());
    auto cleared = Platform::RenderTexture::GetTemporary(own->Width(), own->Height());
    Platform::Graphics::Blit(own.get(), copy.get());
    MainPaintFX::ClearCrossFade(*own, *cleared, *m_paintingRegion, m_clickedRegionColor);
    raw->SetTexture(cleared);
    std::shared_ptr<Platform::Material> material = BackLayerMaterial();
    if (material) {
        material->SetTexture("_SubTex", copy);
        material->SetFloat("_Blend", 1);
        material->SetFloat("_Base", 1);
    }
    const MainPaintFXPace& pace = m_paceParams.FXParam;
    Platform::SequencePtr seq = Platform::Sequence::Create();
    auto blend = std::make_shared<float>(1.0f);
    // The blend runs from 1 down to 0 while the overlay, joined below, goes from 0 to 1 at its own
    // pace.
    seq->Append(Timed(Platform::Tweens::Float(1, 0, pace.CrossFade.Time,
                                              [material, blend](float v) {
                                                  *blend = v;
                                                  if (material) material->SetFloat("_Blend", v);
                                              }),
                      pace.CrossFade)
                    ->SetDelay(pace.CrossFade.Delay));
    if (Platform::Graphic* image = m_prerendersettings[std::size_t(region)].PrerenderImage.Get()) {
        Platform::Ref<Platform::Graphic> ref(image);
        seq->Join(Timed(Platform::Tweens::Float(0, 1, pace.PrerenderFadeIn.Time,
                                                [ref](float a) {
                                                    if (ref) ref->SetColor(ref->GetColor().WithAlpha(a));
                                                }),
                        pace.PrerenderFadeIn)
                      ->SetDelay(pace.PrerenderFadeIn.Delay));
    }
    Platform::Ref<PuzzleMainPaint> self(this);
    Platform::Ref<Platform::RawImage> rawRef(raw);
    seq->OnComplete([self, rawRef, material, copy, cleared, own] {
        // The layer's own texture goes back on the image before the temporaries are released, or
        // the image would be left showing a released one. The lambda holds its own copies of the
        // pointers, so the textures live until then.
        if (Platform::RawImage* r = rawRef.Get()) r->SetTexture(own);
        if (material) material->SetFloat("_Base", 0);
        Platform::RenderTexture::ReleaseTemporary(copy);
        Platform::RenderTexture::ReleaseTemporary(cleared);
        if (PuzzleMainPaint* p = self.Get()) p->m_paintState.Transit(Paint::SuccessChecking);
    });
    seq->SetLink(this);
}

// ---- wiping a wrong stroke ----

void PuzzleMainPaint::StartErasing() {
    // Input stays locked for the whole wipe; the Idle state reached at its end unlocks it.
    LockInput(true);
    ShowPalette();
    const MainPaintErasingParam& pace = m_paceParams.ErasingParam;
    Platform::Ref<PuzzleMainPaint> self(this);
    Platform::SequencePtr seq = Platform::Sequence::Create();
    // The hand leaves and comes back, each on its own delay.
    seq->InsertCallback(pace.HideHand.Delay, [self, pace] {
        if (PuzzleMainPaint* p = self.Get())
            if (PaintingHand* hand = p->Hand()) Timed(hand->Hide(pace.HideHand.Time, false), pace.HideHand);
    });
    seq->InsertCallback(pace.ShowHand.Delay, [self, pace] {
        if (PuzzleMainPaint* p = self.Get())
            if (PaintingHand* hand = p->Hand()) Timed(hand->Show(pace.ShowHand.Time), pace.ShowHand);
    });
    // A callback takes no time in a sequence, so these empty delays make it last until the hand
    // has finished. If hiding runs from 0 to 0.3, erasing from 0.2 to 1.2 and showing from 1 to
    // 1.5, the sequence ends at 1.5.
    seq->Insert(pace.ShowHand.Delay, Platform::Tweens::Delay(pace.ShowHand.Time));
    seq->Insert(pace.HideHand.Delay, Platform::Tweens::Delay(pace.HideHand.Time));
    // The eraser's performance.
    seq->Insert(pace.Erasing.Delay, Platform::Tweens::Delay(pace.Erasing.Time));
    // The wrong stroke fades out and its layer goes.
    Canvas::BackLayerController* wrong = m_wrongLayer.Get();
    if (Platform::RawImage* image = wrong ? wrong->Image() : nullptr) {
        image->SetMaterial(nullptr);
        Platform::Ref<Platform::RawImage> ref(image);
        // Starts from the alpha the image has now, not from 1, so a layer that is partly
        // transparent does not flash up.
        seq->Insert(pace.PaintFadeOut.Delay,
                    Timed(Platform::Tweens::Float(image->GetColor().a, 0, pace.PaintFadeOut.Time,
                                                  [ref](float a) {
                                                      if (ref) ref->SetColor(ref->GetColor().WithAlpha(a));
                                                  }),
                          pace.PaintFadeOut));
    }
    // The layer is removed at the moment its fade ends, for example at 0.9 with a delay of 0.4 and
    // a time of 0.5. The pointer is cleared with it, as it would refer to a removed layer.
    seq->InsertCallback(pace.PaintFadeOut.Delay + pace.PaintFadeOut.Time, [self] {
        if (PuzzleMainPaint* p = self.Get()) {
            if (Canvas::CanvasController* canvas = p->PaintController()) canvas->RemoveCloneBackLayer();
            p->m_wrongLayer = nullptr;
        }
    });
    seq->OnStart([self] {
        if (PuzzleMainPaint* p = self.Get()) p->ClearDrip();
    });
    seq->OnComplete([self] {
        // The one way out of FailErasing, which itself does nothing after its first step.
        if (PuzzleMainPaint* p = self.Get()) p->m_paintState.Transit(Paint::Idle);
    });
    seq->SetLink(this);
    m_erasing = seq;
    PlaySound(m_erasingSound);
    // Called once per wipe, so repeats on finished regions, which are not wiped, are not recorded.
    RecordWrongPainting();
}

// Adds one pair of region and ink: a grey of 0.5 with the ink in use gives "7F7F7F" and that
// pigment. Without an ink controller the pigment is Unknown.
void PuzzleMainPaint::RecordWrongPainting() {
    Analytics::RegionPigmentPair pair;
    pair.Region = RegionHex(m_clickedRegionColor);
    pair.Pigment = Ink() ? Ink()->CurrentPigment() : PigmentColor::Unknown;
    m_analyticsData.PuzzleKey = Key;
    m_analyticsData.RegionPigmentPair.push_back(pair);
}

void PuzzleMainPaint::SendAnalytics() {
    // A visit without errors sends nothing. The record is emptied in either case, so that Unload
    // and the quit call cannot report the same errors twice.
    if (!m_analyticsData.RegionPigmentPair.empty())
        if (auto* analytics = Analytics::TovasiAnalyticsManager::I())
            analytics->Send(Analytics::TovasiAnalyticsConstants::PUZZLE_ACTION,
                            Analytics::PuzzleActionConst::MainPaintError, m_analyticsData);
    m_analyticsData = Analytics::MainPaintAnalyticData{};
    // The reset above also wiped the key, which the next record needs.
    m_analyticsData.PuzzleKey = Key;
}

// ---- the two machines ----

void PuzzleMainPaint::HandlePuzzleFlowFSM() {
    const Flow state = m_flowState.Tick();
    // True on a state's first step, so the entry work below runs once per visit to the state and
    // the rest at each tick.
    const bool entering = m_flowState.Entering();
    switch (state) {
        case Flow::InitViewPhase:
            if (entering) {
                HideHandAndPaletteNow();
                // Must come before painting can begin: it loads the page, the samplers and the
                // saved progress the later phases rely on. Later calls return at once.
                InitPuzzle();
                LockInput(true);
                SetLinesForChapter();
                UpdateCurrentInk();
                m_flowState.Transit(Flow::InitToEnterPhase);
            }
            break;
        case Flow::InitToEnterPhase:
            // Waits until CurrentPuzzle has run, whether that happened before or after the set-up.
            if (m_isPuzzleEntered) {
                m_isPuzzleEntered = false;
                m_flowState.Transit(Flow::EnterPhase);
            }
            break;
        case Flow::EnterPhase:
            if (entering) {
                if (Canvas::CanvasController* canvas = PaintController())
                    for (PrerenderImageSetting& s : m_prerendersettings)
                        s.InitPrerenderSetting(*canvas, RegionTexture(), GetPigmentType());
                // Follows the loop above because the lease areas are opened by comparing the ink
                // with the InkColor just read there.
                OnColorChanged(Ink() ? Ink()->CurrentColor() : Color::Clear());
                SetBackLayerMaterial();
                TweenPtr palette = ShowHandAndPalette();
                if (palette) {
                    Platform::Ref<PuzzleMainPaint> self(this);
                    // Painting opens when the palette's tween starts, not when it ends. With no
                    // tween there is no such moment, so the other branch moves on directly.
                    palette->OnStart([self] {
                        if (PuzzleMainPaint* p = self.Get()) p->m_flowState.Transit(Flow::PaintingPhase);
                    });
                } else {
                    m_flowState.Transit(Flow::PaintingPhase);
                }
                PreloadNextStep();
            }
            break;
        case Flow::PaintingPhase:
            // Sets the inner machine to Idle in the same step that first runs it; Idle then
            // unlocks the input.
            if (entering) m_paintState.Transit(Paint::Idle);
            HandlePaintingFSM();
            break;
        case Flow::SuccessPhase:
            if (entering) {
                LockInput(true);
                if (m_isEndPerformance) {
                    if (PuzzleTweenGroup* zoom = m_zoomOut.Get()) zoom->PlayAll();
                    HideHandAndPalette();
                }
                // The way back is taken away, so the ending cannot be left halfway; EndPhase
                // follows after m_zoomDelay.
                UnregisterAndHideBackBtn();
                Inputs::BackController::I()->Unregister(Inputs::BackPriority::Puzzle);
                ShowOS(OS_FinalStep());
                PlaySound(m_endingSound);
                m_musicAction.Trigger(PAINT_SUCCESS);
                DelayCall(m_zoomDelay, [this] { m_flowState.Transit(Flow::EndPhase); });
            }
            break;
        case Flow::EndPhase:
            if (entering) {
                OnCompleted();
                if (SupportCacheAndPaste) {
                    // Copied into the callback so that it does not depend on the puzzle still
                    // being there.
                    const std::string npc = CachePasteSetting.ToUpdateNPC;
                    GeneratePaintedTexture_Savefile([npc](std::shared_ptr<Platform::Texture2D> texture) {
                        if (PictureReceiver()) PictureReceiver()(npc, texture);
                    });
                }
                ShowOS(OS_End());
            }
            break;
        case Flow::LeavePhase:
            if (entering) {
                // Calls the PuzzleBase version by name: this class's own override would only raise
                // the back flag again.
                PuzzleBase::OnBackClick();
                HideHandAndPalette();
                // Progress and picture are stored after this delay, not at the click.
                DelayCall(1, [this] { PendPuzzle(); });
            }
            break;
        case Flow::ReviewPhase:
        case Flow::PreviewPhase:
            if (entering) {
                HideHandAndPaletteNow();
                LockInput(true);
                // A review shows each region finished and a preview shows none, regardless of the
                // saved progress.
                SetAllOverlays(state == Flow::ReviewPhase);
            }
            if (m_isBackPressed) {
                m_isBackPressed = false;
                m_flowState.Transit(Flow::LeavePhase);
            }
            break;
        default:
            break;
    }
}

void PuzzleMainPaint::HandlePaintingFSM() {
    const Paint state = m_paintState.Tick();
    const bool entering = m_paintState.Entering();
    switch (state) {
        case Paint::Idle:
            if (entering) {
                LockInput(false);
                if (PaintingHand* hand = Hand()) hand->IsLockFollow = true;
            }
            if (m_isBrushPressed) {
                // Clears a release left over from before along with the press, so that it cannot
                // end the new stroke at once.
                m_isBrushPressed = m_isBrushRelease = false;
                m_paintState.Transit(Paint::PaintStart);
                // The stroke is judged in the frame it starts, before its first stamp is drawn,
                // so a wrong stroke's first stamp already lands on the clone layer.
                HandlePaintingFSM();
                return;
            }
            if (m_isBackPressed) {
                m_isBackPressed = false;
                LockInput(true);
                m_flowState.Transit(Flow::LeavePhase);
            }
            break;
        case Paint::PaintStart:
            if (entering) {
                // A dip into the ink may still be running; it is broken off so that the stroke can
                // begin.
                if (DipController* dip = Dip()) dip->Interrupt();
                Canvas::ScreenCameraController* input = Input();
                // Judged by the first click of the line, so sliding into another region later does
                // not change the result.
                SetStateByClickedPos(input ? input->FirstClickUV : Platform::Vector2{},
                                     input ? input->FirstClickWorld : Platform::Vector2{},
                                     Ink() ? Ink()->CurrentColor() : Color::Clear());
            }
            break;
        case Paint::IncorrectColorFail:
        case Paint::IncorrectPositionFail:
        case Paint::IncorrectBothFail:
            if (entering) {
                m_onPaintStart.Invoke();
                HidePalette();
            }
            // The stroke may be drawn to its end; wiping begins when the brush is lifted. Both
            // flags are cleared so that neither reaches into the next stroke.
            if (m_isBrushRelease) {
                LockInput(true);
                m_isBrushPressed = m_isBrushRelease = false;
                m_paintState.Transit(Paint::FailErasing);
                if (state == Paint::IncorrectColorFail)
                    ShowLine(m_activeOSInfo.IncorrectColorOS);
                else if (state == Paint::IncorrectPositionFail)
                    ShowLine(m_activeOSInfo.IncorrectPositionOS);
                else
                    ShowLine(m_activeOSInfo.IncorrectBothOS);
                m_onPaintEnd.Invoke();
            }
            break;
        case Paint::CorrectAreaPainting:
            if (entering) {
                m_onPaintStart.Invoke();
                HidePalette();
                ShowLine(m_activeOSInfo.CorrectPaintOS);
            }
            if (m_isBrushRelease) {
                m_isBrushRelease = false;
                // Locked while the result is worked out. Idle unlocks it if the region is
                // unfinished; after a success it stays locked until SuccessChecking is through.
                LockInput(true);
                const float coverage = MeasureCoverage(m_clickedRegionColor);
                m_onPaintEnd.Invoke();
                int finished = -1;
                // The coverage must be strictly above the limit. The region is then found by its
                // grey, because the stroke kept the colour and not the index; if two regions share
                // a grey, the first is taken.
                if (coverage > m_completePercentage)
                    for (std::size_t i = 0; i < m_prerendersettings.size() && finished < 0; ++i)
                        if (PuzzlePaintHelper::ColorRGBEqual(m_prerendersettings[i].RegionColor, m_clickedRegionColor))
                            finished = static_cast<int>(i);
                if (finished >= 0) {
                    PlaySuccessSequence(finished);
                } else {
                    // Not covered enough yet: the paint stays on the layer and counts in the next
                    // measurement.
                    m_paintState.Transit(Paint::Idle);
                    ShowPalette();
                }
            }
            break;
        case Paint::FailErasing:
            if (entering) StartErasing();
            break;
        case Paint::SuccessChecking:
            if (entering) {
                // True for an empty list too, so a painting without regions would count as
                // complete.
                const bool all = std::all_of(m_prerendersettings.begin(), m_prerendersettings.end(),
                                             [](const PrerenderImageSetting& s) { return s.IsComplete; });
                if (all) {
                    // PaintComplete has no case of its own, so the inner machine rests there while
                    // the outer one goes on to SuccessPhase.
                    m_paintState.Transit(Paint::PaintComplete);
                    m_flowState.Transit(Flow::SuccessPhase);
                } else {
                    m_paintState.Transit(Paint::Idle);
                    ShowPalette();
                }
            }
            break;
        case Paint::DuplicatedAreaPainting:
            if (entering) ShowLine(m_activeOSInfo.DupPaintOS);
            if (m_isBrushRelease) {
                m_isBrushRelease = false;
                // Nothing is wiped and the input was not locked, so the player can start the next
                // stroke right away.
                m_paintState.Transit(Paint::Idle);
                // The stroke's last stamps are drawn this frame: the clone goes once they are in it.
                StartRoutine(RemoveCloneAtEndOfFrame());
                if (PaintingHand* hand = Hand()) {
                    if (TweenPtr t = hand->Show(0)) t->Complete();
                }
                // Releases the lock that SetStateByRegion set for this stroke.
                LockStrokeSound(false);
            }
            break;
        default:
            break;
    }
}

Platform::Routine PuzzleMainPaint::RemoveCloneAtEndOfFrame() {
    // Resumes after the frame has been drawn; the clone removed any earlier would still be missing
    // this stroke's last stamps.
    co_await Platform::WaitForEndOfFrame{};
    if (Canvas::CanvasController* canvas = PaintController()) canvas->RemoveCloneBackLayer();
    m_wrongLayer = nullptr;
}

// ---- progress and the picture ----

GameFlow::PaintingCompleteData PuzzleMainPaint::Progress() const {
    GameFlow::PaintingCompleteData data;
    // One entry per region in list order, 1 or 0 once stored; LoadProgress reads them back by the
    // same positions.
    for (const PrerenderImageSetting& s : m_prerendersettings) data.PreRenderCompleteness.push_back(s.IsComplete);
    return data;
}

void PuzzleMainPaint::PendPuzzle() {
    // A preview or review visit never set the painting up and never read the saved progress:
    // what it holds is not the player's progress, so it must not replace it.
    if (!m_isInitialized) {
        Log::Info("[PuzzleMainPaint] Left without painting; saved progress kept: " + Key);
        return;
    }
    Canvas::CanvasController* canvas = PaintController();
    // The flags are stored with or without a paint layer; a picture can be made only when there is
    // one.
    const bool hasLayer = canvas && canvas->BackLayerController;
    if (GameFlow::DeviceCacher::IsRecord() && SupportSaveFile) {
        GameFlow::DeviceCacher::SaveMainPaintData(Progress());
        if (hasLayer) {
            // Copied for the callback, which then needs nothing from the puzzle.
            const PaintingSavefileSetting setting = SavefileSetting;
            GeneratePaintedTexture_Savefile([setting](std::shared_ptr<Platform::Texture2D> texture) {
                if (!texture) return;
                const std::string path = PicturePath(setting.SavefileName);
                // A failed write is logged and no more; the character still gets the picture.
                if (!Platform::TextureIO::SavePNG(*texture, path))
                    Log::Warning("[PuzzleMainPaint] Painted picture could not be written: " + path);
                if (PictureReceiver()) PictureReceiver()(setting.ToUpdateNPC, texture);
            });
        }
    }
    if (SupportCacheAndPaste) {
        GameFlow::DLCCacher::SaveMainPaint(CachePasteSetting.SavefileName, Progress());
        if (hasLayer) {
            const std::string npc = CachePasteSetting.ToUpdateNPC;
            GeneratePaintedTexture_Savefile([npc](std::shared_ptr<Platform::Texture2D> texture) {
                if (PictureReceiver()) PictureReceiver()(npc, texture);
            });
        }
    }
}

void PuzzleMainPaint::GeneratePaintedTexture_Savefile(
    std::function<void(std::shared_ptr<Platform::Texture2D>)> callback) {
    Canvas::CanvasController* canvas = PaintController();
    Canvas::BackLayerController* layer = canvas ? canvas->BackLayerController.Get() : nullptr;
    Platform::RawImage* raw = layer ? layer->Image() : nullptr;
    // Returns without calling back, so a caller must not count on the callback.
    if (!raw) return;
    std::vector<Platform::Graphic*> elements;
    // Elements are added from back to front as on the page: base picture, strokes, then the
    // overlays of finished regions.
    if (Platform::RawImage* background = m_copiedBackgroundImage.Get()) elements.push_back(background);
    elements.push_back(raw);
    for (const PrerenderImageSetting& s : m_prerendersettings)
        if (s.IsComplete && s.PrerenderImage) elements.push_back(s.PrerenderImage.Get());
    UICanvasCapture::I()->GetTexFromElements(raw->GetCanvas(), raw, elements, std::move(callback));
}

void PuzzleMainPaint::GeneratePaintedTexture_Loadfile() {
    Platform::RawImage* background = m_copiedBackgroundImage.Get();
    // Needs both the background and the page's start image; without them the canvas stays as it
    // is.
    if (!background || !m_paintingBase) return;
    // A throwaway copy of the background shows the start image and serves as the base of the
    // capture. Overlays of finished regions are drawn on it, and the result becomes the canvas's
    // new starting content.
    Platform::RawImage* base = Platform::SceneObject::Instantiate(background, background->GetTransform()->Parent());
    base->SetTexture(m_paintingBase);
    std::vector<Platform::Graphic*> elements;
    for (const PrerenderImageSetting& s : m_prerendersettings)
        if (s.IsComplete && s.PrerenderImage) elements.push_back(s.PrerenderImage.Get());
    Platform::Ref<PuzzleMainPaint> self(this);
    Platform::Ref<Platform::RawImage> baseRef(base);
    UICanvasCapture::I()->GetTexFromElements(
        base->GetCanvas(), base, elements, [self, baseRef](std::shared_ptr<Platform::Texture2D> texture) {
            if (PuzzleMainPaint* p = self.Get())
                if (Canvas::CanvasController* canvas = p->PaintController(); canvas && texture)
                    canvas->ClearCanvas(texture);
            // Outside the test for the puzzle, so the copy is destroyed even if the puzzle is gone
            // or no texture came back.
            if (Platform::RawImage* b = baseRef.Get()) Platform::Object::Destroy(b->Owner());
        });
}

// ---- the DLC story's painting ----

void DLCPuzzleMainPaint::InitView() {
    PuzzleMainPaint::InitView();
    PuzzleManager* manager = PuzzleManager::I();
    // Without a manager no pass can be looked up, and the lines stay as they are.
    if (!manager) return;
    // SetLines is called for each pair whose puzzle is passed, in list order, so the order matters
    // when several are.
    for (const PuzzleKeyOSInfoPair& pair : m_osOverrideByPuzzlePass)
        if (manager->IsPassPuzzle(pair.PuzzleKey)) SetLines(pair.AfterPassInfo);
}

void DLCPuzzleMainPaint::CurrentPuzzle() {
    PuzzleMainPaint::CurrentPuzzle();
    Canvas::CanvasController* canvas = PaintController();
    // Sets the alpha of the stroke layer's image and keeps its other channels; without a layer
    // nothing is changed.
    if (Platform::RawImage* raw =
            canvas && canvas->BackLayerController ? canvas->BackLayerController->Image() : nullptr)
        raw->SetColor(raw->GetColor().WithAlpha(CanvasAlphaOverride));
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleMainPaint)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::DLCPuzzleMainPaint)
