/*
 * Checks the tween engine by stepping frames of chosen length and comparing the driven values and
 * the order of callbacks with figures worked out by hand. Most tweens read and write a plain float
 * through a getter and a setter, while others move a scene object's transform. A tween does
 * nothing when it is made; its start, movement and completion come from later Engine::Step calls,
 * or from a direct call such as Complete. Linear easing is set wherever an exact value part way
 * through is expected, unless the easing itself is under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

using namespace Platform;

namespace {

// Tweens made here capture the fixture or a test's local variables by reference, and some are
// still running when their test ends. The Reset in SetUp drops them before the next test steps a
// frame, and it does so without calling their callbacks.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    // A float tween on `value`, linear, recording its callbacks into `log`.
    std::shared_ptr<Tweener<float>> Make(float end, float duration) {
        auto t = Tweens::To([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
        // Linear easing makes the value proportional to elapsed time, so the expected numbers are
        // simple fractions of the end value.
        t->SetEase(Ease::Linear);
        t->OnStart([this] { log.push_back("start"); })
            ->OnPlay([this] { log.push_back("play"); })
            ->OnStepComplete([this] { log.push_back("step"); })
            ->OnComplete([this] { log.push_back("complete"); })
            ->OnKill([this] { log.push_back("kill"); });
        return t;
    }
    float value = 0;
    std::vector<std::string> log;
};

TEST_F(TweenTest, StartsNextFrameAfterDelayAndReachesEndThenAutoKills) {
    auto t = Make(10, 1.0f);
    t->SetDelay(0.5f);
    Engine::Step(0.25f);  // 0.25 of delay
    EXPECT_TRUE(log.empty());
    Engine::Step(0.25f);  // delay just over: start fires, value at the start
    EXPECT_EQ(log, (std::vector<std::string>{"start", "play"}));
    EXPECT_FLOAT_EQ(value, 0);
    // Elapsed time leaves the delay out: 0.5 s of the 1 s run gives 10 * 0.5 = 5, although 1 s has
    // passed since the tween was made.
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_FLOAT_EQ(t->Elapsed(), 0.5f);
    Engine::Step(0.75f);  // overshoot clamps to the end
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "play", "step", "complete", "kill"}));
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, TweenMadeDuringAFrameWaitsForTheNextFrame) {
    SceneObject* obj = SceneObject::Create("host");
    std::shared_ptr<Tweener<float>> t;
    struct Maker : Behaviour {
        std::function<void()> fn;
        void Update() override {
            if (fn) fn();
            // Cleared after one call, so the second frame does not make another tween that would
            // replace t and write to the same value.
            fn = nullptr;
        }
    };
    auto* m = obj->AddComponent<Maker>();
    m->fn = [&] { t = Make(1, 1.0f); };
    Engine::Step(0.5f);  // made in the update pass: not moved by this frame's tween pass
    ASSERT_TRUE(t);
    EXPECT_TRUE(log.empty());
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, ZeroDurationAppliesEndAtFirstUpdate) {
    // A negative duration behaves as zero does: nothing moves at creation, and the first update
    // applies the end value, completes and kills.
    for (float d : {0.0f, -1.0f}) {
        value = 0;
        log.clear();
        auto t = Make(3, d);
        EXPECT_FLOAT_EQ(value, 0);
        Engine::Step(0.016f);
        EXPECT_FLOAT_EQ(value, 3) << d;
        EXPECT_EQ(log.back(), "kill");
        EXPECT_NE(std::find(log.begin(), log.end(), "complete"), log.end());
    }
}

TEST_F(TweenTest, CompleteKillAndRewind) {
    auto t = Make(4, 2.0f);
    t->Complete();  // before any update: starts, jumps to the end, fires completion, auto-kills
    EXPECT_FLOAT_EQ(value, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "play", "step", "complete", "kill"}));

    log.clear();
    value = 0;
    auto k = Make(4, 2.0f);
    Engine::Step(0.5f);
    // Kill leaves the value where it was: 0.5 s of 2 s towards 4 is 1, and the later step must not
    // change that.
    k->Kill();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "play", "kill"}));  // no completion
    EXPECT_FALSE(k->IsActive());
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(value, 1);  // no longer moves

    log.clear();
    value = 0;
    auto r = Make(4, 2.0f);
    // Without this, Complete would also kill the tween, as it did for the first one above, and
    // there would be nothing left to rewind or restart.
    r->SetAutoKill(false);
    Engine::Step(1.0f);
    r->Complete();
    EXPECT_TRUE(r->IsActive());
    EXPECT_TRUE(r->IsComplete());
    r->Rewind();
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(r->IsPlaying());
    r->Restart();
    // Restart plays from 0 again, so 1 s of the 2 s run gives 2.
    Engine::Step(1.0f);
    EXPECT_FLOAT_EQ(value, 2);
}

TEST_F(TweenTest, LoopKinds) {
    struct Case {
        LoopType type;
        float at;
        float expect;
    };
    // One loop = 1 s from 0 to 10; steps of 0.25 s.
    const Case cases[] = {
        {LoopType::Restart, 1.25f, 2.5f}, {LoopType::Restart, 2.5f, 5.0f},     {LoopType::Yoyo, 1.25f, 7.5f},
        {LoopType::Yoyo, 2.25f, 2.5f},    {LoopType::Incremental, 1.5f, 15.f}, {LoopType::Incremental, 3.0f, 30.f},
    };
    for (const Case& c : cases) {
        // Drops the tween of the case before, which may have loops left and would go on writing to
        // the same value.
        Platform::Reset();
        value = 0;
        auto t = Make(10, 1.0f);
        t->SetLoops(3, c.type);
        Engine::Step(0.0f);  // first update at 0
        // The small margin keeps rounding from adding a step: 1.25 s takes exactly five.
        for (float e = 0; e < c.at - 1e-4f; e += 0.25f) Engine::Step(0.25f);
        EXPECT_NEAR(value, c.expect, 1e-3f) << static_cast<int>(c.type) << " at " << c.at;
    }
    Platform::Reset();
    log.clear();
    auto endless = Make(10, 1.0f);
    endless->SetLoops(-1);
    Engine::StepFrames(10, 0.5f);  // 5 s: five loops done
    endless->Complete();           // no end to jump to
    EXPECT_TRUE(endless->IsActive());
    EXPECT_EQ(std::count(log.begin(), log.end(), "step"), 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), 0);
}

TEST_F(TweenTest, SequenceTimelineCallbacksAndNestedKill) {
    float a = 0, b = 0;
    std::vector<std::string> order;
    auto ta = Tweens::To([&] { return a; }, [&](const float& v) { a = v; }, 1.0f, 1.0f);
    auto tb = Tweens::To([&] { return b; }, [&](const float& v) { b = v; }, 2.0f, 1.0f);
    ta->SetEase(Ease::Linear)->OnKill([&] { order.push_back("killA"); });
    tb->SetEase(Ease::Linear)->OnStart([&] { order.push_back("startB"); });
    auto s = Sequence::Create();
    // The timeline is a from 0 to 1 s, a gap to 1.5 s, the callback at 1.5 s, then b to 2.5 s.
    // InsertCallback places its call at an absolute time and adds no length.
    s->Append(ta)->AppendInterval(0.5f)->AppendCallback([&] { order.push_back("cb"); })->Append(tb);
    s->InsertCallback(0.25f, [&] { order.push_back("early"); });
    s->OnComplete([&] { order.push_back("seqComplete"); });
    EXPECT_FLOAT_EQ(s->Duration(), 2.5f);
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"early"}));
    Engine::Step(1.0f);  // 1.5: a done, callback at 1.5, b starts at 1.5
    EXPECT_FLOAT_EQ(a, 1.0f);
    // Tween a is finished here but killA is absent: a nested tween is not killed on its own end,
    // only together with its sequence.
    EXPECT_EQ(order, (std::vector<std::string>{"early", "cb", "startB"}));
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    s->Kill();  // nested tweens get OnKill, the sequence no completion
    EXPECT_EQ(order.back(), "killA");
    EXPECT_FALSE(tb->IsActive());

    // Join starts with the last appended item.
    Platform::Reset();
    // Puts both values back to 0; they would otherwise begin at 1, the end value of the next
    // tweens, and show no movement.
    a = b = 0;
    auto j1 = Tweens::To([&] { return a; }, [&](const float& v) { a = v; }, 1.0f, 1.0f);
    auto j2 = Tweens::To([&] { return b; }, [&](const float& v) { b = v; }, 1.0f, 1.0f);
    j1->SetEase(Ease::Linear);
    j2->SetEase(Ease::Linear);
    auto s2 = Sequence::Create();
    // Both tweens run from 1 s to 2 s, so 1.5 s is half way for each. If Join placed j2 after j1,
    // the length would be 3 s and b would still be 0.
    s2->AppendInterval(1.0f)->Append(j1)->Join(j2);
    Engine::Step(1.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(s2->Duration(), 2.0f);
}

TEST_F(TweenTest, LinkTargetAndTimeModes) {
    SceneObject* obj = SceneObject::Create("moving");
    auto t = DOMove(obj->GetTransform(), {10, 0, 0}, 1.0f);
    t->SetEase(Ease::Linear)->OnKill([&] { log.push_back("kill"); });
    Engine::Step(0.5f);
    EXPECT_NEAR(obj->GetTransform()->Position().x, 5, 1e-4f);
    // The tween is not killed by hand: once its transform's object is gone, the next step ends it
    // and OnKill still fires.
    Object::DestroyImmediate(obj);
    Engine::Step(0.1f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(log, (std::vector<std::string>{"kill"}));

    SceneObject* other = SceneObject::Create("other");
    auto d1 = DOLocalMoveX(other->GetTransform(), 1, 1.0f);
    auto d2 = DOScale(other->GetTransform(), 2.0f, 1.0f);
    // The target is the transform, so one call ends both the move and the scale, and the result
    // counts them.
    EXPECT_EQ(TweenEngine::Kill(other->GetTransform()), 2);
    EXPECT_FALSE(d1->IsActive());

    // Paused game time moves only unscaled tweens.
    float scaled = 0, unscaled = 0;
    auto s = Tweens::To([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1.0f, 1.0f);
    auto u = Tweens::To([&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1.0f, 1.0f);
    u->SetUpdate(true);
    Time::SetTimeScale(0);
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(scaled, 0);
    // No ease is set on this tween, so the check asks for movement and not for an exact value.
    EXPECT_GT(unscaled, 0);
    Time::SetTimeScale(1);
}

TEST_F(TweenTest, FromRelativeAndSpeedBased) {
    value = 2;
    auto f = Make(10, 1.0f);
    // From swaps the ends: the value jumps to 10 and runs back to the 2 it had, so half way is 6.
    f->From();
    EXPECT_FLOAT_EQ(value, 10);  // applied at once
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(value, 6);

    value = 2;
    auto r = Make(3, 1.0f);
    // The end counts from the start value, 2 + 3 = 5. The tween above still has 0.5 s left and
    // also writes its final 2 during this step, so the 5 depends on r being updated after it.
    r->SetRelative();
    Engine::Step(1.0f);
    EXPECT_FLOAT_EQ(value, 5);

    value = 0;
    auto sp = Make(8, 4.0f);  // 4 units per second over 8 units: 2 s
    sp->SetSpeedBased();
    // A step of zero length gives the tween its first update without moving time on, before the
    // duration is read.
    Engine::Step(0.0f);
    EXPECT_FLOAT_EQ(sp->Duration(), 2.0f);
}

TEST_F(TweenTest, EaseEndpointsAndKnownValues) {
    for (const auto& e : EnumTable<Ease>()) {
        if (e.value == Ease::INTERNAL_Zero) continue;
        EXPECT_NEAR(EaseEvaluator::Evaluate(e.value, 0, 1), 0, 1e-4f) << e.name;
        EXPECT_NEAR(EaseEvaluator::Evaluate(e.value, 1, 1), 1, 1e-4f) << e.name;
    }
    struct Case {
        Ease ease;
        float t, expect;
    };
    // The figures follow from the curves: InQuad is 0.5 squared, OutQuad is 1 - 0.25, InOutQuad is
    // 2 * 0.25 squared, and InSine is 1 - cos(45 degrees).
    const Case cases[] = {{Ease::Linear, 0.3f, 0.3f},    {Ease::InQuad, 0.5f, 0.25f},
                          {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InOutQuad, 0.25f, 0.125f},
                          {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutBounce, 0.5f, 0.765625f},
                          {Ease::InSine, 0.5f, 0.29289f}};
    for (const Case& c : cases) EXPECT_NEAR(EaseEvaluator::Evaluate(c.ease, c.t, 1), c.expect, 1e-4f);
    EXPECT_LT(EaseEvaluator::Evaluate(Ease::InBack, 0.2f, 1), 0);  // overshoots below the start
    // A custom curve drives the progress.
    auto t = Make(10, 1.0f);
    // Half way, the curve gives 0.5 cubed = 0.125, and 0.125 * 10 = 1.25.
    t->SetEase([](float x) { return x * x * x; });
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(value, 1.25f);
}

TEST_F(TweenTest, MotionsReturnOrArriveAndAreDeterministic) {
    auto run = [] {
        SceneObject* o = SceneObject::Create("s");
        auto t = DOShakePosition(o->GetTransform(), 1.0f, 2.0f, 10, 90, true);
        Engine::Step(0.33f);
        Vector3 mid = o->GetTransform()->Position();
        Engine::Step(1.0f);
        EXPECT_NEAR(o->GetTransform()->Position().Magnitude(), 0, 1e-4f);  // back at the start
        return mid;
    };
    Vector3 first = run();
    EXPECT_GT(first.Magnitude(), 0);
    // SetUp resets before the first run, so this gives the second run the same starting state. The
    // shake must then repeat exactly, since the two positions are compared without a tolerance.
    Platform::Reset();
    Vector3 again = run();
    EXPECT_EQ(first, again);

    SceneObject* j = SceneObject::Create("j");
    DOJump(j->GetTransform(), {4, 0, 0}, 2.0f, 1, 1.0f);
    Engine::Step(0.5f);
    EXPECT_NEAR(j->GetTransform()->Position().y, 2.0f, 1e-4f);
    Engine::Step(0.5f);
    EXPECT_NEAR(j->GetTransform()->Position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(j->GetTransform()->Position().y, 0.0f, 1e-4f);

    SceneObject* p = SceneObject::Create("p");
    // Progress goes by length, not by waypoint: the legs are 3 and 1 units, so half the time ends
    // inside the first leg and not at its corner.
    auto path = DOPath(p->GetTransform(), {{3, 0, 0}, {3, 1, 0}}, 1.0f);
    path->SetEase(Ease::Linear);
    Engine::Step(0.5f);  // half of 4 units along: (2, 0)
    EXPECT_NEAR(p->GetTransform()->Position().x, 2.0f, 1e-4f);
    Engine::Step(0.5f);
    EXPECT_NEAR(p->GetTransform()->Position().y, 1.0f, 1e-4f);
}

TEST_F(TweenTest, ResetClearsTweens) {
    auto t = Make(1, 1.0f);
    EXPECT_EQ(TweenEngine::TotalActiveTweens(), 1);
    // Unlike Kill, which calls OnKill, a reset ends the tween silently.
    Platform::Reset();
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(TweenEngine::TotalActiveTweens(), 0);
    EXPECT_TRUE(log.empty());  // a reset fires nothing
}

}  // namespace
