/*
 * Runs the setting registry against small asset tables on disk and checks what its getters return,
 * what is logged and what a reload leaves intact. Each test starts from a reset platform with the
 * content root on the settings fixture, and some then switch to another folder before the first
 * load. The registry is reached through SettingManager::I(), so the root and the running platform
 * have to be in place before a getter is called. Log lines are collected by the fixture, which
 * lets a test check a complaint as well as a value.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "storydata/events/LogReporter.h"
#include "storydata/settings/SettingManager.h"

namespace {

using Tovasi::SettingManager;
using Tovasi::SettingType;
using namespace Tovasi::GameFlow;

// The capture callback holds `this` and appends to `lines`, so TearDown has to remove it while the
// fixture still exists. TearDown also leaves the content root on the demo content, which is where
// tests that run later in the same process find it.
class SettingManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/settings");
        m_capture =
            Platform::Log::AddCapture([this](Platform::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        Platform::Log::RemoveCapture(m_capture);
        Platform::Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    }
    std::vector<std::string> lines;
    int m_capture = 0;
};

// The three groups flatten into one list in group order, so Street comes first and Park last. Each
// entry carries its group's name, and its key joins group and name with a slash, as in
// "Street/Baker".
TEST_F(SettingManagerTest, FlattensNpcGroupsOnceWithTheirGroupNames) {
    auto* s = SettingManager::I();
    const auto& infos = s->NPCInfos();
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(s->NPCGroups().size(), 3u);
    EXPECT_EQ(s->NPCInfos().size(), 3u);  // a second getter does not append again
    EXPECT_EQ(infos[0].Group, "Street");
    EXPECT_EQ(infos[0].Key(), "Street/Baker");
    EXPECT_EQ(infos[2].Group, "Park");
}

// No getter hands out a list a caller could grow under the registry's flattened copies.
template <class L>
constexpr bool ReadOnly = std::is_const_v<std::remove_reference_t<L>>;
// The list is read-only if the type left after dropping the reference is const, so a getter
// returning a mutable reference or a plain value stops the build. decltype does not evaluate its
// operand, so no registry is created here.
static_assert(ReadOnly<decltype(SettingManager::I()->NPCGroups())>);
static_assert(ReadOnly<decltype(SettingManager::I()->PuzzleGroups())>);
static_assert(ReadOnly<decltype(SettingManager::I()->ChapterInfos())>);
static_assert(ReadOnly<decltype(SettingManager::I()->ItemInfos())>);
// The flattened lists are held to the exact type. ReadOnly alone would also accept a const vector
// returned by value, which would copy the list on each call.
static_assert(std::is_same_v<decltype(SettingManager::I()->NPCInfos()), const std::vector<Tovasi::NPCInfo>&>);
static_assert(std::is_same_v<decltype(SettingManager::I()->PuzzleInfos()), const std::vector<Tovasi::PuzzleInfo>&>);

// The entry and the chapter are taken by value before the reload, so they can be compared
// afterwards whatever happens to the old table. With 3 entries already flattened, a reload that
// appended would give 6.
TEST_F(SettingManagerTest, FlattenedEntriesOutliveAReloadOfTheirTable) {
    auto* s = SettingManager::I();
    const Tovasi::NPCInfo first = s->NPCInfos()[0];
    std::optional<ChapterInfo> chapter = s->GetChapterInfo(Chapter::Ch2);
    s->LoadSetting(SettingType::NPC, true);
    s->LoadSetting(SettingType::Chapter, true);
    ASSERT_EQ(s->NPCInfos().size(), 3u);  // rebuilt, not appended to
    EXPECT_EQ(s->NPCInfos()[0].Key(), first.Key());
    ASSERT_TRUE(chapter.has_value());
    EXPECT_EQ(chapter->PanoramicPostEffectSettings[0].Panoramic, "First");
}

// The keys are compared as a whole vector, so their order counts too. A mode without steps gives
// an empty list and a chapter absent from the table gives an empty optional, so callers must test
// the optional before reading it.
TEST_F(SettingManagerTest, FlowKeysAndChapterLookUp) {
    auto* s = SettingManager::I();
    EXPECT_EQ(s->GetFlowKeys(FlowMode::Ingame), (std::vector<std::string>{"10101", "10201"}));
    EXPECT_TRUE(s->GetFlowKeys(FlowMode::Unknown).empty());
    ASSERT_TRUE(s->GetChapterInfo(Chapter::Ch2).has_value());
    EXPECT_EQ(s->GetChapterInfo(Chapter::Ch2)->PanoramicPostEffectSettings[0].Panoramic, "First");
    EXPECT_FALSE(s->GetChapterInfo(Chapter::Ch3).has_value());
}

TEST_F(SettingManagerTest, DeviceSettingFollowsTheRunningPlatform) {
    // Recording is switched on before the first DeviceSetting call, because that call loads the
    // table and so produces the entry checked below.
    Tovasi::LogReporter::SetIsRecord(true);
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Android);
    EXPECT_EQ(SettingManager::I()->DeviceSetting().TargetFPS, 60);
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    // The text after the last comma is left open.
    EXPECT_EQ(Tovasi::LogReporter::Log().rfind("# Download End: Settings, DeviceDependentSettings, ", 0), 0u);

    // The second platform gets a fresh run. The content root and the platform are set again after
    // the reset and before the setting is asked for.
    Platform::Reset();
    Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/settings");
    Platform::Application::SetPlatform(Platform::RuntimePlatform::IPhonePlayer);
    const auto& d = SettingManager::I()->DeviceSetting();
    EXPECT_EQ(d.TargetFPS, 30);
    EXPECT_EQ(d.InputOffset.x, 0.0f);
}

// The settings fixture provides no debugger asset, yet the getter must return a usable object
// whose defaults show the menu. The item list is simply empty. The ASSERT stops the test before a
// null pointer could be read.
TEST_F(SettingManagerTest, MissingAssetIsLoggedAndDefaultsServe) {
    auto* s = SettingManager::I();
    ASSERT_NE(s->Debugger(), nullptr);
    EXPECT_TRUE(s->Debugger()->IsShowMenu);
    EXPECT_TRUE(s->ItemInfos().empty());
    bool logged = false;
    for (const auto& l : lines) logged = logged || l.find("Settings/DebuggerSetting") != std::string::npos;
    EXPECT_TRUE(logged);
    // There is nothing to compare after this call; the test passes if it returns normally.
    s->LoadSetting(static_cast<SettingType>(99));  // unknown kinds are ignored
}

// Both calls return their problems as text, so comparing with an empty list prints the offending
// entries on failure. The root is switched before anything is loaded, replacing the fixture folder
// chosen in SetUp.
TEST_F(SettingManagerTest, DemoContentHasEverySetting) {
    Platform::Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    EXPECT_EQ(SettingManager::I()->LoadAll(), std::vector<std::string>{});
    EXPECT_EQ(SettingManager::I()->CheckReferences(), std::vector<std::string>{});
}

TEST_F(SettingManagerTest, NamesNoTableHasAreLoggedWithTheirTableAndGroup) {
    Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/references");
    SettingManager::I()->LoadAll();
    const std::vector<std::string> expected = {
        "Settings/GameFlowSetting: group 10201 names the cut-scene 'NoSuchCinema', which Settings/CinemaSetting "
        "does not list",
        "Settings/GameFlowSetting: group 10202 names the scene 'Attic', which Settings/PanoramicSetting does not list",
        "Settings/GameFlowSetting: group 10203 names the character 'Room/Ghost', which Settings/NPCSetting does not "
        "list",
        "Settings/GameFlowSetting: group 10204 names the puzzle 'Desk/Lost', which Settings/PuzzleSetting does not "
        "list",
        "Settings/GameFlowSetting: group 10205 names the transfer 'Nowhere', which Settings/FlowTransferSetting does "
        "not list",
        "Settings/NPCSetting: character Room/Painter names the puzzle 'Shelf/Gone', which Settings/PuzzleSetting "
        "does not list",
        "Settings/NPCSetting: character Room/Painter names the scene 'Cellar', which Settings/PanoramicSetting does "
        "not list",
    };
    // The whole list is compared, so an extra problem, a missing one or a different order fails.
    EXPECT_EQ(SettingManager::I()->CheckReferences(), expected);
    for (const auto& problem : expected) {
        int logged = 0;
        for (const auto& line : lines) logged += line.find(problem) != std::string::npos;
        // At least one is asked for rather than exactly one, so a problem that is logged
        // repeatedly still passes.
        EXPECT_GE(logged, 1) << problem;  // said when the tables loaded
    }
}

}  // namespace
