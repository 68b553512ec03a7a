/*
 * Checks the timing and life-cycle rules of tweens and sequences by driving them by hand. The
 * tests build tweens on local values or scene objects, move them with Engine::Step or with calls
 * such as Complete and Rewind, and then compare the values, or the order of the texts that
 * callbacks put in the fixture's log. Each step is given its length in seconds, so expected
 * positions can be worked out from the durations. Platform::Reset separates the tests, and in
 * several loops also the cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"

using namespace Platform;

namespace {

// A value behind a getter and a setter that counts the writes.
struct Slot {
    float v = 0;
    // Counts a write even when it leaves v the same, so it shows whether a tween touched the value
    // at all.
    int writes = 0;
};

// Both lambdas hold a reference to s, so the slot has to outlive each step that runs the tween.
// Linear easing makes the expected values simple shares of the time.
std::shared_ptr<Tweener<float>> Linear(Slot& s, float end, float duration) {
    auto t = Tweens::To([&s] { return s.v; },
                        [&s](const float& x) {
                            s.v = x;
                            ++s.writes;
                        },
                        end, duration);
    t->SetEase(Ease::Linear);
    return t;
}

class SequenceRulesTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }
    std::vector<std::string> log;
    TweenCallback Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(SequenceRulesTest, NothingMovesATweenWhoseTargetDied) {
    // Only its address matters, as a target id. Being static, it can be used in the lambdas below
    // without a capture.
    static int key = 0;
    struct Case {
        const char* name;
        bool nested;
        std::function<void(const TweenPtr&)> op;
    };
    const std::vector<Case> cases = {
        {"update", true, [](const TweenPtr&) { Engine::Step(0.1f); }},
        {"Complete", true, [](const TweenPtr& t) { t->Complete(); }},
        {"Kill(true)", true, [](const TweenPtr& t) { t->Kill(true); }},
        {"Rewind", true, [](const TweenPtr& t) { t->Rewind(); }},
        {"Restart", true, [](const TweenPtr& t) { t->Restart(); }},
        {"Goto", true, [](const TweenPtr& t) { t->Goto(0.05f); }},
        {"KillAll(true)", true, [](const TweenPtr&) { TweenEngine::KillAll(true); }},
        {"TweenEngine::Complete", true, [](const TweenPtr&) { TweenEngine::Complete(&key); }},
        {"Complete of a lone tween", false, [](const TweenPtr& t) { t->Complete(); }},
        {"Rewind of a lone tween", false, [](const TweenPtr& t) { t->Rewind(); }},
        {"Kill(true) of a lone tween", false, [](const TweenPtr& t) { t->Kill(true); }},
    };
    for (const Case& c : cases) {
        Platform::Reset();
        log.clear();
        Slot slot;
        auto target = std::make_unique<Trackable>();
        auto child = Linear(slot, 1, 1.0f);
        // The cast picks the overload for tracked targets, whose destruction the tween notices.
        // The sequence gets the plain address of key instead, so it still has its target when the
        // child's is gone.
        child->SetTarget(static_cast<const Trackable*>(target.get()))->OnKill(Note("child killed"));
        TweenPtr moved = child;
        if (c.nested) {
            auto seq = Sequence::Create();
            seq->Append(child)->AppendCallback(Note("after"));
            seq->SetTarget(static_cast<const void*>(&key))->OnComplete(Note("complete"));
            moved = seq;
        } else {
            child->SetTarget(static_cast<const void*>(&key));
            child->SetTarget(static_cast<const Trackable*>(target.get()));
        }
        Engine::Step(0.1f);
        Engine::Step(0.1f);
        // Without a write before the target dies, the zero expected afterwards would prove
        // nothing.
        ASSERT_GT(slot.writes, 0) << c.name;
        target.reset();
        slot.writes = 0;
        c.op(moved);
        EXPECT_EQ(slot.writes, 0) << c.name;
        EXPECT_FALSE(child->IsActive()) << c.name;
        // The kill callback still runs, exactly once, whichever call finds the dead target.
        EXPECT_EQ(std::count(log.begin(), log.end(), "child killed"), 1) << c.name;
    }
}

// Callbacks fire by time, then by insertion, however they were added and however they are reached.
TEST_F(SequenceRulesTest, CallbacksRunInTimelineOrder) {
    struct Case {
        const char* name;
        std::function<void(SequenceRulesTest&, const SequencePtr&)> run;
    };
    const std::vector<Case> cases = {
        {"crossed in one update", [](SequenceRulesTest&, const SequencePtr&) { Engine::Step(5.0f); }},
        {"fired by Complete", [](SequenceRulesTest&, const SequencePtr& s) { s->Complete(); }},
        {"frame by frame",
         [](SequenceRulesTest&, const SequencePtr&) {
             for (int i = 0; i < 40; ++i) Engine::Step(0.1f);
         }},
    };
    // Insertion order is 3, 1.5, the tween, 0.5 twice and 0. By time, the tween's end at 1 s falls
    // between the callbacks at 0.5 and 1.5, and the two at 0.5 keep the order in which they were
    // inserted.
    const std::vector<std::string> expected = {"at 0",   "at 0.5 first", "at 0.5 second", "tween end",
                                               "at 1.5", "at 3",         "complete"};
    for (const Case& c : cases) {
        Platform::Reset();
        log.clear();
        Slot slot;
        auto s = Sequence::Create();
        s->InsertCallback(3.0f, Note("at 3"));
        s->InsertCallback(1.5f, Note("at 1.5"));
        s->Insert(0.0f, Linear(slot, 1, 1.0f)->OnComplete(Note("tween end")));
        s->InsertCallback(0.5f, Note("at 0.5 first"));
        s->InsertCallback(0.5f, Note("at 0.5 second"));
        s->InsertCallback(0.0f, Note("at 0"));
        s->OnComplete(Note("complete"));
        c.run(*this, s);
        EXPECT_EQ(log, expected) << c.name;
    }
}

TEST_F(SequenceRulesTest, CallbackCompletingItsSequenceCompletesOnce) {
    for (bool parent : {false, true}) {
        log.clear();
        Slot slot;
        auto inner = Sequence::Create();
        SequencePtr outer = parent ? Sequence::Create() : nullptr;
        SequencePtr top = parent ? outer : inner;
        // The second callback completes the outermost sequence while that one is still inside its
        // own update. The rest of the timeline must run once, either within that call or after it,
        // and the interrupted update must not repeat it.
        inner->AppendCallback(Note("a"))
            ->AppendCallback([&] { top->Complete(); })
            ->Append(Linear(slot, 1, 1.0f))
            ->AppendCallback(Note("b"));
        inner->OnComplete(Note("inner complete"));
        if (parent) outer->Append(inner)->AppendCallback(Note("c"))->OnComplete(Note("outer complete"));
        Engine::Step(0.1f);
        Engine::Step(0.1f);
        std::vector<std::string> expected = {"a", "b", "inner complete"};
        if (parent) expected.insert(expected.end(), {"c", "outer complete"});
        EXPECT_EQ(log, expected) << parent;
        EXPECT_FLOAT_EQ(slot.v, 1);
        EXPECT_FALSE(top->IsActive());
    }
}

TEST_F(SequenceRulesTest, ThrowingCallbacksAreLoggedAndTheRestRuns) {
    LogCapture capture;
    SceneObject* door = SceneObject::Create("Door");
    auto s = Sequence::Create();
    s->SetTarget(static_cast<const Trackable*>(door));
    // Throws a std::exception here and plain ints below, which a handler for std::exception alone
    // would let through.
    s->AppendCallback([] { throw std::runtime_error("lamp broke"); })
        ->AppendInterval(0.1f)
        ->AppendCallback([] { throw 7; })
        ->AppendCallback(Note("unlock"));
    s->OnComplete(Note("complete"));
    Slot other;
    auto later = Linear(other, 1, 0.1f);
    later->OnStart([] { throw 8; });
    Engine::Step(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"unlock", "complete"}));
    EXPECT_EQ(capture.Count("lamp broke", LogLevel::Error), 1);
    EXPECT_GE(capture.Count("Tween callback", LogLevel::Error), 3);
    bool withTarget = false;
    for (const auto& [level, line] : capture.lines)
        if (line.find("lamp broke") != std::string::npos && line.find("Door") != std::string::npos) withTarget = true;
    EXPECT_TRUE(withTarget) << "the failure names the tween's target";
    EXPECT_FLOAT_EQ(other.v, 1) << "a failing start does not stop the tween";
}

TEST_F(SequenceRulesTest, LengthChangesAfterAppendAndLateAdditions) {
    Slot a, b;
    auto looping = Linear(a, 1, 1.0f);
    auto delayed = Linear(b, 1, 1.0f);
    auto s = Sequence::Create();
    // Here the starts are fixed at 0 s and 1 s. Later loops and delays count from there, so the
    // second tween is not pushed back and the two overlap between 2.5 and 3 s.
    s->Append(looping)->Append(delayed);
    looping->SetLoops(3, LoopType::Yoyo);  // 3 s: must not be cut to 1 s
    EXPECT_FLOAT_EQ(s->Duration(), 3.0f);
    delayed->SetDelay(1.5f);  // from 2.5 s (it was appended at 1 s) to 3.5 s
    EXPECT_FLOAT_EQ(s->Duration(), 3.5f);
    s->OnComplete(Note("complete"));
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, 0.5f);
    Engine::Step(2.25f);  // 2.75: third loop, going up again
    EXPECT_NEAR(a.v, 0.75f, 1e-5);
    EXPECT_NEAR(b.v, 0.25f, 1e-5) << "the delayed tween runs from 2.5 s on";

    LogCapture capture;
    s->AppendCallback(Note("late"));
    s->AppendInterval(1.0f);
    EXPECT_EQ(capture.Count("cannot be added once the sequence has started", LogLevel::Warning), 2);
    EXPECT_TRUE(log.empty());
    // 2.75 + 1 = 3.75 s passes the end at 3.5 s. Had the refused interval counted, the end would
    // be at 4.5 s and nothing would complete yet.
    Engine::Step(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"complete"}));
}

TEST_F(SequenceRulesTest, NonFiniteTimesAndEmptySequencesCompleteAtOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture capture;
    Slot a, b, c;
    Linear(a, 1, nan)->OnComplete(Note("nan duration"));
    Linear(b, 1, inf)->OnComplete(Note("infinite duration"));
    // Only the delay is dropped; the duration of 1 s stays, so this one is not among those that
    // finish in the first step.
    Linear(c, 1, 1.0f)->SetDelay(nan)->OnComplete(Note("nan delay"));
    Sequence::Create()->AppendInterval(inf)->OnComplete(Note("infinite interval"));
    Sequence::Create()->OnComplete(Note("empty"));
    auto nested = Sequence::Create();
    Sequence::Create()->Append(nested)->OnComplete(Note("empty nested"));
    EXPECT_GE(capture.Count("not a finite number", LogLevel::Warning), 4);
    Engine::Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"nan duration", "infinite duration", "infinite interval", "empty",
                                             "empty nested"}));
    EXPECT_FLOAT_EQ(a.v, 1);
    EXPECT_FLOAT_EQ(b.v, 1);
    Engine::Step(1.0f);
    EXPECT_EQ(log.back(), "nan delay") << "a refused delay is no delay";
}

TEST_F(SequenceRulesTest, RewindAndRestartCrossTimeZeroAgain) {
    Slot a;
    auto s = Sequence::Create();
    s->AppendCallback(Note("zero"))->Append(Linear(a, 1, 1.0f))->SetAutoKill(false);
    Engine::Step(0.5f);
    // Each time the sequence leaves 0 again the callback there fires anew: once on the first run,
    // once after Restart and once after Rewind and Play.
    s->Restart();
    Engine::Step(0.1f);
    s->Rewind();
    s->Play();
    Engine::Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "zero", "zero"}));

    // A completed tween kept alive is not playing.
    Engine::Step(2.0f);
    EXPECT_TRUE(s->IsActive());
    EXPECT_TRUE(s->IsComplete());
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(TweenEngine::TotalPlayingTweens(), 0);
}

TEST_F(SequenceRulesTest, SpeedBasedInsideASequenceAndJoinAfterIntervals) {
    Slot a, b, c;
    // The start value decides the length of a speed-based tween: from 0 it would need 2.5 s
    // instead of 2.
    a.v = 2;
    auto s = Sequence::Create();
    s->Append(Linear(a, 10, 4.0f)->SetSpeedBased());  // 8 units at 4/s: 2 s
    auto later = Linear(b, 3, 1.0f);
    s->Append(later);
    later->SetSpeedBased();  // 3 units at 1/s: 3 s
    EXPECT_FLOAT_EQ(s->Duration(), 5.0f);
    Engine::Step(1.0f);
    EXPECT_FLOAT_EQ(a.v, 6);

    // Join takes the start of the last tween, not of an interval or a callback after it.
    Platform::Reset();
    a = b = c = Slot{};
    auto j = Sequence::Create();
    // b starts together with a at 0 s and ends at 1 s, which leaves the length at 2 s. Joined
    // behind the interval it would stretch the sequence to 3 s.
    j->Append(Linear(a, 1, 1.0f))->AppendInterval(1.0f)->AppendCallback([] {})->Join(Linear(b, 1, 1.0f));
    EXPECT_FLOAT_EQ(j->Duration(), 2.0f);
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(b.v, 0.5f);
}

TEST_F(SequenceRulesTest, PlayInTheFrameItWasMade) {
    Slot a, b;
    struct Maker : Behaviour {
        std::function<void()> fn;
        void Update() override {
            if (fn) fn();
            fn = nullptr;
        }
    };
    auto* m = SceneObject::Create("host")->AddComponent<Maker>();
    TweenPtr played, left;
    // Both tweens are made during Update, ahead of the same frame's tween pass. The call to Play
    // is the only difference in how they are set up.
    m->fn = [&] {
        played = Linear(a, 1, 1.0f);
        played->Play();
        left = Linear(b, 1, 1.0f);
    };
    Engine::Step(0.5f);
    EXPECT_FLOAT_EQ(a.v, 0.5f) << "played: moves in this frame's tween pass";
    EXPECT_EQ(b.writes, 0) << "not played: waits for the next frame";
}

TEST_F(SequenceRulesTest, RotationsByEulerAngles) {
    SceneObject* obj = SceneObject::Create("cam");
    Transform* t = obj->GetTransform();
    struct Case {
        const char* name;
        Vector3 start, end;
        RotateMode mode;
        Vector3 half;  // Euler angles at half time
    };
    // Fast goes the short way, so 10 to 350 degrees passes 0, while FastBeyond360 turns by the
    // full numbers. The first case needs the Euler angles themselves to be blended: a direct blend
    // of the two quaternions would tip the camera sideways on the way.
    const std::vector<Case> cases = {
        {"pitch and yaw, no roll", {0, 0, 0}, {40, 90, 0}, RotateMode::Fast, {20, 45, 0}},
        {"shortest way back over 0", {0, 10, 0}, {0, 350, 0}, RotateMode::Fast, {0, 0, 0}},
        {"two turns", {0, 0, 0}, {0, 720, 0}, RotateMode::FastBeyond360, {0, 0, 0}},
        {"beyond half a turn", {0, 0, 0}, {0, 270, 0}, RotateMode::FastBeyond360, {0, 135, 0}},
    };
    for (const Case& c : cases) {
        t->SetRotation(Quaternion::Euler(c.start));
        auto tw = DORotate(t, c.end, 1.0f, c.mode);
        tw->SetEase(Ease::Linear);
        Engine::Step(0.5f);
        Quaternion expect = Quaternion::Euler(c.half);
        EXPECT_LT(Quaternion::Angle(t->Rotation(), expect), 0.1f) << c.name;
        // DeltaAngle wraps, so a roll reported as 359.99 counts as nearly 0.
        EXPECT_NEAR(Mathf::DeltaAngle(0, t->EulerAngles().z), 0, 1e-2) << c.name;
        // After half of two turns the object looks as if it had never moved. At three quarters it
        // stands at 540 degrees, which is 180, so a tween that dropped the full turns is caught.
        if (c.mode == RotateMode::FastBeyond360) {
            Engine::Step(0.25f);
            Quaternion quarterMore = Quaternion::Euler(c.end * 0.75f);
            EXPECT_LT(Quaternion::Angle(t->Rotation(), quarterMore), 0.1f) << c.name;
        }
        // Runs past the end, so the tween is finished before the next case reuses the transform.
        Engine::Step(1.0f);
        EXPECT_LT(Quaternion::Angle(t->Rotation(), Quaternion::Euler(c.end)), 0.1f) << c.name;
    }
}

TEST_F(SequenceRulesTest, CatmullRomPathPassesItsWaypointsSmoothly) {
    SceneObject* obj = SceneObject::Create("pen");
    Transform* t = obj->GetTransform();
    std::vector<Vector3> points = {{1, 1, 0}, {2, 0, 0}};
    auto curved = DOPath(t, points, 1.0f, PathType::CatmullRom, PathMode::Full3D, 10);
    curved->SetEase(Ease::Linear);
    std::vector<Vector3> seen;
    curved->OnUpdate([&] { seen.push_back(t->Position()); });
    for (int i = 0; i < 40; ++i) Engine::Step(0.025f);
    ASSERT_GE(seen.size(), 40u);
    float nearest = 10;
    float highest = 0;
    for (const Vector3& p : seen) {
        // Samples lie 0.025 s apart and need not hit the waypoint itself, hence a nearest distance
        // with a tolerance.
        nearest = std::min(nearest, Vector3::Distance(p, points[0]));
        highest = std::max(highest, p.y);
    }
    EXPECT_LT(nearest, 0.08f) << "passes the middle waypoint";
    EXPECT_GT(highest, 0.99f);
    EXPECT_LT(highest, 1.2f);
    // Off the straight lines: a quarter of the way is above the segment from (0,0) to (1,1).
    Vector3 quarter = seen[9];
    // This is the tenth of 40 updates, at 0.25 s. The straight segment has y equal to x, so a
    // clearly larger y shows the bend.
    EXPECT_GT(quarter.y, quarter.x + 0.02f);
    EXPECT_LT(Vector3::Distance(t->Position(), points[1]), 1e-4f);
}

TEST_F(SequenceRulesTest, Vector4AndCurveTangents) {
    Vector4 v{0, 0, 0, 0};
    auto t = Tweens::To<Vector4>([&] { return v; }, [&](const Vector4& x) { v = x; }, Vector4{2, 4, 6, 8}, 1.0f);
    t->SetEase(Ease::Linear);
    Engine::Step(0.5f);
    EXPECT_TRUE(v == (Vector4{1, 2, 3, 4}));

    EaseCurve steep;  // the authored zoom curve: leaves 0 with slope 2, arrives flat
    steep.keys = {EaseCurve::Key{0, 0, 0, 2}, EaseCurve::Key{1, 1, 0, 0}};
    // A cubic with end values 0 and 1 and slopes 2 and 0 reduces to 2t - t*t. That gives 1 - 0.25
    // = 0.75 at 0.5, and 0.5 - 0.0625 = 0.4375 at 0.25.
    EXPECT_NEAR(steep.Evaluate(0.5f), 0.75f, 1e-5);
    EXPECT_NEAR(steep.AsEase()(0.25f), 0.4375f, 1e-5);
    EXPECT_NEAR(EaseCurve().Evaluate(0.3f), 0.3f, 1e-5) << "the default stays a straight line";
}

}  // namespace
