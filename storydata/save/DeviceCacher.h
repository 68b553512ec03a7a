#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "storydata/save/BranchData.h"
#include "storydata/save/RecordSetting.h"
#include "storydata/save/SaveRecords.h"

namespace Tovasi::GameFlow {

// The one facade through which the game reads and writes saved data: device settings, the
// two story branches, the puzzle caches kept or dropped by the record rules, optional puzzles
// and chapter times.
class DeviceCacher {
public:
    static constexpr const char* DEVICE_DATA = "DeviceData";
    static constexpr const char* FLOW_DATA = "FlowData";
    static constexpr const char* PIGMENT_DATA = "PigmentData";
    static constexpr const char* FLOW_DATA_DLC = "FlowData_DLC";
    static constexpr const char* PIGMENT_DATA_DLC = "PigmentData_DLC";
    static constexpr const char* GAME_DATA = "GameData";
    static constexpr const char* GAME_DATA_DLC = "GameDataDLC";
    static constexpr const char* RECORD_DATA = "RecordData";
    static constexpr const char* ANALYTIC_DATA = "AnalyticData";
    static constexpr const char* SAVES_FOLDER = "Saves";
    static constexpr const char* NPC_TEXTURE_SUFFIX = "_NPCTex.png";

    // Whether progress is read from and written to the save file.
    static bool IsRecord();

    // ---- device settings (always written) ----
    static GameFlow::DeviceData GetDeviceData();
    static GameFlow::DeviceData& DeviceData();
    static void SaveDeviceData(const GameFlow::DeviceData& record);
    static std::string Language();
    static bool IsMotion();
    static bool IsTutorial();
    static bool IsTutorial360();
    static void SaveLanguage(const std::string& code);
    static void SaveMotion(bool flag);
    static void SaveTutorial(bool flag);
    static void SaveTutorial360(bool flag);
    static void SavePassChapter(FlowMode mode, Chapter chapter, bool isOverride);
    static bool GetPassChapter(Chapter chapter);
    static bool IsPass(FlowMode mode);

    // ---- story branches ----
    static void Init(bool isRecord);
    // The branch of Ingame or DLC; any other mode throws std::invalid_argument.
    static BranchData& GetBranchData(FlowMode mode);
    static Chapter GetChapter(FlowMode mode);
    static Chapter IngameChapter();
    // Writes only when both the caller's flag and IsRecord allow it.
    static void SaveFlowData(FlowMode mode, std::shared_ptr<GameFlow::FlowData> record, bool isRecord);
    static void SaveFlowData(FlowMode mode, std::shared_ptr<GameFlow::FlowData> record);
    static void ResetData(FlowMode mode, const GameFlow::FlowData& record);
    static void ResetData(FlowMode mode);
    static void ResetAllDatas();
    // Called after a mode's branch is reset to a new game, for data kept beside the save
    // (the canvas's page copies). Listeners stay for the whole run.
    static void AddResetListener(std::function<void(FlowMode)> listener);
    static GameFlow::PigmentData& GetPigmentData(FlowMode mode);
    static void SavePigmentData(FlowMode mode, PigmentColor color, bool flag);

    // ---- puzzle caches ----
    static GameFlow::GameData& GameData();
    static GameFlow::GameDataDLC& GameDataDLC();
    static void SaveMainPaintData(const PaintingCompleteData& record);
    static void SaveRepairPaintData(const PaintingCompleteData& record);
    static void SaveMissingCatJigsawData(const std::vector<std::string>& list);
    static void SavePictureJigsawData(const std::vector<std::string>& list);
    static void SaveStreetStateDLC(const StreetNPCDataDLC& record);

    // ---- optional puzzles (always written) ----
    static void SaveUnnecessaryPuzzle(const std::string& key);
    static void RemoveUnnecessaryPuzzle(const std::string& key);
    static bool IsPassUnnecessaryPuzzle(const std::string& key);
    static std::vector<std::string> GetUnnecessaryPuzzles();
    static void Editor_ResetRecordData();

    // ---- chapter times ----
    static float GetAnalyticChapterTime(Chapter chapter);
    static void SaveAnalyticChapterTime(Chapter chapter, float seconds);
    static const GameFlow::AnalyticData& AnalyticData();

    // ---- record rules ----
    static const RecordGameFlowData* GetRecordGameFlowData(RecordType type);
    static bool IsLoadRecord(int id, RecordType type);
    static bool IsLoadRecord(int id, const RecordGameFlowData* rule);
    // The "Saves" folder of painted textures in the data folder.
    static std::string ExternalSavefileDirectory();
    static void RemoveSaveDirectory();

    // Writes every record held in memory (used when the player ends a run).
    static bool SaveAll();

private:
    static void EnsureBranches();
    static void KeepPicturesWithAMovedSave();
    // Whether clear rules must not run now (see the source).
    static bool ClearsHeld();
    static void LoadRecordRules();
    static void SetGameData(FlowMode mode);
    static void ApplyClearMode(const RecordGameFlowData& rule, bool removal);
    static GameFlow::RecordData GetRecordData();
};

// A run-time cache of the DLC main paintings; never saved.
class DLCCacher {
public:
    static void Init();
    static void SaveMainPaint(const std::string& key, const PaintingCompleteData& record);
    // Found, and the record (none when absent).
    static bool TryLoadMainPaint(const std::string& key, std::optional<PaintingCompleteData>& record);
};

}  // namespace Tovasi::GameFlow
