#include <gtest/gtest.h>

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

TEST_F(PlayerTest, PlaysTheDemoContent) {
    auto r = Run({"play", "--seconds", "0.5", "--fps", "30", "--env", "Develop", "--script", "none.txt"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("managers created: UpdateManager"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scenes loaded: Main"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frames stepped: 15 "), std::string::npos) << r.out;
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
