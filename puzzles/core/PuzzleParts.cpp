/*
 * Implements the small parts inside puzzle templates and the resetting of the hooks they use. A
 * tapped item getter passes its keys to the handlers chained in ClickEvent, and their completion
 * callback leads back to its close event. The other parts set their object's active state or
 * forward taps to listeners.
 */
#include "puzzles/core/PuzzleParts.h"

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "puzzles/core/PuzzleHooks.h"

namespace Tovasi::Puzzles {

void PuzzleHooks::Clear() {
    IsCurrentPuzzle = nullptr;
    GoHome = nullptr;
    ShowBlockMask = nullptr;
    HiddenBlockMask = nullptr;
    EaseBlackMask = nullptr;
    ShowBackButton = nullptr;
    HideBackButton = nullptr;
    AddItem = nullptr;
    IsNotebookTriggerOpen = nullptr;
    HasItem = nullptr;
    SetCurrentColor = nullptr;
}

namespace {
// Hooks installed by a run go with it.
const bool HOOKS_RESET = [] {
    Platform::RegisterReset([] { PuzzleHooks::Clear(); });
    return true;
}();
}  // namespace

void PuzzleItemGetter::AddClickEvent(GetItemAction action) {
    if (!action) return;
    GetItemAction previous = std::move(ClickEvent);
    // Wraps the earlier handler instead of replacing it, so handlers run in the order added. All
    // receive the same completion, and each call of it fires OnNotebookClose.
    ClickEvent = [previous, action](const std::vector<std::string>& keys, std::function<void()> completion) {
        if (previous) previous(keys, completion);
        action(keys, completion);
    };
}

void PuzzleItemGetter::OnPointerClick(Platform::PointerEventData&) {
    if (Keys.empty()) return;
    // A tap while the notebook cannot open is dropped before anything changes, so the item can be
    // tapped again later.
    if (PuzzleHooks::IsNotebookTriggerOpen && !PuzzleHooks::IsNotebookTriggerOpen()) return;
    Owner()->SetActive(false);
    Platform::Ref<PuzzleItemGetter> self(this);
    ClickEvent(Keys, [self] {
        if (PuzzleItemGetter* g = self.Get()) g->OnNotebookClose.Invoke();
    });
    if (auto* c = m_collider.Get()) c->SetEnabled(false);
    if (auto* i = m_image.Get()) i->SetEnabled(false);
}

void PuzzleStateChanger::Show(GameFlow::Chapter chapter) {
    switch (chapter) {
        case GameFlow::Chapter::Ch1:
            Owner()->SetActive(Chapter1);
            break;
        case GameFlow::Chapter::Ch2:
            Owner()->SetActive(Chapter2);
            break;
        case GameFlow::Chapter::Ch3:
            Owner()->SetActive(Chapter3);
            break;
        default:
            break;
    }
}

void PuzzlePreviewClickable::Click() {
    // Iterates over a copy, so a listener may add or remove listeners while being called.
    auto listeners = OnClickAction;
    for (auto& l : listeners) l(Type);
}

void NotebookItemActiveChecker::Awake() {
    Behaviour::Awake();
    // Without the HasItem hook the object is switched off.
    Owner()->SetActive(PuzzleHooks::HasItem && PuzzleHooks::HasItem(ItemKey));
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleItemGetter)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleStateChanger)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzlePreviewClickable)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::NotebookItemActiveChecker)
