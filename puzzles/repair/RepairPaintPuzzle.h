#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/FiniteState.h"
#include "platform/core/Delegate.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "puzzles/repair/RepairPaintKit.h"
#include "services/common/OSShuffleGroup.h"

namespace Tovasi::Puzzles {

class EraserController;

// What the repair and kitchen paintings run alike: the visit's start (set-up, waiting for the
// entry, the hand and palette coming in), the strokes' idle and measuring states, the wipe of a
// wrong stroke, the back key's rules and the input flags the two machines consume.
class RepairPaintPuzzle : public PuzzlePaintBase {
public:
    // Authored (the concrete puzzles reflect them).
    Platform::Ref<EraserController> m_eraserController;
    std::shared_ptr<OSShuffleGroup> m_correctOS, m_incorrectOS, m_minorIncorrectOS, m_partialIncorrectOS;
    std::string m_puzzleReturnOS = "Puzzle/Repair/Common/Return";
    std::string m_erasingSound, m_unlockSound, m_endingSound, m_preRenderFXSound;

    void CurrentPuzzle() override;
    void OnBrushDown() override;
    void OnBrushUp() override;

    PuzzleFlowState FlowState() { return m_flowState.Current(); }
    PaintingPhaseState PaintState() { return m_paintState.Current(); }
    int CurrentSlice() const { return m_measure.CurrentSlice(); }

protected:
    template <class V>
    void ReflectLines(V& v) {
        v("m_eraserController", m_eraserController);
        Platform::ReflectAssetField(v, "m_correctOS", m_correctOS, m_osPaths[0]);
        Platform::ReflectAssetField(v, "m_incorrectOS", m_incorrectOS, m_osPaths[1]);
        Platform::ReflectAssetField(v, "m_minorIncorrectOS", m_minorIncorrectOS, m_osPaths[2]);
        Platform::ReflectAssetField(v, "m_partialIncorrectOS", m_partialIncorrectOS, m_osPaths[3]);
    }
    template <class V>
    void ReflectSounds(V& v) {
        v("m_puzzleReturnOS", m_puzzleReturnOS);
        v("m_erasingSound", m_erasingSound);
        v("m_unlockSound", m_unlockSound);
        v("m_endingSound", m_endingSound);
        v("m_preRenderFXSound", m_preRenderFXSound);
    }

    // Registers the flow machine's tick and the quit analytics, and loads the line groups.
    void StartTicking(std::function<void()> tick, std::function<void()> quitAnalytics);
    void StopTicking();
    // The flow's first state by the entry state (a passed puzzle opens in review).
    void ChooseEntryFlow();
    // Whether the back key is taken now; `alsoAtTheEnd` for a painting that stays once done.
    bool TakeBack(bool alsoAtTheEnd);
    // The flow's start: set-up, the entry with `onEntered` (false: the visit stops there), then
    // the hand and palette. True when the state was one of these.
    bool TickVisitStart(PuzzleFlowState state, bool entering, const std::function<bool()>& onEntered);
    // The strokes' states shared by both: idle, measuring over `samplers`, the wipe. `onErased`
    // clears the measurements. True when the state was one of these.
    bool TickStrokes(PaintingPhaseState state, bool entering, const std::vector<RepairPaintSampler*>& samplers,
                     const std::function<void()>& onErased);
    // The painting is done: input locked, hand and palette away, the final line, the success
    // event (raised here only, once per success), the back button gone, the end sounds.
    void EnterSuccessPhase(const Platform::Event<>& onPaintSuccess, bool unregisterBackKey);
    void HideHandAndPaletteNow();
    void ShowLine(const std::shared_ptr<OSShuffleGroup>& group);
    void ShowIncorrectLine(float fail, float success, const RepairRates& rates);
    void PlaySound(const std::string& key) const;
    void RemoveDrips();
    Platform::RawImage* BackLayerImage() const;
    int8_t CurrentInk() const;

    Orvane::FiniteState<PuzzleFlowState> m_flowState{PuzzleFlowState::Unknown};
    Orvane::FiniteState<PaintingPhaseState> m_paintState{PaintingPhaseState::Unknown};
    bool m_isInitialized = false;
    bool m_isBrushPressed = false, m_isBrushRelease = false, m_isPuzzleEntered = false, m_isBackPressed = false;
    SlicedMeasure m_measure;
    Platform::Ref<Platform::SceneObject> m_prerenderRoot;
    std::string m_osPaths[4];

private:
    Platform::Delegate<void()> m_tick, m_quitAnalytics;
    bool m_registered = false;
};

}  // namespace Tovasi::Puzzles
