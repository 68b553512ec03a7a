#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Singleton.h"
#include "storydata/records/ChapterSetting.h"
#include "storydata/records/GameFlowSetting.h"
#include "storydata/settings/ContentSettings.h"
#include "storydata/settings/DebuggerSetting.h"
#include "storydata/settings/DeviceDependentSettings.h"
#include "storydata/settings/SettingType.h"

namespace Tovasi {

// The one registry of authored setting assets: each kind is loaded on first use and kept for
// the run. A missing or unreadable asset is logged with its path and its class defaults are
// used, so getters always have a record to answer with.
class SettingManager : public Orvane::Singleton<SettingManager> {
public:
    // The resource path of a kind; empty for kinds that load nothing.
    static const char* PathOf(SettingType type);

    void LoadSetting(SettingType type, bool isReload = false);
    // Loads every kind that has an asset, then checks what the tables name of each other;
    // returns the paths that could not be read.
    std::vector<std::string> LoadAll();
    // What a step table or the character table names that no table has, one logged line each:
    // a group's cut-scene, scene, character, puzzle or transfer, a character step's puzzle or
    // scene. A story that reaches such a group cannot go on there.
    std::vector<std::string> CheckReferences();

    GameFlow::GameFlowSetting* IngameFlowSetting();
    GameFlow::GameFlowSetting* DLCFlowSetting();
    FlowTransferSetting* GetFlowTransferSetting();
    Tovasi::PanoramicSetting* PanoramicSetting();
    DebuggerSetting* Debugger();
    Tovasi::TransitionSetting* TransitionSetting();
    Tovasi::LanguageSetting* LanguageSetting();
    ZEBAudioSetting* AudioSetting();
    Tovasi::ControllerSetting* ControllerSetting();
    // Tables are shared, read-only asset data: lists come out as read-only views, and the
    // flattened NPC and puzzle lists are copies the registry owns (each entry knows its group),
    // so nothing a caller holds points into a list that can grow.
    const std::vector<NPCInfo>& NPCInfos();
    const std::vector<NPCGroup>& NPCGroups();
    const std::vector<NPCClickCountQuest>& NPCCLickCountQuests();
    const std::vector<PuzzleInfo>& PuzzleInfos();
    const std::vector<PuzzleGroup>& PuzzleGroups();
    const Tovasi::PuzzlePaceSettings& PuzzlePaceSettings();
    const std::vector<PuzzlePassActionEvent>& PuzzlePassActionEvents();
    const std::vector<ItemInfo>& ItemInfos();
    const std::vector<CinemaInfo>& CinemaInfos();
    const std::vector<PanoramicInfo>& PanoramicInfos();
    const std::vector<GameFlow::ChapterInfo>& ChapterInfos();
    const Tovasi::DeviceSetting& DeviceSetting();
    PigmentSetting* PigmentSettingIngame();
    PigmentSetting* PigmentSettingDLC();
    Tovasi::AchievementSetting* AchievementSetting();
    Tovasi::RecordSetting* RecordSetting();

    // A copy of the first chapter entry for `chapter`, or none.
    std::optional<GameFlow::ChapterInfo> GetChapterInfo(GameFlow::Chapter chapter);
    // Every group id of the mode's step table as decimal text, in table order.
    std::vector<std::string> GetFlowKeys(GameFlow::FlowMode mode);

private:
    friend class Orvane::Singleton<SettingManager>;
    SettingManager() = default;

    // Loads the asset at the kind's path, or its class defaults when it cannot be read.
    template <class T>
    void LoadInto(SettingType type, std::shared_ptr<T>& slot, bool isReload);
    template <class T>
    std::shared_ptr<T> Load(const std::string& path);

    std::shared_ptr<GameFlow::GameFlowSetting> m_ingameSetting;
    std::shared_ptr<GameFlow::GameFlowSetting> m_dlcSetting;
    std::shared_ptr<FlowTransferSetting> m_flowTransferSetting;
    std::shared_ptr<NPCSetting> m_NPCSetting;
    std::shared_ptr<PuzzleSetting> m_puzzleSetting;
    std::shared_ptr<ItemSetting> m_itemSetting;
    std::shared_ptr<CinemaSetting> m_cinemasSetting;
    std::shared_ptr<Tovasi::ControllerSetting> m_controllerSetting;
    std::shared_ptr<Tovasi::PanoramicSetting> m_panoramicSetting;
    std::shared_ptr<DebuggerSetting> m_debuggerSetting;
    std::shared_ptr<Tovasi::TransitionSetting> m_transitionSetting;
    std::shared_ptr<Tovasi::LanguageSetting> m_languageSetting;
    std::shared_ptr<ZEBAudioSetting> m_audioSetting;
    std::shared_ptr<GameFlow::ChapterSetting> m_chapterSetting;
    std::unique_ptr<Tovasi::DeviceSetting> m_deviceSetting;
    std::shared_ptr<PigmentSetting> m_pigmentSettingIngame;
    std::shared_ptr<PigmentSetting> m_pigmentSettingDLC;
    std::shared_ptr<Tovasi::AchievementSetting> m_achievementSetting;
    std::shared_ptr<Tovasi::RecordSetting> m_recordSetting;
    std::vector<NPCInfo> m_NPCInfos;
    std::vector<PuzzleInfo> m_puzzleInfos;
    std::vector<std::string> m_failedPaths;
};

}  // namespace Tovasi
