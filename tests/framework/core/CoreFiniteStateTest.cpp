/*
 * Checks a small state holder that changes state only when ticked. Transit records a request, the
 * next Tick carries it out, and Entering stays true from that Tick until the following one. Enter
 * times come from the engine clock, which the tests move by hand with Step and StepFrames.
 */
#include "CoreTestSupport.h"
#include "framework/core/FiniteState.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

enum class Phase { Idle = 0, Fade = 1, Done = 2 };

class FiniteStateTest : public CoreTest::Fixture {};

TEST_F(FiniteStateTest, FirstTickEntersTheStartStateOnce) {
    Orvane::FiniteState<Phase> state(Phase::Fade);
    EXPECT_EQ(state.Current(), Phase::Fade);
    EXPECT_FALSE(state.Entering());
    EXPECT_EQ(state.EnterTime(), 0.0f);

    // Three frames of 0.25 s put the clock at 0.75. The start state is entered by the first Tick
    // and not by the constructor, so that is its enter time.
    Platform::Engine::StepFrames(3, 0.25f);
    EXPECT_EQ(state.Tick(), Phase::Fade);
    EXPECT_TRUE(state.Entering());
    EXPECT_FLOAT_EQ(state.EnterTime(), 0.75f);

    Platform::Engine::Step(0.25f);
    EXPECT_EQ(state.Tick(), Phase::Fade);
    EXPECT_FALSE(state.Entering());
    EXPECT_FLOAT_EQ(state.EnterTime(), 0.75f);
}

TEST_F(FiniteStateTest, TransitOnlySchedulesAndTheLastRequestWins) {
    Orvane::FiniteState<Phase> state(Phase::Idle);
    state.Tick();
    Platform::Engine::Step(0.5f);

    state.Transit(Phase::Fade);
    state.Transit(Phase::Done);
    EXPECT_EQ(state.Current(), Phase::Idle);  // still the old state until the next tick
    EXPECT_TRUE(state.Entering());            // from the tick that entered Idle
    EXPECT_EQ(state.Tick(), Phase::Done);
    EXPECT_TRUE(state.Entering());
    EXPECT_FLOAT_EQ(state.EnterTime(), 0.5f);
    EXPECT_EQ(state.Tick(), Phase::Done);  // Fade was never entered
    EXPECT_FALSE(state.Entering());
}

TEST_F(FiniteStateTest, TransitToTheCurrentStateEntersItAgain) {
    Orvane::FiniteState<Phase> state(Phase::Idle);
    state.Tick();
    // This second Tick turns Entering off, so the true seen further down can only come from
    // entering Idle again.
    state.Tick();
    Platform::Engine::Step(2.0f);
    state.Transit(Phase::Idle);
    EXPECT_EQ(state.Tick(), Phase::Idle);
    EXPECT_TRUE(state.Entering());
    EXPECT_FLOAT_EQ(state.EnterTime(), 2.0f);

    Platform::Engine::Step(1.0f);
    // Moves the enter time to the present, 2.0 + 1.0 = 3.0, without a Tick or a change of state.
    state.ResetEnterTime();
    EXPECT_FLOAT_EQ(state.EnterTime(), 3.0f);
}

// A class as the state type, as graph nodes are.
struct Node {
    int id = 0;
};

TEST_F(FiniteStateTest, WorksForClassStates) {
    Node a{1}, b{2};
    // The state is a pointer, so states are told apart by address and both nodes must outlive the
    // holder.
    Orvane::FiniteState<const Node*> state(&a);
    EXPECT_EQ(state.Tick(), &a);
    state.Transit(&b);
    EXPECT_EQ(state.Tick()->id, 2);
}

}  // namespace
