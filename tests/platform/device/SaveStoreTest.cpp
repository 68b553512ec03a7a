#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/KeyValueStore.h"
#include "platform/device/Preferences.h"
#include "platform/log/Log.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using Platform::KeyValueStore;

namespace {

constexpr const char* WORD = "OrvaneTovasi-SaveStore#Scramble-Key-39!";

class SaveStoreTest : public TestSupport::DataFolderTest {
protected:
    SaveStoreTest() : DataFolderTest("tovasi-store") {}
    void SetUp() override { DataFolderTest::SetUp(); }
    std::string File() const { return (m_dir / KeyValueStore::FILE_NAME).string(); }
    std::string Unscrambled() const { return KeyValueStore::Scramble(*Platform::AtomicFile::Read(File()), WORD); }
};

TEST_F(SaveStoreTest, FileFormatIsTheFourListsInOrderScrambledByCodeUnit) {
    {
        KeyValueStore store(File(), WORD);
        EXPECT_EQ(store.GetString("FlowData", "none"), "none");
        EXPECT_EQ(Unscrambled(), R"({"StringData":[],"IntData":[],"FloatData":[],"BoolData":[]})");
        store.SetBool("b", true);
        store.SetFloat("f", 0.1f);
        store.SetInt("i", -7);
        store.SetString("FlowData", "eyJDaGFwdGVyIjoxfQ==");
        store.SetString("Other", "x");
        store.SetString("FlowData", "changed");  // replaced in place: the order stays
        store.SetInt("FlowData", 3);             // the same key in another list is another value
    }
    EXPECT_EQ(Unscrambled(), R"({"StringData":[{"Key":"FlowData","Value":"changed"},{"Key":"Other","Value":"x"}],)"
                             R"("IntData":[{"Key":"i","Value":-7},{"Key":"FlowData","Value":3}],)"
                             R"("FloatData":[{"Key":"f","Value":0.1}],"BoolData":[{"Key":"b","Value":true}]})");
    // The file is not the plain text, and it reads back whole in a new store.
    EXPECT_EQ(Platform::AtomicFile::Read(File())->find("StringData"), std::string::npos);
    KeyValueStore again(File(), WORD);
    EXPECT_EQ(again.GetString("FlowData"), "changed");
    EXPECT_EQ(again.GetInt("FlowData"), 3);
    EXPECT_FLOAT_EQ(again.GetFloat("f"), 0.1f);
    EXPECT_TRUE(again.GetBool("b"));
    again.DeleteKey("FlowData");
    EXPECT_FALSE(again.HasKey("FlowData"));
    EXPECT_TRUE(again.HasKey("Other"));
}

TEST_F(SaveStoreTest, ScramblingIsItsOwnInverseForAnyLength) {
    std::mt19937 rng(7);
    for (size_t len : {0u, 1u, 38u, 39u, 40u, 78u, 1000u}) {
        std::string text;
        for (size_t i = 0; i < len; ++i) text += static_cast<char>(rng() % 128);
        const std::string once = KeyValueStore::Scramble(text, WORD);
        EXPECT_EQ(KeyValueStore::Scramble(once, WORD), text) << len;
        if (len > 0) {
            EXPECT_NE(once, text);
        }
    }
    // Text beyond ASCII survives too (pairs stay pairs).
    const std::string wide = "繁體中文 😀 é";
    EXPECT_EQ(KeyValueStore::Scramble(KeyValueStore::Scramble(wide, WORD), WORD), wide);
}

TEST_F(SaveStoreTest, UnreadableFileIsMovedAsideLoggedAndTheStoreStartsEmpty) {
    const std::string valid = KeyValueStore::Encode({{{"FlowData", "abc"}}, {}, {}, {}}, WORD);
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"wrong codeword", KeyValueStore::Encode({{{"FlowData", "abc"}}, {}, {}, {}}, std::string(39, 'x'))},
        {"plain JSON of another shape", KeyValueStore::Scramble(R"({"StringData":[]})", WORD)},
        {"wrong value kind",
         KeyValueStore::Scramble(R"({"StringData":[{"Key":"a","Value":1}],"IntData":[],"FloatData":[],"BoolData":[]})",
                                 WORD)},
        {"integer out of range",
         KeyValueStore::Scramble(
             R"({"StringData":[],"IntData":[{"Key":"a","Value":4294967296}],"FloatData":[],"BoolData":[]})", WORD)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(m_dir)) fs::remove(e.path());
        ASSERT_TRUE(Platform::AtomicFile::Write(File(), c.content));
        Platform::LogCapture log;
        KeyValueStore store(File(), WORD);
        EXPECT_FALSE(store.HasKey("FlowData"));
        EXPECT_EQ(log.Count(KeyValueStore::WRONG_FORMAT, Platform::LogLevel::Error), 1);
        ASSERT_FALSE(store.MovedAside().empty());
        EXPECT_NE(store.MovedAside().find("saveData.txt.corrupt-"), std::string::npos);
        EXPECT_EQ(*Platform::AtomicFile::Read(store.MovedAside()), c.content);  // kept byte for byte
        EXPECT_EQ(Unscrambled(), R"({"StringData":[],"IntData":[],"FloatData":[],"BoolData":[]})");
    }
}

TEST_F(SaveStoreTest, FailedWriteKeepsTheOldFileWhole) {
    KeyValueStore store(File(), WORD);
    store.SetString("FlowData", "first");
    const std::string before = *Platform::AtomicFile::Read(File());
    // A folder in the way of the temporary file makes the write fail before the rename.
    fs::create_directory(File() + ".tmp-" + std::to_string(::getpid()));
    Platform::LogCapture log;
    store.SetString("FlowData", "second");
    EXPECT_TRUE(log.Contains("cannot write the save file", Platform::LogLevel::Error));
    EXPECT_EQ(*Platform::AtomicFile::Read(File()), before);
    EXPECT_EQ(store.GetString("FlowData"), "second");  // still held in memory for the next write
}

// A writer killed at random moments while saving: every next start reads a whole store that
// holds everything written before the interrupted write.
TEST_F(SaveStoreTest, WriterKilledMidSaveNeverLeavesABrokenStore) {
    std::mt19937 rng(20261227);
    int known = 0;  // records the last start found
    for (int round = 0; round < 40; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KeyValueStore store(File(), WORD);
            for (int i = known + 1;; ++i) store.SetString("k" + std::to_string(i), std::string(200, 'a' + i % 26));
        }
        ::usleep(200 + rng() % 4000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        Platform::LogCapture log;
        KeyValueStore next(File(), WORD);
        const auto& data = next.Data().StringData;
        ASSERT_FALSE(log.Contains(KeyValueStore::WRONG_FORMAT)) << "round " << round;
        ASSERT_TRUE(next.MovedAside().empty());
        ASSERT_GE(static_cast<int>(data.size()), known) << "round " << round;
        for (size_t i = 0; i < data.size(); ++i) {
            ASSERT_EQ(data[i].first, "k" + std::to_string(i + 1));
            ASSERT_EQ(data[i].second, std::string(200, 'a' + (i + 1) % 26));
        }
        known = static_cast<int>(data.size());
    }
    EXPECT_GT(known, 0);
    // No temporary file of a dead writer is left behind once a store has opened the folder.
    for (const auto& e : fs::directory_iterator(m_dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(SaveStoreTest, PreferencesKeepKindsAcrossRunsAndSurviveABrokenFile) {
    Platform::Preferences::SetInt("count", 3);
    Platform::Preferences::SetFloat("volume", 0.25f);
    Platform::Preferences::SetString("name", "繁體");
    Platform::Reset();  // a new run reads the file again
    EXPECT_EQ(Platform::Preferences::GetInt("count"), 3);
    EXPECT_FLOAT_EQ(Platform::Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Platform::Preferences::GetString("name"), "繁體");
    EXPECT_EQ(Platform::Preferences::GetInt("name", -1), -1);  // another kind reads as the default
    Platform::Preferences::DeleteKey("count");
    Platform::Reset();
    EXPECT_FALSE(Platform::Preferences::HasKey("count"));
    EXPECT_TRUE(Platform::Preferences::HasKey("name"));

    ASSERT_TRUE(Platform::AtomicFile::Write(Platform::Preferences::FilePath(), "{\"name\":"));
    Platform::Reset();
    Platform::LogCapture log;
    EXPECT_EQ(Platform::Preferences::GetString("name", "gone"), "gone");
    EXPECT_TRUE(log.Contains("unreadable preferences file", Platform::LogLevel::Error));
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(m_dir))
        keptAside |= e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

}  // namespace
