#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/analytics/AnalyticRecords.h"
#include "platform/core/Delegate.h"
#include "platform/tween/Tween.h"
#include "puzzles/coverage/RepairPaintSampler.h"
#include "puzzles/mainpaint/MainPaintRecords.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "puzzles/repair/RepairPaintKit.h"
#include "puzzles/repair/RepairPaintPuzzle.h"
#include "services/common/OSShuffleGroup.h"
#include "storydata/save/SaveRecords.h"

namespace Tovasi::Puzzles {

class EraserController;

// What leaving an unfinished repair painting does.
enum class RepairPaintingType { Standard = 0, Leave = 1, LeaveAndSave = 2 };
PLATFORM_ENUM(RepairPaintingType, Standard, Leave, LeaveAndSave)

// A damaged picture whose areas are painted over, each in its own pigment. A stroke is measured
// on a 160-wide node grid over the frames after the release; one that covers most of an area in
// its pigment restores it (its overlay fades in and the strokes go), a wrong one is rubbed out.
class PuzzleRepairPaint : public RepairPaintPuzzle {
public:
    static constexpr const char* PUZZLE_ID = "RPaint";
    static constexpr int RECOGNIZER_SAMPLES = 160;
    static constexpr float RETURN_FADE_TIME = 0.5f;
    static constexpr float DELAY_RESET_FX = 3;
    static constexpr const char* PRERENDER_ROOT_NAME = "Prerender root";
    static constexpr int TOTAL_SLICE = SlicedMeasure::TOTAL_SLICE;

    // Authored (see Reflect).
    RepairPaintingType Type = RepairPaintingType::Standard;
    PaintTexture m_basePaintingTex;
    std::vector<RepairPaintingSetting> m_correctPaintingSettings;
    float m_successRate = 0.8f;
    float m_failRate = 0.2f;
    float m_wrongColorThreshold = 0.2f;
    float m_prerenderFadeInTime = 0.5f;
    float m_paintingFadeOutTime = 0.5f;
    float m_drawerCloseDelay = 2;
    Platform::Event<> m_onPaintSuccess, m_onPuzzlePreview, m_onPuzzleReview;
    PaintingSavefileSetting SavefileSetting;
    std::shared_ptr<RepairPaintPreprocessData> m_preprocessData;

    // ---- the puzzle's steps ----
    void Init(GameFlow::Chapter chapter) override;
    void InitView() override;
    void Unload() override;
    void OnBackClick() override { TakeBack(false); }
    void InitPuzzle() override;

    // Bound to the success performance: the painting is done.
    void CompletePuzzle() { m_flowState.Transit(PuzzleFlowState::EndPhase); }
    void HideBackButtonAndPendPuzzle() { PuzzleBase::OnBackClick(); }
    void SendCorrectAnalytics() {}
    void PlayIncorrect(float correct, float incorrect, int bestSetting);
    void ClearBackLayer();
    void ResetSampler();
    void ResetAllPrerenders();
    void ResetPrerenFX();
    void SendAnalytics();

    // ---- open for tests ----
    // Judges shares as a measured stroke would be judged now.
    void Judge(const RepairPaintResult& result);
    // The progress as stored: one entry per area, 1 for restored.
    GameFlow::PaintingCompleteData Progress() const;
    // The picture a character shows: the base painting with the restored overlays; the callback
    // gets it on a later frame. Nothing happens without a back layer.
    void GetRenderedTexture(std::function<void(std::shared_ptr<Platform::Texture2D>)> callback);
    bool IsInitialized() const { return m_isInitialized; }
    RepairPaintSampler* Sampler() const { return m_sampler.get(); }
    Platform::SceneObject* PrerenderRoot() const { return m_prerenderRoot.Get(); }
    const Analytics::RepairWrongColorData& WrongColorAnalytics() const { return m_wrongColorAnalytics; }
    const Analytics::RepairWrongAreaData& WrongAreaAnalytics() const { return m_wrongAreaAnalytics; }

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        v("Type", Type);
        v("m_basePaintingTex", m_basePaintingTex);
        v("m_correctPaintingSettings", m_correctPaintingSettings);
        v("m_successRate", m_successRate);
        v("m_failRate", m_failRate);
        v("m_wrongColorThreshold", m_wrongColorThreshold);
        v("m_prerenderFadeInTime", m_prerenderFadeInTime);
        v("m_paintingFadeOutTime", m_paintingFadeOutTime);
        v("m_drawerCloseDelay", m_drawerCloseDelay);
        v("m_onPaintSuccess", m_onPaintSuccess);
        v("m_onPuzzlePreview", m_onPuzzlePreview);
        v("m_onPuzzleReview", m_onPuzzleReview);
        ReflectLines(v);
        v("SavefileSetting", SavefileSetting);
        ReflectSounds(v);
        Platform::ReflectAssetField(v, "m_preprocessData", m_preprocessData, m_preprocessPath);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzlePaintBase::Bind(b);
        b("CompletePuzzle", &PuzzleRepairPaint::CompletePuzzle);
        b("HideBackButtonAndPendPuzzle", &PuzzleRepairPaint::HideBackButtonAndPendPuzzle);
        b("SendCorrectAnalytics", &PuzzleRepairPaint::SendCorrectAnalytics);
        b("ClearBackLayer", &PuzzleRepairPaint::ClearBackLayer);
        b("ResetSampler", &PuzzleRepairPaint::ResetSampler);
        b("ResetAllPrerenders", &PuzzleRepairPaint::ResetAllPrerenders);
        b("ResetPrerenFX", &PuzzleRepairPaint::ResetPrerenFX);
    }

protected:
    void OnDestroy() override;

private:
    void HandlePuzzleFlowFSM();
    void HandlePaintingFSM();
    void InitSamplers();
    void InitPrerenderViews();
    void ShowIncorrectOS(float fail, float success);
    void PlayCorrect(int area);
    void SaveData();
    void LeaveAndWipe();
    void ViewPuzzle(bool showAll);

    Analytics::RepairWrongColorData m_wrongColorAnalytics;
    Analytics::RepairWrongAreaData m_wrongAreaAnalytics;
    std::unique_ptr<RepairPaintSampler> m_sampler;
    std::shared_ptr<Platform::Texture2D> m_originPaint;
    float m_textureRatioCache = 0;
    std::string m_preprocessPath;
};

// The same puzzle, authored for the word paintings.
class PuzzleWordsRepair : public PuzzleRepairPaint {};

}  // namespace Tovasi::Puzzles
