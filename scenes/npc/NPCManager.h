#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/NPCSetting.h"

namespace Tovasi::NPCs {

using Puzzles::PuzzleState;

class NPCHandler;
class NPCClickEventDelayOS;
struct NPCActivePuzzleInfo;

// What the characters ask of the story driver above them; installed at start-up. Unset: the
// story's first step (0).
struct NPCHooks {
    std::function<int()> CurrentFlowId;
    // The calls of this run (cleared by a platform reset).
    static NPCHooks& Get();
};

// The run-time record of one character.
class NPC {
public:
    NPCState State() const { return m_state; }
    // Always refreshes the display.
    void SetState(NPCState state);
    const NPCStep* Step() const { return m_step; }
    // Refreshes the display only when the step changes.
    void SetStep(const NPCStep* step);
    NPCHandler* Handler() const { return m_handler.Get(); }
    // Refreshes the display only when the handler changes.
    void SetHandler(NPCHandler* handler);
    GameFlow::Chapter Chapter() const { return m_chapter; }
    void Init(GameFlow::Chapter chapter) { m_chapter = chapter; }
    void UpdateDisplay();

private:
    NPCState m_state = NPCState::Unknown;
    const NPCStep* m_step = nullptr;
    Platform::Ref<NPCHandler> m_handler;
    GameFlow::Chapter m_chapter = GameFlow::Chapter::Unknown;
};

// Every chapter character's step and state, and what a tap on one does.
class NPCManager : public Orvane::Singleton<NPCManager> {
public:
    static constexpr const char* ALL_KEY = "<AllKey>";

    // Invoked with the key on every accepted tap.
    std::function<void(const std::string&)> OnNpcClickAction = [](const std::string&) {};
    // Seconds a tap that shows a line keeps the character quiet.
    float CDTime = 2;

    void Init(GameFlow::Chapter chapter);
    void UpdateState_TurnToPuzzle(const std::string& puzzleKey);
    void UpdateState_PuzzleCompleted(const std::string& puzzleKey);
    void RequestClick(const std::string& key);
    void ResponseClick(const std::string& key);
    void LookAtNPC(const std::string& key, bool isTween, std::function<void()> action);
    Platform::TweenPtr LookAtNPC(NPCHandler* handler, bool isTween, std::function<void()> action);
    void PlayAnimation(const std::string& key);

    NPCHandler* GetHandler(const std::string& key) const;
    NPCHandler* GetAndClearPrevClickNPC();
    const NPCInfo* GetNPCInfo(const std::string& key);
    GameFlow::ActionEvent GetClickAction(const std::string& key);
    void OnClick(const std::string& key, NPCClickEventDelayOS* delay, std::function<void()> onLookedAt);
    void AddNPC(const std::string& key, NPCHandler* handler);
    // Clears the record's handler when it is this one (an old scene's handler that goes after a
    // new one registered leaves the new one in place).
    void RemoveNPC(const std::string& key, NPCHandler* handler);
    void PlayClickSound(const std::string& key);
    static std::string GetSound(const NPCSound& sound);

    static const NPCActivePuzzleInfo* GetPassOrSkipPuzzle(const std::vector<NPCActivePuzzleInfo>& infos,
                                                          PuzzleState& state);
    static const NPCActivePuzzleInfo* GetPassPuzzle(const std::vector<NPCActivePuzzleInfo>& infos);
    NPCState GetNPCState(const std::string& key) const;
    const NPCStep* GetNPCStep(const std::string& key) const;
    void SetPrevClickNPC(const std::string& key) { m_prevNPCKey = key; }
    void UpdateState(const std::string& key, NPCState state);

    const std::string& CoolDownTarget() const { return m_targetCD; }
    const std::string& PendingLookAt() const { return m_lookAtNPC; }
    const NPCClickCountQuest* GetQuest(const std::string& key) const;

    // The result of walking one chapter record's steps from the last to the first.
    struct StepScan {
        const NPCStep* Passed = nullptr;  // last passed or skipped puzzle step
        PuzzleState PassedState = PuzzleState::Unknown;
        const NPCStep* Current = nullptr;  // valued step right after it (the first without it)
    };
    StepScan ScanSteps(const std::string& key, const NPCChapterInfo& record) const;

private:
    friend class Orvane::Singleton<NPCManager>;
    NPCManager() = default;

    void BuildTable();
    NPC& Record(const std::string& key);
    const NPCChapterInfo* ChapterRecord(const std::string& key) const;
    void UpdateStepAndState(const std::string& key);
    void OnClick_Common(NPCHandler* handler, const GameFlow::ActionEvent& action, std::function<void()> wrapped);
    void OnClick_DelayOS(NPCHandler* handler, NPCClickEventDelayOS* delay, const GameFlow::ActionEvent& action,
                         std::function<void()> wrapped);
    void CountQuest(const std::string& key);

    bool m_isBuilt = false;
    std::map<std::string, NPCInfo> m_infos;
    std::map<std::string, NPC> m_npcs;
    std::map<std::string, NPCClickCountQuest> m_npcClickCountQuests;
    std::string m_prevNPCKey;
    std::string m_lookAtNPC;
    std::string m_playAnimNPC;
    std::string m_targetCD;
    GameFlow::Chapter m_chapter = GameFlow::Chapter::Unknown;
};

}  // namespace Tovasi::NPCs
