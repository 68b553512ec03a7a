/*
 * Builds memory timelines from small action lists, plays them in stepped time and checks where
 * each action lands, how long the whole runs, and when input is locked. Times are read from marks,
 * which are plain events that the base fixture records with their moment. A mark called "zero"
 * gives the origin, so the frames before the timeline's first update do not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../panoramic/PanoramicSceneTest.h"
#include "scenes/memory/MemorySequence.h"
#include "services/input/InputManager.h"
#include "storydata/settings/ControllerSetting.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Panoramics;
using Inputs::LockType;

namespace {

using A = MemoryActionType;

// Action builders: `follow` / `join` place the action after or with the one before.
MemoryAction Mark(float at, const std::string& value, bool follow = false, float delay = 0) {
    MemoryAction a;
    a.ActionType = A::ActionEvent;
    a.PlayAt.Value = at;
    a.ActionEvent.Delay = delay;
    a.ActionEvent.Event = GameFlow::ActionEvent(GameFlow::ActionType::OS_Lower, value);
    a.IsFollowPrev = follow;
    return a;
}
// For a following span the start acts as a wait after the previous action: 1 to 3 means wait 1 s,
// then run 2 s.
MemoryAction Span(A type, float start, float end, bool follow = false, bool join = false) {
    MemoryAction a;
    a.ActionType = type;
    a.expTime.Value = {start, end};
    a.IsFollowPrev = follow;
    a.IsJoinPrev = join;
    return a;
}
// Only the start is given here; how long the action lasts comes from the line found under the key.
MemoryAction Line(A type, float at, const std::string& key, bool follow = false) {
    MemoryAction a;
    a.ActionType = type;
    a.PlayAt.Value = at;
    a.OS.Key = key;
    a.IsFollowPrev = follow;
    return a;
}

class MemorySequenceTest : public PanoramicSceneTest {
protected:
    // Plays `actions` and steps until the timeline completes; times are from its first update.
    double PlayToEnd(MemorySequence& seq) {
        // Goes to the front of the list, so a first action that follows is placed after this mark;
        // the mark has no length and so shifts nothing.
        seq.Actions.insert(seq.Actions.begin(), Mark(0, "zero"));
        bool done = false;
        auto t = seq.Play([&] { done = true; });
        EXPECT_NE(t, nullptr);
        // The step limit ends the loop if the callback does not come, and the check below then
        // reports it instead of the test hanging.
        for (int i = 0; i < 3000 && !done; ++i) Step();
        EXPECT_TRUE(done);
        return Time::GameTime() - TimeOf("zero");
    }
    double At(const std::string& value) const { return TimeOf(value) - TimeOf("zero"); }
};

struct PlacementCase {
    const char* name;
    std::vector<MemoryAction> actions;
    std::vector<std::pair<std::string, double>> marks;  // when each mark is raised
    double length;                                      // when the timeline completes
};

// Worked through for the first two rows: a pause of 1 to 3 ends at 3, and a following mark with
// start 2 lands at 3 + 2 = 5. Without follow the mark sits at its own 2 and the pause alone sets
// the length of 3. For the upper line, the pause ends at 1, the wait adds 1, the line shows for 1,
// and the next mark comes at 3.
TEST_F(MemorySequenceTest, PlacementRulesAgainstActionLists) {
    const std::vector<PlacementCase> cases = {
        {"two following actions: the second waits for the first and its own start",
         {Span(A::EmptyDuration, 1, 3, true), Mark(2, "second", true)},
         {{"second", 5}},
         5},
        {"the same without follow: each at its own start",
         {Span(A::EmptyDuration, 1, 3), Mark(2, "second")},
         {{"second", 2}},
         3},
        {"a following event adds its delay, an inserted one does not",
         {Mark(1, "followed", true, 0.5f), Mark(1, "inserted", false, 0.5f)},
         {{"followed", 1.5}, {"inserted", 1}},
         1.5},
        {"a joined pause starts with the item before it",
         {Span(A::EmptyDuration, 2, 3), Span(A::EmptyDuration, 0, 3, false, true), Mark(0, "after", true)},
         {{"after", 5}},
         5},
        {"a lower line inserted at 5 keeps the timeline for its 3 s", {Line(A::ShowOSLower, 5, "Line3s")}, {}, 8},
        {"a following upper line waits its start, then shows for its time",
         {Span(A::EmptyDuration, 0, 1), Line(A::ShowOSUpper, 1, "Line1s", true), Mark(0, "next", true)},
         {{"next", 3}},
         3},
        {"an unknown line key shows for no time", {Line(A::ShowOSLower, 2, "NoSuchLine")}, {}, 2},
        {"a turn-and-zoom begins where its span begins",
         {Span(A::CameraRotateAndZoom, 2, 3), Mark(0, "after", true)},
         {{"after", 3}},
         3},
        {"none and unknown actions are skipped",
         {Span(A::None, 4, 9), Span(static_cast<A>(12345), 4, 9), Mark(1, "only")},
         {{"only", 1}},
         1},
    };
    SceneObject* target = SceneObject::Create("LookHere");
    target->GetTransform()->SetPosition({5, 0, 10});
    for (const PlacementCase& c : cases) {
        // Marks share names between cases, so events of the case before must go or their times
        // would be found instead.
        raised.clear();
        MemorySequence seq;
        // Placement is under test here, so the timeline is kept from touching the input lock.
        seq.InputLock = false;
        seq.Actions = c.actions;
        // The table is built without scene objects, so camera actions get their target here.
        for (auto& a : seq.Actions)
            if (a.ActionType == A::CameraRotateAndZoom) a.Target = target->GetTransform();
        double length = PlayToEnd(seq);
        // The tolerance allows for events and the end being noticed on a frame rather than at the
        // exact time.
        EXPECT_NEAR(length, c.length, 0.03) << c.name;
        for (const auto& [mark, at] : c.marks) EXPECT_NEAR(At(mark), at, 0.03) << c.name << ": " << mark;
    }
}

TEST_F(MemorySequenceTest, TurnAndZoomWaitsForItsStart) {
    SceneObject* target = SceneObject::Create("LookHere");
    target->GetTransform()->SetPosition({10, 0, 0});
    MemorySequence seq;
    seq.InputLock = false;
    seq.Actions = {Span(A::CameraRotateAndZoom, 2, 3)};
    // Must come before the insert below, which moves this action from index 0 to 1.
    seq.Actions[0].Target = target->GetTransform();
    seq.Actions.insert(seq.Actions.begin(), Mark(0, "zero"));
    seq.Play();
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);  // not zooming before its start
    // Brings the time to about 3.5 s, past the end of the 2 to 3 s span, so the zoom has reached
    // its target.
    StepSeconds(2);
    EXPECT_NEAR(cam->fieldOfView, Controllers::ControllerSetting::Get()->PuzzleZoomTargetFOV, 0.01);
}

TEST_F(MemorySequenceTest, InputLockCoversTheTimelineOrTheClipSpan) {
    auto* input = Inputs::InputManager::I();
    // A lock from elsewhere is in place first. The timeline overwrites it and leaves None at its
    // end, so Drag is not given back.
    input->Lock(LockType::Drag);
    {
        MemorySequence seq;
        seq.Actions = {Span(A::EmptyDuration, 0, 1)};
        seq.Play();
        Step(2);
        EXPECT_EQ(input->GetLockType(), LockType::All);  // replaces the lock there was
        StepSeconds(1.1);
        EXPECT_EQ(input->GetLockType(), LockType::None);
    }
    {
        auto timing = std::make_shared<Memory::MemoryTimeParam>();
        // The span ends the lock at 1.5 s but does not delay it: input is already locked at 0.3 s,
        // before the span's start of 0.5 s.
        timing->LockInputSpan.StartTime = 0.5f;
        timing->LockInputSpan.EndTime = 1.5f;
        MemoryAction clip;
        clip.ActionType = A::MemorySequence;
        clip.TimeSetting = timing;
        clip.ReferenceSettings.OS = "ClipLine";
        timing->OSFlow.StartTime = 1;
        MemorySequence seq;
        // The pause keeps the timeline running to 4.5 s, well beyond the lock span, which
        // separates the end of the span from the end of the timeline.
        seq.Actions = {clip, Span(A::EmptyDuration, 0, 3, true)};
        EXPECT_TRUE(seq.Actions[0].IsMemSequenceValid());
        bool done = false;
        seq.Play([&] { done = true; });
        StepSeconds(0.3);
        EXPECT_EQ(input->GetLockType(), LockType::All);  // from the timeline's start
        StepSeconds(1.0);
        EXPECT_EQ(input->GetLockType(), LockType::All);
        StepSeconds(0.5);
        EXPECT_EQ(input->GetLockType(), LockType::None);  // the clip's span has ended
        // Taken after the clip has let go of input; an unlock at the timeline's end would wipe it
        // out.
        input->Lock(LockType::Click);
        StepSeconds(3);  // the pause follows the clip: 1.5 + 3 s in all
        EXPECT_TRUE(done);
        EXPECT_EQ(input->GetLockType(), LockType::Click);  // no unlock at the end
        EXPECT_EQ(CountOf("ClipLine"), 1);
    }
}

TEST_F(MemorySequenceTest, EmptyTimelineIsRefusedWithItsMessage) {
    LogCapture logs;
    MemorySequence seq;
    int starts = 0;
    seq.OnStart.AddLambda([&] { ++starts; });
    EXPECT_EQ(seq.Play(), nullptr);
    EXPECT_TRUE(logs.Contains("Try to play a NULL memory sequence.", LogLevel::Error));
    // The refusal comes before OnStart, so listeners are not told of a timeline that will not run.
    EXPECT_EQ(starts, 0);

    MemoryAction clip;
    clip.ActionType = A::MemorySequence;
    EXPECT_FALSE(clip.IsMemSequenceValid());
    clip.TimeSetting = std::make_shared<Memory::MemoryTimeParam>();
    clip.ReferenceSettings.Type = Memory::MemorySequenceType::LastNPC;
    // A time setting alone is not enough for a clip of type LastNPC.
    EXPECT_FALSE(clip.IsMemSequenceValid());
    // The validity check concerns memory clips; a fade with none of their settings passes.
    EXPECT_TRUE(Span(A::FadeIn, 0, 1).IsMemSequenceValid());
    EXPECT_FLOAT_EQ(Span(A::FadeOut, 1, 4).Duration(), 3);
    // StartTime gives -1 for this type even though PlayAt is 3, so it must not be used to place
    // such an action.
    EXPECT_FLOAT_EQ(Line(A::FocusAndShowOS, 3, "x").StartTime(), -1);
}

}  // namespace
