/*
 * Drives a TweenAnimation that sits on a prefab, moving time by hand with Engine::Step and reading
 * the object's local x back. The fixture makes a new instance for each test and adds its own
 * completion listener, so tests can compare position, play state and number of completions. The
 * authored move takes x from 0 to 10 in one second, so a step of 0.25 s is worth 2.5 units. Tests
 * get it moving with StartPlaying, then rewind, restart, retarget or complete it.
 */
#include <vector>

#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/serial/ObjectTree.h"
#include "platform/tween/TweenAnimation.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

using Platform::Engine;
using Platform::SceneObject;
using Platform::TweenAnimation;
using Platform::Vector3;

class TweenAnimationTest : public CoreTests::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto prefab = Platform::Resources::Load<Platform::Prefab>("Tweens/Slider");
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests use m_root and
        // m_anim without checking them.
        ASSERT_TRUE(prefab);
        m_root = prefab->Instantiate();
        ASSERT_TRUE(m_root);
        m_anim = m_root->GetComponent<TweenAnimation>();
        ASSERT_TRUE(m_anim);
        m_flag = m_root->GetTransform()->Find("Flag")->Owner();
        m_anim->onComplete.AddLambda([this] { ++m_completions; });
    }
    float X() const { return m_root->GetTransform()->LocalPosition().x; }
    // Runs until the animation has started and taken its first step.
    void StartPlaying() {
        // Stops at the first step that changes x, which leaves 0.25 s played and x at 2.5. The cap
        // of three steps ends the loop even if the animation does not start.
        for (int i = 0; i < 3 && X() == 0.0f; ++i) Engine::Step(0.25f);
    }

    SceneObject* m_root = nullptr;
    SceneObject* m_flag = nullptr;
    TweenAnimation* m_anim = nullptr;
    int m_completions = 0;
};

TEST_F(TweenAnimationTest, PlaysOnCreationAndRaisesItsAuthoredCompletion) {
    EXPECT_EQ(m_anim->animationType, Platform::TweenAnimationType::LocalMove);
    EXPECT_FLOAT_EQ(m_anim->TotalDuration(), 1.0f);
    StartPlaying();
    EXPECT_NEAR(X(), 2.5f, 1e-3f);
    EXPECT_TRUE(m_anim->IsPlaying());
    EXPECT_TRUE(m_flag->ActiveSelf());
    // With 0.25 s already played, four steps make 1.25 s, one step more than the move needs.
    for (int i = 0; i < 4; ++i) Engine::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    EXPECT_FALSE(m_flag->ActiveSelf());  // the template's own completion entry ran
    EXPECT_EQ(m_completions, 1);
    EXPECT_FALSE(m_anim->IsPlaying());
}

TEST_F(TweenAnimationTest, RewindReturnsToTheStartAndPlayRunsItAgain) {
    StartPlaying();
    for (int i = 0; i < 4; ++i) Engine::Step(0.25f);
    ASSERT_EQ(m_completions, 1);

    m_anim->DORewind();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Engine::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 0.0f);  // rewound tweens wait for a play
    EXPECT_FALSE(m_anim->IsPlaying());

    m_anim->DOPlay();
    for (int i = 0; i < 5; ++i) Engine::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    EXPECT_EQ(m_completions, 2);

    m_anim->DORestart();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    for (int i = 0; i < 5; ++i) Engine::Step(0.25f);
    EXPECT_EQ(m_completions, 3);
}

TEST_F(TweenAnimationTest, NewEndValueKeepsStartAndPlaceInTime) {
    StartPlaying();
    Engine::Step(0.25f);
    ASSERT_NEAR(X(), 5.0f, 1e-3f);
    // Half of the second is played, so the new value shows at once, without a step: 0 + 0.5 * 20 =
    // 10.
    m_anim->ChangeEndValue(Vector3(20, 0, 0));
    EXPECT_NEAR(X(), 10.0f, 1e-3f);  // half way from 0 to 20
    EXPECT_TRUE(m_anim->IsPlaying());
    // Two steps cover the 0.5 s that is left. Had the change restarted the clock, x would be 10
    // here, not 20.
    Engine::Step(0.25f);
    Engine::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 20.0f);
    EXPECT_EQ(m_completions, 1);

    // A rewind after the retarget goes back to the first start, and the next run ends at the new value.
    m_anim->DORewind();
    EXPECT_FLOAT_EQ(X(), 0.0f);
    m_anim->DOPlay();
    for (int i = 0; i < 5; ++i) Engine::Step(0.25f);
    EXPECT_FLOAT_EQ(X(), 20.0f);
}

TEST_F(TweenAnimationTest, AuthoredCallsReachItsOperationsAndAWrongTargetIsLogged) {
    Platform::BoundOperationList ops;
    Platform::BindTable table(ops);
    TweenAnimation::Bind(table);
    std::vector<std::string> names;
    for (const auto& op : ops) names.push_back(op->name);
    EXPECT_EQ(names, (std::vector<std::string>{"DOPlay", "DOPause", "DORewind", "DORestart", "DOComplete", "DOKill"}));

    StartPlaying();
    // Runs the operation through its bound entry with no arguments; the end value and the
    // completion arrive without another frame.
    for (const auto& op : ops)
        if (op->name == "DOComplete") op->call(*m_anim, {});
    EXPECT_FLOAT_EQ(X(), 10.0f);
    EXPECT_EQ(m_completions, 1);

    // A fade on an object with nothing to fade is refused with a log line, never a crash.
    Platform::LogCapture log;
    m_anim->animationType = Platform::TweenAnimationType::Fade;
    m_anim->SetTarget(m_flag);
    m_anim->DOPlay();
    EXPECT_TRUE(log.Contains("cannot take a Fade animation"));
    EXPECT_FALSE(m_anim->IsPlaying());
}

}  // namespace
