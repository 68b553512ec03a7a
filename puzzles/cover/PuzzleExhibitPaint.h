#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/FiniteState.h"
#include "platform/core/Delegate.h"
#include "puzzles/cover/ExhibitPaintParts.h"
#include "puzzles/drag/PuzzleTweenGroup.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "services/common/OSShuffleGroup.h"
#include "storydata/records/MusicAction.h"

namespace Tovasi::Puzzles {

enum class ExhibitPaintFlowState { Unknown = 0, Enter = 2, Paint = 3, CheckOverallSuccess = 4, ZoomOut = 5, WaitClick = 6, GameCompleted = 7 };
PLATFORM_ENUM(ExhibitPaintFlowState, Unknown, Enter, Paint, CheckOverallSuccess, ZoomOut, WaitClick, GameCompleted)

enum class ExhibitPaintPaintingState { Unknown = 0, Idle = 1, Painting = 2, CheckArea = 3, Success = 4 };
PLATFORM_ENUM(ExhibitPaintPaintingState, Unknown, Idle, Painting, CheckArea, Success)

// The cover puzzle: each draft's cover picture is laid on the canvas and rubbed away with the
// brush; once enough of it is gone the painted result cross-fades in and the next draft follows.
class PuzzleExhibitPaint : public PuzzlePaintBase {
public:
    // Authored (see Reflect).
    float m_successThreshold = 0.6f;
    std::vector<Platform::Ref<ExhibitPaintDraft>> m_paintDrafts;
    Platform::Ref<PuzzleTweenGroup> m_zoomOut;
    float m_zoomDelay = 1;
    std::shared_ptr<OSShuffleGroup> m_paintStartOS;
    float m_handMoveDuration = 1;
    MusicAction m_musicAction;

    void Init(GameFlow::Chapter chapter) override;
    void InitView() override;
    void CurrentPuzzle() override;
    void Unload() override;
    void OnBrushDown() override;
    void OnBrushUp() override;

    // The music events of the drafts, in draft order.
    std::vector<std::string> GetMusicEvents() const;

    // ---- open for tests ----
    ExhibitPaintFlowState FlowState() { return m_flowState.Current(); }
    ExhibitPaintPaintingState PaintState() { return m_paintState.Current(); }
    int DraftIndex() const { return m_paintDraftIndex; }
    // Whether a layer with this transparent share finishes the draft (strictly more is needed).
    bool IsDraftRubbedAway(float transparentShare) const { return m_successThreshold < transparentShare; }

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        v("m_successThreshold", m_successThreshold);
        v("m_paintDrafts", m_paintDrafts);
        v("m_zoomOut", m_zoomOut);
        v("m_zoomDelay", m_zoomDelay);
        Platform::ReflectAssetField(v, "m_paintStartOS", m_paintStartOS, m_paintStartPath);
        v("m_handMoveDuration", m_handMoveDuration);
        v("m_musicAction", m_musicAction);
    }

protected:
    void OnDestroy() override;

private:
    void TickFlowFSM();
    void TickPaintFSM();
    void PrepareScratchCanvas(const std::shared_ptr<Platform::Texture2D>& cover, int index);
    ExhibitPaintDraft* Draft(int index) const;
    std::shared_ptr<Platform::Texture2D> CoverTexture(int index) const;
    Platform::RawImage* BackLayerImage() const;
    void MoveHand(bool show);
    void Unregister();

    Orvane::FiniteState<ExhibitPaintFlowState> m_flowState{ExhibitPaintFlowState::Unknown};
    Orvane::FiniteState<ExhibitPaintPaintingState> m_paintState{ExhibitPaintPaintingState::Unknown};
    int m_paintDraftIndex = 0;
    bool m_isBrushDown = false, m_isBrushUp = false;
    std::shared_ptr<Platform::Texture2D> m_textureCache;
    Platform::Delegate<void()> m_tick;
    bool m_registered = false;
    std::string m_paintStartPath;
};

// A paint puzzle that ends when its authored binding calls DrawEnd.
class PuzzleDayPaint : public PuzzlePaintBase {
public:
    std::string OS_Hint;

    void DrawEnd() { OnCompleted(); }
    void ShowHintOS() { ShowOS(OS_Hint); }

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        v("OS_Hint", OS_Hint);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzlePaintBase::Bind(b);
        b("DrawEnd", &PuzzleDayPaint::DrawEnd);
        b("ShowHintOS", &PuzzleDayPaint::ShowHintOS);
    }
};

// A paint puzzle that hears the canvas's painted share and fires its condition once the share
// reaches the target (every report at or above it fires again).
class PuzzleDayUnderpaint : public PuzzlePaintBase {
public:
    float m_targetPercentage = 0.8f;
    std::string m_hintOS;
    Platform::Event<> m_onConditionTriggered;

    void Init(GameFlow::Chapter chapter) override;
    void OnCompleted() override;
    void CheckPercentage(float share);
    void Complete() { OnCompleted(); }
    void ShowHintOS();

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        v("m_targetPercentage", m_targetPercentage);
        v("m_hintOS", m_hintOS);
        v("m_onConditionTriggered", m_onConditionTriggered);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzlePaintBase::Bind(b);
        b("Complete", &PuzzleDayUnderpaint::Complete);
        b("ShowHintOS", &PuzzleDayUnderpaint::ShowHintOS);
    }

protected:
    void OnDestroy() override;

private:
    void StopListening();

    bool m_isShowHint = false;
    Platform::Ref<Canvas::CanvasController> m_listened;
    Platform::Delegate<void(float)> m_scoreListener;
};

}  // namespace Tovasi::Puzzles
