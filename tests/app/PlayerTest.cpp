/*
 * Runs the player inside the test process, mostly through its command line entry, and checks the
 * exit code, the report on the output stream and the text on the error stream. Code 0 is a run
 * that went through, 1 one that failed on its content, data or script, and 2 arguments that were
 * refused. The tests that need files build them in a folder under the system's temporary folder
 * and remove it at their end. Runs that share a data folder follow each other on purpose, since
 * the later one depends on what the earlier one left there.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "platform/core/Reset.h"
#include "platform/device/DataFolderLock.h"
#include "platform/device/KeyValueStore.h"
#include "platform/render/TextureIO.h"
#include "platform/resources/Resources.h"
#include "services/loading/LoadManager.h"
#include "storydata/events/LogReporter.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"

namespace {

using Tovasi::App::RunCommandLine;

class PlayerTest : public ::testing::Test {
protected:
    // The runs share this process, so platform state would otherwise carry over from one test to
    // the next. Runs within one test get no reset from here.
    void SetUp() override { Platform::Reset(); }

    struct Result {
        int code;
        std::string out;
        std::string err;
    };
    // The arguments are taken by value, so putting the program name in front, where argv has it,
    // leaves the caller's case tables as they are.
    static Result Run(std::vector<std::string> args) {
        args.insert(args.begin(), "tovasi");
        std::ostringstream out, err;
        int code = RunCommandLine(args, out, err);
        return {code, out.str(), err.str()};
    }
};

TEST_F(PlayerTest, PlaysTheDemoContentAndKeepsItsSave) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "tovasi-player-test";
    // Clears what an interrupted earlier run may have left; an old save would make the first run
    // report something other than a new game.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "tap.txt").string();
    // The title menu is up once the opening has played: tap it to reach the options page.
    std::ofstream(script) << "wait 14\ntap @TapToStart\nwait 1\n";
    // Only the path is made up here; the folder does not exist until the run.
    const std::string data = (dir / "data").string();
    const std::string capture = (dir / "screen.png").string();

    // 16 seconds at 30 frames a second make the 480 frames looked for below. The script takes 14 +
    // 1 = 15 seconds and so ends within the run.
    auto first = Run({"play", "--seconds", "16", "--fps", "30", "--env", "Develop", "--data", data, "--script", script,
                      "--capture", capture});
    EXPECT_EQ(first.code, 0) << first.err;
    for (const char* text : {"managers created: UpdateManager", "scenes loaded: _Main", "frames stepped: 480 ",
                             "settings unreadable: none", "save: new game", "story position: Ingame: chapter 1 step 1",
                             "] menu: PressToStart\n", "] menu: Option\n", "save written"})
        EXPECT_NE(first.out.find(text), std::string::npos) << text << "\n" << first.out;
    // The loop above has found both texts, so this compares two real positions: the title must
    // show before the options page.
    EXPECT_LT(first.out.find("menu: PressToStart"), first.out.find("menu: Option")) << first.out;
    EXPECT_TRUE(fs::is_regular_file(capture));

    // The second run reads what the first wrote.
    auto second = Run({"play", "--seconds", "0.1", "--data", data});
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.out.find("save: restored"), std::string::npos) << second.out;

    // The script file does not exist. Even a run of 0 seconds has to fail on it, and the message
    // belongs to the report, not the error stream.
    auto badScript = Run({"play", "--seconds", "0", "--data", data, "--script", (dir / "none.txt").string()});
    EXPECT_EQ(badScript.code, 1);
    EXPECT_NE(badScript.out.find("script error"), std::string::npos) << badScript.out;
    fs::remove_all(dir);
}

TEST_F(PlayerTest, RejectsBadCommandLinesAndMissingContent) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string errorText;
    };
    // Only the missing content folder gives 1, because its command line is well formed; the others
    // are refused as arguments with 2. The rate cases cover zero and values far outside the range
    // on both sides.
    const std::vector<Case> cases = {
        {{"play", "--content", "/nonexistent/tovasi-content"}, 1, "content folder not found"},
        {{"play", "--seconds"}, 2, "needs a value"},
        {{"play", "--fps", "fast"}, 2, "needs a number"},
        {{"play", "--fps", "0"}, 2, "--fps must be above 0"},
        {{"play", "--fps", "1e300"}, 2, "--fps must be above 0 and at most 1000"},
        {{"play", "--fps", "-1e300"}, 2, "--fps must be above 0 and at most 1000"},
        {{"play", "--seconds", "1e300"}, 2, "--seconds at most 86400"},
        {{"play", "--frobnicate", "1"}, 2, "unknown option"},
        {{"play", "--size", "1920"}, 2, "--size needs WxH"},
        {{"play", "--size", "8x99999"}, 2, "--size needs WxH"},
        {{"play", "--capture-every", "0", "/tmp"}, 2, "--capture-every needs seconds above 0"},
        {{"play", "--capture-every", "1"}, 2, "needs SECONDS and a folder"},
        {{"paint"}, 2, "unknown command"},
        {{}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        auto r = Run(c.args);
        // Names the failing case by its expected text, since the table has no name column.
        SCOPED_TRACE(c.errorText);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.errorText), std::string::npos) << r.err;
        // The report must hold no frame count, which shows that the refusal came before any play.
        EXPECT_EQ(r.out.find("frames stepped"), std::string::npos);
    }
    // Help that was asked for is a success on the output stream, whereas the empty command line
    // above gets its usage text on the error stream with code 2.
    auto help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("tovasi play"), std::string::npos);
}

TEST_F(PlayerTest, HostileScriptsCapturesAndContentAreRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("tovasi-player-hostile-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = (dir / "data").string(), fifo = (dir / "script.fifo").string();
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so the player
    // has to look at the file type before opening or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string longScript = (dir / "long.txt").string();
    std::ofstream(longScript) << "wait 0.05\nwait 100\n";
    const std::string deviceCapture = (dir / "capture.txt").string();
    std::ofstream(deviceCapture) << "capture /dev/null\n";
    // A copy of the demo content whose NPC table is a link to a file outside it.
    const fs::path content = dir / "content";
    // Works on a copy so that swapping the table for a link leaves the bundled content untouched.
    fs::copy(Tovasi::App::DefaultContentFolder(), content, fs::copy_options::recursive);
    const fs::path npc = content / "Resources/Settings/NPCSetting.json";
    fs::rename(npc, dir / "outside.json");
    // The link leads to the same valid table, so its place outside the content folder is the only
    // reason for it to be unreadable.
    fs::create_symlink(dir / "outside.json", npc);

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        bool inErr;  // the text is on the error stream, else on the report
        std::string text;
    };
    // The same /dev/null gives 2 as an option and 1 from a script line. The linked table does not
    // end the run: the code stays 0 and the report lists the table as unreadable.
    const std::vector<Case> cases = {
        {"script from a device", {"--script", "/dev/zero"}, 1, false, "/dev/zero is not a regular file"},
        {"script from a FIFO", {"--script", fifo}, 1, false, "is not a regular file"},
        {"script that is a folder", {"--script", dir.string()}, 1, false, "is not a regular file"},
        {"script longer than the run",
         {"--seconds", "0.2", "--script", longScript},
         1,
         false,
         "script cut short at line 2"},
        {"capture over a device", {"--capture", "/dev/null"}, 2, true, "regular file or a new path: /dev/null"},
        {"script capture over a device",
         {"--seconds", "0.1", "--script", deviceCapture},
         1,
         true,
         "a capture must name a regular file or a new path: /dev/null"},
        {"capture over a folder", {"--capture", dir.string()}, 2, true, "regular file or a new path"},
        {"content linked out of its folder",
         {"--content", content.string()},
         0,
         false,
         "settings unreadable: Settings/NPCSetting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's arguments are added after these defaults, so a case with its own "--seconds"
        // depends on the later value winning.
        std::vector<std::string> args = {"play", "--seconds", "0", "--data", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = Run(args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_NE((c.inErr ? r.err : r.out).find(c.text), std::string::npos) << r.out << r.err;
    }
    // Both special files must still be what they were: a capture or script run must not have
    // replaced them with a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_fifo(fifo));
    fs::remove_all(dir);
}

TEST_F(PlayerTest, AnUnusableOrBusyDataFolderIsReportedBeforeAnythingPlays) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tovasi-player-data-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "busy");
    std::ofstream(dir / "plain-file") << "not a folder";
    // The link's target is never created, so the path exists as a link but leads to no folder.
    fs::create_symlink(dir / "nowhere", dir / "dangling-folder");
    fs::create_directories(dir / "dangling-save");
    // Here the data folder itself is fine and only the save file's name is a link, into a folder
    // that does not exist.
    fs::create_symlink(dir / "gone" / "save.json", dir / "dangling-save" / Platform::KeyValueStore::FILE_NAME);
    // Another player holds this one.
    Platform::DataFolderLock other;
    std::string error;
    // The lock is held by this same process, so it has to refuse a second holder within one
    // process too.
    ASSERT_TRUE(other.Acquire((dir / "busy").string(), error)) << error;

    struct Case {
        const char* name;
        fs::path data;
        std::string text;
    } cases[] = {
        {"a file given as the data folder", dir / "plain-file", "is not a folder"},
        {"a dangling link as the data folder", dir / "dangling-folder", "is not a folder"},
        {"a save that is a dangling link", dir / "dangling-save", "does not exist"},
        {"a folder another player holds", dir / "busy", "is in use by another player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole second is asked for, so a run that wrongly started would step frames and show up
        // in the last check.
        auto r = Run({"play", "--seconds", "1", "--data", c.data.string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("frames stepped"), std::string::npos) << r.out;
    }
    // Once the other player is gone the folder is free; a run lets it go at its end.
    other.Release();
    EXPECT_EQ(Run({"play", "--seconds", "0", "--data", (dir / "busy").string()}).code, 0);
    // Succeeds only if the run above gave up its own hold on the folder when it ended.
    EXPECT_TRUE(other.Acquire((dir / "busy").string(), error)) << error;
    fs::remove_all(dir);
}

TEST_F(PlayerTest, LoadTimingLinesNameTheChapterOfTheStoryPlayed) {
    namespace fs = std::filesystem;
    using namespace Tovasi;
    using GameFlow::Chapter;
    using GameFlow::FlowMode;
    fs::path dir = fs::temp_directory_path() / ("tovasi-player-chapter-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Each run loads a template at start-up; the second run saves progress of the second story first.
    auto play = [&](std::function<void()> before) {
        // The player is built directly because the test needs a step of its own inside the run,
        // which the command line does not offer.
        App::PlayerOptions options;
        options.Data = dir.string();
        options.Seconds = 0.1;
        App::Player player(options);
        player.AddStep("Load", [before](App::Player&) {
            // Empty for the first run. It has to come before the load below, since the recorded
            // line takes its chapter from the saved progress.
            if (before) before();
            // A development build that asks for the log report keeps recording after start-up.
            DebuggerSetting* debugger = SettingManager::I()->Debugger();
            debugger->IsUsingDebuggerSetting = true;
            debugger->IsShowLogReport = true;
            debugger->GetBuildSetting()->Environment = BuildEnvironment::Develop;
            LogReporter::SetIsRecord(true);
            // This load produces the "# Download End" line that both checks search for.
            LoadManager::I()->Load<Platform::Prefab>("Views/ViewPanel", nullptr);
            return true;
        });
        std::ostringstream out, err;
        EXPECT_EQ(player.Run(out, err), 0) << err.str();
        return LogReporter::Log();
    };
    // Both stories new: the main story, chapter 1.
    std::string first = play(nullptr);
    EXPECT_NE(first.find("# Download End: Ch1, Prefab, Views/ViewPanel, "), std::string::npos) << first;
    // The main story new and the second one begun: the game plays the second story.
    std::string second = play([] {
        // Step 2 lies past step 1, where a new game stands, so the second story counts as begun.
        // The main story's save from the first run is left alone.
        GameFlow::DeviceCacher::SaveFlowData(FlowMode::DLC, std::make_shared<GameFlow::FlowData>(Chapter::DLC1, 2));
    });
    EXPECT_NE(second.find("# Download End: DLC1, Prefab, Views/ViewPanel, "), std::string::npos) << second;
    fs::remove_all(dir);
}

// The screen is as large as asked; a script's "capture" line and the periodic captures write it
// at their moments, each named in the report with its time.
TEST_F(PlayerTest, CapturesTheScreenAtTheSizeAskedWheneverAsked) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tovasi-player-captures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "s.txt").string(), shot = (dir / "shot.png").string();
    // The capture falls at 0.3 seconds and the script ends at 0.6, inside the 1.1 second run, so
    // all 3 lines are played.
    std::ofstream(script) << "wait 0.3\ncapture " << shot << "\nwait 0.3\n";
    // Every 0.5 seconds within 1.1 seconds gives two pictures, at 0.5 and 1.0; the next would be
    // due at 1.5.
    auto r = Run({"play", "--seconds", "1.1", "--size", "800x600", "--data", (dir / "data").string(), "--script",
                  script, "--capture-every", "0.5", (dir / "every").string()});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("screen: 800x600"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" s] capture: " + shot), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("script lines played: 3 of 3"), std::string::npos) << r.out;
    std::vector<std::string> every;
    for (const auto& e : fs::directory_iterator(dir / "every")) every.push_back(e.path().filename().string());
    // A directory is listed in no fixed order. The times in the names are padded with zeros, so
    // sorting by name also sorts by time.
    std::sort(every.begin(), every.end());
    EXPECT_EQ(every, (std::vector<std::string>{"at-00000.50s.png", "at-00001.00s.png"}));
    auto picture = Platform::TextureIO::LoadFile(shot);
    // Stops the test here if the picture cannot be read, before the pointer is used below.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 800);
    EXPECT_EQ(picture->Height(), 600);
    fs::remove_all(dir);
}

}  // namespace
