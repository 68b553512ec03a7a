/*
 * Checks which log lines come out, and in what form, from a table of numbered channels. Logger
 * looks the channel up in its current LoggerSettings and prints the line with that channel's
 * colour, or prints nothing. The settings object is shared and read at each call, so later edits
 * to it count at once. The remaining tests follow the table's other sources: choices stored
 * through DeviceCache, which Setup loads, and groups authored in a resource.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "framework/io/DeviceCache.h"
#include "framework/logging/Logger.h"
#include "framework/logging/LoggerSettings.h"
#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using Orvane::Logger;
using Orvane::LoggerSettings;
using Orvane::LogType;
using Platform::LogLevel;

namespace {

class LoggerTest : public TestSupport::DataFolderTest {
protected:
    LoggerTest() : DataFolderTest("tovasi-logger") {}
    void SetUp() override { DataFolderTest::SetUp(); }
    // The channel number goes in through the constructor; colour and switch are plain fields set
    // afterwards.
    static LoggerSettings::Info Entry(int filter, Platform::Color color, bool enabled) {
        LoggerSettings::Info i(filter);
        i.Color = color;
        i.Enabled = enabled;
        return i;
    }
};

TEST_F(LoggerTest, DefaultSettingsWarnThenPrintEveryChannelWhiteAtSize13) {
    Platform::LogCapture log;
    Logger::Log(LogType::AssetBundle, "x");
    Logger::LogError("plain");
    // Two calls give four lines: with no settings in place, the warning comes with each message
    // and not just the first.
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0],
              std::make_pair(LogLevel::Warning, std::string("Debug Setting Not implemented, Default setting using.")));
    EXPECT_EQ(log.lines[1], std::make_pair(LogLevel::Info, std::string("<size=13><color=FFFFFFFF>x</color></size>\n")));
    EXPECT_EQ(log.lines[3], std::make_pair(LogLevel::Error, std::string("<size=13>plain</size>\n")));
}

TEST_F(LoggerTest, ChannelTableDecidesWhatPrintsAndHow) {
    LoggerSettings* s = LoggerSettings::I();
    // At 12 the expected lines below carry no size tag, unlike those at the default 13.
    s->FontSize = 12;
    // The last argument, false, keeps the change out of the stored choices.
    s->SetInfo(Entry(LogType::Resource, Platform::Color(1, 0, 0, 1), true), false);
    s->SetInfo(Entry(LogType::AssetBundle, Platform::Color(0, 0.5f, 1, 0.2f), false), false);
    // Logger keeps this very object, so the edits to s further down work without another Init.
    Logger::Init(s);

    const struct {
        int filter;
        bool error;
        const char* expected;  // empty: nothing printed
    } cases[] = {
        {LogType::Resource, false, "<color=#FF0000FF>m</color>\n"},
        {LogType::Resource, true, "<color=#FF0000FF>m</color>\n"},
        {LogType::AssetBundle, false, ""},
        {12345, false, ""},  // a channel the table does not list counts as disabled
    };
    for (const auto& c : cases) {
        // A new capture for each row, so the line count covers that one call.
        Platform::LogCapture log;
        if (c.error)
            Logger::LogError(c.filter, "m");
        else
            Logger::Log(c.filter, "m");
        if (*c.expected == 0) {
            EXPECT_TRUE(log.lines.empty()) << c.filter;
        } else {
            ASSERT_EQ(log.lines.size(), 1u) << c.filter;
            EXPECT_EQ(log.lines[0].first, c.error ? LogLevel::Error : LogLevel::Info);
            EXPECT_EQ(log.lines[0].second, c.expected);
        }
    }
    // A disabled channel still has a colour, with alpha written last: 0.5 * 255 = 127.5 rounds up
    // to 128, hex 80, and 0.2 * 255 = 51 is hex 33.
    EXPECT_EQ(s->GetColorHex(LogType::AssetBundle), "#0080FF33");

    // The plain error line goes by channel 90000 and carries no colour.
    s->SetEnabled(LogType::DefaultFilter, true, false);
    {
        Platform::LogCapture log;
        Logger::LogError("e");
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].second, "e\n");
    }
    // This switch beats the table: both channels used below are still enabled there, yet neither
    // prints.
    s->OverrideEnabled = false;
    Platform::LogCapture log;
    Logger::LogError("e");
    Logger::Log(LogType::Resource, "m");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(LoggerTest, StoredChannelChoicesAreSavedAndTakeEffectAfterSetup) {
    LoggerSettings* s = LoggerSettings::I();
    // The last argument, true, saves the choice to the preferences as well as changing the table
    // in memory.
    s->SetEnabled(LogType::AssetBundle, true, true);
    EXPECT_TRUE(s->IsEnabled(LogType::AssetBundle));
    const auto stored = Orvane::DeviceCache::Get<LoggerSettings::FilterSet>(LoggerSettings::GameCacheKey);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Infos.size(), 1u);
    EXPECT_EQ(stored->Infos[0].Filter(), LogType::AssetBundle);
    EXPECT_TRUE(stored->Infos[0].Enabled);
    // Fixes the exact stored text. The key is m_filter, not the accessor's name, and the colour
    // nobody set is written as white.
    EXPECT_EQ(Orvane::RecordJson::ToJson(*stored),
              R"({"Infos":[{"m_filter":10000,"Color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},"Enabled":true}]})");

    // A new run: the authored table knows nothing of channel 10000 until the stored choices load.
    Platform::Reset();
    // The same folder as before, so the new run can find what the first one saved. The settings
    // pointer is fetched again too, since the old one belongs to the time before the reset.
    Platform::Application::SetPersistentDataPath(m_dir.string());
    s = LoggerSettings::I();
    EXPECT_FALSE(s->IsEnabled(LogType::AssetBundle));
    // Setup does two things: it brings the stored choices into the table, and it makes this object
    // the one Logger uses.
    s->Setup();
    EXPECT_TRUE(s->IsEnabled(LogType::AssetBundle));
    EXPECT_EQ(Logger::Setting(), s);
    Platform::LogCapture log;
    Logger::Log(LogType::AssetBundle, "y");
    EXPECT_EQ(log.Count("y"), 1);
}

TEST_F(LoggerTest, DamagedStoredChoicesKeepTheAuthoredTable) {
    // Written straight to the preferences: '%' is outside the Base64 alphabet, so the read inside
    // Setup fails. Setup has to log that, keep the table and still become Logger's setting.
    Platform::Preferences::SetString(LoggerSettings::GameCacheKey, "%%%");
    LoggerSettings* s = LoggerSettings::I();
    // Not stored, so the damaged text stays in place for Setup to meet.
    s->SetInfo(Entry(LogType::Resource, Platform::Color(1, 1, 1, 1), true), false);
    Platform::LogCapture log;
    EXPECT_NO_THROW(s->Setup());
    EXPECT_TRUE(log.Contains("stored channel table unreadable", LogLevel::Error));
    EXPECT_TRUE(s->IsEnabled(LogType::Resource));
    EXPECT_EQ(Logger::Setting(), s);
}

// Groups are authored with their channel numbers as object keys; a key that is no number is
// logged and left out, and switching the groups reaches every channel they list.
TEST_F(LoggerTest, AuthoredGroupsListTheirChannelsByNumber) {
    Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/framework");
    // Starts before the load, because the bad key is reported while the asset is being read.
    Platform::LogCapture log;
    auto s = Platform::Resources::Load<LoggerSettings>("Logging/LoggerGroups");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->GroupModels.size(), 1u);
    EXPECT_EQ(s->GroupModels[0].Fields, (std::map<int, std::string>{{10000, "AssetBundle"}, {10001, "Resource"}}));
    EXPECT_TRUE(log.Contains("key 'ten' is not an integer", LogLevel::Warning));
    // One warning for the whole load, so the two numeric keys raised none.
    EXPECT_EQ(log.Count("", LogLevel::Warning), 1);
    // This overload names no channel; it reaches 10000 and 10001 through the keys of the group.
    s->SetEnabled(true, false);
    EXPECT_TRUE(s->IsEnabled(LogType::AssetBundle));
    EXPECT_TRUE(s->IsEnabled(LogType::Resource));
    // Written back to JSON, the int keys become strings again.
    EXPECT_EQ(Platform::JsonUtility::ToJsonValue(s->GroupModels[0])["Fields"]["10001"], "Resource");
}

}  // namespace
