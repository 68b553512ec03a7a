/*
 * Works out for each chapter character which story step it is on and how it shows, and turns a tap
 * into one story action. Steps come from a settings table, are scanned against puzzle progress,
 * and land in a record that pushes them to the handler registered from the scene. Records outlive
 * handlers, so state set while no handler is registered is shown when one arrives. A tap goes
 * through lock and cooldown checks, an optional camera turn and line, and ends by raising a domain
 * event. Init must set the chapter first, because step look-ups depend on it.
 */
#include "scenes/npc/NPCManager.h"

#include <limits>

#include "online/achievements/AchievementManager.h"
#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/npc/NPCHandler.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/InputManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/settings/ControllerSetting.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::NPCs {

using GameFlow::ActionEvent;
using GameFlow::ActionType;

NPCHooks& NPCHooks::Get() {
    static NPCHooks* hooks = [] {
        auto* h = new NPCHooks();
        // The reset assigns empty hooks into the same object, so references handed out by Get stay
        // valid across it, but the hooks must be installed again afterwards.
        Platform::RegisterReset([h] { *h = NPCHooks(); });
        return h;
    }();
    return *hooks;
}

// ---- record ----

void NPC::SetState(NPCState state) {
    m_state = state;
    UpdateDisplay();
}

// Steps are compared by address and not owned. They point into the manager's character table,
// which is filled once and not changed after that, so a stored pointer outlives chapter changes.
void NPC::SetStep(const NPCStep* step) {
    if (m_step == step) return;
    m_step = step;
    UpdateDisplay();
}

void NPC::SetHandler(NPCHandler* handler) {
    if (m_handler.Get() == handler) return;
    m_handler = Platform::Ref<NPCHandler>(handler);
    UpdateDisplay();
}

// Without a live handler this does nothing; the values stay in the record and SetHandler shows
// them later.
void NPC::UpdateDisplay() {
    if (auto* handler = m_handler.Get()) handler->Show(m_chapter, m_state, m_step);
}

// ---- table ----

namespace {
Puzzles::PuzzleManager* PM() { return Puzzles::PuzzleManager::I(); }

bool CanEnter(PuzzleEnterType type) { return type != PuzzleEnterType::NoEnter; }

// A missing puzzle manager or an unknown puzzle key counts as not enterable, so the character
// falls back to a state that does not offer that puzzle.
bool CanEnterBefore(const std::string& puzzleKey) {
    auto* pm = PM();
    const PuzzleInfo* info = pm ? pm->GetInfo(puzzleKey) : nullptr;
    return info && CanEnter(info->IsEnterBefore);
}

bool CanEnterAfter(const std::string& puzzleKey) {
    auto* pm = PM();
    const PuzzleInfo* info = pm ? pm->GetInfo(puzzleKey) : nullptr;
    return info && CanEnter(info->IsEnterAfter);
}

bool IsPuzzleStep(const NPCStep* step) { return step && step->Action.Type == NPCStepType::Puzzle; }
}  // namespace

// Runs once; later calls return at once, so entry points that may come before Init can call it
// freely. The table holds copies of the settings, and each key also gets an empty record, so Init
// can walk the records to cover every listed character.
void NPCManager::BuildTable() {
    if (m_isBuilt) return;
    m_isBuilt = true;
    for (const auto& info : SettingManager::I()->NPCInfos()) {
        const std::string key = info.Key();
        if (m_infos.count(key)) {
            Platform::Log::Error("[NPCManager] NPC key listed twice, the first kept: " + key);
            continue;
        }
        m_infos.emplace(key, info);
        m_npcs[key];
    }
}

// Creates a record for a key the table does not list. Such a character has no chapter record, so
// UpdateStepAndState hides it.
NPC& NPCManager::Record(const std::string& key) {
    auto it = m_npcs.find(key);
    if (it == m_npcs.end()) {
        it = m_npcs.emplace(key, NPC()).first;
        it->second.Init(m_chapter);
    }
    return it->second;
}

const NPCChapterInfo* NPCManager::ChapterRecord(const std::string& key) const {
    auto it = m_infos.find(key);
    if (it == m_infos.end()) return nullptr;
    for (const auto& record : it->second.Infos)
        if (record.Chapter == m_chapter) return &record;
    return nullptr;
}

const NPCInfo* NPCManager::GetNPCInfo(const std::string& key) {
    BuildTable();
    auto it = m_infos.find(key);
    return it == m_infos.end() ? nullptr : &it->second;
}

const NPCClickCountQuest* NPCManager::GetQuest(const std::string& key) const {
    auto it = m_npcClickCountQuests.find(key);
    return it == m_npcClickCountQuests.end() ? nullptr : &it->second;
}

// ---- step and state ----

NPCManager::StepScan NPCManager::ScanSteps(const std::string& key, const NPCChapterInfo& record) const {
    StepScan scan;
    auto* pm = PM();
    for (auto it = record.Actions.rbegin(); it != record.Actions.rend(); ++it) {
        const NPCStep& step = *it;
        if (step.Action.Value.empty()) {
            Platform::Log::Warning(key + "'s value is null.");
            continue;
        }
        PuzzleState state = PuzzleState::Unknown;
        // Only puzzle steps can count as passed. Any other step with a value becomes Current, and
        // without a puzzle manager nothing is passed.
        if (step.Action.Type == NPCStepType::Puzzle && pm && pm->IsPassOrSkipPuzzle(step.Action.Value, state)) {
            scan.Passed = &step;
            scan.PassedState = state;
            break;
        }
        scan.Current = &step;
    }
    return scan;
}

// Derives step and state afresh from puzzle progress, overwriting whatever was set by hand, such
// as a Click request. A chapter without a record for this character hides it.
void NPCManager::UpdateStepAndState(const std::string& key) {
    NPC& npc = Record(key);
    const NPCChapterInfo* record = ChapterRecord(key);
    if (!record) {
        npc.SetStep(nullptr);
        npc.SetState(NPCState::Hidden);
        return;
    }
    const StepScan scan = ScanSteps(key, *record);
    const NPCStep* step = nullptr;
    NPCState state = NPCState::OS;
    const bool isAfter = scan.PassedState == PuzzleState::After;
    if (!scan.Passed && !scan.Current) {
        // No steps, or only steps without a value: a character with its chapter line alone.
        step = nullptr;
        state = NPCState::OS;
    } else if (!scan.Passed) {
        step = scan.Current;
        // Before any puzzle is passed, the chapter line has priority over a first step that is not
        // a puzzle: that step is offered only when the line is empty.
        if (!IsPuzzleStep(scan.Current))
            state = record->OS.empty() ? NPCState::Puzzle_Current : NPCState::OS;
        else
            state = CanEnterBefore(scan.Current->Action.Value) ? NPCState::Puzzle_Before : NPCState::OS;
    } else if (!scan.Current) {
        // Nothing follows the last passed puzzle. The character offers a replay if the puzzle can
        // be entered afterwards, and otherwise counts as completed; a skipped puzzle gives
        // Puzzle_Skip.
        step = scan.Passed;
        if (isAfter)
            state = CanEnterAfter(scan.Passed->Action.Value) ? NPCState::Puzzle_Current : NPCState::Completed;
        else
            state = NPCState::Puzzle_Skip;
    } else if (!IsPuzzleStep(scan.Current)) {
        step = scan.Current;
        state = NPCState::Puzzle_Current;
    } else if (CanEnterBefore(scan.Current->Action.Value)) {
        step = scan.Current;
        state = NPCState::Puzzle_Before;
    } else {
        // The next puzzle cannot be entered yet, so the character stays on the passed one. Unlike
        // the branch with no later step, a puzzle that cannot be replayed gives OS here and not
        // Completed, because steps remain.
        step = scan.Passed;
        if (isAfter)
            state = CanEnterAfter(scan.Passed->Action.Value) ? NPCState::Puzzle_Current : NPCState::OS;
        else
            state = NPCState::Puzzle_Skip;
    }
    // The state goes last because SetState refreshes every time: the handler's final Show then
    // gets the new step and the new state together, even when the step did not change.
    npc.SetStep(step);
    npc.SetState(state);
}

// Records keep their handlers across a chapter change, so characters already registered are
// redrawn here. The chapter must be set before the loop, since ChapterRecord compares against it.
void NPCManager::Init(GameFlow::Chapter chapter) {
    m_chapter = chapter;
    BuildTable();
    // The quests are taken from the table again; their counts live as long as the table, so a
    // chapter change keeps them.
    std::map<std::string, NPCClickCountQuest> quests;
    for (const auto& quest : SettingManager::I()->NPCCLickCountQuests()) {
        // A quest key listed twice keeps the last entry, while a character key listed twice keeps
        // the first. A count of 2 from the old map is carried over, and a quest no longer listed
        // is dropped.
        NPCClickCountQuest& entry = quests[quest.Key] = quest;
        auto old = m_npcClickCountQuests.find(quest.Key);
        if (old != m_npcClickCountQuests.end()) entry.CurrentClickCount = old->second.CurrentClickCount;
    }
    m_npcClickCountQuests = std::move(quests);
    for (auto& [key, npc] : m_npcs) {
        npc.Init(chapter);
        UpdateStepAndState(key);
    }
}

// Forces the characters that trigger this puzzle to Puzzle_Current without checking whether it can
// be entered. Only the first step naming the puzzle is considered for each character, even when it
// is not a trigger.
void NPCManager::UpdateState_TurnToPuzzle(const std::string& puzzleKey) {
    BuildTable();
    for (const auto& [key, info] : m_infos) {
        (void)info;
        const NPCChapterInfo* record = ChapterRecord(key);
        if (!record) continue;
        for (const auto& step : record->Actions) {
            if (step.Action.Type != NPCStepType::Puzzle || step.Action.Value != puzzleKey) continue;
            if (step.IsTrigger) {
                NPC& npc = Record(key);
                npc.SetStep(&step);
                npc.SetState(NPCState::Puzzle_Current);
            }
            break;
        }
    }
}

// Rescans only characters whose chapter steps name the puzzle. The scan asks the puzzle manager,
// so the pass must be recorded there before this call.
void NPCManager::UpdateState_PuzzleCompleted(const std::string& puzzleKey) {
    BuildTable();
    for (const auto& [key, info] : m_infos) {
        (void)info;
        const NPCChapterInfo* record = ChapterRecord(key);
        if (!record) continue;
        for (const auto& step : record->Actions)
            if (step.Action.Type == NPCStepType::Puzzle && step.Action.Value == puzzleKey) {
                UpdateStepAndState(key);
                break;
            }
    }
}

// Puts the character in the Click state until it is answered. A tap then yields NPC_ResponseClick
// with the key, and ResponseClick returns the character to the state its steps give.
void NPCManager::RequestClick(const std::string& key) { Record(key).SetState(NPCState::Click); }

void NPCManager::ResponseClick(const std::string& key) { UpdateStepAndState(key); }

void NPCManager::UpdateState(const std::string& key, NPCState state) {
    if (key == ALL_KEY) {
        Platform::Log::Warning("TODO: Remove all keys");
        return;
    }
    Record(key).SetState(state);
}

NPCState NPCManager::GetNPCState(const std::string& key) const {
    auto it = m_npcs.find(key);
    return it == m_npcs.end() ? NPCState::Unknown : it->second.State();
}

const NPCStep* NPCManager::GetNPCStep(const std::string& key) const {
    auto it = m_npcs.find(key);
    return it == m_npcs.end() ? nullptr : it->second.Step();
}

// ---- handlers ----

NPCHandler* NPCManager::GetHandler(const std::string& key) const {
    auto it = m_npcs.find(key);
    return it == m_npcs.end() ? nullptr : it->second.Handler();
}

// Hands out the last tapped character once: the key is cleared even when its handler is gone, so a
// second call returns null.
NPCHandler* NPCManager::GetAndClearPrevClickNPC() {
    NPCHandler* handler = m_prevNPCKey.empty() ? nullptr : GetHandler(m_prevNPCKey);
    m_prevNPCKey.clear();
    return handler;
}

// Registers a scene's handler and carries out the look or animation that was requested before it
// existed.
void NPCManager::AddNPC(const std::string& key, NPCHandler* handler) {
    BuildTable();
    NPC& npc = Record(key);
    npc.SetHandler(handler);
    // These two states may come from UpdateState_TurnToPuzzle or RequestClick. A rescan would
    // overwrite them, and SetHandler has already shown them.
    if (npc.State() != NPCState::Puzzle_Current && npc.State() != NPCState::Click) UpdateStepAndState(key);
    if (!m_lookAtNPC.empty() && m_lookAtNPC == key) {
        // The pending key is cleared before acting, so the request is served once and not repeated
        // by the next handler with this key.
        m_lookAtNPC.clear();
        LookAtNPC(handler, false, nullptr);
    }
    if (!m_playAnimNPC.empty() && m_playAnimNPC == key) {
        m_playAnimNPC.clear();
        handler->PlayAnimation();
    }
}

void NPCManager::RemoveNPC(const std::string& key, NPCHandler* handler) {
    auto it = m_npcs.find(key);
    if (it == m_npcs.end() || it->second.Handler() != handler) return;
    it->second.SetHandler(nullptr);
}

// Without a handler the request waits in a single slot for AddNPC; a later request for another
// character replaces it.
void NPCManager::PlayAnimation(const std::string& key) {
    if (auto* handler = GetHandler(key))
        handler->PlayAnimation();
    else
        m_playAnimNPC = key;
}

// ---- look-at ----

Platform::TweenPtr NPCManager::LookAtNPC(NPCHandler* handler, bool isTween, std::function<void()> action) {
    auto* camera = Controllers::CameraController::I();
    auto* setting = SettingManager::I()->ControllerSetting();
    if (!handler || !camera || !setting) {
        // Nothing can turn: the caller goes on at once.
        if (action) action();
        return nullptr;
    }
    const float speed = isTween ? setting->FocusAngleSpeed : std::numeric_limits<float>::infinity();
    const Platform::Vector3 target = handler->LookAtPos();
    Platform::TweenPtr tween = isTween ? camera->DoFocus_LockBlock(target, speed, setting->FocusEase)
                                       : camera->DoFocus(target, speed, setting->FocusEase);
    if (!tween) {
        if (action) action();
        return nullptr;
    }
    if (action) {
        // The action is attached to a sequence around the turn, which leaves the camera tween's
        // own completion callback untouched. The caller then gets the sequence, not the tween.
        auto sequence = Platform::Sequence::Create();
        sequence->Join(tween);
        sequence->OnComplete(std::move(action));
        sequence->Play();
        return sequence;
    }
    return tween;
}

void NPCManager::LookAtNPC(const std::string& key, bool isTween, std::function<void()> action) {
    NPCHandler* handler = GetHandler(key);
    if (!handler) {
        // Kept in one slot until AddNPC registers this key, which then looks without a tween.
        m_lookAtNPC = key;
        return;
    }
    LookAtNPC(handler, isTween, std::move(action));
}

// ---- taps ----

ActionEvent NPCManager::GetClickAction(const std::string& key) {
    BuildTable();
    auto it = m_npcs.find(key);
    if (it == m_npcs.end()) return ActionEvent();
    const NPC& npc = it->second;
    const NPCStep* step = npc.Step();
    switch (npc.State()) {
        case NPCState::OS: {
            const NPCChapterInfo* record = ChapterRecord(key);
            if (!record) return ActionEvent();
            // The stored step does not tell whether it was passed, so the steps are scanned again.
            // After a passed puzzle its end line is used if it has one; otherwise the chapter line
            // is. With no line at all the tap has no action.
            const StepScan scan = ScanSteps(key, *record);
            if (scan.Passed && scan.PassedState == PuzzleState::After && !scan.Passed->OS_End.empty())
                return ActionEvent(ActionType::OS_Lower, scan.Passed->OS_End);
            if (!record->OS.empty()) return ActionEvent(ActionType::OS_Lower, record->OS);
            return ActionEvent();
        }
        case NPCState::Puzzle_Current:
        case NPCState::Puzzle_After:
        case NPCState::Puzzle_Before:
            // A step that is not a trigger only affects what is shown; tapping the character does
            // nothing.
            if (!step || !step->IsTrigger) return ActionEvent();
            if (step->Action.Type == NPCStepType::Puzzle)
                return ActionEvent(ActionType::Puzzle_Start, step->Action.Value);
            if (step->Action.Type == NPCStepType::Panoramic)
                return ActionEvent(ActionType::Panoramic_Enter, step->Action.Value);
            return ActionEvent();
        case NPCState::Click:
            return ActionEvent(ActionType::NPC_ResponseClick, key);
        case NPCState::Completed:
            if (step && !step->OS_End.empty()) return ActionEvent(ActionType::OS_Lower, step->OS_End);
            return ActionEvent();
        default:
            return ActionEvent();
    }
}

// Handles a tap from lock check to quest count. A tap refused by the input lock, the lack of an
// action or the cooldown returns before the effect, the sound, the callback and the count.
void NPCManager::OnClick(const std::string& key, NPCClickEventDelayOS* delay, std::function<void()> onLookedAt) {
    NPCHandler* handler = GetHandler(key);
    if (!handler) return;
    const auto lockType = Inputs::InputManager::I()->GetLockType();
    // During these input locks only a triggering current step or a requested click gets through. A
    // character in Puzzle_Before, for example, is refused although it could start its puzzle
    // otherwise.
    if (lockType == Inputs::LockType::Drag || lockType == Inputs::LockType::CameraRotate) {
        const NPCState state = GetNPCState(key);
        const NPCStep* step = GetNPCStep(key);
        const bool accepted =
            (state == NPCState::Puzzle_Current && step && step->IsTrigger) || state == NPCState::Click;
        if (!accepted) return;
    }
    const ActionEvent action = GetClickAction(key);
    if (action.Type == ActionType::Unknown) return;
    // Stored before the cooldown check, so a tap dropped by the cooldown still makes this the
    // previously tapped character.
    m_prevNPCKey = key;
    if (action.Type == ActionType::OS_Lower || action.Type == ActionType::OS_Upper) {
        // Only taps that show a line cool down. With CDTime at 2, a second tap on the same
        // character one second later is dropped here.
        if (!m_targetCD.empty() && m_targetCD == key) return;
        m_targetCD = key;
        handler->TriggerCoolDown(CDTime, [] { NPCManager::I()->m_targetCD.clear(); });
    }
    // The lock must be set before the action is dispatched: without a camera turn the wrapped
    // callback runs inside that call, and setting the lock afterwards would leave it on.
    handler->Lock = true;
    handler->ShowEffect();
    PlayClickSound(key);
    // The turn or the line can outlast the handler, so the callback holds a reference it checks
    // instead of the bare pointer.
    Platform::Ref<NPCHandler> ref(handler);
    auto wrapped = [ref, onLookedAt = std::move(onLookedAt)] {
        if (onLookedAt) onLookedAt();
        if (auto* h = ref.Get()) h->Lock = false;
    };
    if (!delay)
        OnClick_Common(handler, action, std::move(wrapped));
    else
        OnClick_DelayOS(handler, delay, action, std::move(wrapped));
    if (OnNpcClickAction) OnNpcClickAction(key);
    CountQuest(key);
}

// Click responses, puzzle starts and characters with LookAtNPC off skip the turn and finish within
// this call.
void NPCManager::OnClick_Common(NPCHandler* handler, const ActionEvent& action, std::function<void()> wrapped) {
    const bool turns =
        action.Type != ActionType::NPC_ResponseClick && action.Type != ActionType::Puzzle_Start && handler->LookAtNPC;
    auto finish = [action, wrapped = std::move(wrapped)] {
        // The lock is released before the event is raised, so listeners find the handler unlocked.
        wrapped();
        DomainEvents::Raise(action);
    };
    if (turns)
        LookAtNPC(handler, true, std::move(finish));
    else
        finish();
}

// Chains the turn, the line and the event: the camera looks first, the line is shown when it
// arrives, and the action is raised when the line ends. Unlike OnClick_Common, it asks for the
// turn whatever the action type or the handler's LookAtNPC flag.
void NPCManager::OnClick_DelayOS(NPCHandler* handler, NPCClickEventDelayOS* delay, const ActionEvent& action,
                                 std::function<void()> wrapped) {
    Platform::Ref<NPCClickEventDelayOS> delayRef(delay);
    auto finish = [action, wrapped = std::move(wrapped)] {
        wrapped();
        DomainEvents::Raise(action);
    };
    // The lambda is mutable so that finish can be moved out of it; it is meant to run once.
    LookAtNPC(handler, true, [delayRef, finish = std::move(finish)]() mutable {
        if (auto* d = delayRef.Get())
            d->Show(std::move(finish));
        else
            finish();  // the line went with its scene: the tap still ends
    });
}

void NPCManager::PlayClickSound(const std::string& key) {
    const NPCInfo* info = GetNPCInfo(key);
    if (!info) return;
    const std::string sound = GetSound(info->ClickSound);
    if (sound.empty()) return;
    if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(sound);
}

std::string NPCManager::GetSound(const NPCSound& sound) {
    std::string result = sound.Default;
    auto* pm = PM();
    const auto& flowId = NPCHooks::Get().CurrentFlowId;
    // There is no early exit, so the last matching condition wins and the list must run from early
    // to late. With conditions at flow 10 and flow 20, flow 12 gives the first sound and flow 25
    // the second; with no match the default stays.
    for (const auto& condition : sound.Conditions) {
        bool matches = false;
        if (condition.Type == SoundConditionType::Puzzle)
            matches = pm && pm->IsPassPuzzle(condition.ConditionPuzzleKey);
        else
            matches = (flowId ? flowId() : 0) >= condition.ConditionFlowId;
        if (matches) result = condition.SoundKey;
    }
    return result;
}

// Counts past the target as well: with a target of 3, the third tap sets the achievement and so
// does each later one. The count also rises while there is no achievement manager.
void NPCManager::CountQuest(const std::string& key) {
    auto it = m_npcClickCountQuests.find(key);
    if (it == m_npcClickCountQuests.end()) return;
    NPCClickCountQuest& quest = it->second;
    ++quest.CurrentClickCount;
    if (quest.CurrentClickCount >= quest.TargetClickCount)
        if (auto* achievements = Achievement::AchievementManager::I()) achievements->Set(quest.ClearAchievement);
}

// ---- group look-ups ----

const NPCActivePuzzleInfo* NPCManager::GetPassOrSkipPuzzle(const std::vector<NPCActivePuzzleInfo>& infos,
                                                           PuzzleState& state) {
    auto* pm = PM();
    if (!pm) return nullptr;
    for (auto it = infos.rbegin(); it != infos.rend(); ++it)
        if (pm->IsPassOrSkipPuzzle(it->PuzzleKey, state)) return &*it;
    return nullptr;
}

// The same backward search, but skipped puzzles are not asked for, so a puzzle must pass
// IsPassPuzzle to be found.
const NPCActivePuzzleInfo* NPCManager::GetPassPuzzle(const std::vector<NPCActivePuzzleInfo>& infos) {
    auto* pm = PM();
    if (!pm) return nullptr;
    for (auto it = infos.rbegin(); it != infos.rend(); ++it)
        if (pm->IsPassPuzzle(it->PuzzleKey)) return &*it;
    return nullptr;
}

}  // namespace Tovasi::NPCs
