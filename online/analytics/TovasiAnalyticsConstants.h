/*
 * Holds the fixed texts passed as action and key to TovasiAnalyticsManager::Send, with one struct
 * of actions and one struct of keys per action. Changing a text changes what is reported; renaming
 * a constant does not.
 */
#pragma once

// The game's analytics vocabulary: the action of each report and its key.

namespace Tovasi::Analytics {

struct TovasiAnalyticsConstants {
    static constexpr const char* PUZZLE_ACTION = "Puzzle";
    static constexpr const char* FLOW_ACTION = "Flow";
    static constexpr const char* SETTING_ACTION = "Setting";
    static constexpr const char* PLAYER_ACTION = "Player";
};

struct PuzzleActionConst {
    static constexpr const char* MainPaintError = "MainPaintError";
    static constexpr const char* RepairPaintError = "RepairPaintError";
    // The constant and its text differ here: reports carry "JackSignError". The same holds for
    // LeaveGameFlow, which is sent as "LeaveFlow".
    static constexpr const char* JackSignAnalytic = "JackSignError";
    static constexpr const char* SpentTime = "SpentTime";
};

struct FlowActionConst {
    static constexpr const char* ChapterSpent = "ChapterSpent";
    static constexpr const char* EnterFlowTime = "EnterFlowTime";
    static constexpr const char* SpecificFlow = "SpecificFlow";
};

struct SettingActionConst {
    static constexpr const char* SettingPage = "SettingPage";
};

struct PlayerActionConst {
    static constexpr const char* LeaveGameFlow = "LeaveFlow";
    static constexpr const char* LeavePuzzleKey = "LeavePuzzle";
};

}  // namespace Tovasi::Analytics
