/*
 * Keeps the saved state of the game in one process-wide block, S(), and decides which puzzle
 * caches survive at the current story position. The first request for a branch makes both branches
 * from the store, and after each one SetGameData checks its position id against the record rules.
 * A cache whose rule fails is emptied. Branch, puzzle-cache and chapter-time writes reach the
 * store only while isRecord is set; Init sets that flag, so it belongs before the first branch
 * request. SaveAll writes these blocks again and saves the store, while DLC main paintings stay in
 * memory.
 */
#include "storydata/save/DeviceCacher.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "storydata/save/FileBaseDeviceCache.h"
#include "storydata/settings/SettingManager.h"

namespace fs = std::filesystem;

namespace Tovasi::GameFlow {

PLATFORM_REGISTER_ASSET(Tovasi::GameFlow::RecordSetting)

namespace {

struct CacherState {
    // True until Init says otherwise, so branches requested before Init are handled as a recording
    // run.
    bool isRecord = true;
    std::unique_ptr<BranchData> ingame;
    std::unique_ptr<BranchData> dlc;
    GameFlow::DeviceData deviceData;
    GameFlow::GameData gameData;
    GameFlow::GameDataDLC gameDataDLC;
    GameFlow::AnalyticData analyticData;
    bool rulesLoaded = false;
    std::vector<RecordGameFlowData> rules;  // the first rule of each type
    bool streetCountRead = false;
    // While the branches are first made from the save file.
    bool starting = false;
    // The painted pictures of a save that could not be kept aside with it: no clear rule may
    // delete them this run.
    bool holdClears = false;
};

// Built on the first call, so it is ready whichever static initializer or caller asks first.
CacherState& S() {
    static CacherState s;
    return s;
}

std::map<std::string, PaintingCompleteData>& DLCPaints() {
    static std::map<std::string, PaintingCompleteData> m;
    return m;
}

[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] {
        // Assigned in place: the block itself stays, but both branches are destroyed. A BranchData
        // reference or a rule pointer taken earlier must not be used after a reset.
        S() = CacherState{};
        DLCPaints().clear();
    });
    return true;
}();

// Gives a pointer into `d`, so one switch serves both reading and writing. Chapters without a time
// field, such as the DLC ones, give nullptr, which callers must check.
float* ChapterTime(GameFlow::AnalyticData& d, Chapter chapter) {
    switch (chapter) {
        case Chapter::Ch1:
            return &d.Chapter1Time;
        case Chapter::Ch2:
            return &d.Chapter2Time;
        case Chapter::Ch3:
            return &d.Chapter3Time;
        case Chapter::Ch4:
            return &d.Chapter4Time;
        case Chapter::Ch5:
            return &d.Chapter5Time;
        case Chapter::Ch6:
            return &d.Chapter6Time;
        default:
            return nullptr;
    }
}

}  // namespace

bool DeviceCacher::IsRecord() { return S().isRecord; }

// ---- device settings ----

GameFlow::DeviceData DeviceCacher::GetDeviceData() {
    return FileBaseDeviceCache::Get<GameFlow::DeviceData>(DEVICE_DATA, {}).value_or(GameFlow::DeviceData{});
}
GameFlow::DeviceData& DeviceCacher::DeviceData() { return S().deviceData; }
// Updates the memory copy and the store together, whatever isRecord says: device settings are kept
// even in a run that records no progress.
void DeviceCacher::SaveDeviceData(const GameFlow::DeviceData& record) {
    S().deviceData = record;
    FileBaseDeviceCache::Set(DEVICE_DATA, record);
}
std::string DeviceCacher::Language() { return GetDeviceData().Language; }
bool DeviceCacher::IsMotion() { return GetDeviceData().IsMotion; }
bool DeviceCacher::IsTutorial() { return GetDeviceData().IsTutorial; }
bool DeviceCacher::IsTutorial360() { return GetDeviceData().IsTutorial360; }
// This setter and the ones below read the whole stored record, change one field and write it all
// back, so the other settings survive.
void DeviceCacher::SaveLanguage(const std::string& code) {
    auto d = GetDeviceData();
    d.Language = code;
    SaveDeviceData(d);
}
void DeviceCacher::SaveMotion(bool flag) {
    auto d = GetDeviceData();
    d.IsMotion = flag;
    SaveDeviceData(d);
}
void DeviceCacher::SaveTutorial(bool flag) {
    auto d = GetDeviceData();
    d.IsTutorial = flag;
    SaveDeviceData(d);
}
void DeviceCacher::SaveTutorial360(bool flag) {
    auto d = GetDeviceData();
    d.IsTutorial360 = flag;
    SaveDeviceData(d);
}
// Progress only moves forward unless isOverride is set: with Ch4 stored, passing Ch2 again leaves
// Ch4, while an override sets Ch2. A mode other than Ingame or DLC writes nothing.
void DeviceCacher::SavePassChapter(FlowMode mode, Chapter chapter, bool isOverride) {
    auto d = GetDeviceData();
    if (mode == FlowMode::Ingame) {
        if (d.PassChapter < chapter || isOverride) d.PassChapter = chapter;
    } else if (mode == FlowMode::DLC) {
        if (d.PassChapterDLC < chapter || isOverride) d.PassChapterDLC = chapter;
    } else {
        return;
    }
    SaveDeviceData(d);
}
bool DeviceCacher::GetPassChapter(Chapter chapter) { return GetDeviceData().PassChapter >= chapter; }
// Uses the copy in memory, not the stored record that GetPassChapter reads, and asks for exactly
// the last chapter of the mode.
bool DeviceCacher::IsPass(FlowMode mode) {
    if (mode == FlowMode::Ingame) return S().deviceData.PassChapter == Chapter::Ch6;
    if (mode == FlowMode::DLC) return S().deviceData.PassChapterDLC == Chapter::DLC4;
    return false;
}

// ---- story branches ----

void DeviceCacher::EnsureBranches() {
    CacherState& s = S();
    // `ingame` doubles as the "already made" mark. SetGameData below comes back here through
    // GetBranchData, and the recursion ends because the pointer is assigned before that call.
    if (s.ingame) return;
    // Must come before any rule runs: a rule with ClearMode SavefileDirectory could otherwise
    // delete the pictures before they are moved.
    KeepPicturesWithAMovedSave();
    s.starting = true;
    s.ingame = std::make_unique<BranchData>(FlowMode::Ingame, FLOW_DATA, PIGMENT_DATA);
    // `dlc` is still null here, so nothing on this path may ask for the DLC branch.
    SetGameData(FlowMode::Ingame);
    s.dlc = std::make_unique<BranchData>(FlowMode::DLC, FLOW_DATA_DLC, PIGMENT_DATA_DLC);
    SetGameData(FlowMode::DLC);
    s.starting = false;
}

// The painted pictures belong to the progress that painted them: when an unreadable save file
// has been moved aside, the "Saves" folder goes aside with it, so the new game starts without
// them and nothing of the old game is deleted. When the folder cannot be moved, no clear rule
// runs this run.
void DeviceCacher::KeepPicturesWithAMovedSave() {
    Platform::KeyValueStore& store = FileBaseDeviceCache::Store();
    store.Data();  // opens the file (and moves it aside when unreadable)
    if (store.MovedAside().empty()) return;
    const std::string saves = ExternalSavefileDirectory();
    std::error_code ec;
    // symlink_status looks at a link itself and not at its target, so even a broken link is moved.
    // If the status cannot be read, the folder counts as absent.
    if (!fs::exists(fs::symlink_status(saves, ec))) return;
    const std::string aside = Platform::AtomicFile::MoveAside(saves, "corrupt");
    if (aside.empty()) {
        S().holdClears = true;
        Platform::Log::Error("[DeviceCacher] the painted pictures in " + saves +
                             " could not be moved aside with the unreadable save; they stay and no record rule "
                             "clears anything this run");
        return;
    }
    Platform::Log::Warning("[DeviceCacher] the painted pictures are kept as " + aside + ", beside the save kept as " +
                           store.MovedAside());
}

// A failed picture move holds clears until the next reset of the state, and a store in memory only
// holds them as long as it reports so. A save copied aside holds them only while the branches are
// first made; later jumps and resets may clear again.
bool DeviceCacher::ClearsHeld() {
    const CacherState& s = S();
    const Platform::KeyValueStore& store = FileBaseDeviceCache::Store();
    return s.holdClears || store.InMemoryOnly() || (s.starting && !store.CopiedAside().empty());
}

void DeviceCacher::Init(bool isRecord) {
    // Set before the branches are made, because making them runs the rules and writes caches. With
    // the flag still true, a run without recording could delete data or overwrite the store.
    S().isRecord = isRecord;
    EnsureBranches();
    S().ingame->Init(isRecord);
    S().dlc->Init(isRecord);
    // Chapter times carry over from the last run, so an interrupted chapter keeps its time.
    if (isRecord)
        S().analyticData =
            FileBaseDeviceCache::Get<GameFlow::AnalyticData>(ANALYTIC_DATA, {}).value_or(GameFlow::AnalyticData{});
}

// The reference belongs to S(). Any mode other than Ingame and DLC throws, so callers must not
// pass Unknown.
BranchData& DeviceCacher::GetBranchData(FlowMode mode) {
    EnsureBranches();
    if (mode == FlowMode::Ingame) return *S().ingame;
    if (mode == FlowMode::DLC) return *S().dlc;
    throw std::invalid_argument("[DeviceCacher] no story branch for mode " + Platform::EnumToString(mode));
}
Chapter DeviceCacher::GetChapter(FlowMode mode) { return GetBranchData(mode).Chapter(); }
Chapter DeviceCacher::IngameChapter() { return GetChapter(FlowMode::Ingame); }

void DeviceCacher::SaveFlowData(FlowMode mode, std::shared_ptr<GameFlow::FlowData> record, bool isRecord) {
    // A run with recording off (a debug run) must never overwrite the real progress, whatever
    // the passed group asks for.
    GetBranchData(mode).SaveFlowData(std::move(record), isRecord && S().isRecord);
}
void DeviceCacher::SaveFlowData(FlowMode mode, std::shared_ptr<GameFlow::FlowData> record) {
    SaveFlowData(mode, std::move(record), S().isRecord);
}
namespace {
std::vector<std::function<void(FlowMode)>>& ResetListeners() {
    static std::vector<std::function<void(FlowMode)>> listeners;
    return listeners;
}
}  // namespace

// Empty functions are dropped because calling one would throw. Nothing removes a listener, so
// whatever it captures must stay valid for the rest of the process. A listener must not add
// another while it runs, since the vector being walked could reallocate.
void DeviceCacher::AddResetListener(std::function<void(FlowMode)> listener) {
    if (listener) ResetListeners().push_back(std::move(listener));
}

// The order matters: the branch takes the new position first, then SetGameData judges the caches
// by it, and listeners run last, when both are settled. Without recording the memory still
// changes, but no listener is told.
void DeviceCacher::ResetData(FlowMode mode, const GameFlow::FlowData& record) {
    GetBranchData(mode).ResetData(record, S().isRecord);
    SetGameData(mode);
    if (S().isRecord)
        for (const auto& listener : ResetListeners()) listener(mode);
}
void DeviceCacher::ResetData(FlowMode mode) { ResetData(mode, GameFlow::FlowData(mode)); }
void DeviceCacher::ResetAllDatas() {
    ResetData(FlowMode::Ingame);
    ResetData(FlowMode::DLC);
}
GameFlow::PigmentData& DeviceCacher::GetPigmentData(FlowMode mode) { return GetBranchData(mode).PigmentData(); }
void DeviceCacher::SavePigmentData(FlowMode mode, PigmentColor color, bool flag) {
    GetBranchData(mode).SavePigmentData(color, flag, S().isRecord);
}

// ---- puzzle caches ----

GameFlow::GameData& DeviceCacher::GameData() { return S().gameData; }
GameFlow::GameDataDLC& DeviceCacher::GameDataDLC() { return S().gameDataDLC; }

namespace {
// The four in-game puzzle caches share one key, so a change to one of them writes the whole block.
// The save methods below change memory first, and that change holds even when recording is off.
void WriteGameData() {
    if (DeviceCacher::IsRecord()) FileBaseDeviceCache::Set(DeviceCacher::GAME_DATA, DeviceCacher::GameData());
}
void WriteGameDataDLC() {
    if (DeviceCacher::IsRecord()) FileBaseDeviceCache::Set(DeviceCacher::GAME_DATA_DLC, DeviceCacher::GameDataDLC());
}
}  // namespace

void DeviceCacher::SaveMainPaintData(const PaintingCompleteData& record) {
    S().gameData.MainPaintCache = record;
    WriteGameData();
}
void DeviceCacher::SaveRepairPaintData(const PaintingCompleteData& record) {
    S().gameData.RepairPaintCache = record;
    WriteGameData();
}
void DeviceCacher::SaveMissingCatJigsawData(const std::vector<std::string>& list) {
    S().gameData.MissingCatJigsaw = list;
    WriteGameData();
}
void DeviceCacher::SavePictureJigsawData(const std::vector<std::string>& list) {
    S().gameData.PictureJigsaw = list;
    WriteGameData();
}
void DeviceCacher::SaveStreetStateDLC(const StreetNPCDataDLC& record) {
    S().gameDataDLC.StreetNPCDataDLC = record;
    WriteGameDataDLC();
}

// ---- optional puzzles ----

GameFlow::RecordData DeviceCacher::GetRecordData() {
    return FileBaseDeviceCache::Get<GameFlow::RecordData>(RECORD_DATA, {}).value_or(GameFlow::RecordData{});
}
void DeviceCacher::SaveUnnecessaryPuzzle(const std::string& key) {
    auto r = GetRecordData();
    r.Add(key);
    FileBaseDeviceCache::Set(RECORD_DATA, r);
}
void DeviceCacher::RemoveUnnecessaryPuzzle(const std::string& key) {
    auto r = GetRecordData();
    r.Remove(key);
    FileBaseDeviceCache::Set(RECORD_DATA, r);
}
bool DeviceCacher::IsPassUnnecessaryPuzzle(const std::string& key) {
    // Kept in a local because begin and end must come from the same list; two GetRecordData()
    // calls would give two separate ones.
    const auto list = GetRecordData().UnnecessaryPuzzles;
    return std::find(list.begin(), list.end(), key) != list.end();
}
std::vector<std::string> DeviceCacher::GetUnnecessaryPuzzles() { return GetRecordData().UnnecessaryPuzzles; }
void DeviceCacher::Editor_ResetRecordData() { FileBaseDeviceCache::Set(RECORD_DATA, GameFlow::RecordData{}); }

// ---- chapter times ----

float DeviceCacher::GetAnalyticChapterTime(Chapter chapter) {
    const float* t = ChapterTime(S().analyticData, chapter);
    // -1 marks a chapter that has no time field, which sets it apart from a chapter with zero
    // seconds.
    return t ? *t : -1.0f;
}
void DeviceCacher::SaveAnalyticChapterTime(Chapter chapter, float seconds) {
    if (float* t = ChapterTime(S().analyticData, chapter)) *t = seconds;
    if (S().isRecord) FileBaseDeviceCache::Set(ANALYTIC_DATA, S().analyticData);
}
const GameFlow::AnalyticData& DeviceCacher::AnalyticData() { return S().analyticData; }

// ---- record rules ----

void DeviceCacher::LoadRecordRules() {
    CacherState& s = S();
    if (s.rulesLoaded) return;
    // Set before the lookup, so a missing setting is reported once and not looked up again until a
    // reset.
    s.rulesLoaded = true;
    auto* setting = SettingManager::I()->RecordSetting();
    if (!setting) {
        Platform::Log::Warning("[DeviceCacher] no record rules in \"Settings/RecordSetting\"; no cache is kept");
        return;
    }
    // Copies the first rule of each type and ignores later ones of the same type, so table order
    // decides which one counts.
    for (const auto& rule : setting->Infos) {
        bool seen = false;
        for (const auto& r : s.rules)
            if (r.Type == rule.Type) seen = true;
        if (!seen) s.rules.push_back(rule);
    }
}

// The pointer leads into the rules vector, which no longer grows once loaded, so it holds until a
// reset. Null means the type has no rule.
const RecordGameFlowData* DeviceCacher::GetRecordGameFlowData(RecordType type) {
    LoadRecordRules();
    for (const auto& r : S().rules)
        if (r.Type == type) return &r;
    return nullptr;
}

bool DeviceCacher::IsLoadRecord(int id, RecordType type) { return IsLoadRecord(id, GetRecordGameFlowData(type)); }

// Returns whether the cache is kept, and may clear data on the way. With a rule from 100 to 200,
// id 150 keeps it and clears nothing; id 50 drops it and clears with removal set; id 250 keeps it
// but still clears, without removal. With recording off, all three keep it and clear nothing. A
// missing rule drops the cache.
bool DeviceCacher::IsLoadRecord(int id, const RecordGameFlowData* rule) {
    if (!rule) return false;
    if ((rule->Start <= id && id <= rule->End) || !S().isRecord) return true;
    // Not a story position (a damaged or out-of-range record): nothing is dropped or cleared.
    if (id <= 0) return true;
    // Holding clears only stops the deletion. The answer stays the same, so a position before the
    // range still drops the cache.
    const bool clear = !ClearsHeld();
    if (id < rule->Start) {
        if (clear) ApplyClearMode(*rule, true);
        return false;
    }
    if (clear) ApplyClearMode(*rule, false);
    return true;
}

// `removal` is true when the story stands before the rule's range. Only the optional puzzle
// depends on it: going back before the puzzle forgets that it was passed, while moving beyond the
// range keeps it. The other clear modes act on both sides.
void DeviceCacher::ApplyClearMode(const RecordGameFlowData& rule, bool removal) {
    switch (rule.ClearMode) {
        case RecordClearMode::DLC_StreetNPCData:
            S().gameDataDLC.ClearOneTimeDataDLC();
            break;
        case RecordClearMode::UnnecessaryPuzzle:
            if (removal && !rule.PuzzleKey.empty()) RemoveUnnecessaryPuzzle(rule.PuzzleKey);
            break;
        case RecordClearMode::SavefileDirectory:
            RemoveSaveDirectory();
            break;
        case RecordClearMode::None:
            break;
    }
}

void DeviceCacher::SetGameData(FlowMode mode) {
    // Loaded up front because the loop at the end walks the rules directly.
    LoadRecordRules();
    CacherState& s = S();
    const BranchData& branch = GetBranchData(mode);
    const int id = branch.FlowData()->PositionId();
    if (id == 0)
        Platform::Log::Warning("[DeviceCacher] the story position of " + Platform::EnumToString(mode) +
                               " is out of range; its caches are kept and no record rule clears anything");
    if (mode == FlowMode::DLC) {
        const auto stored =
            FileBaseDeviceCache::Get<GameFlow::GameDataDLC>(GAME_DATA_DLC, {}).value_or(GameFlow::GameDataDLC{});
        // The street count belongs to an achievement that spans launches: read it once per run.
        if (!s.streetCountRead) {
            s.streetCountRead = true;
            s.gameDataDLC.StreetSwitchSceneCount = stored.StreetSwitchSceneCount;
        }
        const bool keep = IsLoadRecord(id, RecordType::StreetNPC);
        s.gameDataDLC.StreetNPCDataDLC = keep ? stored.StreetNPCDataDLC : StreetNPCDataDLC{};
        WriteGameDataDLC();
    } else if (mode == FlowMode::Ingame) {
        const auto stored = FileBaseDeviceCache::Get<GameFlow::GameData>(GAME_DATA, {}).value_or(GameFlow::GameData{});
        // Each cache is judged by its own rule, so one can be emptied while the others stay. The
        // write after them stores the result, and a dropped cache is then gone from the store too.
        s.gameData.MainPaintCache =
            IsLoadRecord(id, RecordType::MainPaint) ? stored.MainPaintCache : PaintingCompleteData{};
        s.gameData.RepairPaintCache =
            IsLoadRecord(id, RecordType::RepairPaint) ? stored.RepairPaintCache : PaintingCompleteData{};
        s.gameData.MissingCatJigsaw =
            IsLoadRecord(id, RecordType::MissingCatJigsaw) ? stored.MissingCatJigsaw : std::vector<std::string>{};
        s.gameData.PictureJigsaw =
            IsLoadRecord(id, RecordType::PictureJigsaw) ? stored.PictureJigsaw : std::vector<std::string>{};
        WriteGameData();
    }
    // Called for its side effect, the result is not needed: a position before the rule's start
    // takes the puzzle key off the passed list.
    for (const auto& rule : s.rules)
        if (rule.Mode == mode && rule.ClearMode == RecordClearMode::UnnecessaryPuzzle) IsLoadRecord(id, &rule);
}

std::string DeviceCacher::ExternalSavefileDirectory() {
    const std::string& folder = Platform::Application::PersistentDataPath();
    // Without a persistent data path the folder is looked for in the working directory.
    return (fs::path(folder.empty() ? "." : folder) / SAVES_FOLDER).string();
}

void DeviceCacher::RemoveSaveDirectory() {
    // The error_code forms keep a locked or unreadable folder from throwing in the middle of a
    // load or reset; a failed delete is logged and the game goes on.
    std::error_code ec;
    const std::string dir = ExternalSavefileDirectory();
    if (!fs::exists(dir, ec)) return;
    fs::remove_all(dir, ec);
    if (ec) Platform::Log::Error("[DeviceCacher] cannot delete " + dir + ": " + ec.message());
}

bool DeviceCacher::SaveAll() {
    EnsureBranches();
    if (S().isRecord) {
        S().ingame->SaveAllDatas(true);
        S().dlc->SaveAllDatas(true);
        WriteGameData();
        WriteGameDataDLC();
        FileBaseDeviceCache::Set(ANALYTIC_DATA, S().analyticData);
    }
    // Runs with recording off as well, so device settings set during such a run can still be
    // saved. The caller gets the store's own result.
    return FileBaseDeviceCache::Store().Save();
}

// ---- DLC main paintings ----

void DLCCacher::Init() { DLCPaints().clear(); }
void DLCCacher::SaveMainPaint(const std::string& key, const PaintingCompleteData& record) { DLCPaints()[key] = record; }
// A miss also empties `record`, so a value left from an earlier lookup cannot be taken for this
// key's painting.
bool DLCCacher::TryLoadMainPaint(const std::string& key, std::optional<PaintingCompleteData>& record) {
    auto it = DLCPaints().find(key);
    if (it == DLCPaints().end()) {
        record.reset();
        return false;
    }
    record = it->second;
    return true;
}

}  // namespace Tovasi::GameFlow
