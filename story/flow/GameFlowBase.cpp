/*
 * Drives the story through the groups of the step table. Init loads a position and works out the
 * current and next groups, but starts nothing; NextFlow moves the position on once no current
 * group is left, and then has the current groups acted on. Completed groups go through PassChain,
 * RaiseResultsAndItems and Pass, and the continuation handed along leads back to NextFlow. Scene
 * switches, item grants and chapter changes may answer later, so their callbacks compare
 * m_generation and do nothing if Init or Clear has run since.
 */
#include "story/flow/GameFlowBase.h"

#include <algorithm>

#include "framework/util/EnumHelper.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::GameFlow {

namespace {

// The action that starts a group of each type; Unknown for types the flow does not start.
ActionType StartActionOf(GameFlowType type) {
    switch (type) {
        case GameFlowType::Cinema:
            return ActionType::Cinema_Start;
        case GameFlowType::Panoramic:
            return ActionType::Panoramic_Enter_GameFlow;
        case GameFlowType::Quote:
            return ActionType::Quote_Start;
        case GameFlowType::ChapterTitle:
            return ActionType::ChapterTitle_Start;
        case GameFlowType::NPC_Click:
            return ActionType::NPC_RequestClick;
        case GameFlowType::Puzzle:
            return ActionType::Puzzle_Start;
        case GameFlowType::Transfer:
            return ActionType::Transfer_Start;
        case GameFlowType::Transfer_EnterPanoramic:
            return ActionType::Transfer_EnterPanoramic_Start;
        default:
            return ActionType::Unknown;
    }
}

// The type of group a reported action belongs to; Unknown for actions that belong to none.
GameFlowType GroupTypeOf(ActionType action) {
    switch (action) {
        case ActionType::Transfer_End:
            return GameFlowType::Transfer;
        case ActionType::Transfer_EnterPanoramic_End:
            return GameFlowType::Transfer_EnterPanoramic;
        case ActionType::NPC_ResponseClick:
            return GameFlowType::NPC_Click;
        case ActionType::Quote_Start:
        case ActionType::Quote_End:
            return GameFlowType::Quote;
        case ActionType::ChapterTitle_Start:
        case ActionType::ChapterTitle_End:
            return GameFlowType::ChapterTitle;
        case ActionType::Puzzle_Start:
        case ActionType::Puzzle_End:
        case ActionType::Puzzle_PassAndFlow:
            return GameFlowType::Puzzle;
        case ActionType::Cinema_Start:
        case ActionType::Cinema_End:
            return GameFlowType::Cinema;
        case ActionType::Panoramic_Enter:
        case ActionType::Panoramic_End:
            return GameFlowType::Panoramic;
        default:
            return GameFlowType::Unknown;
    }
}

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

void Raise(const ActionEvent& action) { DomainEvents::Raise(action); }

std::string ChapterName(Chapter chapter) { return Platform::EnumToString(chapter); }

}  // namespace

// The table may be null, in which case chapters load empty. It has to outlive this object's use of
// it, since m_loaded holds pointers to its groups.
GameFlowBase::GameFlowBase(FlowMode mode, GameFlowSetting* table) : m_mode(mode), m_table(table) {}

// ---- loading and look-up ----

void GameFlowBase::LoadChapter(Chapter chapter) {
    // emplace keeps a group already held under an id, so a repeated id is ignored and m_loadOrder
    // lists each id once.
    const int number = static_cast<int>(chapter);
    if (m_table)
        for (auto* group : m_table->GetGameFlowInfo(chapter))
            if (m_loaded.emplace(group->GameFlowId.Id, group).second) m_loadOrder.push_back(group->GameFlowId.Id);
    int count = 0;
    // The flags are cleared for every group of the chapter, not just the new ones, so loading a
    // chapter again makes its groups startable and preloadable once more.
    for (auto& [id, group] : m_loaded)
        if (group->Chapter() == number) {
            group->IsTrigger = false;
            group->IsPreload = false;
            ++count;
        }
    // Marked even when the table had no groups for it; GetInfo then does not load the chapter
    // again for each unknown id.
    m_loadedChapters.insert(number);
    if (IS_DEBUG)
        Platform::Log::Info("[LoadChapter] 章節" + ChapterName(chapter) + ": 有 " + std::to_string(count) + " 筆資料");
}

GameFlowInfo* GameFlowBase::Find(int id) const {
    auto found = m_loaded.find(id);
    return found == m_loaded.end() ? nullptr : found->second;
}

GameFlowInfo* GameFlowBase::GetInfo(int id) {
    if (auto* group = Find(id)) return group;
    const int chapter = GameFlowId(id).Chapter();
    // A chapter that is loaded already is not loaded again: that would clear the run-time flags
    // of groups that are playing.
    if (id > 0 && !m_loadedChapters.count(chapter)) {
        LoadChapter(static_cast<Chapter>(chapter));
        return Find(id);
    }
    return nullptr;
}

// Completed wins over Lock, and a group without UnlockIds runs at once. NextFlow empties
// PassGroups when it moves to the next groups, so after such a move only groups passed since then
// can unlock others.
GameFlowState GameFlowBase::StateOf(const GameFlowInfo& group) const {
    const auto& passed = m_record ? m_record->PassGroups : std::vector<int>{};
    if (Contains(passed, group.GameFlowId.Id)) return GameFlowState::Completed;
    for (int unlock : group.UnlockIds)
        if (!Contains(passed, unlock)) return GameFlowState::Lock;
    return GameFlowState::Running;
}

std::vector<int> GameFlowBase::GroupsOf(Chapter chapter, int step) const {
    std::vector<int> groups;
    for (const auto& [id, group] : m_loaded)
        if (group->Chapter() == static_cast<int>(chapter) && group->Step() == step &&
            StateOf(*group) == GameFlowState::Running)
            groups.push_back(id);
    return groups;
}

// Looks one step ahead, then at the default step of the following chapter, which is loaded for it.
// From step 3 it tries step 4 first. The result is empty when there is no further chapter or when
// nothing is running there. Groups still locked are left out; they join the current list later
// through Exit.
std::vector<int> GameFlowBase::NextGroupsOf(Chapter chapter, int step) {
    std::vector<int> groups = GroupsOf(chapter, step + 1);
    if (!groups.empty()) return groups;
    const Chapter next = Orvane::EnumHelper::Next(chapter);
    if (next == chapter) return groups;
    LoadChapter(next);
    return GroupsOf(next, FlowData::DEFAULT_STEP);
}

// Prefers the first automatic group, then the first of any kind, and gives 0 for none. With the
// list 11, 12, 13 and 11 ignored, the answer is 13 if only that one is automatic, and 12 if none
// is.
int GameFlowBase::TargetOf(const std::vector<int>& list, int ignore) const {
    for (int id : list)
        if (id != ignore)
            if (auto* group = Find(id); group && group->IsAuto) return id;
    for (int id : list)
        if (id != ignore) return id;
    return 0;
}

// A single current group is followed by one from the next list; with several, the next target is
// another group of the same step. Call this after each change to the current list or target.
void GameFlowBase::RecomputeNextTarget() {
    m_nextTarget = m_current.size() == 1 ? TargetOf(m_next, 0) : TargetOf(m_current, m_currentTarget);
}

GameFlowInfo* GameFlowBase::CurrentStep() { return m_currentTarget ? Find(m_currentTarget) : nullptr; }
GameFlowInfo* GameFlowBase::NextStep() { return m_nextTarget ? Find(m_nextTarget) : nullptr; }

bool GameFlowBase::IsCurrent(int id) const { return Contains(m_current, id); }

// Type and value must both match a current group. A report about a group that has passed or was
// dropped therefore finds nothing, and Enter, Exit and OnCompleted ignore it.
GameFlowInfo* GameFlowBase::FindCurrent(const ActionEvent& action) const {
    const GameFlowType type = GroupTypeOf(action.Type);
    if (type == GameFlowType::Unknown) return nullptr;
    for (int id : m_current)
        if (auto* group = Find(id); group && group->Type == type && group->Value == action.Value) return group;
    return nullptr;
}

// ---- position ----

void GameFlowBase::Init(std::shared_ptr<FlowData> record) {
    // Makes callbacks still waiting from the former story stop when they arrive.
    ++m_generation;
    m_record = record ? std::move(record) : std::make_shared<FlowData>(m_mode);
    const Chapter chapter = m_record->Chapter;
    if (IS_DEBUG)
        Platform::Log::Info("[玩家進度] Chapter: " + ChapterName(chapter) + ", Step:" + std::to_string(m_record->Step) +
                            ", PassGroups:" + std::to_string(m_record->PassGroups.size()));
    // The chapter has to be loaded before GroupsOf, which searches loaded groups only, and both
    // lists have to be filled before the targets are chosen from them.
    LoadChapter(chapter);
    m_current = GroupsOf(chapter, m_record->Step);
    m_next = NextGroupsOf(chapter, m_record->Step);
    m_currentTarget = TargetOf(m_current, 0);
    RecomputeNextTarget();
    m_chapterTime.Init(chapter);
}

// Called after a group has passed, with its id. If other groups are still current the position
// stays, and they are merely acted on again, which starts automatic ones that have joined. The id
// serves only to tell the save handlers whether that group is marked IsRecord; 0 counts as not
// marked.
void GameFlowBase::NextFlow(int targetId) {
    if (!m_record) return;
    if (IsGameOver()) {
        // The last chapter's time goes out first: the game-over handlers reset the story.
        m_chapterTime.OnChapterEnd(m_record->Chapter);
        GameOver();
        return;
    }
    if (m_current.empty()) {
        // The next groups share one chapter and step, so the first id gives the position for all
        // of them.
        const GameFlowId first(m_next.front());
        const Chapter former = m_record->Chapter;
        const Chapter chapter = static_cast<Chapter>(first.Chapter());
        m_record->Chapter = chapter;
        m_record->Step = first.Step();
        m_record->PassGroups.clear();
        const GameFlowInfo* target = targetId != 0 ? GetInfo(targetId) : nullptr;
        // Saved after the record has moved on, so a saved game resumes at the new step with no
        // groups passed yet.
        RaiseSave(target ? target->IsRecord : false);
        m_current = m_next;
        // Needs the new step in the record and the old next list already taken over as current;
        // the search then looks one step beyond the new position.
        m_next = NextGroupsOf(chapter, m_record->Step);
        m_currentTarget = TargetOf(m_current, 0);
        RecomputeNextTarget();
        if (IS_DEBUG && !m_next.empty()) Platform::Log::Info("下一步：" + std::to_string(m_next.front()));
        if (chapter != former) {
            // On a chapter change the new groups wait until a handler calls resume, which lets the
            // change be shown first.
            const int generation = m_generation;
            auto resume = [this, former, generation] {
                if (generation != m_generation) return;
                // Closes the former chapter before the new groups are acted on: OnFlowChanged
                // would otherwise switch the recording to the new chapter, and the former one's
                // time would not be sent.
                m_chapterTime.OnChapterEnd(former);
                ActOnCurrentGroups();
            };
            // Loops over a copy, so a handler may subscribe or unsubscribe while it is being
            // called. The other events are raised the same way.
            for (auto& handler : std::vector<ChangeChapterHandler>(ChangeChapterEvent))
                if (handler) handler(former, chapter, resume);
            return;
        }
    }
    ActOnCurrentGroups();
}

// Works in two passes: the first passes bookkeeping groups and collects the automatic ones, the
// second starts those. Groups already triggered are skipped, so repeated and nested calls do not
// start a group twice.
void GameFlowBase::ActOnCurrentGroups() {
    int puzzles = 0;
    std::vector<int> starting;
    // Handling a group can change the list; it is read again at every index.
    for (size_t i = 0; i < m_current.size(); ++i) {
        const int id = m_current[i];
        GameFlowInfo* group = Find(id);
        if (!group || group->IsTrigger) continue;
        if (group->Type == GameFlowType::GameFlow) {
            // Bookkeeping: passes as soon as it is current.
            group->IsTrigger = true;
            // This can run NextFlow, and with it this whole method, before it returns. IsTrigger
            // is set beforehand so that a nested run does not pass the group again while it is
            // still current.
            PassChain(group, [this, id] { NextFlow(id); });
            TransitionTail();
            group->TriggerAudioEvent(Audio::AudioEvent::TYPE_END);
            continue;
        }
        if (group->Type == GameFlowType::Puzzle) ++puzzles;
        if (group->IsAuto) starting.push_back(id);
        if (group->IsAnalytic && (group->Type == GameFlowType::Puzzle || group->Type == GameFlowType::NPC_Click))
            m_enterTime.Register(group->Value);
        for (auto& handler : std::vector<UpdateCurrentHandler>(UpdateCurrentEvent))
            if (handler) handler(group->GameFlowId);
    }
    // The loop above may have replaced the current list, so the targets are chosen afresh.
    m_currentTarget = TargetOf(m_current, 0);
    RecomputeNextTarget();
    const bool transfer = std::any_of(m_current.begin(), m_current.end(), [this](int id) {
        auto* group = Find(id);
        return group && group->Type == GameFlowType::Transfer;
    });
    // Preloading waits while a puzzle has yet to be triggered or a transfer is current; a transfer
    // counts even if it has already been triggered.
    if (puzzles == 0 && !transfer) Preload(m_next, false);
    for (int id : starting) {
        GameFlowInfo* group = Find(id);
        // A nested pass (a bookkeeping group moving the story on) may have started it already,
        // or the story may have moved past it.
        if (!group || group->IsTrigger || !IsCurrent(id)) continue;
        // Raised while IsTrigger is still false, because Enter exchanges the entry items only for
        // an untriggered group. Setting the flag first would lose them when the driver reports
        // Enter in answer to this action.
        if (const ActionType start = StartActionOf(group->Type); start != ActionType::Unknown)
            Raise(ActionEvent(start, group->Value));
        RaiseDisplayNotebook(group);
        group->TriggerAudioEvent(Audio::AudioEvent::TYPE_START);
        group->IsTrigger = true;
    }
    // With nothing to start, the notebook follows the current target. That is null when no group
    // is current, so handlers must accept null.
    if (starting.empty()) RaiseDisplayNotebook(CurrentStep());
    if (!m_current.empty()) m_chapterTime.OnFlowChanged(m_current.front());
}

// ---- reports from the driver ----

void GameFlowBase::Enter(const ActionEvent& action) {
    GameFlowInfo* group = FindCurrent(action);
    if (!group) return;
    m_currentTarget = group->GameFlowId.Id;
    RecomputeNextTarget();
    // The target moves even for a group that was already triggered, but its items are not
    // exchanged again.
    if (group->IsTrigger) return;
    if (!group->Enter_Using.empty() && Collaborators.RemoveItems) Collaborators.RemoveItems(group->Enter_Using);
    if (!group->Enter_Getting.empty() && Collaborators.AddItems) Collaborators.AddItems(group->Enter_Getting, nullptr);
}

// Leaving a group without completing it can change which others are available: groups that list it
// in RelockIds are taken out, and groups whose UnlockIds are now met come in. The group itself
// stays current and is not recorded as passed.
void GameFlowBase::Exit(const ActionEvent& action) {
    GameFlowInfo* exited = FindCurrent(action);
    if (!exited) return;
    const int exitedId = exited->GameFlowId.Id;
    // Iterates over a copy because the body erases from m_current. A group removed here is not
    // marked as passed, so a later Exit can bring it back.
    for (int id : std::vector<int>(m_current)) {
        GameFlowInfo* group = Find(id);
        if (!group || !Contains(group->RelockIds, exitedId)) continue;
        m_current.erase(std::remove(m_current.begin(), m_current.end(), id), m_current.end());
        Platform::Log::Info("移除 " + std::to_string(id));
        Raise(ActionEvent(ActionType::Puzzle_Skip, group->Value));
    }
    std::vector<int> joined;
    // The empty vector in the other branch makes this a copy rather than a view of the record; the
    // reference keeps that copy alive to the end of the method.
    const auto& passed = m_record ? m_record->PassGroups : std::vector<int>{};
    for (const auto& [id, group] : m_loaded) {
        if (!Contains(group->UnlockIds, exitedId)) continue;
        // The exited group counts as met although it is not in PassGroups. With UnlockIds 5 and 6,
        // where 5 has passed, leaving 6 unlocks the group.
        const bool unlocked = std::all_of(group->UnlockIds.begin(), group->UnlockIds.end(),
                                          [&](int unlock) { return unlock == exitedId || Contains(passed, unlock); });
        // A group already current or passed is not added a second time.
        if (!unlocked || IsCurrent(id) || Contains(passed, id)) continue;
        m_current.push_back(id);
        // Keeps the ids ascending, since TargetOf and the hints take the first match in the list.
        std::sort(m_current.begin(), m_current.end());
        RecomputeNextTarget();
        joined.push_back(id);
    }
    // Joined groups are only preloaded here; automatic ones start when the current groups are next
    // acted on.
    Preload(joined, false);
}

void GameFlowBase::OnCompleted(const ActionEvent& action, const std::function<void(const ActionEvent&)>& updateNPC) {
    GameFlowInfo* group = FindCurrent(action);
    if (!group) return;
    if (IS_DEBUG)
        Platform::Log::Info("完成事件：Type = " + Platform::EnumToString(action.Type) + ", Value = " + action.Value);
    const int id = group->GameFlowId.Id;
    // Runs after the group has been passed, possibly much later. The characters are updated before
    // the next groups start, and the transition tail is judged by the new current target.
    PassChain(group, [this, id, group, action, updateNPC] {
        if (updateNPC) updateNPC(action);
        NextFlow(id);
        TransitionTail();
        group->TriggerAudioEvent(Audio::AudioEvent::TYPE_END);
    });
}

// Raises the results, gives the items, passes the group and then runs the continuation. A
// Panoramic_Enter result is taken out and carried out first: with results A, Panoramic_Enter, B,
// the scene switches and then A and B are raised. Without a SwitchPanoramic collaborator that
// result is dropped and the rest goes on at once.
void GameFlowBase::PassChain(GameFlowInfo* group, std::function<void()> continuation) {
    std::vector<GameFlowResult> results = group->Results;
    auto panoramic = std::find_if(results.begin(), results.end(), [](const GameFlowResult& result) {
        return result.Action.Type == ActionType::Panoramic_Enter;
    });
    if (panoramic == results.end() || !Collaborators.SwitchPanoramic) {
        if (panoramic != results.end()) results.erase(panoramic);
        RaiseResultsAndItems(group, std::move(results), std::move(continuation));
        return;
    }
    const std::string scene = panoramic->Action.Value;
    results.erase(panoramic);
    const int generation = m_generation;
    // The remaining results are raised only once the scene has switched.
    auto resume = std::make_shared<std::function<void()>>(
        [this, group, generation, results = std::move(results), continuation = std::move(continuation)]() mutable {
            if (generation != m_generation) {
                Platform::Log::Warning("A completion waited on a scene switch of a story that is gone: " +
                                       group->GameFlowId.ToString());
                return;
            }
            RaiseResultsAndItems(group, std::move(results), std::move(continuation));
        });
    Collaborators.SwitchPanoramic(scene, [resume] {
        // The pending work is shared by all copies of this callback and emptied before it runs, so
        // a second call, even one made from inside the first, does nothing.
        if (!*resume) return;
        auto run = std::move(*resume);
        *resume = nullptr;
        run();
    });
}

void GameFlowBase::RaiseResultsAndItems(GameFlowInfo* group, std::vector<GameFlowResult> results,
                                        std::function<void()> continuation) {
    // The group is still current while its results are raised; it leaves the list in Pass.
    for (const auto& result : results) Raise(result.Action);
    if (group->End_Getting.empty() || !Collaborators.AddItems) {
        Pass(group, continuation);
        return;
    }
    const int generation = m_generation;
    auto once = std::make_shared<bool>(false);
    // The group does not pass until the collaborator calls back. The shared flag lets only the
    // first call through, so the id cannot enter PassGroups twice this way.
    Collaborators.AddItems(group->End_Getting, [this, group, generation, once, continuation] {
        if (*once || generation != m_generation) return;
        *once = true;
        Pass(group, continuation);
    });
    for (const auto& key : group->End_Getting) group->TriggerAudioEvent(Audio::AudioEvent::PREFIX_GET_ITEM + key);
}

void GameFlowBase::Pass(GameFlowInfo* group, const std::function<void()>& continuation) {
    const int id = group->GameFlowId.Id;
    m_current.erase(std::remove(m_current.begin(), m_current.end(), id), m_current.end());
    // Recorded before the save goes out, so the saved list includes this group.
    m_record->PassGroups.push_back(id);
    RaiseSave(group->IsRecord);
    // Once no necessary group is left, the step is over and the optional ones are abandoned. If a
    // necessary one remains, the list stays and NextFlow keeps the position.
    const bool necessaryLeft = std::any_of(m_current.begin(), m_current.end(), [this](int other) {
        auto* remaining = Find(other);
        return remaining && remaining->IsNecessary;
    });
    if (!necessaryLeft) {
        // Copied because raising the skip may lead back into the flow and alter the list. Dropped
        // groups are not added to PassGroups.
        const std::vector<int> dropped = m_current;
        for (int other : dropped)
            if (auto* remaining = Find(other); remaining && remaining->Type == GameFlowType::Puzzle)
                Raise(ActionEvent(ActionType::Puzzle_Skip, remaining->Value));
        m_current.clear();
    }
    // Comes last, because NextFlow decides by whether m_current is empty.
    if (continuation) continuation();
}

// Call it after NextFlow, so that the target it reads is the one the story has moved to.
void GameFlowBase::TransitionTail() {
    if (IsGameOver()) return;
    const GameFlowInfo* target = CurrentStep();
    if ((!target || !target->IsTransition) && Collaborators.SetTransitionTail) Collaborators.SetTransitionTail();
}

// ---- hints and preloading ----

void GameFlowBase::Hint(const std::vector<int>& list) {
    // Gives one hint at most, for the first group of a type that has hints. A puzzle with the
    // value Door raises "Hint/Puzzle/Door".
    for (int id : list) {
        const GameFlowInfo* group = Find(id);
        if (!group) continue;
        const char* category = group->Type == GameFlowType::Cinema      ? "Cinema"
                               : group->Type == GameFlowType::NPC_Click ? "NPC"
                               : group->Type == GameFlowType::Puzzle    ? "Puzzle"
                                                                        : nullptr;
        if (!category) continue;
        Raise(ActionEvent(ActionType::OS_Lower, std::string("Hint/") + category + "/" + group->Value));
        return;
    }
}

void GameFlowBase::HintCurrentFlow() { Hint(m_current); }
void GameFlowBase::HintNextFlow() { Hint(m_next); }
void GameFlowBase::PreloadCurrentFlows() { Preload(m_current, true); }
void GameFlowBase::PreloadNextFlows() { Preload(m_next, false); }

void GameFlowBase::Preload(const std::vector<int>& list, bool omitAuto) {
    for (int id : list) {
        GameFlowInfo* group = Find(id);
        // Each group is preloaded once until its chapter is loaded again. An automatic group left
        // out by omitAuto is not marked, so a later call without it can still preload the group.
        if (!group || group->IsPreload || (group->IsAuto && omitAuto)) continue;
        if (group->Type == GameFlowType::Cinema || group->Type == GameFlowType::Puzzle) {
            if (IS_DEBUG)
                Platform::Log::Info("# PreLoad: " + Platform::EnumToString(group->Type) + ", " + group->Value);
        }
        if (group->Type == GameFlowType::Cinema && Collaborators.PreloadCinema)
            Collaborators.PreloadCinema(group->Value);
        if (group->Type == GameFlowType::Puzzle && Collaborators.PreloadPuzzle) {
            // The puzzle may name a cinema that has to be preloaded along with it; an empty key
            // means there is none.
            const std::string pigmentCinema = Collaborators.PreloadPuzzle(group->Value, group->IsAuto);
            if (!pigmentCinema.empty() && Collaborators.PreloadCinema) Collaborators.PreloadCinema(pigmentCinema);
        }
        if (Collaborators.PreloadAudio)
            for (const auto& audio : group->Audios)
                if (audio.Action == Audio::AudioAction::PlayBGM || audio.Action == Audio::AudioAction::CrossBGM ||
                    audio.Action == Audio::AudioAction::VertMixBGM)
                    Collaborators.PreloadAudio(audio.Key);
        group->IsPreload = true;
    }
}

// ---- replay and bookkeeping ----

GameFlowId GameFlowBase::GetTransferEnterPanoramic(const std::string& sceneKey) {
    for (int id : m_current)
        if (auto* group = Find(id);
            group && group->Type == GameFlowType::Transfer_EnterPanoramic && group->Value == sceneKey)
            return GameFlowId(id);
    // A default id tells the caller that no such group is current.
    return GameFlowId();
}

// Lists the groups behind a saved position: those of earlier steps from the table, then the ones
// passed in the present step from the record. Earlier chapters are included only with
// isAllChapters.
std::vector<GameFlowInfo*> GameFlowBase::GetPassInfo(const FlowData& record, bool isAllChapters) {
    std::vector<GameFlowInfo*> passed;
    const int chapter = static_cast<int>(record.Chapter);
    // Index 0 puts the bound at the very start of the record's step, so that step's groups are not
    // taken from the table but come from PassGroups alone.
    const int bound = GameFlowId(chapter, record.Step, 0).Id;
    if (m_table) {
        std::set<int> seen;
        for (auto& group : m_table->Infos) {
            const int id = group.GameFlowId.Id;
            if (id >= bound || (!isAllChapters && group.Chapter() != chapter) || !seen.insert(id).second) continue;
            passed.push_back(&group);
        }
    }
    for (int id : record.PassGroups) {
        if (auto* group = GetInfo(id)) {
            passed.push_back(group);
        } else {
            Platform::Log::Warning("A passed group is not in the step table and is skipped: " + std::to_string(id));
        }
    }
    return passed;
}

std::string GameFlowBase::GetPassPanoramic(const FlowData& record) {
    // Index 1 with the inclusive comparison below also counts the first group of the record's own
    // step.
    const int bound = GameFlowId(static_cast<int>(record.Chapter), record.Step, 1).Id;
    std::string scene;
    // The last match in load order wins, and only loaded chapters are searched; the result is
    // empty if none of them has a panoramic group up to the bound.
    for (int id : m_loadOrder)
        if (auto* group = Find(id); group && id <= bound && group->Type == GameFlowType::Panoramic)
            scene = group->Value;
    return scene;
}

void GameFlowBase::GameOver() {
    for (auto& handler : std::vector<GameOverHandler>(GameOverEvent))
        if (handler) handler();
}

void GameFlowBase::Clear() {
    // Waiting callbacks see the new number and stop before they touch the record, which is null
    // from here on.
    ++m_generation;
    m_record.reset();
    m_loaded.clear();
    m_loadOrder.clear();
    m_loadedChapters.clear();
    m_current.clear();
    m_next.clear();
    m_currentTarget = m_nextTarget = 0;
    Platform::Resources::UnloadUnusedAssets();
}

void GameFlowBase::UnloadChapter(Chapter chapter) {
    const int number = static_cast<int>(chapter);
    for (auto it = m_loaded.begin(); it != m_loaded.end();)
        it = it->second->Chapter() == number ? m_loaded.erase(it) : std::next(it);
    m_loadOrder.erase(std::remove_if(m_loadOrder.begin(), m_loadOrder.end(),
                                     [&](int id) { return GameFlowId(id).Chapter() == number; }),
                      m_loadOrder.end());
    // Without this GetInfo would take the chapter as still loaded and return null for its groups.
    m_loadedChapters.erase(number);
}

void GameFlowBase::RaiseSave(bool isRecord) {
    // Handlers get the live record by pointer, so one that needs the state of this moment has to
    // copy it.
    for (auto& handler : std::vector<SaveDataHandler>(SaveDataEvent))
        if (handler) handler(m_record, isRecord);
}

void GameFlowBase::RaiseDisplayNotebook(GameFlowInfo* group) {
    for (auto& handler : std::vector<DisplayNotebookHandler>(DisplayNotebookEvent))
        if (handler) handler(group);
}

}  // namespace Tovasi::GameFlow
