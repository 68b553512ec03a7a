// The demo walkthrough played by the player end to end, as `bash scripts/play.sh` plays it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "platform/core/Reset.h"

namespace {

namespace fs = std::filesystem;

class WalkthroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        dir = fs::temp_directory_path() / ("tovasi-walkthrough-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Platform::Reset();
        fs::remove_all(dir);
    }

    struct Result {
        int code;
        std::string out, err;
    };
    Result Play(const std::string& script, double seconds) {
        std::vector<std::string> args = {"tovasi",   "play", "--data",    (dir / "data").string(),
                                         "--script", script, "--seconds", std::to_string(seconds)};
        std::ostringstream out, err;
        int code = Tovasi::App::RunCommandLine(args, out, err);
        return {code, out.str(), err.str()};
    }
    // The lines of the report that start with one of the prefixes, in order.
    static std::vector<std::string> Lines(const std::string& out, const std::vector<std::string>& prefixes) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            // Lines of the run start with their game time, "[  12.34 s] ".
            if (line.rfind("[", 0) == 0)
                if (auto close = line.find("s] "); close != std::string::npos) line.erase(0, close + 3);
            for (const auto& p : prefixes)
                if (line.rfind(p, 0) == 0) {
                    lines.push_back(line);
                    break;
                }
        }
        return lines;
    }
    // Whether `expected` appears in `lines` in this order (other lines may come between).
    static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                        std::string& missing) {
        size_t at = 0;
        for (const auto& e : expected) {
            while (at < lines.size() && lines[at] != e) ++at;
            if (at == lines.size()) {
                missing = e;
                return false;
            }
            ++at;
        }
        return true;
    }

    fs::path dir;
};

const std::string WALKTHROUGH = Tovasi::App::DefaultContentFolder() + "/Scripts/walkthrough.txt";

// The whole demo story from a new game: the three chapters with every kind of step, the save after
// chapter 1, the ending and the title menu again.
TEST_F(WalkthroughTest, PlaysTheDemoStoryToTheEndingAndBackToTheMenu) {
    Result first = Play(WALKTHROUGH, Tovasi::App::WALKTHROUGH_SECONDS);
    ASSERT_EQ(first.code, 0) << first.err << first.out;
    const std::vector<std::string> prefixes = {"menu: ", "story: ", "chapter: ", "device: ", "story position: "};
    std::string missing;
    EXPECT_TRUE(InOrder(Lines(first.out, prefixes),
                        {
                            "story position: Ingame: chapter 1 step 1 (0 passed); DLC: chapter 7 step 1 (0 passed)",
                            "menu: PressToStart",
                            "menu: Option",
                            "story: ChapterTitle_Start Ch1",
                            "story: ChapterTitle_End Ch1",
                            "story: Cinema_Start Ch1_Opening",
                            "story: Cinema_End Ch1_Opening",
                            "story: OS_Lower Ch1_OS_01",
                            "story: ShowLetterBox",
                            "story: Panoramic_Enter_GameFlow Room",
                            "story: Transfer_Start Room_LookAtPainter",
                            "story: OS_Lower Ch1_OS_03",
                            "story: OS_Lower Ch1_OS_04",
                            "story: Transfer_End Room_LookAtPainter",
                            "story: HideLetterBox",
                            "story: LookAtNPC Room/Painter",
                            "story: NPC_RequestClick Room/Painter",
                            "story: NPC_ResponseClick Room/Painter",
                            "story: Puzzle_Start Desk/Bell",
                            "story: Puzzle_End Desk/Bell",
                            "story: OS_Lower Ch1_OS_02",
                            "story: ChapterTitle_Start Ch2",
                            "chapter: Ch2 | save on disk: Ingame chapter 2 step 1 (0 passed), passed chapter Ch1",
                            "story: Cinema_Start Ch2_Street",
                            "story: Cinema_End Ch2_Street",
                            "story: Panoramic_Enter_GameFlow Street",
                            "story: Puzzle_Start Shelf/Lever",
                            "story: Puzzle_End Shelf/Lever",
                            "story: SetAchievement Achievement/FirstPuzzle",
                            "story: Quote_Start Quote/Ch2/Street",
                            "story: Quote_End Quote/Ch2/Street",
                            "story: ChapterTitle_Start Ch3",
                            "chapter: Ch3 | save on disk: Ingame chapter 3 step 1 (0 passed), passed chapter Ch2",
                            "story: Cinema_Start Ch3_Studio",
                            "story: Panoramic_Enter_GameFlow Room",
                            "story: Puzzle_Start Studio/Repair",
                            "story: OS_Lower Ch3_OS_RepairWrong",
                            "story: OS_Lower Ch3_OS_RepairRight",
                            "story: Puzzle_End Studio/Repair",
                            "story: Puzzle_Start Kitchen/Stove",
                            "story: OS_Lower Ch3_OS_KitchenRight",
                            "story: Puzzle_PassAndFlow Kitchen/Stove",
                            // ---- chapter 3, the study ----
                            "story: Puzzle_Start Study/Keypad",
                            "story: OS_Lower Puzzle/Study/Keypad/Open",
                            "story: Puzzle_End Study/Keypad",
                            "story: Puzzle_Start Study/Coffee",
                            "story: OS_Lower Puzzle/Study/Coffee/End",
                            "story: Puzzle_End Study/Coffee",
                            // ---- end of the study ----
                            "story: Quote_Start Quote/Ch3/Kitchen",
                            "story: Quote_End Quote/Ch3/Kitchen",
                            "menu: PressToStart",
                        },
                        missing))
        << "missing: " << missing << "\n"
        << first.out;
}

// A run stopped in chapter 2 resumes there: the second run taps continue and enters the saved
// position; the passed groups are replayed, not played again.
TEST_F(WalkthroughTest, AStoppedRunResumesFromItsSave) {
    // Stopped while chapter 2 plays (the script is longer than the run, which is reported).
    Result first = Play(WALKTHROUGH, 80);
    EXPECT_NE(first.out.find("chapter: Ch2 | save on disk: Ingame chapter 2"), std::string::npos) << first.out;

    const std::vector<std::string> prefixes = {"menu: ", "story: ", "chapter: ", "device: ", "story position: "};
    std::string missing;
    const std::string resume = (dir / "continue.txt").string();
    std::ofstream(resume) << "wait 14\ntap @TapToStart\nwait 1.5\ntap @Continue\nwait 10\n";
    Result second = Play(resume, 30);
    ASSERT_EQ(second.code, 0) << second.err << second.out;
    const std::vector<std::string> lines = Lines(second.out, prefixes);
    ASSERT_FALSE(lines.empty()) << second.out;
    EXPECT_EQ(lines[0].rfind("story position: Ingame: chapter 2 ", 0), 0u) << second.out;
    EXPECT_TRUE(InOrder(lines, {"menu: PressToStart", "menu: Option"}, missing)) << "missing: " << missing;
    for (const char* again : {"story: ChapterTitle_Start Ch1", "story: Cinema_Start Ch1_Opening",
                              "story: Transfer_Start Room_LookAtPainter", "story: Puzzle_Start Desk/Bell"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), again), 0) << again << "\n" << second.out;
}

// The menu's quit entry asks first; the confirmation is a device request, and it ends the play.
TEST_F(WalkthroughTest, QuittingFromTheMenuEndsThePlay) {
    const std::string quit = (dir / "quit.txt").string();
    std::ofstream(quit) << "wait 14\ntap @TapToStart\nwait 1.5\ntap @Quit\nwait 1\ntap @Confirm\nwait 2\n";
    Result r = Play(quit, 60);
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    std::string missing;
    EXPECT_TRUE(InOrder(Lines(r.out, {"menu: ", "device: "}), {"menu: Option", "device: Quit"}, missing))
        << "missing: " << missing << "\n"
        << r.out;
    EXPECT_EQ(r.out.find("frames stepped: 3600 "), std::string::npos) << r.out;
}

// A finger taps only what it can see: a script gesture on an object that is covered, not shown
// yet or missing, or on a point off the screen, ends the run non-zero with a line naming the
// target, the game time and what covers it; so does a run whose story stands still.
TEST_F(WalkthroughTest, GesturesAFingerCouldNotMakeFailTheRun) {
    struct Case {
        const char* name;
        std::string script;
        double seconds;
        std::string line;
    };
    const std::string newGame = "wait 14\ntap @TapToStart\nwait 1.5\ntap @NewGame\n";
    const std::vector<Case> cases = {
        {"covered by the quit dialog", "wait 14\ntap @TapToStart\nwait 1.5\ntap @Quit\nwait 1\ntap @NewGame\n", 30,
         "s] script refused line 6: 'NewGame' at (960, 690) is covered by UIRoot/Common(Clone)/Dialog/Panel"},
        {"behind the chapter title", newGame + "wait 8\ntap @NPC_Painter\n", 40,
         "s] script refused line 6: 'NPC_Painter' at (960, 540) is covered by UIRoot/Ingame(Clone)/UpperMask"},
        {"before the menu is there", "wait 2\ntap @TapToStart\n", 10,
         "[   2.02 s] script refused line 2: no object on screen at 'TapToStart'"},
        {"off the screen", "wait 1\ntap 1920 10\n", 10,
         "script refused line 2: the point lies off the screen at (1920, 10)"},
        {"a drag off the screen", "wait 14\ndrag @TapToStart -5 300 0.3\n", 20,
         "script refused line 2: the point lies off the screen at (-5, 300)"},
        {"the story left standing", newGame + "wait 5\n", 110, "story stuck: no story step for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        const std::string script = (dir / "refused.txt").string();
        std::ofstream(script) << c.script;
        Result r = Play(script, c.seconds);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("script lines played: "), std::string::npos) << r.out;
    }
}

// A tap at the screen's centre while chapter 1's title shows reaches nothing: the room behind it
// is not on the screen yet, so the painter is not asked early and the story plays on as before.
TEST_F(WalkthroughTest, AStrayTapDuringAChapterTitleChangesNothing) {
    std::ifstream in(WALKTHROUGH);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto at = std::find(lines.begin(), lines.end(), "tap @NewGame");
    ASSERT_NE(at, lines.end());
    at = std::find_if(at, lines.end(), [](const std::string& l) { return l.rfind("wait ", 0) == 0; });
    ASSERT_NE(at, lines.end());
    const double wait = std::stod(at->substr(5));
    ASSERT_GT(wait, 8);
    *at = "wait 7\ntap 960 540\nwait " + std::to_string(wait - 7);
    const std::string stray = (dir / "stray.txt").string();
    std::ofstream out(stray);
    for (const auto& l : lines) out << l << "\n";
    out.close();

    Result r = Play(stray, Tovasi::App::WALKTHROUGH_SECONDS);
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    const std::vector<std::string> story = Lines(r.out, {"story: ", "chapter: "});
    std::string missing;
    EXPECT_TRUE(InOrder(story,
                        {"story: ChapterTitle_Start Ch1", "story: ChapterTitle_End Ch1", "story: NPC_RequestClick Room/Painter",
                         "story: NPC_ResponseClick Room/Painter", "story: Puzzle_Start Desk/Bell",
                         "story: Puzzle_End Desk/Bell"},
                        missing))
        << "missing: " << missing << "\n"
        << r.out;
    EXPECT_EQ(std::count(story.begin(), story.end(), "story: Puzzle_Start Desk/Bell"), 1) << r.out;
    EXPECT_NE(r.out.find("chapter: Ch2 |"), std::string::npos) << r.out;
}

}  // namespace
