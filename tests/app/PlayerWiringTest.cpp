// What the player's start-up installs between the input layer, the views, the camera and the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Player.h"
#include "platform/core/Reset.h"
#include "scenes/controllers/PanoramicTestRun.h"
#include "services/input/InputManager.h"

namespace {

namespace fs = std::filesystem;
using Tovasi::App::Player;
using Tovasi::App::PlayerOptions;

// Each test begins and ends with a platform reset and gets its own empty folder. Options puts the
// player's data in a subfolder of it, so players made within one test share what is saved there.
class PlayerWiringTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        Platform::Reset();
        // The process id keeps test processes running at the same time apart; the removal below
        // clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("tovasi-player-wiring-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Platform::Reset();
        fs::remove_all(dir);
    }
    PlayerOptions Options(double seconds = 0) const {
        PlayerOptions o;
        o.Data = (dir / "data").string();
        o.Seconds = seconds;
        o.Fps = 30;
        return o;
    }
    static std::string Run(Player& p, int expectedCode = 0) {
        // An unexpected exit code is recorded with the error text but does not stop the test, so
        // the output still reaches the caller's checks.
        std::ostringstream out, err;
        EXPECT_EQ(p.Run(out, err), expectedCode) << err.str();
        return out.str();
    }
};

TEST_F(PlayerWiringTest, MotionChoiceIsSavedAndReadAtTheNextStart) {
    Player first(Options());
    // The settings page switches motion control on during the run.
    first.AddStep("Settings page", [](Player&) {
        Tovasi::Inputs::InputManager::I()->SetMotionControl(true);
        return true;
    });
    std::string out = Run(first);
    EXPECT_NE(out.find("input: motion control off"), std::string::npos) << out;
    Player second(Options());
    out = Run(second);
    EXPECT_NE(out.find("input: motion control on"), std::string::npos) << out;
}

TEST_F(PlayerWiringTest, GesturesTurnThePanoramicViewsCameraAndEffectsUseTheUiView) {
    const std::string script = (dir / "look.txt").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the step reads it.
    std::ofstream(script) << "tap @NPC_Painter\ndrag 100 300 0 300 0.2\n";
    // The player's start-up wiring, then the panoramic test scene in place of the game's main
    // scene, played with the script; long enough for the whole script.
    PlayerOptions o = Options(0);
    o.Scene.clear();
    Player player(o);
    std::ostringstream panoramic;
    player.AddStep("Panoramic scene",
                   [&](Player&) { return Tovasi::Controllers::RunPanoramicScript(script, panoramic, 30, 30) == 0; });
    // The step reports into panoramic, so the player's own output is dropped here.
    Run(player);
    const std::string out = panoramic.str();
    EXPECT_NE(out.find("panoramic camera: Views(Clone)/Cameras/PanoramicCamera, click effects camera: "
                       "Views(Clone)/Cameras/UICamera\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("click NPC_Painter\n"), std::string::npos) << out;
    size_t end = out.find("end | ");
    // Must stop the test: with end at npos the yaw search below would find nothing and pass.
    // Starting at end skips angles printed earlier.
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_EQ(out.find("yaw 0.00", end), std::string::npos) << "the drag turned the view\n" << out;
    EXPECT_NE(out.find("roll 0.00", end), std::string::npos) << out;
}

}  // namespace
