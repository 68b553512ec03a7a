/*
 * Tests the save data from the public calls down to the bytes on disk. Records are kept in memory
 * by DeviceCacher, stored as Base64 JSON under a key, and written to one encoded key-value file;
 * painted pictures lie beside it in a "Saves" folder. Most tests write something, simulate a new
 * launch and look at what came back. The rest plant damaged files and check that progress starts
 * anew while the old bytes and pictures survive. Rules and data path must be in place before the
 * Init or Restore that uses them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/io/Base64.h"
#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/KeyValueStore.h"
#include "platform/log/Log.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/save/FileBaseDeviceCache.h"
#include "storydata/save/SaveSession.h"
#include "storydata/settings/SettingManager.h"
#include "support/AsideNames.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using namespace Tovasi::GameFlow;
using Tovasi::PigmentColor;

namespace {

class DeviceCacherTest : public TestSupport::DataFolderTest {
protected:
    DeviceCacherTest() : DataFolderTest("tovasi-save") {}
    void SetUp() override {
        DataFolderTest::SetUp();
        Rules().clear();
    }
    // The record rules of this run (set before the facade first reads them).
    static std::vector<RecordGameFlowData>& Rules() { return Tovasi::SettingManager::I()->RecordSetting()->Infos; }
    // A new launch: everything in memory goes, the save file stays.
    void Relaunch(std::vector<RecordGameFlowData> rules = {}) {
        // The order matters: the reset would wipe rules or a path set before it, and both must be
        // there when the next Init loads the save.
        Platform::Reset();
        Platform::Application::SetPersistentDataPath(m_dir.string());
        Rules() = std::move(rules);
    }
    // The record JSON stored under a key, straight from the file.
    std::string StoredJson(const std::string& key) const {
        // Goes through the file and not through the cache, so it shows what was really written.
        // The file must exist and decode, as both results are used directly.
        const auto text = Platform::AtomicFile::Read((m_dir / Platform::KeyValueStore::FILE_NAME).string());
        const auto content = Platform::KeyValueStore::Decode(*text, FileBaseDeviceCache::Codeword());
        for (const auto& [k, v] : content->StringData)
            if (k == key) return *Orvane::Base64::Decode(v);
        return "(absent)";
    }
    static PaintingCompleteData Paint(std::vector<int> v) { return PaintingCompleteData{std::move(v)}; }
    std::string SaveFile() const { return (m_dir / Platform::KeyValueStore::FILE_NAME).string(); }
    // A save file of a player at chapter 1 step 3 whose "FlowData" holds `flowValue` as stored,
    // with a painted picture in "Saves" and an optional puzzle solved; returns the file's bytes.
    std::string WriteSave(const std::string& flowValue) const {
        Platform::KeyValueStore::Content c;
        // The flow value goes in as given, so a case can store text that is not even Base64. The
        // other two records are properly encoded and have to survive whatever happens to the
        // first.
        c.StringData = {{"FlowData", flowValue},
                        {"GameData", Orvane::Base64::Encode(R"({"MainPaintCache":{"PreRenderCompleteness":[1,1]}})")},
                        {"RecordData", Orvane::Base64::Encode(R"({"UnnecessaryPuzzles":["Room/Cat"]})")}};
        // This must be the codeword the next launch decodes with. Otherwise the whole file would
        // count as damaged and not just the one record.
        const std::string bytes = Platform::KeyValueStore::Encode(c, RecordSetting::DEFAULT_SAVE_CODEWORD);
        EXPECT_TRUE(Platform::AtomicFile::Write(SaveFile(), bytes));
        fs::create_directories(m_dir / "Saves");
        std::ofstream(m_dir / "Saves" / "Cat_NPCTex.png") << "png";
        return bytes;
    }
    // Rules that clear everything they can for any position before chapter 1 step 2.
    static std::vector<RecordGameFlowData> ClearingRules() {
        // The range covers chapter 1, steps 2 to 5. A new game stands at step 1, below it, so
        // applying these rules to a new game would delete the pictures and forget the solved
        // puzzle.
        return {
            {RecordType::MainPaint, FlowMode::Ingame, 10201, 10599, "", RecordClearMode::SavefileDirectory},
            {RecordType::RepairPaint, FlowMode::Ingame, 10201, 10599, "Room/Cat", RecordClearMode::UnnecessaryPuzzle}};
    }
    // Files of the data folder whose names start with `prefix`.
    std::vector<fs::path> Named(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
        return found;
    }
};

TEST_F(DeviceCacherTest, FreshInstallWritesBothBranchesInTheirStoredForm) {
    DeviceCacher::Init(true);
    // The story branch starts in chapter 1 and the DLC branch in chapter 7. Exact text is compared
    // here, so field names and their order are part of the check.
    EXPECT_EQ(StoredJson("FlowData"), R"({"Chapter":1,"Step":1,"PassGroups":[]})");
    EXPECT_EQ(StoredJson("FlowData_DLC"), R"({"Chapter":7,"Step":1,"PassGroups":[]})");
    const char* noPigments =
        R"({"YellowCinema":false,"GreenCinema":false,"RedCinema":false,"BlueCinema":false,"WhiteCinema":false,"PurpleCinema":false})";
    EXPECT_EQ(StoredJson("PigmentData"), noPigments);
    EXPECT_EQ(StoredJson("PigmentData_DLC"), noPigments);
    EXPECT_EQ(StoredJson("GameData"),
              R"({"MainPaintCache":{"PreRenderCompleteness":[]},"RepairPaintCache":{"PreRenderCompleteness":[]},)"
              R"("MissingCatJigsaw":[],"PictureJigsaw":[]})");
    // This key has no underscore, unlike "FlowData_DLC" and "PigmentData_DLC".
    EXPECT_EQ(StoredJson("GameDataDLC"),
              R"({"StreetNPCDataDLC":{"NPCKeys":[],"NPCStates":[]},"StreetSwitchSceneCount":0})");
    EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame));
    // Unknown belongs to neither branch, and asking for it throws instead of giving back a
    // default.
    EXPECT_THROW(DeviceCacher::GetBranchData(FlowMode::Unknown), std::invalid_argument);
}

TEST_F(DeviceCacherTest, EveryRecordSurvivesARelaunchThroughTheFile) {
    // A cache with no rule is dropped at the next launch, so each of the five types needs a row.
    // The range 0 to 999999 holds any position used here.
    const std::vector<RecordGameFlowData> keepAll = {
        {RecordType::MainPaint, FlowMode::Ingame, 0, 999999, "", RecordClearMode::None},
        {RecordType::RepairPaint, FlowMode::Ingame, 0, 999999, "", RecordClearMode::None},
        {RecordType::MissingCatJigsaw, FlowMode::Ingame, 0, 999999, "", RecordClearMode::None},
        {RecordType::PictureJigsaw, FlowMode::Ingame, 0, 999999, "", RecordClearMode::None},
        {RecordType::StreetNPC, FlowMode::DLC, 0, 999999, "", RecordClearMode::None},
    };
    Rules() = keepAll;
    DeviceCacher::Init(true);
    DeviceData device;
    device.Language = "ChineseTraditional";
    device.IsMotion = true;
    device.MusicVolume = 0.3f;
    device.PassChapter = Chapter::Ch2;
    device.HasRated = true;
    DeviceCacher::SaveDeviceData(device);
    // The pointer leads to the live record, so the assignments below change the branch itself; the
    // save call then writes it out.
    auto flow = DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData();
    *flow = FlowData(Chapter::Ch3, 4);
    flow->PassGroups = {30401, 30403};
    DeviceCacher::SaveFlowData(FlowMode::Ingame, flow, true);
    DeviceCacher::SaveFlowData(FlowMode::DLC, std::make_shared<FlowData>(Chapter::DLC2, 2), true);
    DeviceCacher::SavePigmentData(FlowMode::Ingame, PigmentColor::Red, true);
    DeviceCacher::SavePigmentData(FlowMode::DLC, PigmentColor::Blue, true);
    DeviceCacher::SaveMainPaintData(Paint({1, 0, 1}));
    DeviceCacher::SaveRepairPaintData(Paint({0, 1}));
    DeviceCacher::SaveMissingCatJigsawData({"a,b,c"});
    DeviceCacher::SavePictureJigsawData({"p,q"});
    StreetNPCDataDLC street;
    street.SetState("Baker", 2);
    street.SetState("Cat", 1);
    DeviceCacher::SaveStreetStateDLC(street);
    // The count is set directly on the live record. The street data is saved once more afterwards
    // so that a write follows the change.
    DeviceCacher::GameDataDLC().StreetSwitchSceneCount = 5;
    DeviceCacher::SaveStreetStateDLC(street);
    DeviceCacher::SaveUnnecessaryPuzzle("Street/Cat");
    DeviceCacher::SaveAnalyticChapterTime(Chapter::Ch3, 42.5f);

    // The same rules are passed again because they are applied while loading; with an empty list
    // the paint and jigsaw caches would not come back.
    Relaunch(keepAll);
    DeviceCacher::Init(true);
    EXPECT_EQ(DeviceCacher::GetDeviceData(), device);
    FlowData expected(Chapter::Ch3, 4);
    expected.PassGroups = {30401, 30403};
    EXPECT_EQ(*DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData(), expected);
    EXPECT_EQ(*DeviceCacher::GetBranchData(FlowMode::DLC).FlowData(), FlowData(Chapter::DLC2, 2));
    EXPECT_TRUE(DeviceCacher::GetPigmentData(FlowMode::Ingame).RedCinema);
    EXPECT_TRUE(DeviceCacher::GetPigmentData(FlowMode::DLC).BlueCinema);
    EXPECT_FALSE(DeviceCacher::GetPigmentData(FlowMode::DLC).RedCinema);
    EXPECT_EQ(DeviceCacher::GameData(), (GameData{Paint({1, 0, 1}), Paint({0, 1}), {"a,b,c"}, {"p,q"}}));
    EXPECT_EQ(DeviceCacher::GameDataDLC().StreetNPCDataDLC, street);
    EXPECT_EQ(DeviceCacher::GameDataDLC().StreetSwitchSceneCount, 5);  // kept across launches
    EXPECT_TRUE(DeviceCacher::IsPassUnnecessaryPuzzle("Street/Cat"));
    EXPECT_FLOAT_EQ(DeviceCacher::GetAnalyticChapterTime(Chapter::Ch3), 42.5f);  // read back at start
    // A chapter with no recorded time answers -1, which keeps it apart from a time of zero.
    EXPECT_FLOAT_EQ(DeviceCacher::GetAnalyticChapterTime(Chapter::DLC1), -1.0f);
}

TEST_F(DeviceCacherTest, RecordRulesKeepOrClearByStoryPosition) {
    // The first rule spans 10201 to 10599. Step 3 lies inside, step 1 below and step 6 above. The
    // cache is lost only below the range. Clearing the folder happens on either side of it, while
    // the optional puzzle is removed only below.
    const struct {
        const char* name;
        int step;  // chapter 1
        RecordClearMode clear;
        bool kept;
        bool savesFolderLeft;
        bool puzzleLeft;
    } cases[] = {
        {"inside the range", 3, RecordClearMode::SavefileDirectory, true, true, true},
        {"before the range", 1, RecordClearMode::None, false, true, true},
        {"after the range", 6, RecordClearMode::None, true, true, true},
        {"before, folder cleared", 1, RecordClearMode::SavefileDirectory, false, false, true},
        {"after, folder cleared too", 6, RecordClearMode::SavefileDirectory, true, false, true},
        {"before, optional puzzle removed", 1, RecordClearMode::UnnecessaryPuzzle, false, true, false},
        {"after, optional puzzle stays", 6, RecordClearMode::UnnecessaryPuzzle, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied so that neither the save nor the pictures of the previous case can
        // affect this one.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const std::vector<RecordGameFlowData> rules = {
            {RecordType::MainPaint, FlowMode::Ingame, 10201, 10599, "Room/Cat", c.clear},
            {RecordType::MainPaint, FlowMode::Ingame, 0, 999999, "", RecordClearMode::None},  // not the first: ignored
        };
        Relaunch(rules);
        DeviceCacher::Init(true);
        // This position is what the second launch compares with the range, so it has to be in the
        // file along with the cache.
        DeviceCacher::SaveFlowData(FlowMode::Ingame, std::make_shared<FlowData>(Chapter::Ch1, c.step), true);
        DeviceCacher::SaveMainPaintData(Paint({1, 1}));
        DeviceCacher::SaveUnnecessaryPuzzle("Room/Cat");
        fs::create_directories(DeviceCacher::ExternalSavefileDirectory());
        std::ofstream(DeviceCacher::ExternalSavefileDirectory() + "/Cat_NPCTex.png") << "png";

        // The rules take effect here, when the saved position is read back; the first launch
        // merely prepared the data.
        Relaunch(rules);
        DeviceCacher::Init(true);
        EXPECT_EQ(DeviceCacher::GameData().MainPaintCache, c.kept ? Paint({1, 1}) : Paint({}));
        EXPECT_EQ(fs::exists(DeviceCacher::ExternalSavefileDirectory()), c.savesFolderLeft);
        EXPECT_EQ(DeviceCacher::IsPassUnnecessaryPuzzle("Room/Cat"), c.puzzleLeft);
        // A cache without any rule is not kept.
        EXPECT_FALSE(DeviceCacher::IsLoadRecord(10301, RecordType::PictureJigsaw));
    }
}

TEST_F(DeviceCacherTest, RecordingOffNeverTouchesTheRealProgress) {
    DeviceCacher::Init(true);
    // Stands for the progress of a real player. The stored text is noted below and must be the
    // same after the run without recording.
    DeviceCacher::SaveFlowData(FlowMode::Ingame, std::make_shared<FlowData>(Chapter::Ch4, 2), true);
    const std::string real = StoredJson("FlowData");
    const std::string gameData = StoredJson("GameData");

    // Position 10101 is below this range, so with recording on the cache would be dropped. Keeping
    // it shows that the rules are not consulted when recording is off.
    Relaunch({{RecordType::MainPaint, FlowMode::Ingame, 90000, 90001, "", RecordClearMode::None}});
    DeviceCacher::Init(false);
    // A run without recording starts from a new game in memory, although the file holds chapter 4.
    EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame));
    EXPECT_TRUE(DeviceCacher::IsLoadRecord(10101, RecordType::MainPaint));  // outside the range, still kept
    // The passed group asks for a save; the debug run must not overwrite the real one.
    DeviceCacher::SaveFlowData(FlowMode::Ingame, std::make_shared<FlowData>(Chapter::Ch1, 9), true);
    DeviceCacher::SaveMainPaintData(Paint({1}));
    DeviceCacher::ResetAllDatas();
    DeviceCacher::SaveAnalyticChapterTime(Chapter::Ch1, 3);
    EXPECT_EQ(StoredJson("FlowData"), real);
    EXPECT_EQ(StoredJson("GameData"), gameData);
    // The first run did not store any chapter time either, so the key must still be missing.
    EXPECT_EQ(StoredJson("AnalyticData"), "(absent)");
    // Device settings are written whatever recording says.
    DeviceCacher::SaveMotion(true);
    EXPECT_TRUE(DeviceCacher::IsMotion());
}

TEST_F(DeviceCacherTest, ResetsPassChaptersAndRecordRulesOfTheRecords) {
    DeviceCacher::Init(true);
    // Starting at chapter 4 also sets the pigments a player would have by then: yellow, green, red
    // and blue, but not white or purple.
    DeviceCacher::ResetData(FlowMode::Ingame, FlowData(Chapter::Ch4));
    const PigmentData& p = DeviceCacher::GetPigmentData(FlowMode::Ingame);
    EXPECT_TRUE(p.YellowCinema && p.GreenCinema && p.RedCinema && p.BlueCinema);
    EXPECT_FALSE(p.WhiteCinema || p.PurpleCinema);
    EXPECT_EQ(StoredJson("FlowData"), R"({"Chapter":4,"Step":1,"PassGroups":[]})");
    // Works out the pigments for a chapter without touching the stored branch, so the DLC can be
    // checked here while the story was the one reset.
    const PigmentData dlc = BranchData::PigmentsFor(FlowMode::DLC, Chapter::DLC2);
    EXPECT_TRUE(dlc.YellowCinema && dlc.PurpleCinema);
    EXPECT_FALSE(dlc.RedCinema);
    // Black has no flag in the stored record and counts as shown. White does have one, which is
    // off at this point.
    EXPECT_TRUE(p.IsShowCinema(PigmentColor::Black));
    EXPECT_FALSE(p.IsShowCinema(PigmentColor::White));

    DeviceCacher::SavePassChapter(FlowMode::Ingame, Chapter::Ch4, false);
    // Without the last argument the passed chapter can only rise, so saving chapter 3 after
    // chapter 4 changes nothing. With it set, the value is lowered to 3, and chapter 2 counts as
    // passed while chapter 4 no longer does.
    DeviceCacher::SavePassChapter(FlowMode::Ingame, Chapter::Ch3, false);
    EXPECT_EQ(DeviceCacher::GetDeviceData().PassChapter, Chapter::Ch4);
    DeviceCacher::SavePassChapter(FlowMode::Ingame, Chapter::Ch3, true);
    EXPECT_EQ(DeviceCacher::GetDeviceData().PassChapter, Chapter::Ch3);
    EXPECT_TRUE(DeviceCacher::GetPassChapter(Chapter::Ch2));
    EXPECT_FALSE(DeviceCacher::GetPassChapter(Chapter::Ch4));

    // A street record with more keys than states reads back as the shorter list.
    FileBaseDeviceCache::Store().SetString("street",
                                           Orvane::Base64::Encode(R"({"NPCKeys":["a","b","c"],"NPCStates":[1,2]})"));
    const auto street = FileBaseDeviceCache::Get<StreetNPCDataDLC>("street");
    ASSERT_TRUE(street);
    // Three keys and two states: the third key has no state to go with it and is left out.
    EXPECT_EQ(street->States.size(), 2u);
    // A key held only as an integer reads as no record, not as the default.
    FileBaseDeviceCache::SetInt("onlyInt", 1);
    // The default is for a key that does not exist at all. This key exists with another kind of
    // value, so the result is empty even though a default was given.
    EXPECT_FALSE(FileBaseDeviceCache::Get<FlowData>("onlyInt", FlowData(Chapter::Ch5)));
    EXPECT_EQ(FileBaseDeviceCache::Get<FlowData>("missing", FlowData(Chapter::Ch5))->Chapter, Chapter::Ch5);
    // A record that does not decode is logged and read as absent.
    FileBaseDeviceCache::Store().SetString("broken", "@@@@");
    Platform::LogCapture log;
    EXPECT_FALSE(FileBaseDeviceCache::Get<FlowData>("broken"));
    EXPECT_TRUE(log.Contains("read as absent", Platform::LogLevel::Error));

    RecordData r;
    r.Add("x");
    // Adding the same puzzle again must not make a second entry.
    r.Add("x");
    EXPECT_EQ(r.UnnecessaryPuzzles.size(), 1u);
    DLCCacher::Init();
    std::optional<PaintingCompleteData> found;
    // Nothing is stored under the key yet, so the call reports false; after the save it reports
    // true and fills in the data.
    EXPECT_FALSE(DLCCacher::TryLoadMainPaint("k", found));
    DLCCacher::SaveMainPaint("k", Paint({1}));
    EXPECT_TRUE(DLCCacher::TryLoadMainPaint("k", found));
    EXPECT_EQ(found, Paint({1}));
}

TEST_F(DeviceCacherTest, DamagedSaveFileStartsANewGameAndIsKeptAside) {
    const std::string file = (m_dir / Platform::KeyValueStore::FILE_NAME).string();
    // Plain text without the encoding, so the file fails as a whole and not in a single record.
    ASSERT_TRUE(Platform::AtomicFile::Write(file, "definitely not a save"));
    Platform::LogCapture log;
    const auto pos = SaveSession::Restore(m_dir.string());
    EXPECT_TRUE(log.Contains("SAVE FILE IN WRONG FORMAT, CREATING NEW SAVE FILE : ", Platform::LogLevel::Error));
    EXPECT_FALSE(pos.MovedAside.empty());
    // The old bytes must be readable unchanged under the new name, since the new game now uses the
    // usual file name.
    EXPECT_EQ(Platform::AtomicFile::Read(pos.MovedAside), "definitely not a save");
    EXPECT_TRUE(pos.Ingame.IsNewGame(FlowMode::Ingame));
    EXPECT_EQ(StoredJson("FlowData"), R"({"Chapter":1,"Step":1,"PassGroups":[]})");
}

TEST_F(DeviceCacherTest, HostilePositionReadsAsAbsentIsKeptAsideAndClearsNothing) {
    using Orvane::Base64;
    // The cases fail at different stages: decoding Base64, parsing JSON, fitting a number into an
    // int, and being a possible story position. 4294967296 is 2 to the power of 32, which would
    // turn into step 0 if cut down to 32 bits. Two billion steps times 100 would overflow an id,
    // and the 50,000 brackets would exhaust the stack of a parser that recurses without a limit.
    const struct {
        const char* name;
        std::string stored;
    } cases[] = {
        {"step at the edge of int", Base64::Encode(R"({"Chapter":1,"Step":2147483647,"PassGroups":[]})")},
        {"chapter at the edge of int", Base64::Encode(R"({"Chapter":2147483647,"Step":3,"PassGroups":[]})")},
        {"negative step", Base64::Encode(R"({"Chapter":1,"Step":-1,"PassGroups":[]})")},
        {"no such chapter", Base64::Encode(R"({"Chapter":99,"Step":3,"PassGroups":[]})")},
        {"negative passed group", Base64::Encode(R"({"Chapter":1,"Step":3,"PassGroups":[-5]})")},
        {"step too large for an int", Base64::Encode(R"({"Chapter":1,"Step":4294967296,"PassGroups":[]})")},
        {"step as a huge float", Base64::Encode(R"({"Chapter":1,"Step":1e300,"PassGroups":[]})")},
        {"nested 50,000 deep", Base64::Encode(R"({"Chapter":1,"Step":3,"PassGroups":)" + std::string(50000, '[') +
                                              std::string(50000, ']') + "}")},
        {"not Base64", "@@@@"},
        {"not JSON", Base64::Encode(R"({"Chapter":)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Written before the relaunch, so the store meets the damaged record when it first loads
        // the file.
        const std::string found = WriteSave(c.stored);
        // The new game that follows would fall below the range of these rules. The picture and the
        // puzzle survive only if the rules are skipped for an unreadable position.
        Relaunch(ClearingRules());
        Platform::LogCapture log;
        DeviceCacher::Init(true);
        EXPECT_TRUE(log.Contains("read as absent", Platform::LogLevel::Error));
        EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame));
        // No clear rule ran for a position that could not be read.
        EXPECT_TRUE(fs::exists(m_dir / "Saves" / "Cat_NPCTex.png"));
        EXPECT_TRUE(DeviceCacher::IsPassUnnecessaryPuzzle("Room/Cat"));
        // The file as found was kept before the new game replaced the record.
        const auto copies = Named("saveData.txt.undecodable-");
        // Exactly one copy is expected, holding the whole file byte for byte and not just the bad
        // record.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(Platform::AtomicFile::Read(copies[0].string()), found);
        EXPECT_EQ(StoredJson("FlowData"), R"({"Chapter":1,"Step":1,"PassGroups":[]})");
    }
    // A position that is no story position, asked for directly, clears nothing either.
    EXPECT_TRUE(DeviceCacher::IsLoadRecord(-5, RecordType::MainPaint));
    EXPECT_TRUE(fs::exists(m_dir / "Saves" / "Cat_NPCTex.png"));
}

TEST_F(DeviceCacherTest, UnreadableSaveTakesItsPicturesAsideOrTouchesNothing) {
    // The pictures belong to the save they were made with. These cases check that the two move
    // together when possible, and that nothing is deleted when one of them cannot move.
    const struct {
        const char* name;
        bool saveStuck;      // the save file cannot be moved aside
        bool picturesStuck;  // the "Saves" folder cannot be moved aside
    } cases[] = {
        {"both moved aside", false, false},
        {"pictures cannot move", false, true},
        {"save cannot move", true, false},
    };
    // The text is scrambled with the right codeword, so decoding succeeds and the failure comes
    // from the nesting inside.
    const std::string nested = "{\"StringData\":" + std::string(50000, '[') + std::string(50000, ']') + "}";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const std::string bytes = Platform::KeyValueStore::Scramble(nested, RecordSetting::DEFAULT_SAVE_CODEWORD);
        ASSERT_TRUE(Platform::AtomicFile::Write(SaveFile(), bytes));
        fs::create_directories(m_dir / "Saves");
        std::ofstream(m_dir / "Saves" / "Cat_NPCTex.png") << "png";
        // Taking up the names a move aside would use makes that move fail, which brings about the
        // two stuck cases.
        if (c.saveStuck) TestSupport::TakeAsideNames(SaveFile(), "corrupt");
        if (c.picturesStuck) TestSupport::TakeAsideNames((m_dir / "Saves").string(), "corrupt");
        Relaunch(ClearingRules());
        Platform::LogCapture log;
        const auto pos = SaveSession::Restore(m_dir.string());
        EXPECT_TRUE(log.Contains(Platform::KeyValueStore::WRONG_FORMAT, Platform::LogLevel::Error));
        EXPECT_TRUE(pos.Ingame.IsNewGame(FlowMode::Ingame));
        // Asks for a write after the restore. In the stuck case this must not reach the file,
        // whose bytes are compared below.
        DeviceCacher::SaveFlowData(FlowMode::Ingame, std::make_shared<FlowData>(Chapter::Ch1, 2), true);

        const bool picturesInPlace = fs::exists(m_dir / "Saves" / "Cat_NPCTex.png");
        bool picturesAside = false;
        // Looks inside each match for the picture, because a folder with a fitting name alone does
        // not prove that the pictures were moved.
        for (const auto& p : Named("Saves.corrupt-")) picturesAside |= fs::exists(p / "Cat_NPCTex.png");
        if (c.saveStuck) {
            // The run goes on in memory; the file and the pictures stay exactly as they were.
            EXPECT_TRUE(pos.MovedAside.empty());
            EXPECT_EQ(Platform::AtomicFile::Read(SaveFile()), bytes);
            // The unreadable file still holds the usual name, so writing back reports failure
            // instead of replacing it.
            EXPECT_FALSE(SaveSession::WriteBack());
            EXPECT_TRUE(picturesInPlace);
        } else if (c.picturesStuck) {
            EXPECT_EQ(Platform::AtomicFile::Read(pos.MovedAside), bytes);
            // The save was replaced by a new game below the range of the rules, yet the pictures
            // left behind must outlast it.
            EXPECT_TRUE(picturesInPlace) << "no clear rule may delete them";
            EXPECT_TRUE(log.Contains("could not be moved aside with the unreadable save", Platform::LogLevel::Error));
        } else {
            EXPECT_EQ(Platform::AtomicFile::Read(pos.MovedAside), bytes);
            EXPECT_TRUE(picturesAside);
            EXPECT_FALSE(picturesInPlace);
            // Once both are out of the way, saving works as usual and the new file holds step 2
            // from the call above.
            EXPECT_EQ(StoredJson("FlowData"), R"({"Chapter":1,"Step":2,"PassGroups":[]})");
        }
    }
}

TEST_F(DeviceCacherTest, PlayerSessionRestoresWhatTheLastRunWrote) {
    // The subfolder does not exist yet, which makes this a first start and not a damaged one.
    const fs::path data = m_dir / "player";
    auto first = SaveSession::Restore(data.string());
    EXPECT_TRUE(first.FileWasNew);
    EXPECT_EQ(first.Describe(), "Ingame: chapter 1 step 1 (0 passed); DLC: chapter 7 step 1 (0 passed)");
    auto flow = DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData();
    // Changed through the live record without a save call, so it is up to WriteBack() to bring it
    // to the file.
    flow->Step = 2;
    flow->PassGroups.push_back(10201);
    ASSERT_TRUE(SaveSession::WriteBack());

    // Drops the state in memory, so the second restore can get its position only from disk.
    Platform::Reset();
    auto second = SaveSession::Restore(data.string());
    EXPECT_FALSE(second.FileWasNew);
    // Step 2 and one passed group came back, and the DLC branch, which was not changed, still
    // stands at its start.
    EXPECT_EQ(second.Describe(), "Ingame: chapter 1 step 2 (1 passed); DLC: chapter 7 step 1 (0 passed)");
}

}  // namespace
