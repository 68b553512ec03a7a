/*
 * Exercises small scene behaviours one at a time: event triggers, the blur mask, the self-stopping
 * rotation, walk pattern trimming and the animator's transfer signal. Each test builds its objects
 * from an empty scene after a platform reset, sets the public fields directly, and then either
 * calls the handlers itself or steps the engine. Results are read from callbacks collected in
 * local lists or from the state left on the components.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "services/components/AnimatorTrigger.h"
#include "services/components/AutoRotation.h"
#include "services/components/BlurMask.h"
#include "services/components/EventTriggerBehaviourBase.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/settings/WalkPatternSaveFile.h"

using namespace Platform;
using namespace Tovasi;

class SceneScriptsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
};

namespace {
// Collects the strings the trigger sends out. The base Awake runs first, so the receiver is added
// to a trigger that is already set up.
struct RecordingTrigger : EventTriggerBehaviourBase {
    std::vector<std::string> got;
    void Awake() override {
        EventTriggerBehaviourBase::Awake();
        AddReceiver([this](const std::string& s) { got.push_back(s); });
    }
};
}  // namespace

TEST_F(SceneScriptsTest, EventTriggerCountsAndTagFilter) {
    // The count limits how many signals get through: 2 passes the first two of five, 0 passes
    // none, and -1 sets no limit.
    struct Case {
        int count;
        std::string tag;
        size_t expected;  // of five signals
    };
    const Case cases[] = {{2, "Ball", 2}, {-1, "Ball", 5}, {0, "Ball", 0}, {-1, "", 0}};
    auto* ball = SceneObject::Create("Ball");
    ball->SetTag("Ball");
    auto* col = ball->AddComponent<CircleCollider2D>();
    for (const Case& c : cases) {
        auto* t = SceneObject::Create("T")->AddComponent<RecordingTrigger>();
        t->m_type = EventType::TriggerEnter2D;
        t->m_triggerTag = c.tag;
        t->m_triggerCount = c.count;
        t->m_strParams = "p";
        for (int i = 0; i < 5; ++i) t->OnTriggerEnter2D(col);
        t->OnTriggerExit2D(col);  // another source: ignored
        EXPECT_EQ(t->got.size(), c.expected) << c.count << " '" << c.tag << "'";
    }
    // A trigger answers just the source named by its type, so the pointer click below adds nothing
    // to the single custom event.
    auto* custom = SceneObject::Create("C")->AddComponent<RecordingTrigger>();
    custom->m_type = EventType::CustomEvent;
    custom->m_strParams = "hello";
    custom->CustomEvent();
    PointerEventData e;
    custom->OnPointerClick(e);
    ASSERT_EQ(custom->got.size(), 1u);
    EXPECT_EQ(custom->got[0], "hello");
}

namespace {
// Sits on the same object as the trigger and owns the event, so the event can still be raised
// after the trigger is destroyed.
struct FakeNpc : Behaviour, INPCClickSource {
    Event<> performed;
    Event<>& PerformanceEvent() override { return performed; }
};
}  // namespace

TEST_F(SceneScriptsTest, NpcClickSourceIsHeardFromStart) {
    auto* o = SceneObject::Create("NPC");
    auto* npc = o->AddComponent<FakeNpc>();
    auto* t = o->AddComponent<RecordingTrigger>();
    t->m_type = EventType::NPCClicked;
    npc->performed.Invoke();  // not yet started
    // The first step starts the trigger, which is when it subscribes. The call before it is lost,
    // and the one after it is the single entry expected.
    Engine::Step(0.016f);
    npc->performed.Invoke();
    EXPECT_EQ(t->got.size(), 1u);
    Object::DestroyImmediate(t);
    npc->performed.Invoke();  // unsubscribed with the trigger
}

TEST_F(SceneScriptsTest, BlurMaskFinishesAtOnceWhenAlreadyThereAndTweensOtherwise) {
    auto* o = SceneObject::Create("Mask");
    auto* img = o->AddComponent<Image>();
    auto shared = std::make_shared<Material>(Shader::Find("UI/Default"));
    img->SetMaterial(shared);
    auto* blur = SceneObject::Create("Blur")->AddComponent<BlurMask>();
    blur->m_mask = img;
    int done = 0;
    blur->OnBlur(false, 0.5f, 1, std::nullopt, [&] { ++done; });  // unblurred mask: no wait
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(o->ActiveSelf());
    EXPECT_NE(img->GetMaterial(), shared);  // its own copy

    // This time the mask has to change, so the callback is delayed: it has not run after half a
    // second and has run after a full one. The object is switched on at once, before the tween has
    // moved.
    blur->OnBlur(true, 0.5f, 0.25f, std::nullopt, [&] { ++done; });
    EXPECT_TRUE(o->ActiveSelf());
    Engine::StepSeconds(0.5, 20);
    EXPECT_EQ(done, 1);
    Engine::StepSeconds(0.5, 20);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(img->GetMaterial()->GetFloat("_Size"), 3);
    // The blur size is written to the image's own material copy; other users of the shared
    // material must not see it.
    EXPECT_FALSE(shared->HasProperty("_Size"));
    // With zero times the mask reaches its end state inside the call, so no engine step is needed,
    // and an empty callback is accepted.
    blur->OnBlur(false, 0, 0, std::nullopt, {});
    EXPECT_FLOAT_EQ(img->GetMaterial()->GetFloat("_Size"), 0);
    EXPECT_FALSE(o->ActiveSelf());
}

TEST_F(SceneScriptsTest, AutoRotationMakesExactlyOneTurn) {
    auto* rot = SceneObject::Create("Cam")->AddComponent<AutoRotation>();
    rot->AutoRotion = true;
    int frames = 0;
    float total = 0, lastYaw = 0;
    // The behaviour clears its own flag when the turn is complete, which ends the loop. The bound
    // of 2000 keeps a rotation that never stops from hanging the run.
    while (rot->AutoRotion && frames < 2000) {
        Engine::Step(0.016f);
        float yaw = rot->GetTransform()->EulerAngles().y;
        float d = yaw - lastYaw;
        // Yaw wraps at 360, so going from 359.9 to 0.2 reads as -359.7; adding 360 restores the
        // real 0.3 step.
        if (d < -180) d += 360;
        total += d;
        lastYaw = yaw;
        ++frames;
    }
    EXPECT_GE(frames, 1200);  // 360 / 0.3 (float sums may need one tiny last step)
    EXPECT_LE(frames, 1201);
    EXPECT_NEAR(total, 360, 0.05);
    // The progress counter is back at zero, so setting the flag again would begin a fresh turn.
    EXPECT_FLOAT_EQ(rot->Turned(), 0);
    Engine::Step(0.016f);
    EXPECT_NEAR(rot->GetTransform()->EulerAngles().y, lastYaw, 1e-4);  // stopped
}

TEST_F(SceneScriptsTest, WalkPatternCutAndAlign) {
    WalkPatternSaveFile wp;
    for (float t : {0.f, 2.5f, 5.f, 5.5f, 7.f}) wp.Samples.push_back({t, Quaternion::Euler(0, 10 + t, 0)});
    // The curve ends at 5, which makes the samples at 5.5 and 7 redundant. The one at exactly 5 is
    // kept.
    wp.ZoomFOVCurve = AnimationCurve::Linear(0, 20, 5, 60);
    wp.CutRedundantSamples();
    ASSERT_EQ(wp.Samples.size(), 3u);
    EXPECT_FLOAT_EQ(wp.Samples.back().Time, 5);
    // Alignment removes the first sample's rotation from all of them: yaws of 10, 12.5 and 15
    // become 0, 2.5 and 5.
    wp.AlignOrientation();
    EXPECT_NEAR(Quaternion::Angle(wp.Samples[0].Orientation, Quaternion::Identity()), 0, 0.05);
    EXPECT_NEAR(Quaternion::Angle(wp.Samples[2].Orientation, Quaternion::Euler(0, 5, 0)), 0, 0.05);
    // An earlier time sorts first; the orientations play no part here.
    EXPECT_EQ(WalkPatternSaveFile::Sample::Compare({1, {}}, {2, {}}), -1);
}

TEST_F(SceneScriptsTest, TransferEndRaisesOnlyWithAKey) {
    std::vector<GameFlow::ActionEvent> got;
    auto* t = SceneObject::Create("Anim")->AddComponent<AnimatorTrigger>();
    DomainEvents::Register<GameFlow::ActionEvent>(
        DomainListener<GameFlow::ActionEvent>::Lambda([&](const GameFlow::ActionEvent& e) { got.push_back(e); }, t));
    // The key has not been set yet, so this call raises nothing, and the single event found below
    // comes from the second call.
    t->Transfer_End();
    t->m_key = "T1";
    t->Transfer_End();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Type, GameFlow::ActionType::Transfer_End);
    EXPECT_EQ(got[0].Value, "T1");
    t->Play();  // no controller: nothing
}
