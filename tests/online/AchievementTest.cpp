/*
 * Checks how achievements are granted, chained through their dependencies and passed to a back
 * end. Most tests write a list of infos into the settings, start the manager with a back end that
 * records keys in order, then grant by key and compare that order with the completion flags. The
 * last two use the in-memory back end, first by itself and then under the demo's authored list.
 * Platform::Reset around each test keeps the shared manager and settings from carrying state over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/OnlineReport.h"
#include "online/achievements/AchievementManager.h"
#include "online/achievements/DummyAchievementReciever.h"
#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "storydata/settings/SettingManager.h"

namespace {

using namespace Tovasi::Achievement;
using Platform::LogCapture;
using Platform::LogLevel;
using Tovasi::AchievementInfo;
using Tovasi::AchievementSetting;

// Has to match the manager's error text, since the tests count log lines by it.
constexpr const char* KEY_NOT_FOUND = "Achievement key not found, it should be a bug";

// A back end that keeps the order of what it was sent.
class RecordingReciever : public IAchievementReciever {
public:
    // Holds a reference to the caller's list, which must therefore outlive this back end.
    explicit RecordingReciever(std::vector<std::string>& sent) : m_sent(sent) {}
    bool Set(const std::string& key) override {
        m_sent.push_back(key);
        return true;
    }
    bool Reset() override { return true; }
    bool Get(const std::string&, bool& isTrigger) override {
        isTrigger = false;
        return true;
    }

private:
    std::vector<std::string>& m_sent;
};

class AchievementTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }

    // Starts the manager over these infos, with a back end that records what it is sent.
    AchievementManager* Start(std::vector<AchievementInfo> infos) {
        // Infos and factory are both in place before Init, which already completes automatic
        // entries without dependencies and sends them.
        Tovasi::SettingManager::I()->AchievementSetting()->Infos = std::move(infos);
        AchievementManager::SetRecieverFactory(
            [this](const AchievementSetting&) { return std::make_unique<RecordingReciever>(sent); });
        AchievementManager::I()->Init();
        return AchievementManager::I();
    }
    // Also false for a key that is not found, so a false result alone does not prove that the
    // achievement exists.
    static bool Completed(const std::string& key) {
        const AchievementInfo* info = AchievementManager::I()->Find(key);
        return info && info->IsCompleted;
    }
    // No automatic flag and no dependencies: it stays incomplete until it is granted by key.
    static AchievementInfo Manual(std::string key) { return {std::move(key), false, {}, false}; }
    static AchievementInfo Auto(std::string key, std::vector<std::string> dependencies) {
        return {std::move(key), true, std::move(dependencies), false};
    }

    std::vector<std::string> sent;
};

TEST_F(AchievementTest, AChainResolvesWithinTheGrantThatStartsIt) {
    // The chain is listed backwards, with c before the b it needs, so one pass down the list after
    // granting a would miss c. "other" has no dependencies either, but is not automatic and stays
    // open.
    auto* manager = Start({Auto("c", {"b"}), Auto("b", {"a"}), Manual("a"), Auto("start", {}), Manual("other")});
    EXPECT_EQ(sent, (std::vector<std::string>{"start"}));  // no dependencies: completed by Init
    EXPECT_FALSE(Completed("b"));

    manager->Set("a");
    EXPECT_EQ(sent, (std::vector<std::string>{"start", "a", "b", "c"}));
    EXPECT_TRUE(Completed("c"));
    EXPECT_FALSE(Completed("other"));

    manager->Set("a");  // a second grant is not sent again
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(AchievementTest, TwoDependenciesCompleteAfterTheSecondInEitherOrder) {
    for (const auto& order : {std::pair{"x", "y"}, std::pair{"y", "x"}}) {
        // Both orders need a fresh manager and an empty list, or the first round's grants would
        // count in the second.
        Platform::Reset();
        sent.clear();
        auto* manager = Start({Auto("both", {"x", "y"}), Manual("x"), Manual("y")});
        manager->Set(order.first);
        EXPECT_FALSE(Completed("both"));
        manager->Set(order.second);
        EXPECT_TRUE(Completed("both"));
        EXPECT_EQ(sent.back(), "both");
    }
}

TEST_F(AchievementTest, BadCallsOnlyLog) {
    {
        // The inner block ends this capture before the manager starts, so the counts below come
        // from a new one.
        LogCapture log;
        AchievementManager::I()->Set("a");  // before Init, as in builds without achievements
        EXPECT_TRUE(log.Contains("Not enabled achievement", LogLevel::Warning));
    }
    auto* manager = Start({Manual("a")});
    LogCapture log;
    manager->Set("");
    manager->Set("A");  // keys match exactly
    EXPECT_TRUE(log.Contains("Set an achievement with nil key", LogLevel::Warning));
    // One error, for "A"; the empty key ends in its own warning and is never looked up.
    EXPECT_EQ(log.Count(KEY_NOT_FOUND, LogLevel::Error), 1);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(Completed("a"));
}

// A dependency that names no achievement counts as not granted; the grant that ran into it
// keeps going and the rest of the walk still completes what it should.
TEST_F(AchievementTest, ADependencyNamingNoAchievementCountsAsIncomplete) {
    LogCapture log;
    // Declared outside the macro, which wraps its statement in a block of its own.
    AchievementManager* manager = nullptr;
    ASSERT_NO_THROW(manager = Start({Auto("broken", {"missing", "a", "gone"}), Manual("a"), Auto("next", {"a"})}));
    // Init looks up "missing" and "gone" and logs an error for both, so the check does not stop at
    // the first dependency that fails.
    EXPECT_EQ(log.Count(KEY_NOT_FOUND, LogLevel::Error), 2);  // every dependency is looked up

    ASSERT_NO_THROW(manager->Set("a"));
    EXPECT_TRUE(Completed("a"));
    EXPECT_TRUE(Completed("next"));
    EXPECT_FALSE(Completed("broken"));
    EXPECT_EQ(sent, (std::vector<std::string>{"a", "next"}));
}

// A key authored twice: the walk grants each record itself and ends.
TEST_F(AchievementTest, AKeyAuthoredTwiceEndsTheWalk) {
    auto* manager = Start({Manual("a"), Auto("twice", {"a"}), Auto("twice", {"a"})});
    manager->Set("a");
    EXPECT_TRUE(Completed("twice"));
    // Find returns a single record for a key, so the list itself is walked to see that both
    // duplicates were completed.
    for (const auto& info : Tovasi::SettingManager::I()->AchievementSetting()->Infos) EXPECT_TRUE(info.IsCompleted);
}

TEST_F(AchievementTest, TheInMemoryBackEndLogsItsState) {
    AchievementSetting setting;
    setting.Infos = {Manual("a"), Manual("b")};
    DummyAchievementReciever reciever(setting);
    LogCapture log;
    EXPECT_TRUE(reciever.Set("a"));
    EXPECT_FALSE(reciever.Set("z"));
    EXPECT_TRUE(log.Contains("Set achievement : a"));
    ASSERT_FALSE(log.lines.empty());
    // A find result of 0 ties the listing to the start of the last logged entry and leaves open
    // what may follow it.
    EXPECT_EQ(log.lines.back().second.find("Current Achievements : a : True\nb : False\n"), 0u);

    bool isTrigger = false;
    EXPECT_TRUE(reciever.Get("a", isTrigger));
    EXPECT_TRUE(isTrigger);
    // The flag is still true from the call before, so the false below shows that a failed Get
    // writes it too.
    EXPECT_FALSE(reciever.Get("z", isTrigger));
    EXPECT_FALSE(isTrigger);
    EXPECT_TRUE(reciever.Reset());
    // Reset clears the grant but keeps the record: the key is still found, now with false.
    EXPECT_TRUE(reciever.Get("a", isTrigger));
    EXPECT_FALSE(isTrigger);
}

// The demo's authored chain: two puzzles make an apprentice, which makes a storyteller.
TEST_F(AchievementTest, TheDemoChainResolves) {
    // Start is not used here, so the authored settings and the default back end are what is
    // tested.
    auto* manager = AchievementManager::I();
    manager->Init();
    auto* reciever = dynamic_cast<DummyAchievementReciever*>(manager->Reciever());
    ASSERT_NE(reciever, nullptr);
    ASSERT_EQ(reciever->Records().size(), 7u);  // the chain's five and the characters' two quests
    EXPECT_TRUE(Completed("Achievement/FirstSteps"));
    manager->Set("Achievement/FirstPainting");
    EXPECT_FALSE(Completed("Achievement/Apprentice"));
    manager->Set("Achievement/FirstPuzzle");
    // The second puzzle completes the apprentice, and the storyteller follows within the same
    // call.
    EXPECT_TRUE(Completed("Achievement/Storyteller"));
    // The two quests depend on grants not made here, so five of the seven records are set.
    for (const auto& record : reciever->Records())
        EXPECT_EQ(record.IsGet,
                  record.Key != "Achievement/RegularCustomer" && record.Key != "Achievement/PainterAdmirer")
            << record.Key;
    EXPECT_EQ(Tovasi::Online::OnlineReportLines().back(), "achievement: Achievement/Storyteller : True");
}

}  // namespace
