#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../PuzzleTestSupport.h"
#include "platform/input/InputScript.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "puzzles/drag/PuzzleDragHandler.h"
#include "puzzles/locks/ButtonGridLocks.h"
#include "puzzles/locks/RoomLocks.h"
#include "puzzles/minigame/MiniGames.h"
#include "puzzles/routine/Routines.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

// The demo's mechanical puzzles, each solved by its script with real pointer input.
class DemoMechPuzzlesTest : public PuzzleFixture {
protected:
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/content/demo"; }
    void SetUp() override {
        PuzzleFixture::SetUp();
        Platform::Screen::SetResolution(1920, 1080);
        Platform::SceneObject* events = Platform::SceneObject::Create("EventSystem");
        events->AddComponent<Platform::EventSystem>();
        events->AddComponent<Platform::StandaloneInputModule>();
        PuzzleDragHandler::PlayOneShot = [this](const std::string& key) { sounds.push_back(key); };
        manager->SetLayout(nullptr, views->PuzzleView().Camera(), mask, subCanvas);
    }
    void TearDown() override {
        PuzzleDragHandler::PlayOneShot = nullptr;
        PuzzleFixture::TearDown();
    }
    PuzzleBase* PlayKey(const std::string& key) {
        manager->CurrentPuzzle(key);
        current.insert(key);
        return Enter(key);
    }
    // Plays the named script of the demo to its end.
    bool PlayScript(const std::string& name) {
        Platform::InputScript script;
        std::string error;
        if (!Platform::InputScript::Load(TOVASI_SOURCE_DIR "/content/demo/Scripts/" + name, script, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Platform::InputScriptPlayer player;
        player.Play(std::move(script));
        for (int i = 0; i < 1000 && player.IsPlaying(); ++i) Frames(1);
        return player.IsFinished();
    }
    int Lines(const std::string& key) const {
        int n = 0;
        for (const auto& e : recorder.events) n += e.Type == ActionType::OS_Lower && e.Value == key;
        return n;
    }
    std::vector<std::string> sounds;
};

TEST_F(DemoMechPuzzlesTest, TheCrumbsScriptCleansTheCounter) {
    auto* cleaning = dynamic_cast<PuzzleCleaning*>(PlayKey("Bakery/Crumbs"));
    ASSERT_NE(cleaning, nullptr);
    // The second crumb cannot be lifted before the first is in the bin.
    EXPECT_FALSE(Platform::SceneObject::Find("BakeryCrumb2")->GetComponent<Platform::BoxCollider2D>()->Enabled());
    ASSERT_TRUE(PlayScript("dlc_crumbs.txt"));
    EXPECT_EQ(cleaning->Pointer(), 2);
    EXPECT_EQ(Lines("Puzzle/Bakery/Crumbs/End"), 1);
    Seconds(1.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(DemoMechPuzzlesTest, TheDrawerScriptOpensTheBakeryDrawer) {
    auto* lock = dynamic_cast<PuzzleDayMissingCatLock*>(PlayKey("Bakery/Drawer"));
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(PlayScript("dlc_drawer.txt"));
    EXPECT_EQ(Lines("Puzzle/Bakery/Drawer/Open"), 1);
    EXPECT_EQ(Lines("Puzzle/Bakery/Drawer/End"), 1);
    Seconds(1.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(DemoMechPuzzlesTest, TheKeypadScriptOpensAndPrints) {
    auto* keypad = dynamic_cast<PuzzleNightComputer*>(PlayKey("Study/Keypad"));
    ASSERT_NE(keypad, nullptr);
    ASSERT_TRUE(PlayScript("ch3_keypad.txt"));
    EXPECT_TRUE(keypad->IsSuccess());
    EXPECT_TRUE(keypad->IsPrinted());
    EXPECT_EQ(Lines("Puzzle/Study/Keypad/Open"), 1);
    Seconds(1.6);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

TEST_F(DemoMechPuzzlesTest, TheCoffeeScriptMakesTheCoffeeAndThePictureFollows) {
    auto* coffee = dynamic_cast<PuzzleDayCoffee*>(PlayKey("Study/Coffee"));
    ASSERT_NE(coffee, nullptr);
    EXPECT_EQ(coffee->DefaultState(), RoutineState::Action);
    ASSERT_TRUE(PlayScript("ch3_coffee.txt"));
    Seconds(2.5);  // the picture fades in after its delay
    EXPECT_EQ(coffee->State(), RoutineState::Popup);
    EXPECT_TRUE(Platform::SceneObject::Find("CoffeePicture"));
    Seconds(3.5);
    EXPECT_EQ(Lines("Puzzle/Study/Coffee/End"), 1);
    Seconds(1.1);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

}  // namespace
