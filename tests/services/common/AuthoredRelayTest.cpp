#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/resources/Resources.h"
#include "services/common/AnimationEventReciever.h"

using namespace Platform;

namespace {

class AuthoredRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/authored");
    }
    void TearDown() override { Reset(); }
};

// The relay's keyed events come from the template: "Open" hides the door and triggers a second
// relay by key (a string argument), whose own entry shows the lamp.
TEST_F(AuthoredRelayTest, TriggerRunsTheKeysAuthoredCallsAcrossRelays) {
    LogCapture log;
    auto prefab = Resources::Load<Prefab>("Authored/Relay");
    ASSERT_TRUE(prefab);
    SceneObject* stage = prefab->Instantiate();
    ASSERT_TRUE(stage);
    auto* relay = stage->GetComponent<Tovasi::AnimationEventReciever>();
    ASSERT_TRUE(relay);
    SceneObject* door = stage->GetTransform()->Find("Door")->Owner();
    SceneObject* lamp = stage->GetTransform()->Find("Lamp")->Owner();

    int heard = 0;
    relay->AddListener("Open", [&] { heard += door->ActiveSelf() ? 10 : 1; });  // runs after the authored calls
    relay->Trigger("Open");
    EXPECT_FALSE(door->ActiveSelf());
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_EQ(heard, 1);
    relay->Trigger("Close");
    EXPECT_TRUE(door->ActiveSelf());
    EXPECT_EQ(log.Count("", LogLevel::Warning), 0);
}

// The relay keeps positions into its list, never pointers: entries added after it started
// (which may move the list) leave every key working.
TEST_F(AuthoredRelayTest, KeysSurviveTheListGrowing) {
    SceneObject* o = SceneObject::Create("Relay");
    o->SetActive(false);
    auto* relay = o->AddComponent<Tovasi::AnimationEventReciever>();
    int opened = 0;
    relay->Recievables.push_back({"Open", {}});
    relay->Recievables.shrink_to_fit();
    o->SetActive(true);  // created: the keys are taken now
    relay->AddListener("Open", [&] { ++opened; });
    for (int i = 0; i < 64; ++i) relay->Recievables.push_back({"Extra" + std::to_string(i), {}});
    relay->Trigger("Open");
    EXPECT_EQ(opened, 1);

    LogCapture log;
    relay->Recievables.erase(relay->Recievables.begin());  // the key's entry is gone
    relay->Trigger("Open");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(log.Contains("Not find the event of key", LogLevel::Error));
}

}  // namespace
