#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/BoundOperation.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"

using namespace Platform;

namespace {

constexpr float DT = 0.125f;  // binary-exact frames

// Records the animation events it receives, in order, with the game time they came at.
class StepRecorder : public Behaviour {
public:
    std::vector<std::string> keys;
    std::vector<double> times;
    void Step(const std::string& key) {
        keys.push_back(key);
        times.push_back(Time::GameTime());
    }
    static void Bind(BindTable& b) { b("Step", &StepRecorder::Step); }
};

}  // namespace

PLATFORM_REGISTER_COMPONENT(StepRecorder)

class AnimatorTest : public ::testing::Test {
protected:
    Animator* anim = nullptr;
    StepRecorder* rec = nullptr;
    int warnings = 0;
    int capture = 0;

    void SetUp() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/tests/fixtures/platform/animation");
        capture =
            Log::AddCapture([this](LogLevel level, const std::string&) { warnings += level >= LogLevel::Warning; });
        auto prefab = Resources::Load<Prefab>("Animators/Door");
        ASSERT_NE(prefab, nullptr);
        SceneObject* door = prefab->Instantiate();
        anim = door->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        rec = door->AddComponent<StepRecorder>();
    }
    void TearDown() override {
        Log::RemoveCapture(capture);
        Reset();
    }
    bool Current(const char* name, int layer = 0) const { return anim->GetCurrentStateInfo(layer).IsName(name); }
};

TEST_F(AnimatorTest, AuthoredControllerStartsInItsDefaultStatesAndTimeFollowsScaledGameTime) {
    ASSERT_TRUE(anim->HasController());
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(anim->LayerCount(), 2);
    EXPECT_TRUE(Current("Closed"));
    EXPECT_TRUE(Current("Base.Closed"));
    EXPECT_TRUE(Current("Pulse", 1));
    EXPECT_TRUE(anim->HasState(0, Animator::StringToHash("Base.Opening")));
    EXPECT_FALSE(anim->HasState(1, Animator::StringToHash("Opening")));
    EXPECT_TRUE(anim->GetBool("Locked"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.5f);

    Engine::StepFrames(4, DT);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(1).normalizedTime, 0.125f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(1).length, 4);
    Time::SetTimeScale(0.5f);
    Engine::StepFrames(4, DT);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.75f);
    Time::SetTimeScale(1);
    anim->speed = 2;  // the animator's own speed halves every length
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).length, 0.5f);
    Engine::Step(DT);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 1);
    anim->SetEnabled(false);  // a disabled animator stands still
    Engine::StepFrames(3, DT);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 1);
}

TEST_F(AnimatorTest, ParametersDriveTransitionsWithExitTimesAndDurations) {
    std::vector<std::string> entered, exited;
    anim->OnStateEntered.AddLambda([&](const AnimatorStateInfo& s, int) {
        entered.push_back(s.IsName("Opening") ? "Opening"
                          : s.IsName("Open")  ? "Open"
                          : s.IsName("Fast")  ? "Fast"
                                              : "other");
    });
    anim->OnStateExited.AddLambda([&](const AnimatorStateInfo& s, int) {
        exited.push_back(s.IsName("Closed") ? "Closed" : s.IsName("Opening") ? "Opening" : "other");
    });
    Engine::Step(DT);
    anim->SetTrigger("Open");  // locked: the trigger waits
    Engine::StepFrames(3, DT);
    EXPECT_TRUE(Current("Closed"));
    EXPECT_TRUE(anim->GetBool("Open"));
    anim->SetBool("Locked", false);
    Engine::Step(DT);  // the transition is taken after this frame's advance, and uses the trigger
    EXPECT_TRUE(Current("Opening"));
    EXPECT_FALSE(anim->GetBool("Open"));
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0);

    // Opening runs 2 s; at its end it fades into Open over 0.5 s, both running meanwhile.
    Engine::StepFrames(15, DT);
    EXPECT_TRUE(Current("Opening"));
    EXPECT_FALSE(anim->IsInTransition(0));
    Engine::Step(DT);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(Current("Opening"));
    Engine::StepFrames(4, DT);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(Current("Open"));
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.5f);
    EXPECT_EQ(entered, (std::vector<std::string>{"other", "other", "Opening", "Open"}));  // both default states first
    EXPECT_EQ(exited, (std::vector<std::string>{"Closed", "Opening"}));

    anim->SetFloat("Speed", 3);  // from any state, at once
    Engine::Step(DT);
    EXPECT_TRUE(Current("Fast"));
    Engine::StepFrames(3, DT);  // a transition from any state does not re-enter its own target
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(0).normalizedTime, 0.375f);

    anim->SetInteger("Speed", 1);  // the wrong kind is logged and changes nothing
    EXPECT_EQ(warnings, 1);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 3);
}

TEST_F(AnimatorTest, EventsCallTheObjectsOperationAtTheirTimes) {
    // Closed loops each second with an event at its middle: one call per pass.
    Engine::StepFrames(20, DT);
    EXPECT_EQ(rec->keys, (std::vector<std::string>{"creak", "creak", "creak"}));
    EXPECT_DOUBLE_EQ(rec->times[0], 0.5);
    rec->keys.clear();
    rec->times.clear();

    // Play restarts a state at once; events at its start and end fire once, not per frame after.
    anim->Play("Opening", 0, 0);
    EXPECT_TRUE(Current("Opening"));
    double start = Time::GameTime();
    Engine::StepFrames(24, DT);
    ASSERT_EQ(rec->keys, (std::vector<std::string>{"start", "end"}));
    EXPECT_DOUBLE_EQ(rec->times[0], start + DT);
    EXPECT_DOUBLE_EQ(rec->times[1], start + 2);

    // Playing from a later time skips the events before it; the layer is a layer, not a time.
    rec->keys.clear();
    anim->Play("Opening", 0, 0.5f);
    Engine::StepFrames(10, DT);
    EXPECT_EQ(rec->keys, (std::vector<std::string>{"end"}));
    anim->Play("Pulse", 1, 0.25f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo(1).normalizedTime, 0.25f);
    anim->Play("Missing", 0, 0);
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnimatorTest, BrokenOrMissingControllersAreLoggedAndLeaveAnEmptyAnimator) {
    auto c = Resources::Load<AnimatorController>("Animators/Nothing");
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(warnings, 1);
    auto* bare = SceneObject::Create("Bare")->AddComponent<Animator>();
    Engine::Step(DT);
    EXPECT_EQ(bare->GetCurrentStateInfo(0).fullPathHash, 0);
    bare->Play("Idle");
    bare->SetTrigger("Open");
    EXPECT_EQ(warnings, 3);
}

TEST_F(AnimatorTest, APlayBeforeTheFirstFrameEntersEachStateOnce) {
    std::vector<int> entered, exited;
    anim->OnStateEntered.AddLambda([&](const AnimatorStateInfo& s, int) { entered.push_back(s.shortNameHash); });
    anim->OnStateExited.AddLambda([&](const AnimatorStateInfo& s, int) { exited.push_back(s.shortNameHash); });
    anim->Play("Open", 0, 0);
    Engine::StepFrames(2, DT);
    auto h = [](const char* n) { return Animator::StringToHash(n); };
    EXPECT_EQ(entered, (std::vector<int>{h("Closed"), h("Pulse"), h("Open")}));
    EXPECT_EQ(exited, (std::vector<int>{h("Closed")}));
}
