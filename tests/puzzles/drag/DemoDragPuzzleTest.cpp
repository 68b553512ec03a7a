#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../PuzzleTestSupport.h"
#include "platform/input/InputScript.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/drag/PuzzleDragHandler.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

// Chapter 1's desk puzzle of the bundled demo, played with real pointer input.
class DemoDragPuzzleTest : public PuzzleFixture {
protected:
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/content/demo"; }
    void SetUp() override {
        PuzzleFixture::SetUp();
        Platform::Screen::SetResolution(1920, 1080);
        Platform::SceneObject* events = Platform::SceneObject::Create("EventSystem");
        events->AddComponent<Platform::EventSystem>();
        events->AddComponent<Platform::StandaloneInputModule>();
        PuzzleDragHandler::PlayOneShot = [this](const std::string& key) { sounds.push_back(key); };
        // The game's puzzle layer has its camera; the template is an overlay canvas all the same.
        manager->SetLayout(nullptr, views->PuzzleView().Camera(), mask, subCanvas);
    }
    void TearDown() override {
        PuzzleDragHandler::PlayOneShot = nullptr;
        PuzzleFixture::TearDown();
    }
    // Plays an input script to its end; false when it cannot be read or does not end in time.
    bool Play(const std::string& text) {
        Platform::InputScript script;
        std::string error;
        if (!Platform::InputScript::Parse(text, script, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Platform::InputScriptPlayer player;
        player.Play(std::move(script));
        for (int i = 0; i < 600 && player.IsPlaying(); ++i) Frames(1);
        return player.IsFinished();
    }
    static std::string ScriptFile(const std::string& name) {
        Platform::InputScript script;
        std::string error;
        const std::string path = TOVASI_SOURCE_DIR "/content/demo/Scripts/" + name;
        EXPECT_TRUE(Platform::InputScript::Load(path, script, error)) << error;
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> sounds;
};

TEST_F(DemoDragPuzzleTest, TheChapterOneScriptSolvesTheDeskPuzzle) {
    manager->CurrentPuzzle("Desk/Bell");
    PuzzleBase* puzzle = Enter("Desk/Bell");
    ASSERT_NE(dynamic_cast<PuzzleDragHandler*>(puzzle), nullptr);

    // A drop on the other item's place counts for nothing and sends the bell home.
    ASSERT_TRUE(Play("drag @DeskBell @DeskInkZone 0.4\nwait 1\n"));
    EXPECT_EQ(static_cast<PuzzleDragHandler*>(puzzle)->ResultChecker().TriggerCount(), 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"Click", "Fail", "Click"}));

    ASSERT_TRUE(Play(ScriptFile("ch1_drag.txt")));
    EXPECT_EQ(static_cast<PuzzleDragHandler*>(puzzle)->ResultChecker().TriggerCount(), 2);
    EXPECT_FALSE(Platform::SceneObject::Find("DeskBell"));  // placed: shown in its place instead
    EXPECT_TRUE(Platform::SceneObject::Find("BellPlaced"));
    EXPECT_TRUE(Platform::SceneObject::Find("InkPlaced"));
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
    Seconds(2);
    EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
}

}  // namespace
