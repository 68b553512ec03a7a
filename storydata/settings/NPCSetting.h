#pragma once

// The authored table of chapter characters: per character its click sound, its kind and, per
// chapter, its inner-monologue line and its steps in story order; beside it the click-count quests.

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi {

// What a character stands for right now.
enum class NPCState {
    Hidden = 0,
    OS = 2,
    Puzzle_Current = 3,
    Puzzle_After = 4,
    Puzzle_Before = 5,
    Click = 6,
    Puzzle_Skip = 7,
    Completed = 99,
    Unknown = 100,
};
PLATFORM_ENUM(NPCState, Hidden, OS, Puzzle_Current, Puzzle_After, Puzzle_Before, Click, Puzzle_Skip, Completed, Unknown)

enum class NPCStepType { Puzzle = 0, Panoramic = 1, Unknown = 99 };
PLATFORM_ENUM(NPCStepType, Puzzle, Panoramic, Unknown)

enum class NPCActionType { Default = 0, DLC = 1, Street = 2, Item = 3 };
PLATFORM_ENUM(NPCActionType, Default, DLC, Street, Item)

enum class SoundConditionType { Puzzle = 0, FlowId = 1 };
PLATFORM_ENUM(SoundConditionType, Puzzle, FlowId)

// A puzzle key for puzzle steps, a panoramic scene key for panoramic steps.
struct NPCAction {
    NPCStepType Type = NPCStepType::Unknown;
    std::string Value;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Value", Value);
    }
};

struct NPCStep {
    NPCAction Action;
    std::string OS_End;     // line once the step's puzzle is done
    bool IsTrigger = true;  // whether a tap starts the step's puzzle or scene
    template <class V>
    void Reflect(V& v) {
        v("Action", Action);
        v("OS_End", OS_End);
        v("IsTrigger", IsTrigger);
    }
};

struct NPCChapterInfo {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    std::string OS;
    std::vector<NPCStep> Actions;
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("OS", OS);
        v("Actions", Actions);
    }
};

struct SoundCondition {
    SoundConditionType Type = SoundConditionType::Puzzle;
    std::string ConditionPuzzleKey;
    int ConditionFlowId = 0;
    std::string SoundKey;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("ConditionPuzzleKey", ConditionPuzzleKey);
        v("ConditionFlowId", ConditionFlowId);
        v("SoundKey", SoundKey);
    }
};

struct NPCSound {
    std::string Default;
    std::vector<SoundCondition> Conditions;
    template <class V>
    void Reflect(V& v) {
        v("Default", Default);
        v("Conditions", Conditions);
    }
};

struct NPCInfo {
    std::string NPC;
    std::string Group;  // filled by the registry from the group that lists the info
    NPCSound ClickSound;
    NPCActionType ActionType = NPCActionType::Default;
    std::vector<NPCChapterInfo> Infos;

    // "Group/NPC": the name of the character everywhere (handlers, story actions, quests).
    std::string Key() const { return Group + "/" + NPC; }

    template <class V>
    void Reflect(V& v) {
        v("NPC", NPC);
        v("Group", Group);
        v("ClickSound", ClickSound);
        v("ActionType", ActionType);
        v("Infos", Infos);
    }
};

struct NPCGroup {
    std::string Group;
    std::vector<NPCInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Group", Group);
        v("Infos", Infos);
    }
};

// Grants an achievement once a character has been tapped often enough in one run.
struct NPCClickCountQuest {
    std::string Key;  // character key
    int TargetClickCount = 10;
    std::string ClearAchievement;
    int CurrentClickCount = 0;  // run-time only, never saved nor read
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("TargetClickCount", TargetClickCount);
        v("ClearAchievement", ClearAchievement);
    }
};

class NPCSetting : public Platform::Asset {
public:
    std::vector<NPCGroup> Groups;
    std::vector<NPCClickCountQuest> ClickCountQuests;
    template <class V>
    void Reflect(V& v) {
        v("Groups", Groups);
        v("ClickCountQuests", ClickCountQuests);
    }
};

}  // namespace Tovasi
