#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/AudioEvent.h"
#include "storydata/records/GameFlowId.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::GameFlow {

// Kind of a story group.
enum class GameFlowType {
    Unknown = 0,
    Cinema = 1,
    Panoramic = 2,
    Quote = 3,
    GameFlow = 4,
    ChapterTitle = 5,
    NPC_Click = 10,
    Puzzle = 20,
    Transfer = 25,
    Transfer_EnterPanoramic = 26,
};
PLATFORM_ENUM(GameFlowType, Unknown, Cinema, Panoramic, Quote, GameFlow, ChapterTitle, NPC_Click, Puzzle, Transfer,
              Transfer_EnterPanoramic)

// State of a group as computed from the passed groups.
enum class GameFlowState { Running = 0, Lock = 1, Completed = 2 };
PLATFORM_ENUM(GameFlowState, Running, Lock, Completed)

// An action a group raises when it passes. IsTriggerInStart: raised again when saved progress is
// replayed.
struct GameFlowResult {
    ActionEvent Action;
    bool IsTriggerInStart = true;

    template <class V>
    void Reflect(V& v) {
        v("Action", Action);
        v("IsTriggerInStart", IsTriggerInStart);
    }
};

// One group of the step table: one thing the story does at a chapter and step.
struct GameFlowInfo {
    GameFlow::GameFlowId GameFlowId;
    std::vector<int> UnlockIds;
    std::vector<int> RelockIds;
    GameFlowType Type = GameFlowType::Unknown;
    std::string Value;
    bool IsAuto = false;
    bool IsNecessary = true;
    bool IsRecord = true;
    bool IsAnalytic = false;
    bool IsOverPass = false;
    bool IsTransition = false;
    std::string TransitionEnter;
    std::string TransitionExit;
    std::vector<std::string> Enter_Using;
    std::vector<std::string> Enter_Getting;
    std::vector<std::string> End_Getting;
    std::vector<GameFlowResult> Results;
    // Sound instructions keyed by the moment they listen for: "Start", "End", "Get_" + item key.
    std::vector<Audio::AudioEvent> Audios;

    // Run-time only, never authored: the flow started the group; its resources were preloaded.
    // Both are reset whenever the group's chapter is loaded into a flow.
    bool IsTrigger = false;
    bool IsPreload = false;

    GameFlowInfo() = default;
    GameFlowInfo(int chapter, int step, int group) : GameFlowId(chapter, step, group) {}

    int Chapter() const { return GameFlowId.Chapter(); }
    int Step() const { return GameFlowId.Step(); }
    int Group() const { return GameFlowId.Group(); }

    // Plays, in list order, every sound instruction listening for this exact name.
    void TriggerAudioEvent(const std::string& name) const;

    template <class V>
    void Reflect(V& v) {
        v("GameFlowId", GameFlowId);
        v("UnlockIds", UnlockIds);
        v("RelockIds", RelockIds);
        v("Type", Type);
        v("Value", Value);
        v("IsAuto", IsAuto);
        v("IsNecessary", IsNecessary);
        v("IsRecord", IsRecord);
        v("IsAnalytic", IsAnalytic);
        v("IsOverPass", IsOverPass);
        v("IsTransition", IsTransition);
        v("TransitionEnter", TransitionEnter);
        v("TransitionExit", TransitionExit);
        v("Enter_Using", Enter_Using);
        v("Enter_Getting", Enter_Getting);
        v("End_Getting", End_Getting);
        v("Results", Results);
        v("Audios", Audios);
    }
};

// The step table of one story mode.
class GameFlowSetting : public Platform::Asset {
public:
    std::vector<GameFlowInfo> Infos;

    // The groups of one chapter, in table order.
    std::vector<GameFlowInfo*> GetGameFlowInfo(Chapter chapter);
    // What the flow relies on and the table breaks, one line each: ids used twice, chapters
    // whose steps have a gap, steps without group 1, unlock and relock ids outside their step.
    std::vector<std::string> Validate() const;

    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

// A stand-alone count-down of groups of one kind; the flow does not use it.
class GameFlowCounter {
public:
    std::function<void()> CompletedEvent = [] {};
    GameFlowType Target = GameFlowType::Unknown;
    bool IsTrigger = false;
    int CountDown = 0;

    void Start(GameFlowType type, int count);
    void Increase(GameFlowType type);
};

}  // namespace Tovasi::GameFlow
