// The second story played from the title menu, and a run of it killed mid-street.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Player.h"
#include "platform/core/Reset.h"
#include "platform/device/KeyValueStore.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/save/FileBaseDeviceCache.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace Tovasi::GameFlow;

const std::string SCRIPT = Tovasi::App::DefaultContentFolder() + "/Scripts/dlc_street.txt";

class DLCStreetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        dir = fs::temp_directory_path() / ("tovasi-dlc-street-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override {
        Platform::Reset();
        fs::remove_all(dir);
    }
    std::vector<std::string> Args(const std::string& script, double seconds) const {
        return {"tovasi",   "play", "--data",    (dir / "data").string(), "--env", "Develop",
                "--script", script, "--seconds", std::to_string(seconds)};
    }
    std::string Play(const std::string& script, double seconds, int& code) {
        std::ostringstream out, err;
        code = Tovasi::App::RunCommandLine(Args(script, seconds), out, err);
        return out.str() + err.str();
    }
    // The node the save file on disk holds for a street character, or -1.
    int SavedNode(const std::string& key) const {
        const std::string path = (dir / "data" / Platform::KeyValueStore::FILE_NAME).string();
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return -1;
        Platform::KeyValueStore store(path, FileBaseDeviceCache::Codeword());
        auto street = FileBaseDeviceCache::Decode<GameDataDLC>(store.GetString(DeviceCacher::GAME_DATA_DLC, ""));
        if (!street) return -1;
        street->OnAfterDeserialize();
        const int* node = street->StreetNPCDataDLC.GetState(key);
        return node ? *node : -1;
    }
    static std::vector<std::string> Story(const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("story: ", 0) == 0 || line.rfind("menu: ", 0) == 0) lines.push_back(line);
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    fs::path dir;
};

TEST_F(DLCStreetTest, TheSecondStoryPlaysFromTheMenuToItsEndAndBack) {
    int code = 0;
    const std::string out = Play(SCRIPT, 90, code);
    ASSERT_EQ(code, 0) << out;
    const auto lines = Story(out);
    const std::vector<std::string> expected = {
        "menu: Option",
        "story: ChapterTitle_Start DLC1",
        "story: Panoramic_Enter_GameFlow DLCStreet",
        "story: OS_Lower DLC_Florist_Seen",  // looked at long enough while the camera rested
        "story: OS_Lower DLC_Lamplighter_Hello",
        "story: OS_Lower DLC_Lamplighter_Shadow",  // the cross-fade to his shadow
        "story: OS_Lower DLC_Lamplighter_Lamp",    // and back
        "story: NPC_ResponseClick DLCStreet/Lamplighter",
        "story: NPC_ResponseClick DLCStreet/Florist",  // after three taps
        "menu: PressToStart",
    };
    size_t at = 0;
    for (const auto& e : expected) {
        while (at < lines.size() && lines[at] != e) ++at;
        ASSERT_LT(at, lines.size()) << "missing: " << e << "\n" << out;
    }
    EXPECT_NE(out.find("tracking: track Application Opened "), std::string::npos) << out;
}

// A run killed while the lamplighter waits for his second tap: the next run continues the
// second story and both street characters take up at the nodes that were saved.
TEST_F(DLCStreetTest, ARunKilledMidGraphResumesAtTheSavedNode) {
    const std::string first = (dir / "first.txt").string();
    std::ofstream(first) << "wait 14\ntap @TapToStart\nwait 1.5\ntap @DLC\nwait 30\ntap @NPC_Lamplighter\nwait 200\n";
    const std::vector<std::string> args = Args(first, 300);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (dir / "first.log").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, TOVASI_PLAYER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The lamplighter's second click node (id 5) is stored as soon as he stands on it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (SavedNode("DLCStreet/Lamplighter") != 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(SavedNode("DLCStreet/Lamplighter"), 5);
    EXPECT_TRUE(WIFSIGNALED(status));

    ASSERT_EQ(SavedNode("DLCStreet/Florist"), 5);  // she was looked at and waits for her taps

    // Main story new, second story under way: the menu's entry asks whether to continue it.
    // The street comes back with both characters on their saved nodes: had either started
    // again, its start would have been stored (and the lamplighter's hello said) on the way.
    const std::string second = (dir / "second.txt").string();
    std::ofstream(second) << "wait 14\ntap @TapToStart\nwait 1.5\ntap @DLC\nwait 1\ntap @Confirm\nwait 25\n";
    int code = 0;
    const std::string out = Play(second, 45, code);
    ASSERT_EQ(code, 0) << out;
    const auto lines = Story(out);
    EXPECT_TRUE(Has(lines, "story: Panoramic_Enter_GameFlow DLCStreet")) << out;
    EXPECT_FALSE(Has(lines, "story: OS_Lower DLC_Lamplighter_Hello")) << out;
    EXPECT_FALSE(Has(lines, "story: OS_Lower DLC_Florist_Seen")) << out;
    EXPECT_EQ(SavedNode("DLCStreet/Lamplighter"), 5);
    EXPECT_EQ(SavedNode("DLCStreet/Florist"), 5);
}

}  // namespace
