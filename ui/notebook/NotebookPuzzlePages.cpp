/*
 * Drives two kinds of puzzle page as state machines: Display stores a state and starts its work,
 * and the callback of that work displays the next state. Collected pieces lead to OS or
 * GetAllItems, and a finished puzzle runs PuzzleEnd, FXCombine and PuzzleClose, then the appear
 * effect, whose end brings Completed. The memory page can also leave an unfinished picture through
 * PuzzlePending and return to OS. Callbacks hold a Ref to the page and test it, because the page
 * may be gone when they run.
 */
#include "ui/notebook/NotebookPuzzlePages.h"

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "services/input/BackController.h"
#include "storydata/events/DomainEvents.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/notebook/NotebookPuzzleJigsaw.h"
#include "ui/notebook/NotebookPuzzleSort.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(NotebookMemoryPage)
PLATFORM_REGISTER_COMPONENT(NotebookAmberPicturePage)
PLATFORM_REGISTER_COMPONENT(NotebookFamiliarPaintingPage)

using GameFlow::ActionEvent;
using GameFlow::ActionType;
using Inputs::BackController;
using Inputs::BackPriority;

namespace {
// PuzzleStart and PuzzleEnd both register at this one priority; UnregisterBack follows in
// PuzzlePending or TriggerFXAppearEnd.
void RegisterBack(std::function<void()> action) {
    if (auto* back = BackController::I()) back->Register(BackPriority::NotebookPuzzle, std::move(action));
}
void UnregisterBack() {
    if (auto* back = BackController::I()) back->Unregister(BackPriority::NotebookPuzzle);
}
Platform::SceneObject* ObjectOf(const Platform::Component* c) { return c ? c->Owner() : nullptr; }
void HideAppear(Platform::Animator* fx) {
    if (fx) fx->Owner()->SetActive(false);
}
// Activation comes before the trigger because HideAppear may have left the object inactive.
void PlayAppear(Platform::Animator* fx) {
    if (!fx) return;
    fx->Owner()->SetActive(true);
    fx->SetTrigger("Play");
}
}  // namespace

// ---- memory page ----

void NotebookMemoryPage::Bind(Platform::BindTable& b) {
    b("OnGetting", &NotebookMemoryPage::OnGetting);
    b("OnClick", &NotebookMemoryPage::OnClick);
    b("AddEventListener", &NotebookMemoryPage::AddEventListener);
    b("TriggerFXAppearEnd", &NotebookMemoryPage::TriggerFXAppearEnd);
}

NotebookManager* NotebookMemoryPage::Notebook() const { return GetComponentInParent<NotebookManager>(); }

void NotebookMemoryPage::InitPage() {
    if (NotebookPuzzleJigsawBase* jigsaw = m_puzzle.Get()) {
        jigsaw->Init();
        Platform::Ref<NotebookMemoryPage> self(this);
        jigsaw->CompletedEvent = [self] {
            if (self) self->Display(MemoryState::PuzzleEnd);
        };
    }
    // m_state starts as Unknown, so this first call gets past the repeat check in Display and
    // hides the jigsaw.
    Display(MemoryState::Empty);
}

void NotebookMemoryPage::Display(MemoryState state) {
    // A repeated state does nothing, so Puzzle_End is not raised again by a second PuzzleClose in
    // a row.
    if (state == m_state) return;
    m_state = state;
    ShowStateParts(state == MemoryState::Completed);
    NotebookPuzzleJigsawBase* jigsaw = m_puzzle.Get();
    NotebookManager* notebook = Notebook();
    Platform::Ref<NotebookMemoryPage> self(this);
    switch (state) {
        case MemoryState::Empty:
            if (jigsaw) jigsaw->Hidden({});
            break;
        case MemoryState::GetAllItems:
            // For a passed puzzle this calls Display again with Completed, so m_state may already
            // differ from `state` on return.
            AllItemsHeld(notebook);
            break;
        case MemoryState::PuzzleStart: {
            ShowOS(OS_Start);
            // With pieces still missing, the back key and the notebook both get the same way out,
            // to PuzzlePending. With the full set neither does, and the picture has to be
            // finished.
            const bool all = jigsaw && jigsaw->IsGetAllItems();
            if (all) {
                RegisterBack([] {});  // the back key is swallowed until the picture is finished
                if (notebook) notebook->PuzzleStart(ObjectOf(jigsaw), false, {});
            } else {
                // If both routes fire while the pieces are still moving back, the second finds
                // PuzzlePending already set and stops.
                auto pending = [self] {
                    if (self) self->Display(MemoryState::PuzzlePending);
                };
                RegisterBack(pending);
                if (notebook) notebook->PuzzleStart(ObjectOf(jigsaw), true, pending);
            }
            if (jigsaw) jigsaw->TriggerStart({});
            break;
        }
        case MemoryState::PuzzleEnd:
            RegisterBack([] {});
            // The later steps hang on the jigsaw's callbacks, so without a jigsaw the chain stops
            // in this state.
            if (!jigsaw) break;
            jigsaw->PlayAutoMoveSound();
            jigsaw->TriggerEnd([self] {
                if (!self) return;
                ShowOS(self->OS_PuzzleEnd);
                self->Display(MemoryState::FXCombine);
            });
            jigsaw->PlayPuzzleSuccessSound();
            break;
        case MemoryState::FXCombine:
            if (jigsaw)
                jigsaw->PlayFXCombine([self] {
                    if (self) self->Display(MemoryState::PuzzleClose);
                });
            break;
        case MemoryState::PuzzleClose:
            if (notebook) notebook->ResetFocus();
            // The listener goes before Puzzle_End is raised, so the page does not react to story
            // actions that follow from it.
            RemoveEventListener();
            DomainEvents::Raise(ActionEvent(ActionType::Puzzle_End, m_puzzleKey));
            if (jigsaw) jigsaw->PlayEffectSound();
            PlayFXAppear();
            break;
        case MemoryState::PuzzlePending:
            // The back action is dropped before the pieces start to move. The notebook is told of
            // the end only once they are back, and OS then makes the tap target active again.
            UnregisterBack();
            if (jigsaw)
                jigsaw->Reposition([self] {
                    if (!self) return;
                    if (NotebookManager* nb = self->Notebook()) nb->PuzzleEnd(ObjectOf(self->m_puzzle.Get()), true);
                    self->Display(MemoryState::OS);
                });
            break;
        // Reached after the appear effect, or straight from GetAllItems when the puzzle was passed
        // before.
        case MemoryState::Completed:
            if (jigsaw) jigsaw->Hidden({});
            HideAppear(m_fxAppear.Get());
            break;
        default:
            break;
    }
}

void NotebookMemoryPage::PlayFXAppear() {
    PlayAppear(m_fxAppear.Get());
    if (NotebookPuzzleJigsawBase* jigsaw = m_puzzle.Get()) jigsaw->Hidden({});
}

void NotebookMemoryPage::TriggerFXAppearEnd() {
    UnregisterBack();
    ShowOS(OS_FXEnd);
    if (NotebookManager* notebook = Notebook()) notebook->PuzzleEnd(ObjectOf(m_puzzle.Get()), false, m_afterPuzzleEndEvents);
    Display(MemoryState::Completed);
}

void NotebookMemoryPage::LoadRecord() {
    if (NotebookPuzzleJigsawBase* jigsaw = m_puzzle.Get()) jigsaw->LoadRecord();
}

// Counts pieces until the set is complete. If IsGetAllItems turns true at the third piece, the
// first gives count 1 and OS, the second gives count 2 with OS repeated and so ignored, and the
// third gives GetAllItems.
void NotebookMemoryPage::OnGetting() {
    if (m_state == MemoryState::GetAllItems || m_state == MemoryState::Completed) return;
    ++m_itemCount;
    NotebookPuzzleJigsawBase* jigsaw = m_puzzle.Get();
    Display(jigsaw && jigsaw->IsGetAllItems() ? MemoryState::GetAllItems : MemoryState::OS);
}

void NotebookMemoryPage::OnClick() {
    NotebookPuzzleJigsawBase* jigsaw = m_puzzle.Get();
    if (m_state == MemoryState::GetAllItems) {
        // The request goes through the notebook, which checks its lock before starting the puzzle.
        if (PuzzleStartEvent) PuzzleStartEvent(this);
    } else if (m_state == MemoryState::OS) {
        // The single piece is tested first, so one piece never opens the puzzle from here. After
        // that the count is compared with the record: 3 pieces against a RecordCount of 3 shows
        // OS_Undone, while 4 against 3 asks for the puzzle.
        if (m_itemCount == 1) {
            ShowOS(OSPair_NoEnter.Singular);
            if (jigsaw) jigsaw->PlayFirstPieceSound();
        } else if (jigsaw && m_itemCount == jigsaw->RecordCount()) {
            ShowOS(OS_Undone);
        } else if (PuzzleStartEvent) {
            PuzzleStartEvent(this);
        }
    }
}

void NotebookMemoryPage::OnAction(const ActionEvent& e) {
    // This jumps to PuzzleClose from whatever state the page is in, skipping the steps between.
    if (e.Type == ActionType::Panoramic_End) Display(MemoryState::PuzzleClose);
}

// ---- familiar-painting page ----

void NotebookFamiliarPaintingPage::Bind(Platform::BindTable& b) {
    b("OnGetting", &NotebookFamiliarPaintingPage::OnGetting);
    b("OnClick", &NotebookFamiliarPaintingPage::OnClick);
    b("AddEventListener", &NotebookFamiliarPaintingPage::AddEventListener);
    b("TriggerFXAppearEnd", &NotebookFamiliarPaintingPage::TriggerFXAppearEnd);
}

NotebookManager* NotebookFamiliarPaintingPage::Notebook() const { return GetComponentInParent<NotebookManager>(); }

// Both effect objects are switched off at the start, so neither shows before its own state turns
// it on.
void NotebookFamiliarPaintingPage::Awake() {
    NotebookPuzzlePageBase::Awake();
    if (Platform::SceneObject* fx = m_fxCombine.Get()) fx->SetActive(false);
    HideAppear(m_fxAppear.Get());
}

void NotebookFamiliarPaintingPage::InitPage() {
    if (NotebookPuzzleSortHandler* sort = m_puzzle.Get()) {
        sort->Init();
        Platform::Ref<NotebookFamiliarPaintingPage> self(this);
        sort->CompletedEvent = [self] {
            if (self) self->Display(MemoryState::PuzzleEnd);
        };
    }
    Display(MemoryState::Empty);
}

void NotebookFamiliarPaintingPage::Display(MemoryState state) {
    m_state = state;  // a repeated state is shown again
    // FXCombine is not in this list, so the coloured picture is hidden while that effect runs and
    // returns at PuzzleClose.
    ShowStateParts(state == MemoryState::Completed || state == MemoryState::PuzzleEnd ||
                   state == MemoryState::PuzzleClose);
    NotebookPuzzleSortHandler* sort = m_puzzle.Get();
    NotebookManager* notebook = Notebook();
    Platform::Ref<NotebookFamiliarPaintingPage> self(this);
    switch (state) {
        case MemoryState::Empty:
            if (sort) sort->Hidden({});
            break;
        case MemoryState::GetAllItems:
            AllItemsHeld(notebook);
            break;
        case MemoryState::PuzzleStart:
            ShowOS(OS_Start);
            // The notebook gets no way out to call, and this page has no PuzzlePending step, even
            // though Display accepts that state.
            if (notebook) notebook->PuzzleStart(ObjectOf(sort), false, {});
            if (sort) sort->TriggerStart({});
            break;
        case MemoryState::PuzzleEnd:
            ShowOS(OS_PuzzleEnd);
            if (sort)
                sort->TriggerEnd([self] {
                    if (self) self->Display(MemoryState::FXCombine);
                });
            break;
        case MemoryState::FXCombine:
            if (Platform::SceneObject* fx = m_fxCombine.Get()) fx->SetActive(true);
            if (sort) sort->PlayEffectSound();
            // The effect object reports no end of its own here, so m_timeCombine seconds decide
            // when the page moves on.
            DelayInvoke(m_timeCombine, [self] {
                if (self) self->Display(MemoryState::PuzzleClose);
            });
            break;
        case MemoryState::PuzzleClose:
            if (notebook) notebook->ResetFocus();
            if (Platform::SceneObject* fx = m_fxCombine.Get()) fx->SetActive(false);
            RemoveEventListener();
            DomainEvents::Raise(ActionEvent(ActionType::Puzzle_End, m_puzzleKey));
            if (sort) sort->Hidden({});
            PlayFXAppear();
            break;
        case MemoryState::Completed:
            if (sort) sort->Hidden({});
            HideAppear(m_fxAppear.Get());
            break;
        default:
            break;
    }
}

void NotebookFamiliarPaintingPage::PlayFXAppear() { PlayAppear(m_fxAppear.Get()); }

void NotebookFamiliarPaintingPage::TriggerFXAppearEnd() {
    ShowOS(OS_FXEnd);
    // The sort puzzle is settled and the page shown as Completed before the notebook hears of the
    // end, whereas the memory page tells the notebook first.
    if (NotebookPuzzleSortHandler* sort = m_puzzle.Get()) sort->Completed({});
    Display(MemoryState::Completed);
    if (NotebookManager* notebook = Notebook()) notebook->PuzzleEnd(ObjectOf(m_puzzle.Get()), false);
}

// Unlike the memory page, this has no early return: each call raises the count and runs Display
// again, even for the same state.
void NotebookFamiliarPaintingPage::OnGetting() {
    ++m_itemCount;
    NotebookPuzzleSortHandler* sort = m_puzzle.Get();
    Display(sort && sort->IsGetAllItems() ? MemoryState::GetAllItems : MemoryState::OS);
}

void NotebookFamiliarPaintingPage::OnClick() {
    if (m_state == MemoryState::GetAllItems)
        Display(MemoryState::PuzzleStart);
    else if (m_state == MemoryState::OS)
        ShowOS(OSPair_NoEnter.GetKey(m_itemCount));
}

void NotebookFamiliarPaintingPage::OnAction(const ActionEvent& e) {
    if (e.Type == ActionType::Panoramic_End) Display(MemoryState::PuzzleClose);
}

}  // namespace Tovasi::UI
