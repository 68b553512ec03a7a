#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "story/flow/FlowTimingAnalytics.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/GameFlowSetting.h"
#include "storydata/save/SaveRecords.h"

namespace Tovasi::GameFlow {

// What the flow asks of the scenes, the notebook, the puzzles, the cut-scenes, the audio and the
// view transitions. The driver fills it with the game's managers; tests fill it with recorders.
// A missing entry is skipped, and one that should call back continues at once, so the story never
// waits on something that is not there.
struct FlowCollaborators {
    // Switches to the panoramic scene (asynchronously) and calls back when the switch has completed.
    std::function<void(const std::string& scene, std::function<void()> onSwitched)> SwitchPanoramic;
    // Gives notebook items with their item pages; calls back when the pages are closed (at once
    // when none holds the close back).
    std::function<void(const std::vector<std::string>& keys, std::function<void()> onClosed)> AddItems;
    std::function<void(const std::vector<std::string>& keys)> RemoveItems;
    // Loads a cut-scene, prepares it once loaded and preloads its sounds.
    std::function<void(const std::string& cinema)> PreloadCinema;
    // Loads a puzzle, creating it when its group is automatic; answers the pigment cut-scene the
    // puzzle shows first in this mode, or "" when none.
    std::function<std::string(const std::string& puzzle, bool isCreate)> PreloadPuzzle;
    std::function<void(const std::string& soundKey)> PreloadAudio;
    // The next view transition ends with the pending fade-out alone.
    std::function<void()> SetTransitionTail;
};

// Walks one story mode through its step table, chapter by chapter, step by step and through the
// groups of a step. It never starts anything itself: it raises the start action of each group
// that starts on its own, and hears back through Enter, Exit and OnCompleted.
class GameFlowBase {
public:
    using ChangeChapterHandler = std::function<void(Chapter completed, Chapter next, std::function<void()> resume)>;
    using DisplayNotebookHandler = std::function<void(GameFlowInfo* group)>;
    using UpdateCurrentHandler = std::function<void(GameFlowId id)>;
    using GameOverHandler = std::function<void()>;
    using SaveDataHandler = std::function<void(std::shared_ptr<FlowData> record, bool isRecord)>;

    GameFlowBase(FlowMode mode, GameFlowSetting* table);

    bool IS_DEBUG = false;
    FlowCollaborators Collaborators;

    std::vector<ChangeChapterHandler> ChangeChapterEvent;
    std::vector<DisplayNotebookHandler> DisplayNotebookEvent;
    std::vector<UpdateCurrentHandler> UpdateCurrentEvent;
    std::vector<GameOverHandler> GameOverEvent;
    std::vector<SaveDataHandler> SaveDataEvent;

    FlowMode Mode() const { return m_mode; }
    const std::shared_ptr<FlowData>& Record() const { return m_record; }

    void Init(std::shared_ptr<FlowData> record);
    void NextFlow(int targetId);
    void Enter(const ActionEvent& action);
    void Exit(const ActionEvent& action);
    void OnCompleted(const ActionEvent& action, const std::function<void(const ActionEvent&)>& updateNPC);

    // The group record; its chapter is loaded first when it has not been. None when the table has
    // no such group.
    GameFlowInfo* GetInfo(int id);
    GameFlowInfo* CurrentStep();
    GameFlowInfo* NextStep();
    const std::vector<int>& CurrentFlows() const { return m_current; }
    const std::vector<int>& NextFlows() const { return m_next; }
    bool IsGameOver() const { return m_current.empty() && m_next.empty(); }

    GameFlowId GetTransferEnterPanoramic(const std::string& sceneKey);
    std::vector<GameFlowInfo*> GetPassInfo(const FlowData& record, bool isAllChapters);
    std::string GetPassPanoramic(const FlowData& record);

    void HintCurrentFlow();
    void HintNextFlow();
    void PreloadCurrentFlows();
    void PreloadNextFlows();

    void TriggerFlowEvent(const std::string& value) { m_enterTime.Send(value); }
    void GameQuit() { m_chapterTime.OnGameQuit(); }
    void GameOver();
    void Clear();
    void UnloadChapter(Chapter chapter);

    // Read by tests and the debug menu.
    const ChapterSpentAnalytics& ChapterTime() const { return m_chapterTime; }
    const TriggerFlowTimeAnalytic& EnterTime() const { return m_enterTime; }

private:
    void LoadChapter(Chapter chapter);
    GameFlowState StateOf(const GameFlowInfo& group) const;
    std::vector<int> GroupsOf(Chapter chapter, int step) const;
    std::vector<int> NextGroupsOf(Chapter chapter, int step);
    int TargetOf(const std::vector<int>& list, int ignore) const;
    void RecomputeNextTarget();
    GameFlowInfo* Find(int id) const;
    GameFlowInfo* FindCurrent(const ActionEvent& action) const;
    bool IsCurrent(int id) const;

    void ActOnCurrentGroups();
    // Results, items and the pass of a group, then the continuation.
    void PassChain(GameFlowInfo* group, std::function<void()> continuation);
    void RaiseResultsAndItems(GameFlowInfo* group, std::vector<GameFlowResult> results,
                              std::function<void()> continuation);
    void Pass(GameFlowInfo* group, const std::function<void()>& continuation);
    void TransitionTail();
    void Hint(const std::vector<int>& list);
    void Preload(const std::vector<int>& list, bool omitAuto);

    void RaiseSave(bool isRecord);
    void RaiseDisplayNotebook(GameFlowInfo* group);

    FlowMode m_mode;
    GameFlowSetting* m_table;
    std::shared_ptr<FlowData> m_record;
    std::map<int, GameFlowInfo*> m_loaded;
    std::vector<int> m_loadOrder;
    std::set<int> m_loadedChapters;
    std::vector<int> m_current;
    std::vector<int> m_next;
    int m_currentTarget = 0;
    int m_nextTarget = 0;
    // Changes whenever the flow is given another record or cleared: a completion chain that
    // waited on a scene switch or an item page drops out when the story it belonged to is gone.
    int m_generation = 0;
    ChapterSpentAnalytics m_chapterTime;
    TriggerFlowTimeAnalytic m_enterTime;
};

}  // namespace Tovasi::GameFlow
