/*
 * Switches between the fixture panoramics "A" and "B" frame by frame and checks what stands, what
 * is hidden and which side effects follow. A test calls SwitchPanoramic, advances the game clock
 * with Step, then reads the manager's current and previous keys, its registered scenes, objects
 * found by path, or the services a scene touches: ambience, input locks, camera and story actions.
 * Order matters, because an undelayed synchronous switch changes the key inside the call while the
 * scene's objects stand a frame later. The PanoramicHooks callbacks take the driver's place, so a
 * test sets them before the call that is to use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PanoramicSceneTest.h"
#include "platform/input/Input.h"
#include "scenes/panoramic/DecoActiveChanger.h"
#include "services/audio/AmbientManager.h"
#include "services/input/BackController.h"
#include "services/input/InputManager.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/save/SaveRecords.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Panoramics;

namespace {

class PanoramicManagerTest : public PanoramicSceneTest {
protected:
    // Loads `key` at once and lets its objects stand.
    void Enter(const std::string& key) {
        // A failed ASSERT leaves this helper alone; the calling test still goes on to its next
        // line.
        ASSERT_TRUE(manager->SwitchPanoramic(true, key, {}, 0));
        // One frame is enough for the objects to stand, as the first test shows; by the second a
        // former scene is gone as well.
        Step(2);
        ASSERT_NE(manager->CurrentScene(), nullptr);
    }
    static bool Active(const std::string& path) {
        // A path that finds nothing reads as inactive, so a false result covers a hidden scene as
        // well as an unloaded one.
        SceneObject* o = SceneObject::Find(path);
        return o && o->ActiveInHierarchy();
    }
};

TEST_F(PanoramicManagerTest, SyncSwitchStandsNextFrameAndSameKeyOnlyCompletes) {
    std::vector<bool> shown;
    PanoramicHooks::Get().ShowUI = [&](bool show) { shown.push_back(show); };
    int completed = 0;
    ASSERT_TRUE(manager->SwitchPanoramic(
        true, "A", [&] { ++completed; }, 0));
    // The callback has run inside the call, before the scene's objects exist, so in this mode it
    // must not rely on CurrentScene().
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(manager->Current, "A");
    EXPECT_EQ(manager->Previous, "");
    EXPECT_EQ(manager->CurrentScene(), nullptr);  // its objects come on the next frame
    Step();
    ASSERT_NE(manager->CurrentScene(), nullptr);
    // Searching backwards from position 0 can match only at the start of the log, so this is a
    // prefix test; the text after the last comma is left open.
    EXPECT_EQ(LogReporter::Log().rfind("# Download End: Ch1, Panoramic, A, ", 0), 0u) << LogReporter::Log();

    ASSERT_TRUE(manager->SwitchPanoramic(
        true, "B", [&] { ++completed; }, 0));
    EXPECT_EQ(manager->Previous, "A");
    EXPECT_FALSE(Active("PanoA"));  // hidden at once, unloaded meanwhile
    Step(2);
    EXPECT_EQ(manager->GetScene("A"), nullptr);
    ASSERT_NE(manager->CurrentScene(), nullptr);
    EXPECT_EQ(manager->CurrentScene()->Scene, "B");

    std::string log = LogReporter::Log();
    ASSERT_TRUE(manager->SwitchPanoramic(
        true, "B", [&] { ++completed; }, 0));
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(LogReporter::Log(), log);  // nothing loaded, nothing logged
    // The repeated key does not push "B" into Previous, which still names the last different
    // panoramic.
    EXPECT_EQ(manager->Previous, "A");
    // Three switches, three entries: A shows the UI, B hides it, and the repeat of B sends the
    // flag again although nothing is loaded.
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));
}

TEST_F(PanoramicManagerTest, DelayedSyncSwitchRunsThroughTheDriversDelayedCall) {
    Enter("A");
    std::vector<float> delays;
    // Running `fn` at once spares the test 1.5 seconds of frames: the whole switch is done when
    // SwitchPanoramic returns, and `delays` proves which wait was asked for.
    PanoramicHooks::Get().DelayCall = [&](float s, std::function<void()> fn) {
        delays.push_back(s);
        fn();
    };
    ASSERT_TRUE(manager->SwitchPanoramic(true, "B", {}, 1.5f));
    EXPECT_EQ(delays, std::vector<float>{1.5f});
    EXPECT_EQ(manager->Current, "B");
    EXPECT_FALSE(Active("PanoA"));
}

TEST_F(PanoramicManagerTest, UnknownKeyIsLoggedAndTheCurrentSceneGoesOn) {
    Enter("A");
    LogCapture logs;
    bool completed = false;
    // Starts as true so that the check below proves the call itself returned false.
    bool accepted = true;
    EXPECT_NO_THROW(accepted = manager->SwitchPanoramic(
                        false, "Nowhere", [&] { completed = true; }, 0));
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(logs.Contains("Error : Target Paranomic is not set up yet!!", LogLevel::Error));
    // Five more frames show that the refusal is final and not just a late completion.
    Step(5);
    EXPECT_FALSE(completed);
    EXPECT_EQ(manager->Current, "A");
    EXPECT_EQ(manager->Previous, "");
    EXPECT_TRUE(Active("PanoA"));
    // Look-ups accept a key without a setup, even an empty one: the type is Unknown, and the UI
    // counts as shown.
    EXPECT_EQ(manager->GetType("Nowhere"), PanoramicType::Unknown);
    EXPECT_EQ(manager->GetType(""), PanoramicType::Unknown);
    EXPECT_EQ(manager->GetType("B"), PanoramicType::Dreamland);
    EXPECT_TRUE(manager->IsShowUI("Nowhere"));
}

// An asynchronous switch: the old scene is hidden after the delay, the new one activates once its
// load has reached 0.9 and no earlier than the delay after the load began.
struct AsyncCase {
    float loadTime;
    float delay;
    // Both expected times are seconds of game time counted from the switch call.
    double hiddenAt;
    double activeAt;
};

class AsyncSwitchTest : public PanoramicManagerTest, public ::testing::WithParamInterface<AsyncCase> {};

TEST_P(AsyncSwitchTest, ActivationGateAndRemainingWait) {
    const AsyncCase c = GetParam();
    Enter("A");
    SceneManager::SetLoadTime(c.loadTime);
    std::vector<float> ratios;
    PanoramicHooks::Get().SetLoadingRatio = [&](float r) { ratios.push_back(r); };
    double start = Time::GameTime();
    // A value of -1 means "not seen yet"; the loop below runs until activation replaces it.
    double hiddenAt = -1, activeAt = -1;
    bool sceneStoodAtCompletion = false;
    ASSERT_TRUE(manager->SwitchPanoramic(
        false, "B",
        [&] {
            activeAt = Time::GameTime() - start;
            sceneStoodAtCompletion = manager->CurrentScene() && manager->CurrentScene()->Scene == "B";
        },
        c.delay));
    // With no delay the old scene is hidden inside the call, so the time is taken here as 0 and
    // not after the first frame.
    if (!Active("PanoA")) hiddenAt = 0;
    // The 600 frames of 0.01 s make 6 seconds, twice the longest expected wait, so a switch that
    // never completes fails and does not hang.
    for (int i = 0; i < 600 && activeAt < 0; ++i) {
        Step();
        if (hiddenAt < 0 && !Active("PanoA")) hiddenAt = Time::GameTime() - start;
    }
    // The tolerances are three and five frames, since hiding and activation are noticed on frame
    // boundaries.
    EXPECT_NEAR(hiddenAt, c.hiddenAt, 0.03);
    EXPECT_NEAR(activeAt, c.activeAt, 0.05);
    EXPECT_TRUE(sceneStoodAtCompletion);
    ASSERT_FALSE(ratios.empty());
    EXPECT_EQ(ratios.back(), 1.0f);
    // Progress is reported only below 0.9 while loading; the one value above that is the final 1.
    for (size_t i = 0; i + 1 < ratios.size(); ++i) EXPECT_LT(ratios[i], 0.9f);
    // The leading line break shows that B's entry follows another one, that of A.
    EXPECT_NE(LogReporter::Log().find("\n# Download End: Ch1, Panoramic, B, "), std::string::npos)
        << LogReporter::Log();
}

// Load and delay run side by side, so activation comes at the larger of the two: 0.5 and 0 give
// 0.5, 0.5 and 2 give 2, 3 and 2 give 3 and not 5. The old scene goes at the delay alone: 0, 2, 2.
INSTANTIATE_TEST_SUITE_P(Panoramic, AsyncSwitchTest,
                         ::testing::Values(AsyncCase{0.5f, 0, 0, 0.5}, AsyncCase{0.5f, 2, 2, 2},
                                           AsyncCase{3, 2, 2, 3}));

TEST_F(PanoramicManagerTest, LightStateWaitsForItsSceneAndPicksDecoration) {
    manager->Change(PanoramicState::Rainy);  // nothing current: kept under the empty key, harmless
    ASSERT_TRUE(manager->SwitchPanoramic(true, "B", {}, 0));
    manager->Change(PanoramicState::LightTurnOn);
    manager->Change(PanoramicState::LightTurnOff);  // the later state replaces the waiting one
    // The scene has no objects yet, so the state is held under the key "B" and applied when they
    // come.
    ASSERT_NE(manager->PendingLightState("B"), nullptr);
    Step();
    ASSERT_NE(manager->CurrentScene(), nullptr);
    EXPECT_EQ(manager->PendingLightState("B"), nullptr);
    EXPECT_TRUE(Active("PanoB/Deco/Lamps/Night"));
    EXPECT_FALSE(Active("PanoB/Deco/Lamps/Day"));

    struct Case {
        PanoramicState state;
        const char* lamp;  // the lamp group shown
        bool sun;          // the sign group without a default
    };
    // Night is lit when the loop starts, and neighbouring rows name different lamps, so each
    // Change has a visible effect.
    for (const Case& c :
         {Case{PanoramicState::LightTurnOn, "Day", false}, Case{PanoramicState::Rainy, "Rain", false},
          Case{PanoramicState::Shiny, "Day", true}, Case{PanoramicState::LightTurnOff, "Night", false}}) {
        manager->Change(c.state);
        for (const char* lamp : {"Day", "Night", "Rain"})
            EXPECT_EQ(Active(std::string("PanoB/Deco/Lamps/") + lamp), std::string(lamp) == c.lamp)
                << lamp << " in state " << int(c.state);
        // The sign group may show nothing: Sun is on for Shiny alone and Moon for none of the four
        // states, while the lamp group has one lamp on in each.
        EXPECT_EQ(Active("PanoB/Deco/Signs/Sun"), c.sun);
        EXPECT_FALSE(Active("PanoB/Deco/Signs/Moon"));
    }
}

TEST_F(PanoramicManagerTest, DuplicateSceneEndsWithoutUnregisteringTheLiveOne) {
    Enter("A");
    PanoramicScene* live = manager->CurrentScene();
    LogCapture logs;
    // Loading through SceneManager goes past the manager, so a second "PanoA" stands beside the
    // live one under the same key.
    Scene* copy = SceneManager::LoadScene("PanoA", LoadSceneMode::Additive);
    ASSERT_NE(copy, nullptr);
    Step();
    EXPECT_TRUE(logs.Contains("Error Occurs: Instantiating PanoramicScene A is already exist.", LogLevel::Error));
    ASSERT_TRUE(copy->IsLoaded());
    // Destroying the copy's roots ends its components. That must not remove the key or the back
    // handler, which belong to the live scene.
    for (SceneObject* root : copy->GetRootGameObjects()) Object::Destroy(root);
    Step();
    EXPECT_EQ(manager->GetScene("A"), live);
    EXPECT_EQ(manager->CurrentScene(), live);
    EXPECT_TRUE(Inputs::BackController::I()->IsRegistered(Inputs::BackPriority::Panoramic));
}

TEST_F(PanoramicManagerTest, AmbienceLeavesTheLoopItJoinedAfterAChapterChange) {
    Enter("A");
    auto* ambience = Audio::AmbientManager::I();
    // An environment's key comes from sound and volume, so these local values address the loops of
    // the fixture scene.
    const Audio::AmbientEnv ch1("AmbA1", 1, 0), ch2("AmbA2", 1, 0), later("AmbA1Later", 1, 0);
    EXPECT_TRUE(ambience->IsActive(ch1.GetKey()));
    EXPECT_FALSE(ambience->IsActive(later.GetKey()));  // only the first matching row
    // The chapter changes while A stands. Leaving must use the loop joined earlier: choosing a row
    // afresh would now look for chapter 2 and leave "AmbA1" playing.
    GameFlow::DeviceCacher::ResetData(GameFlow::FlowMode::Ingame, GameFlow::FlowData(GameFlow::Chapter::Ch2));
    ASSERT_TRUE(manager->SwitchPanoramic(true, "B", {}, 0));
    Step(3);
    EXPECT_EQ(manager->GetScene("A"), nullptr);
    EXPECT_FALSE(ambience->IsActive(ch1.GetKey()));
    EXPECT_FALSE(ambience->IsActive(ch2.GetKey()));
}

TEST_F(PanoramicManagerTest, AmbienceIsKeptWhenTheDriverIsGone) {
    Enter("A");
    const Audio::AmbientEnv ch1("AmbA1", 1, 0);
    // Set after Enter, so that A joins its loop normally and only the unloading meets a driver
    // that is gone.
    PanoramicHooks::Get().IsDriverAlive = [] { return false; };
    ASSERT_TRUE(manager->SwitchPanoramic(true, "B", {}, 0));
    Step(3);
    EXPECT_TRUE(Audio::AmbientManager::I()->IsActive(ch1.GetKey()));
}

TEST_F(PanoramicManagerTest, StartPlacesTheCameraAndEntryContentRuns) {
    Enter("A");
    EXPECT_GE(TimeOf("StartLine"), 0);      // start actions with no delay run at once
    manager->CurrentScene()->OnTransfer();  // no transfer timeline: nothing raised
    manager->CurrentScene()->OnFadeSequence();
    double t0 = Time::GameTime();
    // The fade line is due one second after OnFadeSequence; 1.1 seconds leave ten frames to spare.
    StepSeconds(1.1);
    EXPECT_NEAR(TimeOf("FadeLine") - t0, 1.0, 0.02);
    for (const auto& r : raised) EXPECT_NE(r.type, ActionType::Transfer_EnterPanoramic_End);
    EXPECT_EQ(manager->CurrentScene()->GetMusicEvents(), std::vector<std::string>{"Calm"});

    // An odd value, so that 60 below proves entering B set the field of view and did not merely
    // find it there.
    cam->fieldOfView = 35;
    Enter("B");
    // Both override orientations follow "A": the later one decides (half a turn about up).
    Quaternion q = Controllers::CameraController::I()->TargetRotation();
    // Half a turn about up is a quaternion with y at 1 or -1. Both signs mean the same rotation,
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
    EXPECT_TRUE(manager->CurrentScene()->GetMusicEvents().empty());
}

TEST_F(PanoramicManagerTest, BackKeyRestoresLocksAndLeavesAnExistingBlurAlone) {
    Enter("A");
    auto* input = Inputs::InputManager::I();
    input->Lock(Inputs::LockType::Zoom);
    int asked = 0;
    std::function<void()> cancel;
    // Stands in for the question: it counts the request and keeps the cancel callback, and drops
    // the first one unused.
    PanoramicHooks::Get().GoHome = [&](std::function<void()>, std::function<void()> onCancel) {
        ++asked;
        cancel = std::move(onCancel);
    };
    // The key is held for one frame and free for the next, which makes a single stroke and so a
    // single question.
    Input::PressKey(KeyCode::Escape);
    Step();
    Input::ReleaseKey(KeyCode::Escape);
    Step();
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(input->GetLockType(),
              Inputs::LockType::Zoom | Inputs::LockType::Click | Inputs::LockType::Drag | Inputs::LockType::Motion);
    cancel();
    EXPECT_EQ(input->GetLockType(), Inputs::LockType::Zoom);
}

// The question is asked while a passage holds taps and drags; the passage ends before the answer.
// The cancel gives back only the question's own lock, so the player is not locked out for good.
TEST_F(PanoramicManagerTest, CancelAfterAPassageEndedLeavesNoLock) {
    Enter("A");
    auto* input = Inputs::InputManager::I();
    const auto passage = Inputs::LockType::Click | Inputs::LockType::Drag | Inputs::LockType::Motion;
    // The passage and the question hold the same three flags, but under separate holders, so
    // removing one must leave the other's in force.
    input->AddLock(passage, "Transfer");
    std::function<void()> cancel;
    PanoramicHooks::Get().GoHome = [&](std::function<void()>, std::function<void()> onCancel) {
        cancel = std::move(onCancel);
    };
    Input::PressKey(KeyCode::Escape);
    Step();
    Input::ReleaseKey(KeyCode::Escape);
    Step();
    // Calling an empty std::function throws, so the test stops here if the question was not asked.
    ASSERT_TRUE(cancel);
    input->RemoveLock(passage, "Transfer");
    EXPECT_EQ(input->GetLockType(), passage);  // the question still holds its own
    cancel();
    EXPECT_EQ(input->GetLockType(), Inputs::LockType::None);
}

TEST_F(PanoramicManagerTest, UnloadCurrentSceneEmptiesCurrent) {
    Enter("A");
    manager->UnloadCurrentScene();
    // The key empties inside the call; the scene and its back handler are checked only after
    // further frames.
    EXPECT_EQ(manager->Current, "");
    Step(3);
    EXPECT_EQ(manager->GetScene("A"), nullptr);
    EXPECT_FALSE(Inputs::BackController::I()->IsRegistered(Inputs::BackPriority::Panoramic));
}

}  // namespace
