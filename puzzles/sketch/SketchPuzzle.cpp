/*
 * Runs a rub-to-reveal drawing puzzle as two nested state machines advanced by one update
 * callback. The outer one takes the visit from setup through idling and painting to completion;
 * while it is in PaintingPhase, the inner one prepares an element, waits for the animator, judges
 * strokes and plays the success. Brush callbacks, animation events, delayed calls and clicks ask
 * for transitions, and EnterFlow and EnterPaint do the work on entering a state. Nothing moves
 * until Init has registered the tick, and Unload or OnDestroy takes it off again. The concrete
 * puzzles near the end add sound, texts, blur and their way of entering.
 */
#include "puzzles/sketch/SketchPuzzle.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/LineConfig.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "services/util/RenderTextureHelper.h"
#include "services/util/UICanvasCapture.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Puzzles {

using Platform::Log;

// ---- the puzzle's steps ----

template <class Base>
void SketchPuzzle<Base>::Init(GameFlow::Chapter chapter) {
    Base::Init(chapter);
    // A repeated Init must not register twice, or both machines would tick twice per update. The
    // delegate is kept in m_tick so that Unregister can hand back the same one.
    if (!m_registered) {
        m_tick = Platform::Delegate<void()>(this, &SketchPuzzle::HandleFlowFSM);
        UpdateManager::RegisterUpdate(m_tick);
        m_registered = true;
    }
    m_flowState.Transit(PuzzleFlowState::InitPhase);
}

template <class Base>
void SketchPuzzle<Base>::Unload() {
    Base::Unload();
    Unregister();
}

template <class Base>
void SketchPuzzle<Base>::OnDestroy() {
    // The tick comes off before the base is torn down, so no update reaches a half-destroyed
    // puzzle. After an Unload the flag turns this call into a no-op.
    Unregister();
    Base::OnDestroy();
}

template <class Base>
void SketchPuzzle<Base>::Unregister() {
    if (!m_registered) return;
    UpdateManager::UnregisterUpdate(m_tick);
    m_registered = false;
}

// Drops the call when there is no input controller, so the phases can lock and unlock without
// checking for one.
template <class Base>
void SketchPuzzle<Base>::LockInput(bool lock) {
    if (this->Input()) Base::LockInput(lock);
}

// A press outside PaintingPhase or under a lock is ignored completely: it does not reach the base
// either.
template <class Base>
void SketchPuzzle<Base>::OnBrushDown() {
    if (this->IsInputLocked() || m_flowState.Current() != PuzzleFlowState::PaintingPhase) return;
    Base::OnBrushDown();
    m_paintState.Transit(PaintingPhaseState::Painting);
}

// Lifting the brush is what triggers a judgement, so progress is measured once per accepted stroke
// and not while rubbing.
template <class Base>
void SketchPuzzle<Base>::OnBrushUp() {
    if (this->IsInputLocked() || m_flowState.Current() != PuzzleFlowState::PaintingPhase) return;
    Base::OnBrushUp();
    m_paintState.Transit(PaintingPhaseState::AreaChecking);
}

// Returns the first match, or null for an unknown key. The pointer leads into m_sketchSettings, so
// it must not be kept across a change to that vector.
template <class Base>
SketchElementPair* SketchPuzzle<Base>::PairOf(const std::string& key) {
    for (SketchElementPair& p : m_sketchSettings)
        if (p.Key == key) return &p;
    return nullptr;
}

// ---- animator ----

template <class Base>
void SketchPuzzle<Base>::SetAnimatorParams_ItemKey(const std::string& key) {
    Platform::Animator* animator = m_animator.Get();
    if (!animator) return;
    // An element's key doubles as the name of an animator bool. Setting the whole list turns the
    // previous element off as the new one goes on; the empty key passed by TriggerExitAnim turns
    // them all off.
    for (const SketchElementPair& p : m_sketchSettings) animator->SetBool(p.Key, !key.empty() && key == p.Key);
}

template <class Base>
void SketchPuzzle<Base>::SetAnimatorParams_Paint(bool painting) {
    if (Platform::Animator* animator = m_animator.Get()) animator->SetBool("IsPainting", painting);
}

template <class Base>
void SketchPuzzle<Base>::OnPaintPrepared() {
    m_paintState.Transit(PaintingPhaseState::NotebookPerformance);
}

// Asks for the camera movement of the key already in m_paintingKey; choosing the next element is
// left to OnClickToNextPaint.
template <class Base>
void SketchPuzzle<Base>::OnNextElement() {
    if (NextElementEventWanted()) m_paintState.Transit(PaintingPhaseState::CameraMovement);
}

template <class Base>
void SketchPuzzle<Base>::HookAnimationEvents() {
    auto* relay = this->template GetComponentInChildren<AnimationEventReciever>(true);
    if (!relay) return;
    // The listeners hold a Ref instead of a bare this, so an event arriving after the puzzle is
    // gone does nothing.
    Platform::Ref<SketchPuzzle> self(this);
    relay->AddListener(PAINT_PREPARED, [self] {
        if (self) self->OnPaintPrepared();
    });
    relay->AddListener(NEXT_ELEMENT, [self] {
        if (self) self->OnNextElement();
    });
}

// ---- the visit ----

template <class Base>
void SketchPuzzle<Base>::HandleFlowFSM() {
    const PuzzleFlowState current = m_flowState.Tick();
    // On the tick that enters PaintingPhase, EnterFlow sends the inner machine to Enter before it
    // is ticked below, so no stale inner state is handled first.
    if (m_flowState.Entering()) EnterFlow(current);
    // EnterPhase is not requested on the tick that enters InitPhase, however early ReadyToEnter
    // turns true, so the setup has been done by then.
    if (current == PuzzleFlowState::InitPhase && ReadyToEnter() && !m_flowState.Entering())
        m_flowState.Transit(PuzzleFlowState::EnterPhase);
    if (current == PuzzleFlowState::PaintingPhase) HandlePaintingFSM();
}

template <class Base>
void SketchPuzzle<Base>::EnterFlow(PuzzleFlowState state) {
    switch (state) {
        case PuzzleFlowState::InitPhase: {
            Base::InitPuzzle();
            LockInput(true);
            HookAnimationEvents();
            // The originals start hidden; PrepareCanvasWith shows one when its element's turn
            // comes.
            for (NotebookSketchPage* page : this->template GetComponentsInChildren<NotebookSketchPage>(true))
                for (const auto& element : page->PageElements())
                    if (element && element->Original) element->Original->Owner()->SetActive(false);
            OnInitPhase();
            if (SimplePaintingHand* hand = m_simplePaintingHand.Get()) {
                hand->Init();
                if (Canvas::ScreenCameraController* input = this->Input()) {
                    // The hand is looked up on every pointer event because it may disappear while
                    // the input still reports lines.
                    auto follow = [this](Platform::Vector2 p) {
                        if (SimplePaintingHand* h = m_simplePaintingHand.Get()) h->FollowPointer({p.x, p.y, 0});
                    };
                    input->OnBeginLinePos().AddLambda(follow, this);
                    input->OnContinueLinePos().AddLambda(follow, this);
                }
            }
            break;
        }
        case PuzzleFlowState::EnterPhase:
            if (Canvas::ScreenCameraController* input = this->Input()) {
                // Read before the first element rescales the brush, so later scales multiply this
                // value and not each other: with a default of 2, scales of 1.5 and 0.5 give 3 and
                // then 1.
                if (input->LineConfig) m_defaultBrushScale = input->LineConfig->Scale();
                input->LimitRectInput = false;
            }
            m_flowState.Transit(PuzzleFlowState::IdlePhase);
            break;
        case PuzzleFlowState::IdlePhase:
            if (IsSequential() && m_elementPtr < static_cast<int>(m_sketchSettings.size())) {
                // The pointer moves on before the delay, so the callback gets its own copy of the
                // key.
                const std::string key = m_sketchSettings[m_elementPtr++].Key;
                LetterBox(true);
                // A delayed start counts just while no newer one has been made. If idling takes
                // serial 1 and CheckPaintStart raises the counter to 2 meanwhile, the callback
                // holding 1 returns without effect.
                const int serial = ++m_startSerial;
                this->DelayCall(m_sequentialStartDelay, [this, key, serial] {
                    if (serial != m_startSerial) return;
                    if (HidesBarsWhenElementStarts()) LetterBox(false);
                    CheckPaintStart(key);
                });
            } else if (!IsSequential()) {
                LetterBox(true);
            }
            break;
        case PuzzleFlowState::PaintingPhase:
            m_paintState.Transit(PaintingPhaseState::Enter);
            OnPaintingPhaseEntered();
            break;
        case PuzzleFlowState::CheckPhase:
            // Progress is a comparison of counts: with three settings, two finished keys lead back
            // to idle and three complete the visit.
            if (m_completedKeys.size() >= m_sketchSettings.size()) {
                m_flowState.Transit(PuzzleFlowState::CompletePhase);
            } else {
                OnBackToIdle();
                m_flowState.Transit(PuzzleFlowState::IdlePhase);
            }
            break;
        case PuzzleFlowState::CompletePhase:
            OnCompletePhase();
            this->OnCompleted();
            break;
        case PuzzleFlowState::Unknown:
            break;
    }
}

template <class Base>
void SketchPuzzle<Base>::CheckPaintStart(const std::string& key) {
    SketchElementPair* pair = PairOf(key);
    // A finished element is turned away here, since a second entry in m_completedKeys would let
    // the count in CheckPhase reach the total too early.
    if (std::find(m_completedKeys.begin(), m_completedKeys.end(), key) != m_completedKeys.end()) {
        if (pair) {
            this->ShowOS(pair->DuplicatedOS);
            OnDuplicateClicked(*pair);
        }
        m_flowState.Transit(PuzzleFlowState::IdlePhase);
        return;
    }
    LockInput(true);
    if (pair) {
        OnElementClicked(*pair);
        this->ShowOS(pair->ClickOS);
        if (NPCs::NPCPerformBase* effect = pair->NPCEffect.Get()) effect->Perform();
    }
    // The outer state stays IdlePhase during the camera delay, so the key is stored now for the
    // inner Enter state to look up later.
    m_paintingKey = key;
    const int serial = ++m_startSerial;
    this->DelayCall(m_startCameraDelay, [this, serial] {
        if (serial == m_startSerial) m_flowState.Transit(PuzzleFlowState::PaintingPhase);
    });
}

// ---- the strokes ----

template <class Base>
void SketchPuzzle<Base>::HandlePaintingFSM() {
    const PaintingPhaseState current = m_paintState.Tick();
    if (m_paintState.Entering()) EnterPaint(current);
}

template <class Base>
void SketchPuzzle<Base>::EnterPaint(PaintingPhaseState state) {
    switch (state) {
        case PaintingPhaseState::Enter:
            if (SketchElementPair* pair = PairOf(m_paintingKey)) {
                m_currentElement = pair->Element.Get();
                PrepareCanvasWith(*pair);
            } else {
                m_currentElement = nullptr;
                Log::Error("Element not found with key : " + m_paintingKey);
            }
            m_paintState.Transit(PaintingPhaseState::CameraMovement);
            break;
        case PaintingPhaseState::CameraMovement:
            SetAnimatorParams_ItemKey(m_paintingKey);
            SetAnimatorParams_Paint(true);
            // Waits for the animator's "PaintPrepared"; without an animator nothing moves the camera.
            if (!m_animator) m_paintState.Transit(PaintingPhaseState::NotebookPerformance);
            break;
        case PaintingPhaseState::NotebookPerformance: {
            if (SimplePaintingHand* hand = m_simplePaintingHand.Get()) {
                hand->AlignHiddenRoot(m_currentElement.Get(), 0);
                hand->PlaceHandIdle();
            }
            Canvas::CanvasController* canvas = this->PaintController();
            // The camera may have moved since the canvas was prepared. Canvas and input are
            // brought in line with it here, before PaintingIdle unlocks the brush.
            if (canvas && canvas->CanvasCameraController) canvas->CanvasCameraController->Refresh();
            PuzzleManager* manager = PuzzleManager::I();
            Platform::Camera* cam = manager ? manager->PuzzleCamera() : nullptr;
            if (cam && this->Input()) this->Input()->RefreshPosAndScale(cam->GetTransform()->Position());
            m_paintState.Transit(PaintingPhaseState::PaintingIdle);
            break;
        }
        case PaintingPhaseState::PaintingIdle:
            LockInput(false);
            // A line still open from before is closed, so the next press begins a stroke of its
            // own.
            if (Canvas::ScreenCameraController* input = this->Input())
                if (input->IsLineOpen(0)) input->EndLine(0, {});
            break;
        case PaintingPhaseState::Painting:
            if (SimplePaintingHand* hand = m_simplePaintingHand.Get()) hand->MoveHandToPivotOf(m_currentElement.Get());
            break;
        case PaintingPhaseState::AreaChecking: {
            LockInput(true);
            if (SimplePaintingHand* hand = m_simplePaintingHand.Get()) hand->PlaceHandIdle();
            const float result = GetPaintResult();
            // The share has to exceed m_successRate, not just reach it. At 0.8 with 100 inside
            // samples, 80 uncovered ones lead back to PaintingIdle, which unlocks the input again,
            // while 81 succeed.
            m_paintState.Transit(result > m_successRate ? PaintingPhaseState::SuccessPerformance
                                                        : PaintingPhaseState::PaintingIdle);
            break;
        }
        case PaintingPhaseState::SuccessPerformance: {
            SketchElementPair* pair = PairOf(m_paintingKey);
            NotebookSketchElement* element = m_currentElement.Get();
            // Cleared before the performance starts, so a judgement asked for from here on finds
            // no element and gives 0. The local pointer still serves FinishPerform.
            m_currentElement = nullptr;
            if (pair) OnSuccessPerformance(*pair);
            PlayKey(m_drawingSuccessSound);
            Platform::Ref<SketchPuzzle> self(this);
            Platform::Ref<NotebookSketchElement> done(element);
            const std::string key = m_paintingKey;
            // Runs when the fades end, or at once if there is no sequence. Puzzle and element are
            // held by Ref because either may be gone by then, and the key is copied because
            // m_paintingKey changes with the next element.
            auto finished = [self, done, key] {
                if (!self) return;
                self->m_completedKeys.push_back(key);
                if (NotebookSketchElement* e = done.Get()) e->RemoveMaskImage();
                self->m_paintState.Transit(PaintingPhaseState::WaitingClick);
            };
            Platform::SequencePtr finish =
                element ? element->FinishPerform(m_pageFadeOut, m_textFadeIn, m_prerenFadeIn) : nullptr;
            if (finish)
                finish->OnComplete(finished);
            else
                finished();
            break;
        }
        case PaintingPhaseState::WaitingClick:
            if (PuzzleClickMask* mask = m_mask.Get())
                mask->OnClickAction([this] { OnClickToNextPaint(); });
            else
                OnClickToNextPaint();
            break;
        case PaintingPhaseState::TriggerExitAnim:
            SetAnimatorParams_ItemKey("");
            SetAnimatorParams_Paint(false);
            m_paintState.Transit(PaintingPhaseState::Exit);
            break;
        case PaintingPhaseState::Exit: {
            float wait = 0;
            // Leaves BUFFER_TIME before the end of the animator's current state: a length of 2
            // waits 1.5, and a length of 0.3 would give -0.2 and is raised to 0. Without an
            // animator the wait is 0 too.
            if (Platform::Animator* animator = m_animator.Get())
                wait = std::max(animator->GetCurrentStateInfo(DEFAULT_ANIM_LAYER).length - BUFFER_TIME, 0.0f);
            this->DelayCall(wait, [this] {
                m_flowState.Transit(PuzzleFlowState::CheckPhase);
                // Parks the inner machine until the next PaintingPhase sends it to Enter.
                m_paintState.Transit(PaintingPhaseState::Unknown);
                OnExitPhase();
            });
            break;
        }
        case PaintingPhaseState::Unknown:
            break;
    }
}

// In sequence the next element starts inside the same PaintingPhase, without passing CheckPhase or
// CheckPaintStart. With three elements, idle takes index 0, two clicks take 1 and 2, and the third
// click finds the pointer at 3 and leaves through the exit animation.
template <class Base>
void SketchPuzzle<Base>::OnClickToNextPaint() {
    if (IsSequential() && m_elementPtr < static_cast<int>(m_sketchSettings.size())) {
        m_paintingKey = m_sketchSettings[m_elementPtr++].Key;
        m_paintState.Transit(PaintingPhaseState::Enter);
    } else {
        m_paintState.Transit(PaintingPhaseState::TriggerExitAnim);
    }
}

// Readies canvas, brush and judge for one element. Without an element or a canvas it changes
// nothing.
template <class Base>
void SketchPuzzle<Base>::PrepareCanvasWith(SketchElementPair& pair) {
    NotebookSketchElement* element = pair.Element.Get();
    Canvas::CanvasController* canvas = this->PaintController();
    if (!element || !canvas) return;
    element->CreateSketchToCanvas(canvas);
    PuzzleManager* manager = PuzzleManager::I();
    Platform::Camera* cam = manager ? manager->PuzzleCamera() : nullptr;
    if (cam && this->Input()) this->Input()->RefreshPosAndScale(cam->GetTransform()->Position());
    if (element->Original) element->Original->Owner()->SetActive(true);
    if (Canvas::ScreenCameraController* input = this->Input())
        if (input->LineConfig) input->LineConfig->SetScale(pair.Scale * m_defaultBrushScale);
    // The inside samples belong to one picture, so they are marked anew here; otherwise DrawnShare
    // would measure against the previous element.
    if (auto texture = element->GetTexture()) m_judge.Prepare(*texture, ClipAlpha());
    // The page over the element becomes what the player rubs away.
    UICanvasCapture* capture = UICanvasCapture::I();
    Platform::RawImage* layer = element->BackLayerImage();
    if (!capture || !layer || !manager) return;
    std::vector<Platform::Graphic*> elements;
    if (Platform::Image* page = element->ClonedPage()) elements.push_back(page);
    Platform::Ref<Canvas::CanvasController> canvasRef(canvas);
    Platform::Ref<NotebookSketchElement> elementRef(element);
    // The texture arrives through a callback, by which time canvas or element may be gone, hence
    // the Refs. The cloned page is removed after its picture has been handed to the canvas,
    // because the capture needs it until then.
    capture->GetTexFromElements(manager->Canvas, layer, elements,
                                [canvasRef, elementRef](std::shared_ptr<Platform::Texture2D> tex) {
                                    if (Canvas::CanvasController* c = canvasRef.Get()) c->ClearCanvas(tex);
                                    if (NotebookSketchElement* e = elementRef.Get()) e->RemoveClonePage();
                                });
}

template <class Base>
float SketchPuzzle<Base>::GetPaintResult() {
    Canvas::CanvasController* canvas = this->PaintController();
    if (!m_currentElement || !canvas || !canvas->BackLayerController || !canvas->BackLayerController->RenderTex()) {
        Log::Error("No handle element now.");
        return 0;
    }
    // The judge reads pixels from a Texture2D, so the canvas's render texture is copied first. A
    // failed copy gives 0 and counts as not yet drawn.
    m_readCopy = RenderTextureHelper::RenderTex2Tex2D(*canvas->BackLayerController->RenderTex(), m_readCopy);
    return m_readCopy ? m_judge.DrawnShare(*m_readCopy, ClipAlpha()) : 0;
}

// The template bodies live in this source file, so every base in use needs an instantiation here;
// a puzzle on another base would not link without its own line.
template class SketchPuzzle<PuzzlePaintBase>;
template class SketchPuzzle<PanoramicPaintPuzzleBase>;

// ---- the scene sketch ----

void PuzzleJackScene::CurrentPuzzle() {
    PuzzlePaintBase::CurrentPuzzle();
    // Moves the visit on directly, because ReadyToEnter stays false for this puzzle.
    GoTo(PuzzleFlowState::EnterPhase);
}

void PuzzleJackScene::OnInitPhase() {
    for (SketchElementPair& pair : m_sketchSettings) {
        PuzzleClickItem* npc = pair.Npc.Get();
        if (!npc) continue;
        const std::string key = pair.Key;
        // The handler uses the copied key of its pair and ignores the string the click item
        // passes.
        npc->OnClicked.AddLambda([this, key](std::string) { OnClick(key); }, this);
    }
}

// Two guards are needed: the state check refuses taps while painting, and the lock refuses a
// second tap during the camera delay, when the state is still IdlePhase.
void PuzzleJackScene::OnClick(const std::string& key) {
    if (m_lockNPCClick) return;
    if (FlowState() != PuzzleFlowState::IdlePhase) return;
    CheckPaintStart(key);
}

// The lock is held until OnBackToIdle releases it. A tap on a finished element does not come
// through here and so leaves the others clickable.
void PuzzleJackScene::OnElementClicked(const SketchElementPair&) {
    m_lockNPCClick = true;
    PlayKey(m_clickedNPCSound);
}

void PuzzleJackScene::OnDuplicateClicked(const SketchElementPair&) { PlayKey(m_dupNPCSound); }

void PuzzleJackScene::OnSuccessPerformance(const SketchElementPair& pair) { ShowOS(pair.ThinkOS); }

// The event is triggered after the exit wait and just for the last element: with three settings,
// the first two exits find fewer than three keys.
void PuzzleJackScene::OnExitPhase() {
    if (m_completedKeys.size() >= m_sketchSettings.size()) m_musicAction.Trigger(LAST_SKETCH);
}

// Jumps to completion from whatever state the visit is in, without looking at the finished keys.
void PuzzleJackScene::CompletePuzzle() { GoTo(PuzzleFlowState::CompletePhase); }

// ---- the panoramic sketch ----

void PuzzlePanoramicSketch::Init(GameFlow::Chapter chapter) {
    SketchPuzzle::Init(chapter);
    for (PuzzleJackLetterLocalization& item : m_localizationItems) item.ChangeSpriteLocalization();
}

void PuzzlePanoramicSketch::CurrentPuzzle() {
    PuzzlePaintBase::CurrentPuzzle();
    // Sets a flag instead of forcing a transition, so the setup of InitPhase still comes first if
    // the puzzle is made current early.
    m_isEnteringPuzzle = true;
}

// Runs once for the whole sequence, since later elements restart the inner machine without
// entering PaintingPhase again. The blur therefore stays on until OnCompletePhase fades it out.
void PuzzlePanoramicSketch::OnPaintingPhaseEntered() {
    LetterBox(false);
    if (ViewManager* views = ViewManager::I()) views->FadeInBokehBlur(ViewLayer::Panoramic, 1);
}

// Unlike the scene sketch, this shows the same text for each drawn element and triggers its music
// event every time, not just after the last.
void PuzzlePanoramicSketch::OnSuccessPerformance(const SketchElementPair&) {
    ShowOS(OS_FinalStep());
    m_musicAction.Trigger(SKETCH_FINISH);
}

void PuzzlePanoramicSketch::OnCompletePhase() {
    if (ViewManager* views = ViewManager::I()) views->FadeOutBokehBlur(ViewLayer::Panoramic, 1);
    ShowOS(OS_End());
}

void JackSceneLetterBox::ShowLetterBox() { ShowLetterBoxBars(true); }

void JackSceneLetterBox::HideLetterBox() { ShowLetterBoxBars(false); }

}  // namespace Tovasi::Puzzles

// The concrete classes are registered; SketchPuzzle itself is abstract and cannot be created.
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleJackScene)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzlePanoramicSketch)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::JackSceneLetterBox)
