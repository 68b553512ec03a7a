/*
 * Runs one character of the scene: it registers with NPCManager under its key, shows the active
 * group that fits the chapter and puzzle progress, passes taps on to the manager and keeps a
 * cooldown. Awake collects the groups and the per-chapter records that Show later picks from.
 * After choosing a group, Show collects the performers and the look-at marker anew, and ShowEffect
 * and LookAtTransform use that result. A handler with an empty key does not register and ignores
 * taps.
 */
#include "scenes/npc/NPCHandler.h"

#include <stdexcept>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Register.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/npc/NPCManager.h"
#include "services/common/DynamicTexture.h"
#include "services/components/AnimatorTrigger.h"
#include "ui/root/UIManager.h"

namespace Tovasi::NPCs {

using GameFlow::ActionType;
using GameFlow::Chapter;

namespace {
Puzzles::PuzzleManager* PM() { return Puzzles::PuzzleManager::I(); }
bool IsPassed(const std::string& puzzleKey) {
    auto* pm = PM();
    return pm && pm->IsPassPuzzle(puzzleKey);
}
void ShowGroup(NPCHandler& handler, const Platform::Ref<NPCActiveGroup>& group) { handler.ChangeGroup(group.Get()); }
}  // namespace

// ---- groups and small components ----

void NPCActiveGroup::Show(bool isShow) {
    // An object already in the wanted state is left untouched.
    if (Owner()->ActiveSelf() != isShow) Owner()->SetActive(isShow);
}

const NPCActivePuzzleInfo* NPCActiveInfo::GetCurrentInfo(const std::string& key) const {
    for (const auto& info : Puzzles)
        if (info.PuzzleKey == key) return &info;
    return nullptr;
}

// With puzzles A, B and C, the key A gives B, C gives null, and a key that is not listed gives the
// first entry, A.
const NPCActivePuzzleInfo* NPCActiveInfo::GetNextStepInfo(const std::string& key) const {
    size_t index = 0;
    for (size_t i = 0; i < Puzzles.size(); ++i)
        if (Puzzles[i].PuzzleKey == key) {
            index = i + 1;
            break;
        }
    return index < Puzzles.size() ? &Puzzles[index] : nullptr;
}

void NPCClickEventDelayOS::Show(std::function<void()> fnCompleted) {
    // No line to wait for: the tap goes on at once rather than keeping its character locked.
    if (Key.empty()) {
        if (fnCompleted) fnCompleted();
        return;
    }
    UI::IngameUI* ingame = UI::UIManager::HasCreated() ? UI::UIManager::I()->Ingame.Get() : nullptr;
    if (!ingame) {
        Platform::Log::Warning("[NPCClickEventDelayOS] No in-game UI to show the line: " + Key);
        if (fnCompleted) fnCompleted();
        return;
    }
    ingame->ShowOS(Key, UI::OSLayer::Lower, 0, std::move(fnCompleted));
}

// The three base versions throw, so a performer that ShowEffect can reach has to supply its own
// Perform.
void NPCPerformBase::Play() { throw std::logic_error("NPCPerformBase::Play is not implemented"); }
void NPCPerformBase::Perform() { throw std::logic_error("NPCPerformBase::Perform is not implemented"); }
Platform::TweenPtr NPCPerformBase::GetTween() { throw std::logic_error("NPCPerformBase::GetTween is not implemented"); }

// ---- handler ----

void NPCHandler::Awake() {
    Behaviour::Awake();
    if (m_key.empty()) return;
    for (auto* tex : GetComponentsInChildren<DynamicTexture>(true)) m_dynamicTexs.emplace_back(tex);
    for (auto* group : GetComponentsInChildren<NPCActiveGroup>(true)) m_activeGroups.emplace_back(group);
    m_delayOS = Platform::Ref<NPCClickEventDelayOS>(GetComponent<NPCClickEventDelayOS>());
    m_groups.clear();
    for (const auto& checker : m_checkers) {
        if (!m_groups.emplace(checker.Chapter, checker).second)
            Platform::Log::Error("[NPCHandler] Chapter listed twice, the first kept: " + m_key, this);
    }
    Platform::Ref<NPCHandler> self(this);
    m_onClickNPCEvent.AddLambda([self](NPCHandler*) {
        if (auto* h = self.Get()) h->m_onFocusNPC.Invoke();
    });
    m_registered = true;
    // Comes last, so the manager is given a handler whose groups and events are already set up.
    NPCManager::I()->AddNPC(m_key, this);
}

void NPCHandler::OnDisable() {
    Behaviour::OnDisable();
    // The cooldown routine ends with the object; its end still has to be told.
    if (CD) EndCoolDown();
}

void NPCHandler::OnDestroy() {
    // If OnDisable has already ended the cooldown, CD is false here and the callback is not run
    // twice.
    if (CD) EndCoolDown();
    if (m_registered) NPCManager::I()->RemoveNPC(m_key, this);
    Behaviour::OnDestroy();
}

void NPCHandler::OnClick() {
    if (m_key.empty() || Lock || CD) return;
    Platform::Ref<NPCHandler> self(this);
    // The click event, and through it m_onFocusNPC, is raised from the callback handed to the
    // manager, so not before the manager calls it; a handler destroyed by then is skipped.
    NPCManager::I()->OnClick(m_key, m_delayOS.Get(), [self] {
        if (auto* h = self.Get()) h->m_onClickNPCEvent.Invoke(h);
    });
}

HoverObjectType NPCHandler::GetHoverType(Platform::SceneObject*) {
    // The override wins over everything, then a key without info gives Unknown, and items are
    // settled before the click action is asked for.
    if (NPCHoverOverride != HoverObjectType::Unknown) return NPCHoverOverride;
    auto* manager = NPCManager::I();
    const NPCInfo* info = manager->GetNPCInfo(m_key);
    if (!info) return HoverObjectType::Unknown;
    if (info->ActionType == NPCActionType::Item) return HoverObjectType::ItemNPC;
    switch (manager->GetClickAction(m_key).Type) {
        case ActionType::NPC_ResponseClick:
        case ActionType::Puzzle_Start:
            return HoverObjectType::LookNPC;
        case ActionType::OS_Lower:
        case ActionType::OS_Upper:
        case ActionType::OS_End:
            return HoverObjectType::ThinkNPC;
        case ActionType::Panoramic_Enter:
        case ActionType::Panoramic_Change:
            return HoverObjectType::EnterNPC;
        default:
            return HoverObjectType::Unknown;
    }
}

// The first puzzle in the Current state ends the search; until then the latest one in After
// replaces the result. States After, After, Before give the second entry's After group, and After,
// Current give the second entry's Current group. With no match it is Default.
NPCActiveGroup* NPCHandler::GetCurrentActiveGroup(const NPCActiveInfo& info) const {
    NPCActiveGroup* result = info.Default.Get();
    auto* pm = PM();
    for (const auto& entry : info.Puzzles) {
        const PuzzleState state = pm ? pm->GetState(entry.PuzzleKey) : PuzzleState::Unknown;
        if (state == PuzzleState::Current) return entry.Current.Get();
        if (state == PuzzleState::After) result = entry.After.Get();
    }
    return result;
}

void NPCHandler::Show(Chapter chapter, NPCState state, const NPCStep* step) {
    if (state == NPCState::Hidden) {
        Owner()->SetActive(false);
        return;
    }
    Owner()->SetActive(true);
    auto it = m_groups.find(chapter);
    // The record under Chapter::Unknown serves as the default for chapters without their own.
    if (it == m_groups.end()) it = m_groups.find(Chapter::Unknown);
    if (it == m_groups.end()) {
        // Passing null hides every group, since no group equals it.
        ChangeGroup(nullptr);
        CheckActiveChangers();
        return;
    }
    const NPCActiveInfo& info = it->second;
    if (!step) {
        ShowGroup(*this, info.Default);
        CheckActiveChangers();
        return;
    }
    // Shows the group of the last passed or skipped entry; without one, `fallback` decides.
    auto showByProgress = [this, &info](bool defaultUnchecked) {
        PuzzleState passedState = PuzzleState::Unknown;
        const NPCActivePuzzleInfo* entry = NPCManager::GetPassOrSkipPuzzle(info.Puzzles, passedState);
        if (entry) {
            // A passed entry falls back from After to Current to Default, a skipped one from
            // Current to Default.
            if (passedState == PuzzleState::After)
                ChangeGroup(entry->After     ? entry->After.Get()
                            : entry->Current ? entry->Current.Get()
                                             : info.Default.Get());
            else
                ChangeGroup(entry->Current ? entry->Current.Get() : info.Default.Get());
        } else if (info.Default || defaultUnchecked) {
            // With no entry and no Default, the flag decides: true passes null and hides all
            // groups, false leaves the groups as they are.
            ChangeGroup(info.Default.Get());
        }
    };
    if (step->Action.Type != NPCStepType::Puzzle) {
        showByProgress(false);
    } else if (const NPCActivePuzzleInfo* e = info.GetCurrentInfo(step->Action.Value)) {
        switch (state) {
            case NPCState::Puzzle_Current:
            case NPCState::Click:
            case NPCState::Puzzle_Skip:
                // The puzzle manager is asked again here, so a passed puzzle shows its After group
                // even in these states.
                ChangeGroup(IsPassed(e->PuzzleKey) ? e->After.Get() : e->Current.Get());
                break;
            case NPCState::Puzzle_After:
                // Without an After group, the group on show stays.
                if (e->After) ChangeGroup(e->After.Get());
                break;
            case NPCState::Puzzle_Before:
                ChangeGroup(e->Current.Get());
                break;
            case NPCState::Completed:
                ChangeGroup(e->After.Get());
                break;
            default:
                ChangeGroup(GetCurrentActiveGroup(info));
                break;
        }
    } else {
        showByProgress(true);
    }
    CheckActiveChangers();
    for (auto& camera : m_cameraOverrideInfos) camera.IsActive = camera.ActiveChapter == chapter;
}

void NPCHandler::ChangeGroup(NPCActiveGroup* group) {
    for (auto& ref : m_activeGroups)
        if (auto* g = ref.Get()) g->Show(g == group);
}

void NPCHandler::CheckActiveChangers() {
    m_npcPerformers.clear();
    // Passing false takes in only active objects, so this has to run after the group change;
    // before it, the performers of the old group would be collected.
    for (auto* performer : GetComponentsInChildren<NPCPerformBase>(false)) m_npcPerformers.emplace_back(performer);
    m_lookAtPos = Platform::Ref<NPCLookAtPos>(GetComponentInChildren<NPCLookAtPos>(false));
}

void NPCHandler::ShowEffect() {
    for (auto& ref : m_npcPerformers)
        if (auto* performer = ref.Get()) performer->Perform();
    m_onClickPerform.Invoke();
}

void NPCHandler::PlayAnimation() {
    if (auto* trigger = GetComponentInChildren<AnimatorTrigger>(false)) trigger->Play();
}

Platform::Transform* NPCHandler::LookAtTransform() const {
    if (auto* marker = m_lookAtPos.Get()) return marker->GetTransform();
    return GetTransform();
}

Platform::Vector3 NPCHandler::LookAtPos() const { return LookAtTransform()->Position(); }

void NPCHandler::RefreshNPCDynamicTextures(const std::shared_ptr<Platform::Texture2D>& texture) {
    // Only the object's own flag counts, so a texture under a hidden group is still refreshed if
    // it is itself switched on.
    for (auto& ref : m_dynamicTexs)
        if (auto* tex = ref.Get(); tex && tex->Owner()->ActiveSelf()) tex->Refresh(texture);
}

bool NPCHandler::TryGetCameraOverride(NPCCameraOverride& out) const {
    for (const auto& info : m_cameraOverrideInfos) {
        if (!info.IsActive) continue;
        out = info.Default;
        for (const auto& entry : info.Puzzles) out = IsPassed(entry.PuzzleKey) ? entry.After : entry.Current;
        return true;
    }
    return false;
}

bool NPCHandler::TryGetCameraOverride(CameraOverride& out) const {
    NPCCameraOverride found;
    // On false, the caller's value is left as it was.
    if (!TryGetCameraOverride(found)) return false;
    out.IsCameraZoom = found.IsCameraZoom;
    out.IsOverrideSpeed = found.IsOverrideSpeed;
    out.OverrideFocusSpeed = found.OverrideFocusSpeed;
    return true;
}

void NPCHandler::TriggerCoolDown(float seconds, std::function<void()> callback) {
    m_coolDownDone = std::move(callback);
    CD = true;
    // A routine cannot run on an inactive object, so the cooldown ends at once and the callback
    // runs before this method returns.
    if (!IsActiveAndEnabled()) {
        EndCoolDown();
        return;
    }
    // The handler and the time are parameters rather than captures: the temporary lambda is gone
    // after this statement, while parameters are copied into the coroutine's own frame and survive
    // the wait.
    StartRoutine([](NPCHandler* self, float wait) -> Platform::Routine {
        co_await Platform::WaitForSeconds{wait};
        self->EndCoolDown();
    }(this, seconds));
}

void NPCHandler::EndCoolDown() {
    CD = false;
    // CD is cleared and the callback moved out before it is called, so it may start a new cooldown
    // without that one's state being wiped afterwards.
    auto done = std::move(m_coolDownDone);
    m_coolDownDone = nullptr;
    if (done) done();
}

// Tells whether the puzzle is listed for exactly this chapter; there is no fallback to
// Chapter::Unknown and no look at whether the puzzle is passed.
bool NPCHandler::CheckPassPuzzle(Chapter chapter, const std::string& key) const {
    auto it = m_groups.find(chapter);
    return it != m_groups.end() && it->second.GetCurrentInfo(key) != nullptr;
}

}  // namespace Tovasi::NPCs

PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::NPCActiveGroup)
PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::NPCClickEventDelayOS)
PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::NPCLookAtPos)
PLATFORM_REGISTER_COMPONENT(Tovasi::NPCs::NPCHandler)
