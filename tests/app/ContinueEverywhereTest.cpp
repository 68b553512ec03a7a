// Every save position of the demo walkthrough plays on: the walkthrough is played once, the data
// folder is copied each time the saved story position changes, and from each copy a second run
// continues from the title menu and plays the rest of the walkthrough to the ending.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/KeyValueStore.h"
#include "platform/log/Log.h"
#include "puzzles/core/PuzzleHooks.h"
#include "services/audio/BGMManager.h"
#include "story/driver/Main.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/save/FileBaseDeviceCache.h"

namespace {

namespace fs = std::filesystem;

// One line of the walkthrough with the game second at which the script reaches it.
struct ScriptLine {
    std::string text;
    double start = 0, end = 0;
};

// The walkthrough's commands in order, timed as the script player runs them (a tap takes no time).
std::vector<ScriptLine> ReadScript(const std::string& path) {
    std::vector<ScriptLine> lines;
    std::ifstream in(path);
    double at = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb) || verb[0] == '#') continue;
        double seconds = 0;
        if (verb == "wait") {
            words >> seconds;
        } else if (verb == "stroke") {
            words >> seconds;
        } else if (verb == "drag") {
            std::string a, b;
            words >> a >> b >> seconds;
        }
        lines.push_back({line, at, at + seconds});
        at += seconds;
    }
    return lines;
}

// A wait this long lets the story play by itself; the lines between two such waits are one
// interaction of the player (the taps on a character and the puzzle they open, a painting).
constexpr double LONG_WAIT = 10;
bool IsLongWait(const ScriptLine& line) { return line.text.rfind("wait", 0) == 0 && line.end - line.start >= LONG_WAIT; }

// A saved position, as the save file on disk holds it.
struct Snapshot {
    std::string position;  // "chapter C step S passed [ids]"
    double time = 0;       // game seconds into the first run
    fs::path folder;       // the copy of the data folder
};

std::string PositionOnDisk(const fs::path& data) {
    using namespace Tovasi::GameFlow;
    const fs::path file = data / Platform::KeyValueStore::FILE_NAME;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "";
    Platform::KeyValueStore store(file.string(), FileBaseDeviceCache::Codeword());
    auto flow = FileBaseDeviceCache::Decode<FlowData>(store.GetString(DeviceCacher::FLOW_DATA, ""));
    if (!flow) return "";
    std::string text = "chapter " + std::to_string(static_cast<int>(flow->Chapter)) + " step " +
                       std::to_string(flow->Step) + " passed [";
    for (int id : flow->PassGroups) text += " " + std::to_string(id);
    return text + " ]";
}

// What runs at the end of each frame of the run being watched. Frame hooks stay for the whole
// process, so one forwarder is installed once and the watcher is cleared after each run.
std::function<void()>& Watcher() {
    static std::function<void()> watcher;
    static const bool installed = [] {
        Platform::Engine::AddPhaseHook(Platform::FramePhase::EndOfFrame, [] {
            if (watcher) watcher();
        });
        return true;
    }();
    (void)installed;
    return watcher;
}

class ContinueEverywhereTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        dir = fs::temp_directory_path() / ("tovasi-continue-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Watcher() = nullptr;
        Platform::Reset();
        fs::remove_all(dir);
    }

    struct Result {
        int code;
        std::string out, err;
    };
    static Result Play(Tovasi::App::Player& player) {
        std::ostringstream out, err;
        const int code = player.Run(out, err);
        return {code, out.str(), err.str()};
    }
    static Tovasi::App::PlayerOptions Options(const fs::path& data, const fs::path& script, double seconds) {
        Tovasi::App::PlayerOptions options;
        options.Content = Tovasi::App::DefaultContentFolder();
        options.Data = data.string();
        options.Script = script.string();
        options.Seconds = seconds;
        return options;
    }

    fs::path dir;
};

const std::string WALKTHROUGH = Tovasi::App::DefaultContentFolder() + "/Scripts/walkthrough.txt";

TEST_F(ContinueEverywhereTest, EverySavePositionOfTheWalkthroughPlaysOnToTheEnding) {
    const std::vector<ScriptLine> script = ReadScript(WALKTHROUGH);
    ASSERT_FALSE(script.empty());

    // The moment the title menu's new game (and later its continue) is tapped.
    double newGameTap = -1;
    for (const ScriptLine& line : script)
        if (line.text.find("@NewGame") != std::string::npos) newGameTap = line.start;
    ASSERT_GT(newGameTap, 0);

    // The first run: a copy of the data folder at each new saved position, and the second at which
    // the new game was entered (its first group running).
    std::vector<Snapshot> snapshots;
    std::vector<std::string> music;  // each piece of music as it starts
    double entered = -1;
    const fs::path firstData = dir / "first";
    {
        Tovasi::App::Player player(Options(firstData, WALKTHROUGH, Tovasi::App::WALKTHROUGH_SECONDS));
        player.AddStep("Snapshots", [&](Tovasi::App::Player&) {
            Watcher() = [&] {
                const double now = Platform::Time::GameTime();
                using Tovasi::GameFlow::Main;
                if (Tovasi::Audio::BGMManager::HasCreated()) {
                    const std::string& key = Tovasi::Audio::BGMManager::I()->PlayingKey();
                    if (!key.empty() && (music.empty() || music.back() != key)) music.push_back(key);
                }
                if (entered < 0 && now > newGameTap && Main::HasCreated() && Main::I()->IsGameEntered()) entered = now;
                const std::string position = PositionOnDisk(firstData);
                if (position.empty() || (!snapshots.empty() && snapshots.back().position == position)) return;
                Snapshot shot{position, now, dir / ("copy" + std::to_string(snapshots.size()))};
                fs::copy(firstData, shot.folder, fs::copy_options::recursive);
                snapshots.push_back(shot);
            };
            return true;
        });
        Result first = Play(player);
        Watcher() = nullptr;
        ASSERT_EQ(first.code, 0) << first.err << first.out;
    }
    ASSERT_GT(entered, 0);
    ASSERT_GE(snapshots.size(), 5u);
    // The opening's music hook is heard: its strings come in over the chapter's music.
    EXPECT_NE(std::find(music.begin(), music.end(), "Chapter1_Strings"), music.end());

    const double enterTime = entered - newGameTap + 1;  // with a second to spare

    for (size_t i = 0; i < snapshots.size(); ++i) {
        const Snapshot& shot = snapshots[i];
        SCOPED_TRACE("continue from " + shot.position + " (saved " + std::to_string(shot.time) + " s in)");
        // A new game's save: the menu offers no continue; nothing to resume.
        if (shot.position == "chapter 1 step 1 passed [ ]") continue;
        // The rest of the walkthrough from the saved moment: a long wait goes on for what is left
        // of it, an interaction of the player is played again from its start (what it did before
        // the save is not in the save).
        std::ostringstream rest;
        rest << "wait 14\ntap @TapToStart\nwait 1.5\ntap @Continue\nwait " << enterTime << "\n";
        size_t from = 0;
        double left = 0;
        while (from < script.size() && script[from].end <= shot.time) ++from;
        if (from < script.size() && IsLongWait(script[from])) {
            rest << "wait " << (script[from].end - shot.time) << "\n";
            left += script[from].end - shot.time;
            ++from;
        } else {
            while (from > 0 && !IsLongWait(script[from - 1])) --from;
        }
        for (size_t k = from; k < script.size(); ++k) {
            rest << script[k].text << "\n";
            left += script[k].end - script[k].start;
        }
        const fs::path continueScript = dir / ("continue" + std::to_string(i) + ".txt");
        std::ofstream(continueScript) << rest.str();

        Tovasi::App::Player player(Options(shot.folder, continueScript, 16 + enterTime + left + 10));
        // What the continued game holds once entered: the brush of chapter 1's puzzle in chapter 2.
        std::unique_ptr<Platform::LogCapture> log;
        int chapter2Frames = 0, brushFrames = 0;
        player.AddStep("Watch", [&](Tovasi::App::Player&) {
            log = std::make_unique<Platform::LogCapture>();
            Watcher() = [&] {
                using Tovasi::GameFlow::Main;
                if (!Main::HasCreated() || !Main::I()->IsGameEntered()) return;
                const auto& data = Main::I()->CurrentFlowData();
                if (!data || data->Chapter != Tovasi::GameFlow::Chapter::Ch2) return;
                ++chapter2Frames;
                const auto& hasItem = Tovasi::Puzzles::PuzzleHooks::HasItem;
                if (hasItem && hasItem("Brush")) ++brushFrames;
            };
            return true;
        });
        Result second = Play(player);
        Watcher() = nullptr;
        // A save made in chapter 3 continues there.
        if (shot.position.rfind("chapter 3 ", 0) != 0) EXPECT_GT(chapter2Frames, 0);
        // (The notebook takes the replayed items a few frames after the game is entered.)
        if (shot.position.rfind("chapter 2 ", 0) == 0) EXPECT_GT(brushFrames, chapter2Frames * 9 / 10);
        ASSERT_TRUE(log);
        EXPECT_FALSE(log->Contains("not set up yet", Platform::LogLevel::Error));
        log.reset();
        EXPECT_EQ(second.code, 0) << second.err << second.out;
        // It entered where the save stood and played the story to its last quote and the title menu.
        EXPECT_EQ(second.out.find("story: ChapterTitle_Start Ch1"), std::string::npos) << second.out;
        const size_t quote = second.out.find("story: Quote_End Quote/Ch3/Kitchen");
        ASSERT_NE(quote, std::string::npos) << second.out;
        EXPECT_NE(second.out.find("menu: PressToStart", quote), std::string::npos) << second.out;
    }
}

}  // namespace
