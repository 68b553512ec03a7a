#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/analytics/AnalyticRecords.h"
#include "platform/core/Delegate.h"
#include "puzzles/coverage/RepairPaintSampler.h"
#include "puzzles/mainpaint/MainPaintRecords.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "puzzles/repair/RepairPaintKit.h"
#include "puzzles/repair/RepairPaintPuzzle.h"
#include "services/common/OSShuffleGroup.h"

namespace Tovasi::Puzzles {
class EraserController;
}

namespace Tovasi::Puzzles::KitchenPaint {

// The stage of the picture.
enum class KitchenPaintState { Pending = 0, DrawHallow = 1, DrawYellow = 2, End = 3 };
PLATFORM_ENUM(KitchenPaintState, Pending, DrawHallow, DrawYellow, End)

// When a stage setting lets the picture move on.
enum class TransitionCondition { Any = 0, All = 1 };
PLATFORM_ENUM(TransitionCondition, Any, All)

// One finished-look overlay of the kitchen painting, keyed in the completion table shared by
// every kitchen painting of the game: two overlays with one id share one flag, across stages.
struct KitchenPrerenderSetting : RepairPaintingSetting {
    std::string UniqueId;

    // Adds the id (not completed) unless present, and notes the owner as one of its holders.
    void Register(const void* owner) const;
    void SetCompleted(bool completed) const;
    // An id nobody registered reads as not completed (logged).
    bool IsCompleted() const;
    // Drops this owner's hold on its ids; an id no live owner holds goes.
    static void UnregisterAll(const void* owner);
    static std::size_t RegisteredCount();

    template <class V>
    void Reflect(V& v) {
        RepairPaintingSetting::Reflect(v);
        v("UniqueId", UniqueId);
    }
};

// One setting of a stage: the region it measures, the overlays it can complete, and where the
// picture goes once its condition holds.
struct KitchenPaintSetting {
    std::string RegionPaintId;
    std::vector<KitchenPrerenderSetting> PrerenderSettings;
    TransitionCondition Condition = TransitionCondition::Any;
    KitchenPaintState Next = KitchenPaintState::Pending;
    std::shared_ptr<RepairPaintSampler> Sampler;  // built on entry

    bool CheckPass() const;

    template <class V>
    void Reflect(V& v) {
        v("RegionPaintId", RegionPaintId);
        v("PrerenderSettings", PrerenderSettings);
        v("Condition", Condition);
        v("Next", Next);
    }
};

struct KitchenPaintStateInfo {
    KitchenPaintState State = KitchenPaintState::Pending;
    std::vector<KitchenPaintSetting> ActiveSettings;

    template <class V>
    void Reflect(V& v) {
        v("State", State);
        v("ActiveSettings", ActiveSettings);
    }
};

// What the judge took from the settings of a stage.
struct KitchenChoice {
    int Setting = -1;  // index into the stage's settings
    RepairPaintResult Result;
};
// The setting with the highest correct share; on equal shares the later one.
KitchenChoice ChooseBestSetting(const std::vector<KitchenPaintSetting>& settings);

// A staged painting: each stage offers settings with their own regions and overlays; a stroke
// that covers an overlay's area fades it in, and a setting whose condition holds moves the
// picture on. Stage End completes it; it stays on screen until the player goes back.
class PuzzleKitchenPaint : public RepairPaintPuzzle {
public:
    static constexpr const char* PUZZLE_ID = "RPaint";
    static constexpr int RECOGNIZER_SAMPLES = 160;
    static constexpr float RETURN_FADE_TIME = 0.5f;
    static constexpr const char* PRERENDER_ROOT_NAME = "Prerender root";
    const int TOTAL_SLICE = SlicedMeasure::TOTAL_SLICE;

    // Authored (see Reflect).
    std::vector<KitchenPaintStateInfo> StateSettings{{KitchenPaintState::Pending, {}},
                                                     {KitchenPaintState::DrawHallow, {}},
                                                     {KitchenPaintState::DrawYellow, {}}};
    KitchenPaintState Current = KitchenPaintState::Pending;
    PaintTexture m_basePaintingTex;
    float m_successRate = 0.8f;
    float m_failRate = 0.2f;
    float m_wrongColorThreshold = 0.7f;
    float m_prerenderFadeInTime = 0;
    float m_paintingFadeOutTime = 0.5f;
    float m_leavePuzzleDelay = 1;
    Platform::Event<> m_onPaintSuccess, m_onPuzzlePreview, m_onPuzzleReview;
    PaintingSavefileSetting SavefileSetting;  // not used
    std::string m_drawerOpen;  // not used
    std::shared_ptr<KitchenPaintPreprocessData> m_preprocessData;
    std::shared_ptr<Platform::Texture2D> m_paintingBase;

    void Init(GameFlow::Chapter chapter) override;
    void InitView() override;
    void Unload() override;
    void OnBackClick() override { TakeBack(true); }
    void InitPuzzle() override;

    // The settings of the stage being painted; none when no entry has it.
    KitchenPaintStateInfo* CurrentInfo();
    // Bound to the success performance.
    void CompletePuzzle() { m_flowState.Transit(PuzzleFlowState::EndPhase); }
    bool CheckOverallComplete() const { return Current == KitchenPaintState::End; }
    void HideBackButtonAndPendPuzzle() { PuzzleBase::OnBackClick(); }
    void PlayIncorrect(float correct, float incorrect, const KitchenPrerenderSetting* overlay);
    void SendAnalytics();

    // ---- open for tests ----
    // Judges the stage's samplers as a measured stroke would be judged now.
    void Judge();
    const Analytics::KitchenWrongColorData& WrongColorAnalytics() const { return m_wrongColorAnalytics; }
    const Analytics::KitchenWrongAreaData& WrongAreaAnalytics() const { return m_wrongAreaAnalytics; }

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        v("StateSettings", StateSettings);
        v("m_basePaintingTex", m_basePaintingTex);
        v("m_successRate", m_successRate);
        v("m_failRate", m_failRate);
        v("m_wrongColorThreshold", m_wrongColorThreshold);
        v("m_prerenderFadeInTime", m_prerenderFadeInTime);
        v("m_paintingFadeOutTime", m_paintingFadeOutTime);
        v("m_leavePuzzleDelay", m_leavePuzzleDelay);
        v("m_onPaintSuccess", m_onPaintSuccess);
        v("m_onPuzzlePreview", m_onPuzzlePreview);
        v("m_onPuzzleReview", m_onPuzzleReview);
        ReflectLines(v);
        v("SavefileSetting", SavefileSetting);
        ReflectSounds(v);
        v("m_drawerOpen", m_drawerOpen);
        Platform::ReflectAssetField(v, "m_preprocessData", m_preprocessData, m_preprocessPath);
        Platform::ReflectAssetField(v, "m_paintingBase", m_paintingBase, m_paintingBasePath);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzlePaintBase::Bind(b);
        b("CompletePuzzle", &PuzzleKitchenPaint::CompletePuzzle);
        b("HideBackButtonAndPendPuzzle", &PuzzleKitchenPaint::HideBackButtonAndPendPuzzle);
    }

protected:
    void OnDestroy() override;

private:
    void HandlePuzzleFlowFSM();
    void HandlePaintingPhaseFSM();
    void InitPaintSystem();
    void InitPrerendersViews();
    void InitKitchenState();
    bool InitSamplers();
    void ShowIncorrectOS(float bestCorrect, float incorrect);
    void PlayCorrect(KitchenPaintSetting& setting, KitchenPrerenderSetting& overlay);
    void ClearBackLayer();
    void ClearStageSamplers();
    std::vector<RepairPaintSampler*> StageSamplers();
    void ViewPuzzle(bool showAll);
    void LeaveAndClear();
    std::vector<KitchenPrerenderSetting*> AllOverlays();

    Analytics::KitchenWrongColorData m_wrongColorAnalytics;
    Analytics::KitchenWrongAreaData m_wrongAreaAnalytics;
    std::shared_ptr<Platform::Texture2D> m_originPaint;
    float m_textureRatioCache = 0;
    std::string m_preprocessPath, m_paintingBasePath;
};

}  // namespace Tovasi::Puzzles::KitchenPaint
