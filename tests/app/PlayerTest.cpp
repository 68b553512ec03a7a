#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "platform/core/Reset.h"

namespace {

using Tovasi::App::RunCommandLine;

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }

    struct Result {
        int code;
        std::string out;
        std::string err;
    };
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
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = (dir / "tap.txt").string();
    std::ofstream(script) << "wait 0.1\ntap @NPC_Painter\nwait 0.2\n";
    const std::string data = (dir / "data").string();
    const std::string capture = (dir / "screen.png").string();

    auto first = Run({"play", "--seconds", "0.5", "--fps", "30", "--env", "Develop", "--data", data, "--script", script,
                      "--capture", capture});
    EXPECT_EQ(first.code, 0) << first.err;
    for (const char* text :
         {"managers created: UpdateManager", "scenes loaded: Main", "frames stepped: 15 ", "settings unreadable: none",
          "save: new game", "story position: Ingame: chapter 1 step 1", "click NPC_Painter", "save written"})
        EXPECT_NE(first.out.find(text), std::string::npos) << text << "\n" << first.out;
    EXPECT_TRUE(fs::is_regular_file(capture));

    // The second run reads what the first wrote.
    auto second = Run({"play", "--seconds", "0.1", "--data", data});
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.out.find("save: restored"), std::string::npos) << second.out;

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
    const std::vector<Case> cases = {
        {{"play", "--content", "/nonexistent/tovasi-content"}, 1, "content folder not found"},
        {{"play", "--seconds"}, 2, "needs a value"},
        {{"play", "--fps", "fast"}, 2, "needs a number"},
        {{"play", "--fps", "0"}, 2, "--fps must be above 0"},
        {{"play", "--frobnicate", "1"}, 2, "unknown option"},
        {{"paint"}, 2, "unknown command"},
        {{}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        auto r = Run(c.args);
        SCOPED_TRACE(c.errorText);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.errorText), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("frames stepped"), std::string::npos);
    }
    auto help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("tovasi play"), std::string::npos);
}

}  // namespace
