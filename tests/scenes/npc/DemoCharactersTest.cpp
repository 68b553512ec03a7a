/*
 * Runs the demo content with its real views, input chain, puzzles and achievements, and lets input
 * scripts tap the characters. Taps travel from the script player through the touch handling to the
 * character, whose events come back to the fixture's listener and are collected. The listener also
 * moves the story on, which changes what the next tap in the same script does. The manager gets
 * its chapter before the scene with the characters is loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/achievements/AchievementManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputScript.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/NPCManager.h"
#include "services/input/InputManager.h"
#include "services/input/TouchHandler.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::NPCs;
using GameFlow::ActionEvent;
using GameFlow::ActionType;
using GameFlow::Chapter;

namespace {

// The bundled demo's characters in their panoramic scenes, tapped by the demo's input scripts
// through the panoramic camera. The test answers for the story driver: a character's answer to
// the story's call moves the story on to the desk puzzle.
class DemoCharactersTest : public ::testing::Test, public Trackable {
protected:
    void SetUp() override {
        // Clears what earlier tests left in the engine before the content root is set and the
        // managers are built on it.
        Reset();
        Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        UpdateManager::I();
        auto prefab = Resources::Load<Prefab>("Views/Views");
        ASSERT_NE(prefab, nullptr);
        views = prefab->Instantiate()->GetComponent<ViewManager>();
        ASSERT_NE(views, nullptr);
        // Init runs before the camera controller is checked and before the input objects are made,
        // as those need the camera that comes with the views.
        views->Init();
        views->PanoramicView().SetAlpha(1);
        ASSERT_NE(Controllers::CameraController::I(), nullptr);  // the input takes its camera at start
        SceneObject* events = SceneObject::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<StandaloneInputModule>();
        SceneObject* input = SceneObject::Create("Input");
        SceneObject* touch = SceneObject::Create("Touch");
        touch->GetTransform()->SetParent(input->GetTransform(), false);
        touch->SetActive(false);  // the handler takes the gestures beside it when it wakes
        touch->AddComponent<Inputs::TouchHandler>();
        touch->AddComponent<Inputs::TapBehaviour>();
        touch->AddComponent<Inputs::DragBehaviour>();
        touch->SetActive(true);
        input->AddComponent<Inputs::InputManager>()->Init(true);
        Puzzles::PuzzleManager::I()->LoadPuzzleInfo();
        Achievement::AchievementManager::I()->Init();
        // The fixture derives from Trackable so that it can be handed over along with the lambda.
        DomainEvents::Register<ActionEvent>(DomainListener<ActionEvent>::Lambda(
            [this](const ActionEvent& e) {
                // Recorded before the calls below, so events raised by them would come after their
                // cause in the list.
                raised.push_back(e);
                if (e.Type == ActionType::NPC_ResponseClick) {
                    NPCManager::I()->ResponseClick(e.Value);
                    NPCManager::I()->UpdateState_TurnToPuzzle("Desk/Bell");
                }
            },
            this));
    }
    void TearDown() override { Reset(); }

    static void Load(const std::string& scene) {
        // Loaded additively, because replacing the scene would take the views, camera and input
        // objects with it.
        ASSERT_NE(SceneManager::LoadScene(scene, LoadSceneMode::Additive), nullptr);
        Engine::StepFrames(2, 1.0f / 60);
    }
    // Named objects are placed through the panoramic camera, as the player places them.
    static bool Resolve(const std::string& path, Vector2& screen) {
        SceneObject* obj = SceneObject::Find(path);
        Controllers::CameraController* controller = Controllers::CameraController::I();
        Camera* cam = controller ? controller->MainCamera() : nullptr;
        if (!obj || !cam) return false;
        Vector3 p = cam->WorldToScreenPoint(obj->GetTransform()->Position());
        screen = {p.x, p.y};
        // A point behind the camera also projects to screen coordinates; positive depth tells that
        // the object is in front.
        return p.z > 0;
    }
    static void PlayScript(const std::string& name) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(InputScript::Load(TOVASI_SOURCE_DIR "/content/demo/Scripts/" + name, script, error)) << error;
        InputScriptPlayer player;
        player.SetResolver(&Resolve);
        player.Play(std::move(script));
        // Gives the script up to 1800 frames, 30 s of game time, so one that stalls fails the
        // check below instead of looping forever.
        for (int i = 0; i < 60 * 30 && player.IsPlaying(); ++i) Engine::Step(1.0f / 60);
        EXPECT_TRUE(player.IsFinished()) << name;
    }
    // An unknown key also gives false, so a check that something is not yet granted does not prove
    // that the key exists.
    static bool Granted(const std::string& key) {
        const auto* info = Achievement::AchievementManager::I()->Find(key);
        return info && info->IsCompleted;
    }
    // This works as a visibility check only as long as Find passes over inactive objects.
    static bool Shown(const std::string& path) { return SceneObject::Find(path) != nullptr; }

    ViewManager* views = nullptr;
    std::vector<ActionEvent> raised;
};

TEST_F(DemoCharactersTest, ThePainterAnswersTheStoryThenOpensTheDeskPuzzle) {
    // The chapter is set before the room loads, so the painter's handler registers with a table
    // that already has his state.
    NPCManager::I()->Init(Chapter::Ch1);
    Load("Room");
    NPCHandler* painter = NPCManager::I()->GetHandler("Room/Painter");
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->Owner()->Name(), "NPC_Painter");
    // Before the story calls for him the desk puzzle may be looked at early.
    EXPECT_EQ(NPCManager::I()->GetNPCState("Room/Painter"), NPCState::Puzzle_Before);
    EXPECT_TRUE(Shown("Room/NPC_Painter/Waiting"));
    // A request outranks the early puzzle: the next tap answers the story instead of opening the
    // desk.
    NPCManager::I()->RequestClick("Room/Painter");
    EXPECT_EQ(painter->GetHoverType(nullptr), HoverObjectType::LookNPC);

    PlayScript("characters.txt");
    // The first tap answers the call, the listener turns the painter to the puzzle, and the second
    // tap opens it. Comparing whole lists also rejects extra events and a wrong order.
    const std::vector<ActionEvent> expected = {{ActionType::NPC_ResponseClick, "Room/Painter"},
                                               {ActionType::Puzzle_Start, "Desk/Bell"}};
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(NPCManager::I()->GetNPCState("Room/Painter"), NPCState::Puzzle_Current);
    EXPECT_FALSE(Shown("Room/NPC_Painter/Idle"));

    // Once the puzzle is passed he cheers, and a tap opens it again.
    Puzzles::PuzzleManager::I()->SetState("Desk/Bell", Puzzles::PuzzleState::After);
    NPCManager::I()->UpdateState_PuzzleCompleted("Desk/Bell");
    EXPECT_TRUE(Shown("Room/NPC_Painter/Cheerful"));
    EXPECT_EQ(NPCManager::GetSound(NPCManager::I()->GetNPCInfo("Room/Painter")->ClickSound), "Success");
    Controllers::INPCCameraTarget::CameraOverride override;
    ASSERT_TRUE(painter->TryGetCameraOverride(override));
    EXPECT_FALSE(override.IsCameraZoom);

    // He has been in sight all along: five seconds of it make an admirer.
    EXPECT_FALSE(Granted("Achievement/PainterAdmirer"));
    // These 4 s come on top of the time the script and the steps before it took, and together they
    // pass the 5 s needed; the check above shows that the earlier part alone was not enough.
    Engine::StepSeconds(4.0, 60);
    EXPECT_TRUE(Granted("Achievement/PainterAdmirer"));
}

TEST_F(DemoCharactersTest, FiveChatsWithTheBakerMakeARegularCustomer) {
    NPCManager::I()->Init(Chapter::Ch2);
    Load("Street");
    Controllers::CameraController::I()->ForceOrientation(Quaternion::Euler(0, 90, 0));  // the street's start view
    // Lets the forced orientation take effect before the script places its taps through the
    // camera.
    Engine::StepFrames(2, 1.0f / 60);
    ASSERT_NE(NPCManager::I()->GetHandler("Street/Baker"), nullptr);

    PlayScript("street_characters.txt");
    // A tap during a line's cooldown raises nothing, so five events also show that the script
    // leaves enough time between taps.
    ASSERT_EQ(raised.size(), 5u);
    for (const auto& e : raised) EXPECT_EQ(e, ActionEvent(ActionType::OS_Lower, "NPC/Baker/Hello"));
    EXPECT_EQ(NPCManager::I()->GetQuest("Street/Baker")->CurrentClickCount, 5);
    EXPECT_TRUE(Granted("Achievement/RegularCustomer"));
}

}  // namespace
