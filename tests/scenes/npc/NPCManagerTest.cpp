/*
 * Checks how a character's state, tap action, sound and visible group follow from the chapter, the
 * puzzle progress and the story's calls. Most tests work on a small fixture table: they set puzzle
 * states, call Init for a chapter, create handlers under a key and compare the events raised by
 * taps. State lives in the manager and not in the handler, so calls made before a handler exists
 * must still hold once it registers. The tests of visible groups skip that derivation and pass
 * chapter, state and step to the handler directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/achievements/AchievementManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/resources/Resources.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/NPCManager.h"
#include "services/input/InputManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::NPCs;
using GameFlow::ActionEvent;
using GameFlow::ActionType;
using GameFlow::Chapter;
using Tovasi::Puzzles::PuzzleState;

namespace {

// A fresh run on a two-chapter character table: puzzles "P/Shut" (never entered out of turn),
// "P/Early" (may be entered before it is due), "P/Again" (may be re-entered once passed) and
// "P/Last".
class NPCManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/npc");
        UpdateManager::I();
        auto* input = SceneObject::Create("Input")->AddComponent<Inputs::InputManager>();
        Puzzles::PuzzleManager::I()->LoadPuzzleInfo();
        DomainEvents::Register<ActionEvent>(
            DomainListener<ActionEvent>::Lambda([this](const ActionEvent& e) { raised.push_back(e); }, input));
    }
    // The content root is global, so it goes back to the demo for tests that run later in the same
    // process. The scene objects stay until the next Reset.
    void TearDown() override { Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo"); }
    static NPCManager* M() { return NPCManager::I(); }
    static void SetPuzzle(const std::string& key, PuzzleState state) {
        Puzzles::PuzzleManager::I()->SetState(key, state);
    }
    // A registered character object (inactive until its key is set, so it registers with it).
    static NPCHandler* MakeHandler(const std::string& key) {
        auto* o = SceneObject::Create(key);
        o->SetActive(false);
        auto* h = o->AddComponent<NPCHandler>();
        h->SetKey(key);
        // Waking the object registers the handler, and that may also apply the character's state,
        // so a hidden one can be inactive when it is returned.
        o->SetActive(true);
        return h;
    }
    // A missing step and a step with an empty value both give "", which is what the rows of the
    // state table use for no step.
    static std::string StepValue(const std::string& key) {
        const NPCStep* step = M()->GetNPCStep(key);
        return step ? step->Action.Value : "";
    }

    std::vector<ActionEvent> raised;
};

// One line of progress and what it must lead to. An empty action means that a tap has nothing to
// raise.
struct StateRow {
    const char* name;
    Chapter chapter;
    std::vector<std::string> passed, skipped;
    NPCState state;
    const char* step;
    ActionEvent action;
};

// Town/Pair shows the walk through the steps: with P/Shut open it stays on that step and only
// speaks, because the puzzle may not be entered early. Once P/Shut is passed or skipped the step
// moves to P/Early, which may be, so the state is Puzzle_Before and a tap starts it. When the last
// step is done the ways part: Town/Once is Completed after passing P/Shut but Puzzle_Skip after
// skipping it.
TEST_F(NPCManagerTest, StateAndTapFollowTheChapterAndThePuzzleProgress) {
    const std::vector<StateRow> rows = {
        {"Town/Ghost", Chapter::Ch1, {}, {}, NPCState::Hidden, "", {}},
        {"Town/Ghost", Chapter::Ch2, {}, {}, NPCState::OS, "", {ActionType::OS_Lower, "ghost"}},
        {"Town/Talker", Chapter::Ch1, {}, {}, NPCState::OS, "", {ActionType::OS_Lower, "talk"}},
        {"Town/Talker", Chapter::Ch2, {}, {}, NPCState::OS, "", {}},
        // Steps without values count as no steps.
        {"Town/Blank", Chapter::Ch1, {}, {}, NPCState::OS, "", {ActionType::OS_Lower, "blank"}},
        {"Town/Door", Chapter::Ch1, {}, {}, NPCState::Puzzle_Current, "Room", {ActionType::Panoramic_Enter, "Room"}},
        {"Town/Window", Chapter::Ch1, {}, {}, NPCState::OS, "Room", {ActionType::OS_Lower, "window"}},
        {"Town/Pair", Chapter::Ch1, {}, {}, NPCState::OS, "P/Shut", {ActionType::OS_Lower, "pair"}},
        {"Town/Peek", Chapter::Ch1, {}, {}, NPCState::Puzzle_Before, "P/Early", {ActionType::Puzzle_Start, "P/Early"}},
        {"Town/Pair",
         Chapter::Ch1,
         {"P/Shut"},
         {},
         NPCState::Puzzle_Before,
         "P/Early",
         {ActionType::Puzzle_Start, "P/Early"}},
        {"Town/Pair",
         Chapter::Ch1,
         {},
         {"P/Shut"},
         NPCState::Puzzle_Before,
         "P/Early",
         {ActionType::Puzzle_Start, "P/Early"}},
        {"Town/Chain", Chapter::Ch1, {"P/Shut"}, {}, NPCState::OS, "P/Shut", {ActionType::OS_Lower, "chain_end"}},
        {"Town/Chain", Chapter::Ch1, {}, {"P/Shut"}, NPCState::Puzzle_Skip, "P/Shut", {}},
        {"Town/Loop",
         Chapter::Ch1,
         {"P/Again"},
         {},
         NPCState::Puzzle_Current,
         "P/Again",
         {ActionType::Puzzle_Start, "P/Again"}},
        {"Town/Gate", Chapter::Ch1, {"P/Shut"}, {}, NPCState::Puzzle_Current, "Room", {}},  // not a trigger
        {"Town/Solo",
         Chapter::Ch1,
         {"P/Again"},
         {},
         NPCState::Puzzle_Current,
         "P/Again",
         {ActionType::Puzzle_Start, "P/Again"}},
        {"Town/Once", Chapter::Ch1, {"P/Shut"}, {}, NPCState::Completed, "P/Shut", {ActionType::OS_Lower, "once_end"}},
        {"Town/Once", Chapter::Ch1, {}, {"P/Shut"}, NPCState::Puzzle_Skip, "P/Shut", {}},
        {"Town/Pair", Chapter::Ch2, {"P/Last"}, {}, NPCState::Completed, "P/Last", {}},
        {"Town/Pair", Chapter::Ch2, {}, {}, NPCState::OS, "P/Last", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " in chapter " + std::to_string(int(row.chapter)));
        // Puts the puzzles back to their loaded state, otherwise progress set by one row would
        // carry over into the next.
        Puzzles::PuzzleManager::I()->LoadPuzzleInfo();
        for (const auto& key : row.passed) SetPuzzle(key, PuzzleState::After);
        for (const auto& key : row.skipped) SetPuzzle(key, PuzzleState::Skip);
        // Comes after the puzzle states, since Init works out the character's step and state from
        // them.
        M()->Init(row.chapter);
        EXPECT_EQ(M()->GetNPCState(row.name), row.state);
        EXPECT_EQ(StepValue(row.name), row.step);
        EXPECT_EQ(M()->GetClickAction(row.name), row.action);
    }
}

TEST_F(NPCManagerTest, StoryTurnsAndRequestsSurviveTheHandlerRegistering) {
    M()->Init(Chapter::Ch1);
    // No handler exists yet, so the turn can only be kept in the manager.
    M()->UpdateState_TurnToPuzzle("P/Shut");
    EXPECT_EQ(M()->GetNPCState("Town/Pair"), NPCState::Puzzle_Current);
    EXPECT_EQ(StepValue("Town/Pair"), "P/Shut");
    // Town/Talker is not turned by P/Shut and keeps its state.
    EXPECT_EQ(M()->GetNPCState("Town/Talker"), NPCState::OS);
    M()->RequestClick("Town/Talker");
    MakeHandler("Town/Pair");
    MakeHandler("Town/Talker");
    // Registering must show the stored state, not derive it again: from puzzle progress alone
    // Town/Pair would be back at OS.
    EXPECT_EQ(M()->GetNPCState("Town/Pair"), NPCState::Puzzle_Current);
    EXPECT_EQ(M()->GetNPCState("Town/Talker"), NPCState::Click);
    EXPECT_EQ(M()->GetClickAction("Town/Talker"), ActionEvent(ActionType::NPC_ResponseClick, "Town/Talker"));
    M()->ResponseClick("Town/Talker");
    // The answer ends the request and the state from before it returns.
    EXPECT_EQ(M()->GetNPCState("Town/Talker"), NPCState::OS);
    SetPuzzle("P/Shut", PuzzleState::After);
    M()->UpdateState_PuzzleCompleted("P/Shut");
    // Passing P/Shut moves the character to its next step, P/Early, which may be entered before it
    // is due.
    EXPECT_EQ(M()->GetNPCState("Town/Pair"), NPCState::Puzzle_Before);
}

// Two handlers can share a key for a while, for instance when a new scene loads before the old one
// goes. The later one takes the key, and an unregistering handler may clear the entry only if it
// is still its own.
TEST_F(NPCManagerTest, RemovingAnOldHandlerKeepsTheNewOne) {
    M()->Init(Chapter::Ch1);
    NPCHandler* old = MakeHandler("Town/Talker");
    NPCHandler* fresh = MakeHandler("Town/Talker");
    ASSERT_EQ(M()->GetHandler("Town/Talker"), fresh);
    // Destroyed at once and not at the end of the frame, so the lookup can be checked on the next
    // line.
    Object::DestroyImmediate(old->Owner());
    EXPECT_EQ(M()->GetHandler("Town/Talker"), fresh);
    Object::DestroyImmediate(fresh->Owner());
    EXPECT_EQ(M()->GetHandler("Town/Talker"), nullptr);
}

TEST_F(NPCManagerTest, TapsUnderEachInputLock) {
    M()->Init(Chapter::Ch1);
    // Nothing calls ResponseClick in this test, so Town/Pair goes on waiting for its tap through
    // all rows.
    M()->RequestClick("Town/Pair");
    NPCHandler* talker = MakeHandler("Town/Talker");  // OS: shows a line
    NPCHandler* pair = MakeHandler("Town/Pair");      // waits for a tap
    NPCHandler* door = MakeHandler("Town/Door");      // leads to its scene
    door->LookAtNPC = false;
    struct Row {
        Inputs::LockType lock;
        bool talkerTaps, pairTaps, doorTaps;
    };
    // Only the plain line is held back, and only by Drag or CameraRotate on their own. Drag
    // together with Click lets it through, so a test of the Drag bit alone would give a different
    // result in the last row.
    const std::vector<Row> rows = {
        {Inputs::LockType::None, true, true, true},
        {Inputs::LockType::Click, true, true, true},
        {Inputs::LockType::Drag, false, true, true},
        {Inputs::LockType::CameraRotate, false, true, true},
        {Inputs::LockType::Drag | Inputs::LockType::Click, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.lock));
        // No unlock between rows: a new lock replaces the one before instead of adding to it.
        Inputs::InputManager::I()->Lock(row.lock);
        raised.clear();
        talker->OnClick();
        pair->OnClick();
        door->OnClick();
        // Reads the shared list when called, so it sees only the events since the clear above.
        auto has = [this](ActionType t) {
            for (const auto& e : raised)
                if (e.Type == t) return true;
            return false;
        };
        // No frame has been stepped since the taps, so the events must have been raised inside
        // OnClick.
        EXPECT_EQ(has(ActionType::OS_Lower), row.talkerTaps);
        EXPECT_EQ(has(ActionType::NPC_ResponseClick), row.pairTaps);
        EXPECT_EQ(has(ActionType::Panoramic_Enter), row.doorTaps);
        // A handler that stayed locked after its tap would ignore the taps of the next row.
        EXPECT_FALSE(talker->Lock || pair->Lock || door->Lock);
        Engine::StepSeconds(2.5, 50);  // the line's cooldown runs out
    }
}

TEST_F(NPCManagerTest, LineCooldownIgnoresASecondTapAndEndsEvenWhenCutShort) {
    M()->Init(Chapter::Ch1);
    NPCHandler* talker = MakeHandler("Town/Talker");
    talker->OnClick();
    ASSERT_EQ(raised.size(), 1u);
    // The cooldown is kept in two places, a flag on the handler and the key in the manager, and
    // both have to end together.
    EXPECT_TRUE(talker->CD);
    EXPECT_EQ(M()->CoolDownTarget(), "Town/Talker");
    talker->OnClick();
    Engine::StepSeconds(1.0, 50);
    // About 1 s in, the cooldown is still running; at 2.5 s it is over and taps count again.
    talker->OnClick();
    EXPECT_EQ(raised.size(), 1u);
    Engine::StepSeconds(1.5, 50);
    EXPECT_FALSE(talker->CD);
    EXPECT_EQ(M()->CoolDownTarget(), "");
    talker->OnClick();
    EXPECT_EQ(raised.size(), 2u);

    // The character goes away while its cooldown runs: the cooldown ends with it.
    talker->Owner()->SetActive(false);
    EXPECT_FALSE(talker->CD);
    EXPECT_EQ(M()->CoolDownTarget(), "");
    talker->Owner()->SetActive(true);
    talker->OnClick();
    EXPECT_EQ(raised.size(), 3u);
    // Destroyed while it runs: the next scene's character of that key is not kept quiet.
    Object::DestroyImmediate(talker->Owner());
    EXPECT_EQ(M()->CoolDownTarget(), "");
    NPCHandler* next = MakeHandler("Town/Talker");
    next->OnClick();
    EXPECT_EQ(raised.size(), 4u);
}

TEST_F(NPCManagerTest, ClickCountQuestSetsItsAchievementFromTheTargetOn) {
    auto* achievements = Achievement::AchievementManager::I();
    // Loads the achievements first, so that the lookups in the loop find "Chatty".
    achievements->Init();
    M()->Init(Chapter::Ch1);
    NPCHandler* talker = MakeHandler("Town/Talker");
    for (int i = 1; i <= 3; ++i) {
        talker->OnClick();
        // Waits out the line's cooldown, as a tap within it would be ignored and the count would
        // fall behind i.
        Engine::StepSeconds(2.5, 50);
        EXPECT_EQ(M()->GetQuest("Town/Talker")->CurrentClickCount, i);
        // The target is 2: not set after the first tap, set by the second, and still set after the
        // third, when the count has gone past it.
        EXPECT_EQ(achievements->Find("Chatty")->IsCompleted, i >= 2);
    }
    // The count lives as long as the table: a chapter change keeps it.
    M()->Init(Chapter::Ch2);
    EXPECT_EQ(M()->GetQuest("Town/Talker")->CurrentClickCount, 3);
}

// The conditions are checked in list order and the last match decides, so the general sound comes
// first in the data and the special ones after it.
TEST_F(NPCManagerTest, LaterMatchingSoundConditionWins) {
    const NPCInfo* pair = M()->GetNPCInfo("Town/Pair");
    ASSERT_NE(pair, nullptr);
    int flowId = 10101;
    // The hook reads the local by reference, so assigning to flowId below moves the story on
    // without setting the hook again.
    NPCHooks::Get().CurrentFlowId = [&flowId] { return flowId; };
    EXPECT_EQ(NPCManager::GetSound(pair->ClickSound), "Sfx/Pair");
    SetPuzzle("P/Shut", PuzzleState::Skip);  // skipped is not passed
    EXPECT_EQ(NPCManager::GetSound(pair->ClickSound), "Sfx/Pair");
    SetPuzzle("P/Shut", PuzzleState::After);
    EXPECT_EQ(NPCManager::GetSound(pair->ClickSound), "Sfx/AfterShut");
    // Both conditions hold now, P/Shut passed and the step reached. Being equal to the step counts
    // as reached, and the later entry wins.
    flowId = 10201;  // equal to the condition's step
    EXPECT_EQ(NPCManager::GetSound(pair->ClickSound), "Sfx/Late");
}

// A look at a character without a handler is remembered by key and taken up when a handler
// registers under that key, for example after a scene load.
TEST_F(NPCManagerTest, LookAtBeforeTheCharacterIsThereWaitsForIt) {
    M()->Init(Chapter::Ch1);
    M()->LookAtNPC("Town/Door", true, nullptr);
    EXPECT_EQ(M()->PendingLookAt(), "Town/Door");
    MakeHandler("Town/Door");
    EXPECT_EQ(M()->PendingLookAt(), "");
}

// A character with groups per puzzle in chapter 1 and a fallback for every other chapter.
class NPCHandlerShowTest : public NPCManagerTest {
protected:
    void SetUp() override {
        NPCManagerTest::SetUp();
        auto* o = SceneObject::Create("Shown");
        // Kept inactive while groups, key and checkers are filled in, so the handler wakes with
        // its full set-up.
        o->SetActive(false);
        // The order fixes the indexes used below: groups[1] is ShutCur, groups[2] ShutAfter,
        // groups[4] EarlyAfter and groups[6] the fallback's Other.
        for (const char* name : {"Default", "ShutCur", "ShutAfter", "EarlyCur", "EarlyAfter", "LastCur", "Other"}) {
            auto* child = SceneObject::Create(name);
            child->GetTransform()->SetParent(o->GetTransform());
            groups.push_back(child->AddComponent<NPCActiveGroup>());
        }
        handler = o->AddComponent<NPCHandler>();
        handler->SetKey("Town/Shown");
        NPCActiveInfo ch1;
        ch1.Chapter = Chapter::Ch1;
        ch1.Default = Ref<NPCActiveGroup>(groups[0]);
        // Each entry holds the puzzle, its group while open and its group once passed. P/Last has
        // no second group, which the rows about a missing group rely on.
        ch1.Puzzles = {{"P/Shut", Ref<NPCActiveGroup>(groups[1]), Ref<NPCActiveGroup>(groups[2])},
                       {"P/Early", Ref<NPCActiveGroup>(groups[3]), Ref<NPCActiveGroup>(groups[4])},
                       {"P/Last", Ref<NPCActiveGroup>(groups[5]), {}}};
        // No chapter is set on this entry, and that makes it the fallback for chapters without one
        // of their own.
        NPCActiveInfo other;
        other.Default = Ref<NPCActiveGroup>(groups[6]);
        handler->Checkers() = {ch1, other};
        o->SetActive(true);
    }
    // Lists the shown groups in creation order, separated by commas, so a second group left on by
    // mistake shows up in the comparison. It reads each group's own flag, not whether its parent
    // is active.
    std::string Visible() const {
        std::string shown;
        for (auto* g : groups)
            if (g->Owner()->ActiveSelf()) shown += (shown.empty() ? "" : ",") + g->ObjectName();
        return shown;
    }
    static NPCStep MakeStep(NPCStepType type, const std::string& value) {
        NPCStep step;
        step.Action = {type, value};
        return step;
    }
    // Belongs to its scene object, as do the groups; the fixture only points to them.
    NPCHandler* handler = nullptr;
    std::vector<NPCActiveGroup*> groups;
};

// A step on a listed puzzle picks that puzzle's group: the After one if it is passed, else the
// Current one, also when it was skipped. If the step is a room or an unlisted puzzle, the progress
// of the listed puzzles decides, and Default is shown when none has any. With P/Shut passed and
// P/Early current, a character in OS shows EarlyCur, as the later puzzle counts.
TEST_F(NPCHandlerShowTest, ShowPicksTheGroupOfChapterStateAndStep) {
    const NPCStep shut = MakeStep(NPCStepType::Puzzle, "P/Shut");
    const NPCStep early = MakeStep(NPCStepType::Puzzle, "P/Early");
    const NPCStep last = MakeStep(NPCStepType::Puzzle, "P/Last");
    const NPCStep unlisted = MakeStep(NPCStepType::Puzzle, "P/Again");
    const NPCStep room = MakeStep(NPCStepType::Panoramic, "Room");
    // The puzzle states are given apart from the character's state, so rows can combine the two
    // freely.
    struct Row {
        Chapter chapter;
        NPCState state;
        const NPCStep* step;
        std::vector<std::pair<std::string, PuzzleState>> puzzles;
        const char* before;  // shown before the call ("" leaves whatever the last row showed)
        const char* visible;
    };
    const std::vector<Row> rows = {
        {Chapter::Ch1, NPCState::OS, nullptr, {}, "", "Default"},
        {Chapter::Ch3, NPCState::OS, nullptr, {}, "", "Other"},  // no entry: the fallback
        {Chapter::Ch1, NPCState::Puzzle_Current, &shut, {}, "", "ShutCur"},
        {Chapter::Ch1, NPCState::Puzzle_Current, &shut, {{"P/Shut", PuzzleState::After}}, "", "ShutAfter"},
        {Chapter::Ch1, NPCState::Click, &shut, {}, "", "ShutCur"},
        {Chapter::Ch1, NPCState::Puzzle_Skip, &shut, {{"P/Shut", PuzzleState::Skip}}, "", "ShutCur"},
        {Chapter::Ch1, NPCState::Puzzle_Before, &early, {}, "", "EarlyCur"},
        {Chapter::Ch1, NPCState::Completed, &early, {}, "", "EarlyAfter"},
        {Chapter::Ch1, NPCState::Completed, &last, {}, "", ""},  // no group for it: all hidden
        {Chapter::Ch1, NPCState::Puzzle_After, &early, {}, "", "EarlyAfter"},
        {Chapter::Ch1, NPCState::Puzzle_After, &last, {}, "EarlyAfter", "EarlyAfter"},  // left as it was
        {Chapter::Ch1,
         NPCState::OS,
         &shut,
         {{"P/Shut", PuzzleState::After}, {"P/Early", PuzzleState::Current}},
         "",
         "EarlyCur"},
        {Chapter::Ch1, NPCState::OS, &shut, {{"P/Shut", PuzzleState::After}}, "", "ShutAfter"},
        {Chapter::Ch1, NPCState::Puzzle_Current, &room, {}, "", "Default"},
        {Chapter::Ch1, NPCState::Puzzle_Current, &room, {{"P/Shut", PuzzleState::After}}, "", "ShutAfter"},
        {Chapter::Ch1, NPCState::Puzzle_Current, &room, {{"P/Shut", PuzzleState::Skip}}, "", "ShutCur"},
        {Chapter::Ch1, NPCState::Puzzle_Current, &unlisted, {{"P/Early", PuzzleState::After}}, "", "EarlyAfter"},
        {Chapter::Ch1, NPCState::Puzzle_Current, &unlisted, {}, "", "Default"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(int(row.state)) + " " + (row.step ? row.step->Action.Value : "no step"));
        // Undoes the puzzle states of the row before; the visible group is deliberately not reset.
        Puzzles::PuzzleManager::I()->LoadPuzzleInfo();
        for (const auto& [key, state] : row.puzzles) SetPuzzle(key, state);
        // Any text in this field selects EarlyAfter. It gives the Puzzle_After row without a group
        // something visible to leave alone, while Completed without a group hides everything.
        if (*row.before) handler->ChangeGroup(groups[4]);
        handler->Show(row.chapter, row.state, row.step);
        // Holds for the row with no visible group too: hiding the groups does not switch the
        // character itself off.
        EXPECT_TRUE(handler->Owner()->ActiveSelf());
        EXPECT_EQ(Visible(), row.visible);
    }
    // Hidden is the one state here that turns off the whole object and not just its groups.
    handler->Show(Chapter::Ch1, NPCState::Hidden, &shut);
    EXPECT_FALSE(handler->Owner()->ActiveSelf());
}

TEST_F(NPCHandlerShowTest, WithoutChapterOrFallbackEveryGroupHides) {
    handler->Checkers().pop_back();
    Object::DestroyImmediate(handler->Owner());
    auto* o = SceneObject::Create("Bare");
    o->SetActive(false);
    auto* child = SceneObject::Create("Only");
    child->GetTransform()->SetParent(o->GetTransform());
    auto* only = child->AddComponent<NPCActiveGroup>();
    auto* bare = o->AddComponent<NPCHandler>();
    bare->SetKey("Town/Bare");
    NPCActiveInfo ch1;
    ch1.Chapter = Chapter::Ch1;
    ch1.Default = Ref<NPCActiveGroup>(only);
    // Only chapter 1 is listed and there is no fallback entry, so a Show for chapter 2 has nothing
    // to pick from.
    bare->Checkers() = {ch1};
    o->SetActive(true);
    bare->Show(Chapter::Ch2, NPCState::OS, nullptr);
    // The character stays active and can still be shown later; only its group is off.
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_FALSE(child->ActiveSelf());
}

// The entries' order decides, not the step passed to Show. P/Shut is passed and is the current
// step, yet the speed is 22 from P/Early's Current and not 11 from P/Shut's After.
TEST_F(NPCHandlerShowTest, CameraOverrideOfTheShownChapterFollowsItsLastEntry) {
    NPCCameraOverrideInfo info;
    info.ActiveChapter = Chapter::Ch1;
    info.Default.IsCameraZoom = true;
    NPCCameraOverridePuzzleInfo first{"P/Shut", {}, {}};
    first.After.OverrideFocusSpeed = 11;
    NPCCameraOverridePuzzleInfo second{"P/Early", {}, {}};
    second.Current.OverrideFocusSpeed = 22;
    // Differs from the default set above, so the result also tells that the puzzle's entry was
    // used and not Default.
    second.Current.IsCameraZoom = false;
    info.Puzzles = {first, second};
    handler->CameraOverrides() = {info};
    Controllers::INPCCameraTarget::CameraOverride out;
    // Chapter 2 has no override entry, so the handler reports none.
    handler->Show(Chapter::Ch2, NPCState::OS, nullptr);
    EXPECT_FALSE(handler->TryGetCameraOverride(out));
    SetPuzzle("P/Shut", PuzzleState::After);
    const NPCStep shut = MakeStep(NPCStepType::Puzzle, "P/Shut");
    handler->Show(Chapter::Ch1, NPCState::Puzzle_Current, &shut);
    ASSERT_TRUE(handler->TryGetCameraOverride(out));
    EXPECT_FLOAT_EQ(out.OverrideFocusSpeed, 22);
    EXPECT_FALSE(out.IsCameraZoom);
}

// With a delayed line on the object the tap would normally hold the handler locked until the line
// is through. Without a key there is nothing to wait for, so the look event, the enter event and
// the unlock must all come within OnClick; no frame is stepped before the checks.
TEST_F(NPCManagerTest, DelayedLineWithoutKeyEndsTheTapAtOnce) {
    M()->Init(Chapter::Ch1);
    auto* o = SceneObject::Create("Town/Door");
    o->SetActive(false);
    o->AddComponent<NPCClickEventDelayOS>();  // no line key
    auto* door = o->AddComponent<NPCHandler>();
    door->SetKey("Town/Door");
    o->SetActive(true);
    int lookedAt = 0;
    door->OnClickNPCEvent().AddLambda([&lookedAt](NPCHandler*) { ++lookedAt; });
    door->OnClick();
    EXPECT_EQ(lookedAt, 1);
    EXPECT_FALSE(door->Lock);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], ActionEvent(ActionType::Panoramic_Enter, "Room"));
}

}  // namespace

namespace {

// The look follows what a tap would do: think for a line, look for a request or a puzzle, enter
// for a way into a scene. Being an item comes before the state, and the handler's override comes
// before everything.
TEST_F(NPCManagerTest, HoverLookFollowsTheTapAnItemOrTheOverride) {
    M()->Init(Chapter::Ch1);
    // Without the request Town/Pair would only speak in this chapter and have the look of a
    // thinking character.
    M()->RequestClick("Town/Pair");
    struct Row {
        const char* key;
        HoverObjectType look;
    };
    const std::vector<Row> rows = {
        {"Town/Talker", HoverObjectType::ThinkNPC}, {"Town/Pair", HoverObjectType::LookNPC},
        {"Town/Door", HoverObjectType::EnterNPC},   {"Town/Peek", HoverObjectType::LookNPC},
        {"Town/Once", HoverObjectType::ItemNPC},  // an item, whatever its state
        {"Town/Ghost", HoverObjectType::Unknown},   {"Town/Nobody", HoverObjectType::Unknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        NPCHandler* handler = MakeHandler(row.key);
        handler->Owner()->SetActive(true);  // a hidden character is still asked here
        EXPECT_EQ(handler->GetHoverType(nullptr), row.look);
        handler->NPCHoverOverride = HoverObjectType::EnterNPC;
        // Holds for Town/Nobody too, whose look was Unknown, so the override needs no state behind
        // it.
        EXPECT_EQ(handler->GetHoverType(nullptr), HoverObjectType::EnterNPC);
    }
}

}  // namespace
