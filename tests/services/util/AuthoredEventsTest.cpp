/*
 * Spawns prefabs from a fixture content folder and checks that the event calls stored in them
 * reach their targets. Each test confirms that the component holds one authored entry, drives the
 * engine with Step, and reads the outcome from the active flag of child objects. The log capture
 * opens before the spawn, so warnings from loading count as well as those from running.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/resources/Resources.h"
#include "services/input/InputManager.h"
#include "services/util/HitTrigger.h"
#include "storydata/events/UpdateManager.h"

using namespace Platform;

namespace {

// Templates whose events were authored as lists of (object path, operation, argument).
class AuthoredEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/authored");
    }
    void TearDown() override { Reset(); }
    // Gives null when the prefab cannot be loaded, so both tests assert on the result before using
    // it.
    static SceneObject* Spawn(const std::string& path) {
        auto prefab = Resources::Load<Prefab>(path);
        return prefab ? prefab->Instantiate() : nullptr;
    }
    static SceneObject* Child(SceneObject* root, const char* path) {
        Transform* t = root->GetTransform()->Find(path);
        return t ? t->Owner() : nullptr;
    }
};

TEST_F(AuthoredEventsTest, HitTriggerRaisesItsAuthoredEntryExitAndStayCalls) {
    LogCapture log;
    SceneObject* zone = Spawn("Authored/DropZone");
    ASSERT_TRUE(zone);
    auto* trigger = zone->GetComponent<Tovasi::HitTrigger>();
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->onTrigger.AuthoredCount(), 1u);
    SceneObject* glow = Child(zone, "Glow");
    SceneObject* hint = Child(zone, "Hint");

    SceneObject* item = SceneObject::Create("Item");
    item->SetTag("Item");
    item->AddComponent<CircleCollider2D>();
    // Starts outside the area and steps once, so that the later move to the origin counts as an
    // entry and Glow is known to be off beforehand.
    item->GetTransform()->SetPosition({5, 0, 0});
    Engine::Step(0.02f);
    EXPECT_FALSE(glow->ActiveSelf());

    item->GetTransform()->SetPosition({0, 0, 0});  // enters the area
    Engine::Step(0.02f);
    EXPECT_TRUE(glow->ActiveSelf());
    EXPECT_TRUE(hint->ActiveSelf());
    // The entry step left Hint on; a second step without moving raises the stay call, which turns
    // it off.
    Engine::Step(0.02f);  // stays
    EXPECT_FALSE(hint->ActiveSelf());

    item->GetTransform()->SetPosition({5, 0, 0});  // leaves
    Engine::Step(0.02f);
    EXPECT_FALSE(glow->ActiveSelf());
    EXPECT_EQ(log.Count("[Json]", LogLevel::Warning) + log.Count("[ObjectTree]", LogLevel::Warning), 0);
}

TEST_F(AuthoredEventsTest, InputManagerCallsItsAuthoredClickEntriesOnATap) {
    LogCapture log;
    Screen::SetResolution(800, 600);
    Tovasi::UpdateManager::I();
    SceneObject* input = Spawn("Authored/Input");
    ASSERT_TRUE(input);
    auto* im = input->GetComponent<Tovasi::Inputs::InputManager>();
    ASSERT_TRUE(im);
    EXPECT_EQ(im->OnClicked.AuthoredCount(), 1u);
    im->Init(false);
    Engine::Step(0.016f);
    SceneObject* tapped = Child(input, "Tapped");
    // Fatal check: Tapped must be off here, or its being on after the touch would prove nothing.
    ASSERT_FALSE(tapped->ActiveSelf());

    Input::BeginTouch(0, {5, 5});  // nothing under it: the click callbacks still run
    Engine::Step(0.25f);
    // The press and the release are separated by a step, so the manager meets them in different
    // frames.
    Input::EndTouch(0);
    Engine::Step(0.25f);
    EXPECT_TRUE(tapped->ActiveSelf());
    EXPECT_EQ(log.Count("[Json]", LogLevel::Warning) + log.Count("[ObjectTree]", LogLevel::Warning), 0);
}

}  // namespace
