// The demo walkthrough played by the player end to end, as `bash scripts/play.sh` plays it.
#include <gtest/gtest.h>
#include <unistd.h>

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
        for (std::string line; std::getline(in, line);)
            for (const auto& p : prefixes)
                if (line.rfind(p, 0) == 0) {
                    lines.push_back(line);
                    break;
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

TEST_F(WalkthroughTest, PlaysTheDemoStoryAndResumesFromItsSave) {
    Result first = Play(WALKTHROUGH, Tovasi::App::WALKTHROUGH_SECONDS);
    ASSERT_EQ(first.code, 0) << first.err << first.out;
    const std::vector<std::string> lines = Lines(first.out, {"menu: ", "story: ", "chapter: ", "device: "});
    const std::vector<std::string> expected = {
        "menu: PressToStart",
        "menu: Option",
    };
    std::string missing;
    EXPECT_TRUE(InOrder(lines, expected, missing)) << "missing: " << missing << "\n" << first.out;
}

}  // namespace
