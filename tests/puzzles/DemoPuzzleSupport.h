#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PuzzleTestSupport.h"
#include "platform/input/InputScript.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/drag/PuzzleDragHandler.h"

namespace PuzzleTest {

// The puzzles of the bundled demo, played with real pointer input through the event system;
// sounds are recorded instead of played.
class DemoPuzzleFixture : public PuzzleFixture {
public:
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/content/demo"; }
    void SetUp() override {
        PuzzleFixture::SetUp();
        Platform::Screen::SetResolution(1920, 1080);
        Platform::SceneObject* events = Platform::SceneObject::Create("EventSystem");
        events->AddComponent<Platform::EventSystem>();
        events->AddComponent<Platform::StandaloneInputModule>();
        Tovasi::Puzzles::PuzzleDragHandler::PlayOneShot = [this](const std::string& key) { sounds.push_back(key); };
        // The game's puzzle layer has its camera; the templates are overlay canvases all the same.
        manager->SetLayout(nullptr, views->PuzzleView().Camera(), mask, subCanvas);
    }
    void TearDown() override {
        Tovasi::Puzzles::PuzzleDragHandler::PlayOneShot = nullptr;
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
        for (int i = 0; i < 1000 && player.IsPlaying(); ++i) Frames(1);
        return player.IsFinished();
    }
    // The text of a script of the demo (checked to load as a script).
    static std::string ScriptFile(const std::string& name) {
        Platform::InputScript script;
        std::string error;
        const std::string path = TOVASI_SOURCE_DIR "/content/demo/Scripts/" + name;
        EXPECT_TRUE(Platform::InputScript::Load(path, script, error)) << error;
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Makes the key the current step's puzzle and shows it.
    Tovasi::Puzzles::PuzzleBase* PlayKey(const std::string& key) {
        manager->CurrentPuzzle(key);
        current.insert(key);
        return Enter(key);
    }
    std::vector<std::string> sounds;
};

}  // namespace PuzzleTest
