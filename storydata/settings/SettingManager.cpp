/*
 * Maps each setting kind to a resource path, loads its asset into a member on first request and
 * answers later requests from that member. The getters call LoadSetting, which picks the member
 * for the kind and usually hands it to LoadInto; that fills it from the asset or, on failure, with
 * a default-built object. NPC and puzzle tables are additionally flattened into lists, and the
 * device table is reduced to one entry for the running platform. LoadAll forces a reload of the
 * whole range and then runs CheckReferences, which compares keys across tables. Failed paths
 * gather in one shared list.
 */
#include "storydata/settings/SettingManager.h"

#include <algorithm>
#include <set>

#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "storydata/events/LogReporter.h"
#include "storydata/save/RecordSetting.h"
#include "storydata/settings/ControllerSetting.h"
#include "storydata/settings/LanguageSetting.h"

namespace Tovasi {

namespace {

// Indexed by the numeric value of SettingType, so the order here must match that enum: Transition
// is 11 and finds "Settings/TransitionSetting" at index 11. The blank entry at 10 holds the place
// of LocatingPoint, and removing it would shift the later kinds by one. Music and Sound share one
// asset, hence the repeated path.
constexpr const char* PATHS[] = {
    "Settings/GameFlowSetting",
    "Settings/DLCFlowSetting",
    "Settings/NPCSetting",
    "Settings/PuzzleSetting",
    "Settings/ItemSetting",
    "Settings/CinemaSetting",
    "Settings/ControllerSettings",
    "Settings/PanoramicSetting",
    "Settings/DebuggerSetting",
    "Languages/LanguageSetting",
    "",
    "Settings/TransitionSetting",
    "Settings/AudioSetting",
    "Settings/AudioSetting",
    "Settings/ChapterSetting",
    "Settings/DeviceDependentSettings",
    "Settings/FlowTransferSetting",
    "Settings/PigmentSettingIngame",
    "Settings/PigmentSettingDLC",
    "Settings/AchievementSetting",
    "Settings/RecordSetting",
};
// Derived from the table, so PathOf's range check and LoadAll's loop grow with it; 21 entries give
// valid indices 0 to 20.
constexpr int KIND_COUNT = static_cast<int>(sizeof(PATHS) / sizeof(PATHS[0]));

}  // namespace

// A value outside the table, such as a negative one or 21, gives an empty string instead of
// reading past the array.
const char* SettingManager::PathOf(SettingType type) {
    int i = static_cast<int>(type);
    return i >= 0 && i < KIND_COUNT ? PATHS[i] : "";
}

// Timed variant of loading, used for the device table. It returns null on failure and leaves the
// fallback and the failed-path entry to the caller, whereas LoadInto deals with both itself.
template <class T>
std::shared_ptr<T> SettingManager::Load(const std::string& path) {
    int64_t start = Platform::Time::WallClockMillis();
    std::shared_ptr<T> loaded = Platform::Resources::Load<T>(path);
    // Milliseconds become fractional seconds: 250 ms gives 0.25, which std::to_string writes as
    // "0.250000".
    double seconds = static_cast<double>(Platform::Time::WallClockMillis() - start) / 1000.0;
    // Only a successful load is reported as finished; a failed one is left to the caller's
    // warning.
    if (loaded)
        LogReporter::Add("# Download End: Settings, " + Platform::TypeShortName<T>() + ", " + std::to_string(seconds));
    return loaded;
}

// Fills the slot unless it is already filled and no reload is asked for. On return the slot is
// non-null whether or not the asset was read, which is what lets getters dereference it without a
// check. A reload replaces the object instead of updating it, so raw pointers from earlier getter
// calls are no longer kept alive by this registry.
template <class T>
void SettingManager::LoadInto(SettingType type, std::shared_ptr<T>& slot, bool isReload) {
    if (slot && !isReload) return;
    const std::string path = PathOf(type);
    std::shared_ptr<T> loaded = Platform::Resources::Load<T>(path);
    if (!loaded) {
        Platform::Log::Warning("[SettingManager] Setting asset missing or unreadable: " + path + " (" +
                               Platform::TypeShortName<T>() + " defaults used)");
        // The same path can fail more than once in a pass, since Music and Sound both load the
        // audio asset; the search keeps it to one entry.
        if (std::find(m_failedPaths.begin(), m_failedPaths.end(), path) == m_failedPaths.end())
            m_failedPaths.push_back(path);
        // The default object occupies the slot like a loaded one, so later calls without a reload
        // neither retry the load nor repeat the warning. It takes the path as its name so that it
        // can still be identified.
        loaded = std::make_shared<T>();
        loaded->SetName(path);
    }
    slot = std::move(loaded);
}

// Cheap to call repeatedly: without isReload, a kind that is already present is left alone. Cases
// that do more work after loading test the slot themselves first, because LoadInto returns nothing
// to tell whether it loaded.
void SettingManager::LoadSetting(SettingType type, bool isReload) {
    switch (type) {
        case SettingType::Ingame:
        case SettingType::DLC: {
            auto& slot = type == SettingType::Ingame ? m_ingameSetting : m_dlcSetting;
            // Without this early exit, every getter call would validate the table again and log
            // the same problems again.
            if (slot && !isReload) break;
            LoadInto(type, slot, isReload);
            // A broken table is played as far as it goes; say where it breaks.
            for (const auto& problem : slot->Validate()) Platform::Log::Error("[SettingManager] " + problem);
            break;
        }
        case SettingType::NPC: {
            if (m_NPCSetting && !isReload) break;
            LoadInto(type, m_NPCSetting, isReload);
            // Emptied before refilling, otherwise a reload would append a second copy of each
            // entry.
            m_NPCInfos.clear();
            for (auto& group : m_NPCSetting->Groups)
                for (auto& info : group.Infos) {
                    // The group is written into the entry before the copy is made, so both the
                    // table's own entry and the flattened one carry it.
                    info.Group = group.Group;
                    m_NPCInfos.push_back(info);
                }
            break;
        }
        case SettingType::Puzzle: {
            if (m_puzzleSetting && !isReload) break;
            LoadInto(type, m_puzzleSetting, isReload);
            // Rebuilt in the same way as the NPC list: table order is kept, group by group, and
            // each entry is stamped with its group before being copied.
            m_puzzleInfos.clear();
            for (auto& group : m_puzzleSetting->Groups)
                for (auto& info : group.Infos) {
                    info.Group = group.Group;
                    m_puzzleInfos.push_back(info);
                }
            break;
        }
        case SettingType::Item:
            LoadInto(type, m_itemSetting, isReload);
            break;
        case SettingType::Cinema:
            LoadInto(type, m_cinemasSetting, isReload);
            break;
        case SettingType::Controller:
            LoadInto(type, m_controllerSetting, isReload);
            break;
        case SettingType::Panoramic:
            LoadInto(type, m_panoramicSetting, isReload);
            break;
        case SettingType::Debugger:
            LoadInto(type, m_debuggerSetting, isReload);
            break;
        case SettingType::Language:
            LoadInto(type, m_languageSetting, isReload);
            break;
        case SettingType::LocatingPoint:
            break;
        case SettingType::Transition:
            LoadInto(type, m_transitionSetting, isReload);
            break;
        case SettingType::Music:
        case SettingType::Sound:
            // Both kinds fill the one audio slot, so asking for Sound after Music loads nothing
            // new unless a reload is forced.
            LoadInto(SettingType::Music, m_audioSetting, isReload);
            break;
        case SettingType::Chapter:
            LoadInto(type, m_chapterSetting, isReload);
            break;
        case SettingType::DeviceDependent: {
            if (m_deviceSetting && !isReload) break;
            const std::string path = PathOf(type);
            auto settings = Load<DeviceDependentSettings>(path);
            if (!settings) {
                Platform::Log::Warning("[SettingManager] Setting asset missing or unreadable: " + path +
                                       " (DeviceSetting defaults used)");
                if (std::find(m_failedPaths.begin(), m_failedPaths.end(), path) == m_failedPaths.end())
                    m_failedPaths.push_back(path);
            }
            const auto running = Platform::Application::GetPlatform();
            // Starts at the built-in default, which therefore covers both an unreadable asset and
            // a table with no entry for the running platform.
            const Tovasi::DeviceSetting* chosen = &Tovasi::DeviceSetting::Default();
            if (settings)
                for (const auto& d : settings->DeviceSettings)
                    if (d.Platform == running) {
                        // The first matching entry wins. The pointer refers into the loaded table,
                        // which is why the loop takes its elements by reference.
                        chosen = &d.Setting;
                        break;
                    }
            // Copied because the loaded table is released at the end of this case. A reload
            // destroys the previous copy, so a reference from DeviceSetting() must not be held
            // across one.
            m_deviceSetting = std::make_unique<Tovasi::DeviceSetting>(*chosen);
            break;
        }
        case SettingType::FlowTransfer:
            LoadInto(type, m_flowTransferSetting, isReload);
            break;
        case SettingType::IngamePigment:
            LoadInto(type, m_pigmentSettingIngame, isReload);
            break;
        case SettingType::DLCPigment:
            LoadInto(type, m_pigmentSettingDLC, isReload);
            break;
        case SettingType::Achievement:
            LoadInto(type, m_achievementSetting, isReload);
            break;
        case SettingType::Record:
            LoadInto(type, m_recordSetting, isReload);
            break;
        default:
            break;  // unknown kinds are ignored
    }
}

std::vector<std::string> SettingManager::LoadAll() {
    // Starting empty limits the result to failures of this pass.
    m_failedPaths.clear();
    for (int i = 0; i < KIND_COUNT; ++i) LoadSetting(static_cast<SettingType>(i), true);
    // Runs after the loop so that keys are compared between freshly loaded tables. Its findings
    // are logged there and are not part of the returned paths.
    CheckReferences();
    return m_failedPaths;
}

// Collects the known keys of five tables into sets, then looks up each name used by the two step
// tables and by the character actions. Tables not yet loaded are loaded on the way, so it can also
// be called without LoadAll.
std::vector<std::string> SettingManager::CheckReferences() {
    std::set<std::string> cinemas, scenes, characters, puzzles, transfers;
    if (auto* p = PanoramicSetting())
        for (const auto& info : p->Infos) scenes.insert(info.Key);
    if (auto* t = GetFlowTransferSetting())
        for (const auto& info : t->Infos) transfers.insert(info.Key);
    // These three are read through members below, not through getters, so they have to be loaded
    // first.
    LoadSetting(SettingType::NPC);
    LoadSetting(SettingType::Puzzle);
    LoadSetting(SettingType::Cinema);
    if (auto* c = m_cinemasSetting.get())
        for (const auto& info : c->Infos) cinemas.insert(info.Key);
    for (const auto& info : m_NPCInfos) characters.insert(info.Key());
    for (const auto& info : m_puzzleInfos) puzzles.insert(info.Key());

    std::vector<std::string> problems;
    // Adds one line per unknown name, for example "Settings/NPCSetting: character guard names the
    // puzzle 'p7', which Settings/PuzzleSetting does not list". Repeated uses of the same bad name
    // each get a line.
    auto check = [&](const std::string& where, const std::string& value, const std::set<std::string>& known,
                     const char* what, const char* table) {
        if (!known.count(value))
            problems.push_back(where + " names " + what + " '" + value + "', which " + table + " does not list");
    };
    using GameFlow::GameFlowType;
    for (SettingType type : {SettingType::Ingame, SettingType::DLC}) {
        GameFlow::GameFlowSetting* flow = type == SettingType::Ingame ? IngameFlowSetting() : DLCFlowSetting();
        if (!flow) continue;
        for (const auto& info : flow->Infos) {
            const std::string where = std::string(PathOf(type)) + ": group " + info.GameFlowId.ToString();
            switch (info.Type) {
                case GameFlowType::Cinema:
                    check(where, info.Value, cinemas, "the cut-scene", PathOf(SettingType::Cinema));
                    break;
                case GameFlowType::Panoramic:
                    check(where, info.Value, scenes, "the scene", PathOf(SettingType::Panoramic));
                    break;
                case GameFlowType::NPC_Click:
                    check(where, info.Value, characters, "the character", PathOf(SettingType::NPC));
                    break;
                case GameFlowType::Puzzle:
                    check(where, info.Value, puzzles, "the puzzle", PathOf(SettingType::Puzzle));
                    break;
                case GameFlowType::Transfer:
                    check(where, info.Value, transfers, "the transfer", PathOf(SettingType::FlowTransfer));
                    break;
                // Other step types are not looked up in a table here.
                default:
                    break;
            }
        }
    }
    for (const auto& npc : m_NPCInfos)
        for (const auto& chapter : npc.Infos)
            for (const auto& step : chapter.Actions) {
                const std::string where = std::string(PathOf(SettingType::NPC)) + ": character " + npc.Key();
                if (step.Action.Type == NPCStepType::Puzzle)
                    check(where, step.Action.Value, puzzles, "the puzzle", PathOf(SettingType::Puzzle));
                else if (step.Action.Type == NPCStepType::Panoramic)
                    check(where, step.Action.Value, scenes, "the scene", PathOf(SettingType::Panoramic));
            }
    for (const auto& problem : problems) Platform::Log::Error("[SettingManager] " + problem);
    return problems;
}

// The getters from here on share one pattern: make sure the kind is loaded, then return the
// member. The first call may therefore carry the cost of a load.
GameFlow::GameFlowSetting* SettingManager::IngameFlowSetting() {
    LoadSetting(SettingType::Ingame);
    return m_ingameSetting.get();
}
GameFlow::GameFlowSetting* SettingManager::DLCFlowSetting() {
    LoadSetting(SettingType::DLC);
    return m_dlcSetting.get();
}
FlowTransferSetting* SettingManager::GetFlowTransferSetting() {
    LoadSetting(SettingType::FlowTransfer);
    return m_flowTransferSetting.get();
}
Tovasi::PanoramicSetting* SettingManager::PanoramicSetting() {
    LoadSetting(SettingType::Panoramic);
    return m_panoramicSetting.get();
}
DebuggerSetting* SettingManager::Debugger() {
    LoadSetting(SettingType::Debugger);
    return m_debuggerSetting.get();
}
Tovasi::TransitionSetting* SettingManager::TransitionSetting() {
    LoadSetting(SettingType::Transition);
    return m_transitionSetting.get();
}
Tovasi::LanguageSetting* SettingManager::LanguageSetting() {
    LoadSetting(SettingType::Language);
    return m_languageSetting.get();
}
ZEBAudioSetting* SettingManager::AudioSetting() {
    LoadSetting(SettingType::Music);
    return m_audioSetting.get();
}
Tovasi::ControllerSetting* SettingManager::ControllerSetting() {
    LoadSetting(SettingType::Controller);
    return m_controllerSetting.get();
}
// The reference is to the member list itself, which a reload clears and refills, so pointers to
// single entries do not outlive a reload.
const std::vector<NPCInfo>& SettingManager::NPCInfos() {
    LoadSetting(SettingType::NPC);
    return m_NPCInfos;
}
const std::vector<NPCGroup>& SettingManager::NPCGroups() {
    LoadSetting(SettingType::NPC);
    return m_NPCSetting->Groups;
}
const std::vector<NPCClickCountQuest>& SettingManager::NPCCLickCountQuests() {
    LoadSetting(SettingType::NPC);
    return m_NPCSetting->ClickCountQuests;
}
const std::vector<PuzzleInfo>& SettingManager::PuzzleInfos() {
    LoadSetting(SettingType::Puzzle);
    return m_puzzleInfos;
}
const std::vector<PuzzleGroup>& SettingManager::PuzzleGroups() {
    LoadSetting(SettingType::Puzzle);
    return m_puzzleSetting->Groups;
}
const Tovasi::PuzzlePaceSettings& SettingManager::PuzzlePaceSettings() {
    LoadSetting(SettingType::Puzzle);
    return m_puzzleSetting->PaceSetting;
}
const std::vector<PuzzlePassActionEvent>& SettingManager::PuzzlePassActionEvents() {
    LoadSetting(SettingType::Puzzle);
    return m_puzzleSetting->PassActionEvents;
}
const std::vector<ItemInfo>& SettingManager::ItemInfos() {
    LoadSetting(SettingType::Item);
    return m_itemSetting->Infos;
}
const std::vector<CinemaInfo>& SettingManager::CinemaInfos() {
    LoadSetting(SettingType::Cinema);
    return m_cinemasSetting->Infos;
}
const std::vector<PanoramicInfo>& SettingManager::PanoramicInfos() {
    LoadSetting(SettingType::Panoramic);
    return m_panoramicSetting->Infos;
}
const std::vector<GameFlow::ChapterInfo>& SettingManager::ChapterInfos() {
    LoadSetting(SettingType::Chapter);
    return m_chapterSetting->Infos;
}
// The dereference relies on the DeviceDependent case storing an object even when its asset cannot
// be read.
const Tovasi::DeviceSetting& SettingManager::DeviceSetting() {
    LoadSetting(SettingType::DeviceDependent);
    return *m_deviceSetting;
}
PigmentSetting* SettingManager::PigmentSettingIngame() {
    LoadSetting(SettingType::IngamePigment);
    return m_pigmentSettingIngame.get();
}
PigmentSetting* SettingManager::PigmentSettingDLC() {
    LoadSetting(SettingType::DLCPigment);
    return m_pigmentSettingDLC.get();
}
Tovasi::AchievementSetting* SettingManager::AchievementSetting() {
    LoadSetting(SettingType::Achievement);
    return m_achievementSetting.get();
}
Tovasi::RecordSetting* SettingManager::RecordSetting() {
    LoadSetting(SettingType::Record);
    return m_recordSetting.get();
}

std::optional<GameFlow::ChapterInfo> SettingManager::GetChapterInfo(GameFlow::Chapter chapter) {
    for (const auto& info : ChapterInfos())
        if (info.Chapter == chapter) return info;
    return std::nullopt;
}

// A mode other than Ingame or DLC selects no table and yields an empty list.
std::vector<std::string> SettingManager::GetFlowKeys(GameFlow::FlowMode mode) {
    GameFlow::GameFlowSetting* table = nullptr;
    if (mode == GameFlow::FlowMode::Ingame) table = IngameFlowSetting();
    if (mode == GameFlow::FlowMode::DLC) table = DLCFlowSetting();
    std::vector<std::string> keys;
    if (!table) return keys;
    for (const auto& info : table->Infos) keys.push_back(std::to_string(info.GameFlowId.Id));
    return keys;
}

}  // namespace Tovasi
