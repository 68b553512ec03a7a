/*
 * Declares a drawing puzzle in which elements are uncovered one at a time, as a template core over
 * two possible bases and two puzzles built on it. The core owns the state machines, the list of
 * finished keys and the judge, and it calls virtual hooks at fixed points for whatever a puzzle
 * does differently. Authored data enters through Reflect, and Bind exposes methods by name. One
 * puzzle can let the player choose elements by tapping; the other runs through its list in order.
 */
#pragma once

#include <string>
#include <vector>

#include "framework/core/FiniteState.h"
#include "platform/animation/Animator.h"
#include "platform/core/Delegate.h"
#include "puzzles/drag/PuzzleClickItems.h"
#include "puzzles/jackletter/JackLetterParts.h"
#include "puzzles/paint/NotebookSketch.h"
#include "puzzles/paint/SimplePaintingHand.h"
#include "puzzles/sketch/PanoramicPaintPuzzleBase.h"
#include "puzzles/sketch/SketchJudge.h"
#include "scenes/npc/NPCHandler.h"
#include "services/common/AnimationEventReciever.h"
#include "storydata/records/MusicAction.h"

namespace Tovasi::Puzzles {

// One scene element to copy into the notebook.
struct SketchElementPair {
    // Has to be unique in the list: PairOf finds the first match, and a finished key is refused
    // when started again. It must also equal the name of the element's bool in the animator.
    std::string Key;
    Platform::Ref<PuzzleClickItem> Npc;
    Platform::Ref<NPCs::NPCPerformBase> NPCEffect;
    Platform::Ref<NotebookSketchElement> Element;
    // ClickOS is shown when drawing starts and DuplicatedOS when a finished element is chosen
    // again. ThinkOS follows success in PuzzleJackScene; the panoramic puzzle does not use it.
    std::string ClickOS, DuplicatedOS, ThinkOS;
    // A factor on the default brush scale, so 1 leaves the brush as authored.
    float Scale = 1;

    SketchElementPair() = default;
    SketchElementPair(std::string key, NotebookSketchElement* element) : Key(std::move(key)), Element(element) {}

    // A new authored field has to be listed here too, or the visitor will not see it.
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Npc", Npc);
        v("NPCEffect", NPCEffect);
        v("Element", Element);
        v("ClickOS", ClickOS);
        v("DuplicatedOS", DuplicatedOS);
        v("ThinkOS", ThinkOS);
        v("Scale", Scale);
    }
};

// The shared core of the two sketch puzzles: for each element a notebook page is laid over its
// sketch on the canvas, the player rubs the page away, and above m_successRate of the sketch
// showing the element counts as drawn. The twins differ only in the hooks below.
template <class Base>
class SketchPuzzle : public Base {
public:
    // The usual path is 0, 1, 2, 3, 4, then back to 2 while elements remain, or on to 5.
    // CompletePuzzle can jump to 5 directly.
    enum class PuzzleFlowState {
        Unknown = -1,
        InitPhase = 0,
        EnterPhase = 1,
        IdlePhase = 2,
        PaintingPhase = 3,
        CheckPhase = 4,
        CompletePhase = 5
    };
    // A failed stroke loops through 3, 4 and 5. Success goes on to 6 and 7, then either back to 0
    // for the next element in sequence or through 8 and 9 to the end of PaintingPhase.
    enum class PaintingPhaseState {
        Unknown = -1,
        Enter = 0,
        CameraMovement = 1,
        NotebookPerformance = 2,
        PaintingIdle = 3,
        Painting = 4,
        AreaChecking = 5,
        SuccessPerformance = 6,
        WaitingClick = 7,
        TriggerExitAnim = 8,
        Exit = 9
    };

    static constexpr int SAMPLES = SketchJudge::SAMPLES;
    static constexpr const char* PAINT_PREPARED = "PaintPrepared";
    static constexpr const char* NEXT_ELEMENT = "TriggerNextElement";
    static constexpr int DEFAULT_ANIM_LAYER = 0;
    // Taken off the exit animation's length, so CheckPhase is requested that much before its end.
    static constexpr float BUFFER_TIME = 0.5f;

    // Authored (see Reflect).
    Platform::Ref<Platform::Animator> m_animator;
    std::vector<SketchElementPair> m_sketchSettings;
    Platform::Ref<SimplePaintingHand> m_simplePaintingHand;
    // A fraction from 0 to 1 that has to be exceeded; at 1 no drawing could succeed.
    float m_successRate = 0.8f;
    // The wait between choosing an element and entering PaintingPhase, while input is locked.
    float m_startCameraDelay = 1;
    // The wait in IdlePhase before a sequence starts its element; m_startCameraDelay follows on
    // top of it.
    float m_sequentialStartDelay = 3;
    SketchFade m_pageFadeOut{0.25f}, m_prerenFadeIn{1.0f}, m_textFadeIn{0.5f};
    std::string m_drawingSuccessSound;
    // Catches the click that leads on after a success. Without a mask the puzzle goes on at once.
    Platform::Ref<PuzzleClickMask> m_mask;
    MusicAction m_musicAction;

    void Init(GameFlow::Chapter chapter) override;
    void Unload() override;
    void LockInput(bool lock) override;
    void OnBrushDown() override;
    void OnBrushUp() override;

    // The share of the current element's sketch that shows (0 without an element).
    float GetPaintResult();
    // Starts drawing the element of that key, or shows its duplicate line.
    void CheckPaintStart(const std::string& key);
    // Leads on from WaitingClick, to the next element of a sequence or to the exit animation.
    void OnClickToNextPaint();
    void SetAnimatorParams_ItemKey(const std::string& key);
    void SetAnimatorParams_Paint(bool painting);

    PuzzleFlowState FlowState() { return m_flowState.Current(); }
    PaintingPhaseState PaintState() { return m_paintState.Current(); }
    const std::vector<std::string>& CompletedKeys() const { return m_completedKeys; }
    int ElementPointer() const { return m_elementPtr; }
    const SketchJudge& Judge() const { return m_judge; }
    // Animation events, for the authored relay and for tests.
    void OnPaintPrepared();
    void OnNextElement();

    template <class V>
    void Reflect(V& v) {
        Base::Reflect(v);
        v("m_animator", m_animator);
        v("m_sketchSettings", m_sketchSettings);
        v("m_simplePaintingHand", m_simplePaintingHand);
        v("m_successRate", m_successRate);
        v("m_startCameraDelay", m_startCameraDelay);
        v("m_sequentialStartDelay", m_sequentialStartDelay);
        v("m_pageFadeOut", m_pageFadeOut);
        v("m_prerenFadeIn", m_prerenFadeIn);
        v("m_textFadeIn", m_textFadeIn);
        v("m_drawingSuccessSound", m_drawingSuccessSound);
        v("m_mask", m_mask);
        v("m_musicAction", m_musicAction);
    }

protected:
    // ---- where the twins differ ----
    virtual float ClipAlpha() const = 0;
    // Read at each decision, not stored: true takes elements in list order, false waits for
    // CheckPaintStart to be called.
    virtual bool IsSequential() const = 0;
    // Consulted when a sequence's idle delay ends, so it has no effect on tapped elements.
    virtual bool HidesBarsWhenElementStarts() const = 0;
    virtual void OnInitPhase() {}
    // Whether the visit moves from InitPhase to EnterPhase by itself (the scene sketch is sent there
    // by CurrentPuzzle).
    virtual bool ReadyToEnter() const { return false; }
    // Called per entry into PaintingPhase, which in a sequence covers several elements.
    virtual void OnPaintingPhaseEntered() {}
    virtual void OnElementClicked(const SketchElementPair&) {}
    virtual void OnDuplicateClicked(const SketchElementPair&) {}
    // Called before the success sound and the fades, when the key is not yet in m_completedKeys.
    virtual void OnSuccessPerformance(const SketchElementPair& pair) = 0;
    virtual void OnBackToIdle() {}
    // Called after the exit wait, with the finished key already in m_completedKeys.
    virtual void OnExitPhase() {}
    virtual void OnCompletePhase() {}
    virtual bool NextElementEventWanted() const { return true; }

    void OnDestroy() override;
    void GoTo(PuzzleFlowState state) { m_flowState.Transit(state); }
    SketchElementPair* PairOf(const std::string& key);
    void PlayKey(const std::string& key) const { PlayPuzzleSound(key); }
    static void LetterBox(bool show) { ShowLetterBoxBars(show); }

    // Filled when an element's fades end, in the order of drawing; its size against
    // m_sketchSettings decides completion.
    std::vector<std::string> m_completedKeys;
    std::string m_paintingKey;
    // Index of the next element to take, so it is one ahead of the element being drawn. Tapped
    // puzzles leave it at 0.
    int m_elementPtr = 0;

private:
    void HandleFlowFSM();
    void EnterFlow(PuzzleFlowState state);
    void HandlePaintingFSM();
    void EnterPaint(PaintingPhaseState state);
    void PrepareCanvasWith(SketchElementPair& pair);
    void HookAnimationEvents();
    void Unregister();

    Orvane::FiniteState<PuzzleFlowState> m_flowState{PuzzleFlowState::Unknown};
    Orvane::FiniteState<PaintingPhaseState> m_paintState{PaintingPhaseState::Unknown};
    // Set on Enter and cleared on success; while it is null, GetPaintResult logs an error and
    // gives 0.
    Platform::Ref<NotebookSketchElement> m_currentElement;
    SketchJudge m_judge;
    // The brush scale before any element's factor; it stays 1 if there is no line configuration.
    float m_defaultBrushScale = 1;
    std::shared_ptr<Platform::Texture2D> m_readCopy;
    Platform::Delegate<void()> m_tick;
    bool m_registered = false;
    // Raised by every new start. Delayed starts keep the value they were given and give up if it
    // has changed.
    int m_startSerial = 0;
};

// Copying scene elements by tapping them (or one after the other).
class PuzzleJackScene : public SketchPuzzle<PuzzlePaintBase> {
public:
    // Serves both sides of the judgement. A page pixel with alpha 0.8 counts as rubbed away here
    // but not at the panoramic puzzle's 0.75, while the element's own pixels need more than 0.9 to
    // be inside.
    static constexpr float CLIP_ALPHA = 0.9f;
    static constexpr const char* LAST_SKETCH = "Last Sketch Finished";

    bool m_isSequentialElement = false;
    std::string m_clickedNPCSound, m_dupNPCSound;

    void CurrentPuzzle() override;
    std::vector<std::string> GetMusicEvents() const { return {LAST_SKETCH}; }
    void OnClick(const std::string& key);
    void CompletePuzzle();
    // Reports completion to the base directly, without passing CompletePhase or its hook.
    void OnPuzzleComplete() { OnCompleted(); }
    bool NPCClickLocked() const { return m_lockNPCClick; }

    template <class V>
    void Reflect(V& v) {
        SketchPuzzle::Reflect(v);
        v("m_isSequentialElement", m_isSequentialElement);
        v("m_clickedNPCSound", m_clickedNPCSound);
        v("m_dupNPCSound", m_dupNPCSound);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzlePaintBase::Bind(b);
        b("OnClick", &PuzzleJackScene::OnClick);
        b("CompletePuzzle", &PuzzleJackScene::CompletePuzzle);
        b("OnPuzzleComplete", &PuzzleJackScene::OnPuzzleComplete);
        b("OnPaintPrepared", &PuzzleJackScene::OnPaintPrepared);
        b("OnNextElement", &PuzzleJackScene::OnNextElement);
    }

protected:
    float ClipAlpha() const override { return CLIP_ALPHA; }
    bool IsSequential() const override { return m_isSequentialElement; }
    bool HidesBarsWhenElementStarts() const override { return true; }
    void OnInitPhase() override;
    void OnElementClicked(const SketchElementPair& pair) override;
    void OnDuplicateClicked(const SketchElementPair& pair) override;
    void OnSuccessPerformance(const SketchElementPair& pair) override;
    void OnBackToIdle() override { m_lockNPCClick = false; }
    void OnExitPhase() override;
    // For tapped elements the animator's event is ignored, as there is no next element to move to.
    bool NextElementEventWanted() const override { return m_isSequentialElement; }

private:
    // Covers the time from choosing an element until the return to idle, including the delay in
    // which the state is still IdlePhase.
    bool m_lockNPCClick = false;
};

// Copying the panorama's elements one after the other over the blurred scene.
class PuzzlePanoramicSketch : public SketchPuzzle<PanoramicPaintPuzzleBase> {
public:
    // Lower than in the scene sketch, so the page has to be rubbed thinner before a sample counts.
    static constexpr float CLIP_ALPHA = 0.75f;
    static constexpr const char* SKETCH_FINISH = "Sketch Finish";

    std::vector<PuzzleJackLetterLocalization> m_localizationItems;

    void Init(GameFlow::Chapter chapter) override;
    void CurrentPuzzle() override;
    std::vector<std::string> GetMusicEvents() const { return {SKETCH_FINISH}; }

    template <class V>
    void Reflect(V& v) {
        SketchPuzzle::Reflect(v);
        v("m_localizationItems", m_localizationItems);
    }
    static void Bind(Platform::BindTable& b) {
        // Starts from PuzzlePaintBase because the core template adds no Bind; its two animation
        // events are bound here instead.
        PuzzlePaintBase::Bind(b);
        b("OnPaintPrepared", &PuzzlePanoramicSketch::OnPaintPrepared);
        b("OnNextElement", &PuzzlePanoramicSketch::OnNextElement);
    }

protected:
    float ClipAlpha() const override { return CLIP_ALPHA; }
    bool IsSequential() const override { return true; }
    // The bars stay up through the camera delay and are hidden by OnPaintingPhaseEntered.
    bool HidesBarsWhenElementStarts() const override { return false; }
    bool ReadyToEnter() const override { return m_isEnteringPuzzle; }
    void OnPaintingPhaseEntered() override;
    void OnSuccessPerformance(const SketchElementPair& pair) override;
    void OnCompletePhase() override;

private:
    // Set by CurrentPuzzle and read through ReadyToEnter on later ticks; it is not cleared again.
    bool m_isEnteringPuzzle = false;
};

// Shows and hides the cinema bars for authored bindings.
class JackSceneLetterBox : public Platform::Behaviour {
public:
    void ShowLetterBox();
    void HideLetterBox();
    template <class V>
    void Reflect(V&) {}
    static void Bind(Platform::BindTable& b) {
        b("ShowLetterBox", &JackSceneLetterBox::ShowLetterBox);
        b("HideLetterBox", &JackSceneLetterBox::HideLetterBox);
    }
};

}  // namespace Tovasi::Puzzles
