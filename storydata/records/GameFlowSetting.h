#pragma once

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "storydata/records/GameFlowId.h"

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

// One group of the step table: the fields the registry and the debug list read.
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
    }
};

// The step table of one story mode.
class GameFlowSetting : public Platform::Asset {
public:
    std::vector<GameFlowInfo> Infos;

    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

}  // namespace Tovasi::GameFlow
