#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/FiniteState.h"
#include "online/analytics/AnalyticRecords.h"
#include "platform/core/Delegate.h"
#include "platform/render/Color.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/coverage/AreaColorSample.h"
#include "puzzles/coverage/AreaColorSampler.h"
#include "puzzles/drag/PuzzleTweenGroup.h"
#include "puzzles/mainpaint/MainPaintRecords.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "storydata/records/MusicAction.h"
#include "storydata/save/SaveRecords.h"

namespace Tovasi::Puzzles {

// The main painting: a line picture split into regions, each painted with the ink it wants. A
// stroke is judged when the finger lifts; a region more than m_completePercentage covered shows
// its finished look. Wrong strokes land on a clone layer and are wiped away. Leaving an
// unfinished painting keeps which regions are done and a picture a story character shows.
class PuzzleMainPaint : public PuzzlePaintBase {
public:
    static constexpr const char* MAINPAINT_ID = "MPaint";
    static constexpr int RECOGNIZER_SAMPLES = 50;
    static constexpr const char* PAINT_SUCCESS = "PaintSuccess";
    static constexpr float SMALL_NUM = 0.01f;
    static constexpr const char* NPC_TEXTURE_SUFFIX = "_NPCTex.png";
    static const Platform::Color IMPOSSIBLE_REGION;

    enum class PuzzleFlowState {
        Unknown = -1,
        InitViewPhase = 1,
        InitToEnterPhase = 2,
        EnterPhase = 10,
        PaintingPhase = 20,
        SuccessPhase = 30,
        EndPhase = 40,
        LeavePhase = 50,
        ReviewPhase = 60,
        PreviewPhase = 61,
    };
    enum class PaintingPhaseState {
        Unknown = -1,
        Idle = 0,
        PaintStart = 1,
        IncorrectAreaPainting = 10,
        IncorrectColorFail = 11,
        IncorrectPositionFail = 12,
        IncorrectBothFail = 13,
        CorrectAreaPainting = 20,
        FailErasing = 30,
        SuccessChecking = 40,
        DuplicatedAreaPainting = 50,
        PaintComplete = 60,
    };

    // Authored (see Reflect).
    PaintTexture m_basePaintingTex;
    std::vector<PrerenderImageSetting> m_prerendersettings;
    std::vector<MainPaintOSInfo> m_osSettings;
    float m_completePercentage = 0.8f;
    float m_zoomDelay = 1;
    bool m_isEndPerformance = true;
    Platform::Ref<PuzzleTweenGroup> m_zoomOut;
    bool SupportSaveFile = false;
    PaintingSavefileSetting SavefileSetting;
    bool SupportCacheAndPaste = false;
    PaintingSavefileSetting CachePasteSetting;
    std::string m_erasingSound, m_endingSound, m_prerenderFXSound;
    std::shared_ptr<Canvas::NeighborPaintPgConfig> m_pageConfig;
    std::shared_ptr<AreaColorSample> m_regionSampleCache;
    bool IsFXSupport = false;
    int FXEnabledChapter = 0;  // a ChapterMask: one bit per chapter
    MainPaintFX FX;
    // Music hooks; "PaintSuccess" fires when the painting is finished.
    MusicAction m_musicAction;

    // ---- the puzzle's steps ----
    void Init(GameFlow::Chapter chapter) override;
    void InitView() override;
    void CurrentPuzzle() override;
    void Unload() override;
    void OnBackClick() override;
    void InitPuzzle() override;
    void OnBrushDown() override;
    void OnBrushUp() override;

    std::vector<std::string> GetMusicEvents() const { return {PAINT_SUCCESS}; }
    void ShowTutorial();
    void ClearDrip();
    void HideBackButtonAndPendPuzzle() { PuzzleBase::OnBackClick(); }
    Platform::Color ClickedRegionColor() const { return m_clickedRegionColor; }

    // ---- the parts below, open for tests and the debug view ----
    // Lease areas of the regions that want this ink.
    void OnColorChanged(Platform::Color color);
    // The region a stroke starting at this world point paints; -1 for none.
    int GetOverlapSetting(Platform::Vector2 world) const;
    // The share of the region of this colour that carries paint in the back layer now.
    float MeasureCoverage(Platform::Color regionColor);
    void SendAnalytics();
    // The progress as stored: one entry per region, 1 for finished.
    GameFlow::PaintingCompleteData Progress() const;
    // The picture of the painting (base, strokes and finished overlays); the callback gets it on
    // a later frame. Nothing happens without a back layer.
    void GeneratePaintedTexture_Savefile(std::function<void(std::shared_ptr<Platform::Texture2D>)> callback);

    PuzzleFlowState FlowState() { return m_flowState.Current(); }
    PaintingPhaseState PaintState() { return m_paintState.Current(); }
    bool IsInitialized() const { return m_isInitialized; }
    const MainPaintOSInfo& ActiveOSInfo() const { return m_activeOSInfo; }
    const Analytics::MainPaintAnalyticData& AnalyticsData() const { return m_analyticsData; }
    Canvas::BackLayerController* WrongLayer() const { return m_wrongLayer.Get(); }
    Platform::RawImage* BackgroundImage() const { return m_copiedBackgroundImage.Get(); }
    // The picture file of a save name in the save folder.
    static std::string PicturePath(const std::string& savefileName);
    // Where the painted picture goes; by default the NPC manager's handler of the key.
    static std::function<void(const std::string& npcKey, std::shared_ptr<Platform::Texture2D>)>& PictureReceiver();

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        v("m_paintingRegionPath", m_paintingRegionPath);
        v("m_basePaintingTex", m_basePaintingTex);
        v("m_prerendersettings", m_prerendersettings);
        v("m_osSettings", m_osSettings);
        v("m_completePercentage", m_completePercentage);
        v("m_zoomDelay", m_zoomDelay);
        v("m_isEndPerformance", m_isEndPerformance);
        v("m_zoomOut", m_zoomOut);
        v("SupportSaveFile", SupportSaveFile);
        v("SavefileSetting", SavefileSetting);
        v("SupportCacheAndPaste", SupportCacheAndPaste);
        v("CachePasteSetting", CachePasteSetting);
        v("m_erasingSound", m_erasingSound);
        v("m_endingSound", m_endingSound);
        v("m_prerenderFXSound", m_prerenderFXSound);
        Platform::ReflectAssetField(v, "m_pageConfig", m_pageConfig, m_pageConfigPath);
        Platform::ReflectAssetField(v, "m_regionSampleCache", m_regionSampleCache, m_regionSampleCachePath);
        v("IsFXSupport", IsFXSupport);
        v("FXEnabledChapter", FXEnabledChapter);
        v("FX", FX);
        v("m_musicAction", m_musicAction);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzlePaintBase::Bind(b);
        b("ShowTutorial", &PuzzleMainPaint::ShowTutorial);
        b("ClearDrip", &PuzzleMainPaint::ClearDrip);
        b("HideBackButtonAndPendPuzzle", &PuzzleMainPaint::HideBackButtonAndPendPuzzle);
    }

protected:
    void OnDestroy() override;

    Platform::Delegate<void()> m_tick;
    Platform::Delegate<void()> m_quitAnalytics;
    std::string m_paintingRegionPath;  // not used
    std::string m_pageConfigPath, m_regionSampleCachePath;

private:
    void HandlePuzzleFlowFSM();
    void HandlePaintingFSM();
    void HideHandAndPaletteNow();
    void ShowLine(MainPaintLines& lines);
    void SetLinesForChapter();
    void SetStateByClickedPos(Platform::Vector2 firstClickUV, Platform::Vector2 firstClickWorld, Platform::Color ink);
    void SetStateByRegion(int region, Platform::Color regionColor, Platform::Color ink);
    void PlaySuccessSequence(int region);
    void CrossFadeSequence(int region);
    void StartErasing();
    void RecordWrongPainting();
    void SetAllOverlays(bool shown);
    void LoadProgress(const GameFlow::PaintingCompleteData& data, bool bakeCanvas);
    void GeneratePaintedTexture_Loadfile();
    void PendPuzzle();
    Platform::Routine RemoveCloneAtEndOfFrame();
    void LockStrokeSound(bool lock);
    bool IsFXEnabled() const;
    Platform::Texture2D* RegionTexture() const { return m_paintingRegion.get(); }

    Analytics::MainPaintAnalyticData m_analyticsData;
    bool m_isInitialized = false;
    MainPaintOSInfo m_activeOSInfo;
    Orvane::FiniteState<PuzzleFlowState> m_flowState{PuzzleFlowState::Unknown};
    Orvane::FiniteState<PaintingPhaseState> m_paintState{PaintingPhaseState::Unknown};
    bool m_isBrushRelease = false, m_isBrushPressed = false, m_isPuzzleEntered = false, m_isBackPressed = false;
    std::unique_ptr<AreaColorSampler> m_regionRecognizer;
    std::shared_ptr<Platform::Texture2D> m_paintingRegion;
    std::shared_ptr<Platform::Texture2D> m_paintingBase;
    Platform::Color m_clickedRegionColor = IMPOSSIBLE_REGION;
    float m_baseTexRatioCache = 0;
    Platform::Ref<Canvas::BackLayerController> m_wrongLayer;
    Platform::Ref<Platform::RawImage> m_copiedBackgroundImage;
    std::shared_ptr<Platform::Texture2D> m_areaCountTextureCache;
    std::unique_ptr<AreaColorSampler> m_areaCountRecognizer;
    MainPaintParam m_paceParams;
    Platform::TweenPtr m_erasing;
    bool m_registered = false;
};

// The DLC story's main painting: lines replaced once named puzzles are passed, and the canvas
// drawn at its own alpha.
struct PuzzleKeyOSInfoPair {
    std::string PuzzleKey;
    PuzzleOSInfo AfterPassInfo;

    template <class V>
    void Reflect(V& v) {
        v("PuzzleKey", PuzzleKey);
        v("AfterPassInfo", AfterPassInfo);
    }
};

class DLCPuzzleMainPaint : public PuzzleMainPaint {
public:
    std::vector<PuzzleKeyOSInfoPair> m_osOverrideByPuzzlePass;
    float CanvasAlphaOverride = 1;

    void InitView() override;
    void CurrentPuzzle() override;

    template <class V>
    void Reflect(V& v) {
        PuzzleMainPaint::Reflect(v);
        v("m_osOverrideByPuzzlePass", m_osOverrideByPuzzlePass);
        v("CanvasAlphaOverride", CanvasAlphaOverride);
    }
};

}  // namespace Tovasi::Puzzles
