/*
 * Checks state playback through AnimatorBehaviour and list playback through TimelineTester, with
 * time moved on by engine steps instead of a real clock. The animator tests use a two-state
 * controller and count callbacks to see when a state is taken as finished. The timeline test puts
 * a fake director beside the tester on one object and reads back which asset is current and how
 * often the director was enabled.
 */
#include <gtest/gtest.h>

#include <map>

#include "framework/devtools/TimelineTester.h"
#include "framework/view/AnimatorBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

using namespace Orvane;
using Platform::SceneObject;

namespace {

// A controller whose layer "Base" starts in "Idle" (1 s), with "Open" (2 s) beside it.
std::shared_ptr<Platform::AnimatorController> DoorController() {
    auto c = std::make_shared<Platform::AnimatorController>();
    Platform::AnimatorControllerLayer base;
    base.name = "Base";
    base.states = {{"Idle", 1.0f, true}, {"Open", 2.0f}};
    c->layers.push_back(base);
    return c;
}

void Seconds(double s) { Platform::Engine::StepSeconds(s, 10); }

TEST(AnimatorBehaviourTest, PlayWaitsForTheFirstRestartAndCallsBackAfterTheState) {
    Platform::Reset();
    SceneObject* o = SceneObject::Create("door");
    SceneObject* child = SceneObject::Create("model");
    // The animator sits on the child, while the behaviour is added to the parent and must still
    // find it.
    child->GetTransform()->SetParent(o->GetTransform(), false);
    auto* controller = child->AddComponent<Platform::Animator>();
    controller->SetController(DoorController());
    std::vector<std::string> played;  // states entered, by name
    controller->OnStateEntered.AddLambda(
        [&](const Platform::AnimatorStateInfo& s, int) { played.push_back(s.IsName("Idle") ? "Idle" : "other"); },
        controller);
    Platform::Engine::Step(0.1f);  // the animator enters its default state
    // Drops the entry into Idle just made, so that the list later holds only what the behaviour's
    // own start causes.
    played.clear();
    auto* b = o->AddComponent<AnimatorBehaviour>();
    EXPECT_EQ(b->Animator(), controller);
    EXPECT_TRUE(b->IsPlaying());  // true from the start

    int early = 0, done = 0, missing = 0;
    b->Play("Open", [&] { ++early; });  // before the first restart has run out: ignored for good
    Platform::Engine::Step(0.1f);       // start: the current state again
    EXPECT_EQ(played, (std::vector<std::string>{"Idle"}));
    Seconds(1.2);
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(early, 0);

    b->Play("Open", [&] { ++done; });
    EXPECT_EQ(b->State(), "Open");
    // Open lasts 2 s: after 1.5 s the callback is still due, and after 2.5 s in all it has run
    // once.
    Seconds(1.5);
    EXPECT_EQ(done, 0);
    Seconds(1.0);
    EXPECT_EQ(done, 1);
    b->Play("Missing", [&] { ++missing; });  // a state the controller lacks: no wait
    Platform::Engine::Step(0.1f);
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(early, 0);
}

TEST(AnimatorBehaviourTest, WithoutAControllerWarnsAndCallsBackAtOnce) {
    Platform::Reset();
    int warnings = 0;
    auto capture = Platform::Log::AddCapture([&](Platform::LogLevel level, const std::string& line) {
        // The comparison adds 1 for a matching warning and 0 for any other line.
        warnings +=
            level == Platform::LogLevel::Warning && line.find("No animator attach this object.") != std::string::npos;
    });
    auto* b = SceneObject::Create("plain")->AddComponent<AnimatorBehaviour>();
    int called = 0;
    b->Play("Open", [&] { ++called; });
    b->Restart("Open", [&] { ++called; });
    // The capture refers to the local counter, so it is removed before that goes out of scope.
    Platform::Log::RemoveCapture(capture);
    EXPECT_EQ(called, 2);
    EXPECT_EQ(warnings, 2);
}

// Stands in for a timeline director. Its length is the number in the asset's name, so asset "2"
// plays for 2 s, and each enabling counts as a restart.
class FakeDirector : public Platform::Behaviour, public ITimelinePlayer {
public:
    std::shared_ptr<Platform::Asset> asset;
    int restarts = 0;
    void SetPlayableAsset(std::shared_ptr<Platform::Asset> a) override { asset = std::move(a); }
    double Duration() const override { return asset ? std::stod(asset->Name()) : 0; }

protected:
    void OnEnable() override {
        Behaviour::OnEnable();
        ++restarts;
    }
};

TEST(TimelineTesterTest, StepsThroughTheListAndCyclesWhileAuto) {
    Platform::Reset();
    std::vector<std::shared_ptr<Platform::Asset>> assets;
    for (const char* seconds : {"1", "2", "3"}) {
        assets.push_back(std::make_shared<Platform::Asset>());
        assets.back()->SetName(seconds);
    }
    SceneObject* o = SceneObject::Create("tester");
    // Kept inactive while the components and the list are set up, since activation is what starts
    // the first asset.
    o->SetActive(false);
    auto* director = o->AddComponent<FakeDirector>();
    auto* tester = o->AddComponent<TimelineTester>();
    tester->m_playables = assets;
    o->SetActive(true);  // created: plays the first
    EXPECT_EQ(director->asset, assets[0]);
    tester->Previous();
    EXPECT_EQ(tester->Playable(), assets[2]);
    tester->Next();  // after the last, the first
    EXPECT_EQ(tester->Playable(), assets[0]);
    int restarts = director->restarts;

    tester->SetIsAuto(true);  // next at once, then each for its length
    EXPECT_EQ(tester->Playable(), assets[1]);
    // Just past the 2 s of asset "2"; the 3 s step then runs out asset "3" and wraps to the first.
    Seconds(2.05);
    EXPECT_EQ(tester->Playable(), assets[2]);
    Seconds(3.0);
    EXPECT_EQ(tester->Playable(), assets[0]);
    tester->SetIsAuto(false);  // the cycle ends once the current asset has played
    Seconds(5);
    EXPECT_EQ(tester->Playable(), assets[0]);
    // Three changes since the count was taken, to "2", "3" and "1", each enabling the director
    // once; the last 5 s add none.
    EXPECT_EQ(director->restarts, restarts + 3);
}

}  // namespace
