/*
 * Plays memory scene "M" through its three characters and checks when it completes, which states
 * refuse a tap, and what leaving it raises. The set-up switches the panoramic manager to the scene
 * and keeps pointers to it and its characters. Taps go straight to OnClick, time is then stepped
 * by hand, and the events gathered by the base fixture are counted by value.
 */
#include <gtest/gtest.h>

#include <string>

#include "../panoramic/PanoramicSceneTest.h"
#include "scenes/memory/MemoryNPC.h"
#include "scenes/memory/MemoryPanoramicScene.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Panoramics;

namespace {

// The fixture's memory scene "M": three necessary characters, each raising its name when its
// memory plays (1 s long) and its name + "Last" as the last one; the scene raises "Complete".
class MemoryPanoramicSceneTest : public PanoramicSceneTest {
protected:
    void SetUp() override {
        PanoramicSceneTest::SetUp();
        ASSERT_TRUE(manager->SwitchPanoramic(true, "M", {}, 0));
        Step(2);
        scene = dynamic_cast<MemoryPanoramicScene*>(manager->CurrentScene());
        ASSERT_NE(scene, nullptr);
        for (int i = 0; i < 3; ++i) {
            // NPC1 to NPC3 land in indexes 0 to 2, so npc[2] is the one that raises "NPC3" or
            // "NPC3Last".
            npc[i] = SceneObject::Find("PanoM/NPC" + std::to_string(i + 1))->GetComponent<MemoryNPC>();
            ASSERT_NE(npc[i], nullptr);
        }
    }
    void TapAndPlay(int i) {
        npc[i]->OnClick();
        // Outlasts the 1 s memory, so that the next tap does not meet a character that is still
        // playing.
        StepSeconds(1.2);
    }
    MemoryPanoramicScene* scene = nullptr;
    MemoryNPC* npc[3] = {};
};

TEST_F(MemoryPanoramicSceneTest, LastUntappedCharacterTurnsLastAndTheSceneCompletesOnce) {
    TapAndPlay(0);
    EXPECT_EQ(npc[2]->CurrentState(), MemoryNPCState::Memory_Normal);
    TapAndPlay(1);
    // With two of three played, the one left over turns last; after the first tap alone it was
    // still normal.
    EXPECT_EQ(npc[2]->CurrentState(), MemoryNPCState::Memory_Last);
    EXPECT_EQ(npc[1]->CurrentState(), MemoryNPCState::Memory_Normal);
    EXPECT_FALSE(scene->IsComplete());
    TapAndPlay(2);
    EXPECT_EQ(CountOf("NPC3Last"), 1);
    EXPECT_TRUE(scene->IsComplete());
    // Replays after completion still raise the character's own event, so "NPC1" reaches 2 while
    // "Complete" stays at 1.
    TapAndPlay(0);
    TapAndPlay(2);
    StepSeconds(1);
    EXPECT_EQ(CountOf("Complete"), 1);
    EXPECT_EQ(CountOf("NPC1"), 2);
}

TEST_F(MemoryPanoramicSceneTest, LastCharacterInAnotherStateKeepsIt) {
    // Set before the other two play, so the turn to Memory_Last finds a character that is not in
    // Memory_Normal.
    npc[2]->SetState(MemoryNPCState::Portal);
    TapAndPlay(0);
    TapAndPlay(1);
    EXPECT_EQ(npc[2]->CurrentState(), MemoryNPCState::Portal);
}

TEST_F(MemoryPanoramicSceneTest, TapsWhilePlayingOrLockedChangeNothing) {
    LogCapture logs;
    npc[0]->OnClick();
    Step();
    EXPECT_TRUE(npc[0]->IsPlaying());
    npc[0]->OnClick();
    EXPECT_TRUE(logs.Contains("Clicked a playing npc, and it will not trigger animation"));
    StepSeconds(1.2);
    // One event after the whole memory has passed: the second tap neither restarted it nor queued
    // another.
    EXPECT_EQ(CountOf("NPC1"), 1);

    npc[1]->SetState(MemoryNPCState::Lock);
    npc[1]->OnClick();
    EXPECT_FALSE(npc[1]->IsPlaying());

    npc[1]->SetState(MemoryNPCState::Portal);  // no timeline for this state: a content error, logged
    npc[1]->OnClick();
    EXPECT_TRUE(logs.Contains("Play a npc sequence with not setting state", LogLevel::Error));
    EXPECT_FALSE(npc[1]->IsPlaying());

    struct Case {
        MemoryNPCState state;
        HoverObjectType hover;
    };
    for (Case c : {Case{MemoryNPCState::Normal, HoverObjectType::ThinkNPC},
                   Case{MemoryNPCState::Portal, HoverObjectType::EnterNPC},
                   Case{MemoryNPCState::Memory_Normal, HoverObjectType::ThinkNPC},
                   Case{MemoryNPCState::Memory_Last, HoverObjectType::ThinkNPC},
                   Case{MemoryNPCState::Lock, HoverObjectType::Unknown}}) {
        npc[2]->SetState(c.state);
        EXPECT_EQ(npc[2]->GetHoverType(nullptr), c.hover) << int(c.state);
    }
}

TEST_F(MemoryPanoramicSceneTest, LeavingTheSceneTellsTheStoryItIsOver) {
    EXPECT_EQ(manager->GetType("M"), PanoramicType::Memory);
    ASSERT_TRUE(manager->SwitchPanoramic(true, "A", {}, 0));
    Step(3);
    int ends = 0;
    // Each comparison adds 0 or 1, and the value check leaves out the end of any other panoramic.
    for (const auto& r : raised) ends += r.type == ActionType::Panoramic_End && r.value == "M";
    EXPECT_EQ(ends, 1);
}

}  // namespace
