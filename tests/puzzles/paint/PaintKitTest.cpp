/*
 * Exercises the painting tools on small scenes built in code: the arm that follows the pointer,
 * the post-effect blend, ink with its pots and palette, and the pooled drips. Helper functions
 * build a rig of linked components, and the tests then call the components directly, stepping the
 * engine where a tween or start code needs frames. The pigment hooks and the chosen pigment are
 * static state, so the fixture sets the hooks before each test and clears them after it. Expected
 * positions follow from the rigs' round numbers, so moving a rig part means recomputing the
 * expectations.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/animation/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/LineConfig.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintFilters.h"
#include "puzzles/paint/PaintingDripPool.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "puzzles/paint/PostProcessTransfer.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "storydata/pigments/PigmentCacher.h"

namespace PaintKitTests {

using Platform::Color;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;
using namespace Tovasi::Puzzles;
using Tovasi::PigmentCacher;
using Tovasi::PigmentColor;
using Tovasi::PigmentType;

class PaintKitTest : public ::testing::Test {
protected:
    // The reset comes first, so a test starts from an empty platform whatever ran before it. The
    // two hooks stand in for the game: the flow mode is reported as Ingame, and any item name
    // asked about counts as owned.
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/notebook");
        PigmentCacher::CurrentMode = [] { return Tovasi::GameFlow::FlowMode::Ingame; };
        PigmentCacher::HasItem = [](const std::string&) { return true; };
    }
    void TearDown() override {
        // The hooks are static and would outlive the fixture, so they are emptied here before the
        // platform itself is reset.
        PigmentCacher::CurrentMode = nullptr;
        PigmentCacher::HasItem = nullptr;
        Platform::Reset();
    }
};

// ---- the painting arm ----

// An arm pose at a root position: the arm bone at the root, the hand bone 12 along it turned a
// quarter turn, the brush pivot 12 along the hand, so the pivot sits at root + (12, 12).
PivotArm* MakeArm(const std::string& name, Vector3 root, Transform* parent) {
    SceneObject* obj = SceneObject::Create(name);
    // The parent is attached before the position is set, and SetPosition works in world space, so
    // the root ends up at the given place wherever the parent stands.
    if (parent) obj->GetTransform()->SetParent(parent, false);
    obj->GetTransform()->SetPosition(root);
    SceneObject* arm = SceneObject::Create(name + "Arm");
    arm->GetTransform()->SetParent(obj->GetTransform(), false);
    SceneObject* hand = SceneObject::Create(name + "Hand");
    hand->GetTransform()->SetParent(arm->GetTransform(), false);
    hand->GetTransform()->SetLocalPosition({12, 0, 0});
    // The quarter turn keeps the chain bent. The pivot's local (12, 0) then points up in the
    // world, so a root at (100, 100) gives a hand at (112, 100) and a pivot at (112, 112).
    hand->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    SceneObject* pivot = SceneObject::Create(name + "Pivot");
    pivot->GetTransform()->SetParent(hand->GetTransform(), false);
    pivot->GetTransform()->SetLocalPosition({12, 0, 0});
    PivotArm* p = obj->AddComponent<PivotArm>();
    // Runs last, when the chain of arm, hand and pivot is complete below the object.
    p->Helper();
    return p;
}

// The hand under test with the two arms the tests look at: target is the arm that gets moved,
// origin the resting pose it starts from and returns to. The pointers refer to scene components,
// and the rig deletes nothing.
struct HandRig {
    PaintingHand* hand = nullptr;
    PivotArm* target = nullptr;
    PivotArm* origin = nullptr;
};

// Poses on a 3 x 3 grid, row 0 at the top: roots at x 0, 100, 200 and y 200, 100, 0.
HandRig MakeHand() {
    SceneObject* obj = SceneObject::Create("Hand");
    HandRig rig;
    rig.hand = obj->AddComponent<PaintingHand>();
    std::vector<PivotArm*> matrix;
    // The matrix is filled row by row, so index = row * 3 + col. Pose 0 has its root at (0, 200),
    // pose 2 at (200, 200) and pose 8 at (200, 0). These three corners are enough to span the
    // grid.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            matrix.push_back(MakeArm("Pose" + std::to_string(row * 3 + col), {100.0f * col, 200.0f - 100.0f * row, 0},
                                     obj->GetTransform()));
    // The origin lies outside the grid, so a target found at (300, -50) can't have been placed
    // there by the pose blend.
    rig.origin = MakeArm("Origin", {300, -50, 0}, obj->GetTransform());
    // The target is built at (0, 0) and is expected at the origin once Init has run, which shows
    // that Init applies the origin pose.
    rig.target = MakeArm("Target", {0, 0, 0}, obj->GetTransform());
    SceneObject* appear = SceneObject::Create("Appear");
    // This object has no parent, so its position is already a world position. It is where Hide
    // sends the arm.
    appear->GetTransform()->SetPosition({500, -300, 0});
    rig.hand->SetPoses(matrix, rig.target, rig.origin, appear->GetTransform());
    // Init follows SetPoses because it works on the poses, the target and the origin handed over
    // there.
    rig.hand->Init();
    return rig;
}

// The factors are the pointer's shares of the way from p0 to p2 across and from p2 to p8 down,
// each clamped to 0..1. With these corners h = (x - 12) / 200 and v = (212 - y) / 200. The point
// (-50, 150) gives h = -0.31, clamped to 0, and v = 62 / 200 = 0.31. The point (162, -80) gives h
// = 0.75 and v = 1.46, clamped to 1.
TEST_F(PaintKitTest, BlendFactorsClampToTheMatrix) {
    // These are the brush pivots of poses 0, 2 and 8 in MakeHand, not their roots: each is the
    // root plus (12, 12).
    const Vector3 p0{12, 212, 0}, p2{212, 212, 0}, p8{212, 12, 0};
    struct Case {
        Vector3 at;
        float h, v;
    } cases[] = {
        {{112, 112, 0}, 0.5f, 0.5f},   // the centre
        {{-50, 150, 0}, 0.0f, 0.31f},  // left of the left column
        {{162, -80, 0}, 0.75f, 1.0f},  // below the bottom row
        {{400, 400, 0}, 1.0f, 0.0f},   // beyond the top right
    };
    for (const auto& c : cases) {
        Vector2 f = PaintingHand::BlendFactors(p0, p2, p8, c.at);
        EXPECT_NEAR(f.x, c.h, 1e-5f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(f.y, c.v, 1e-5f) << c.at.x << "," << c.at.y;
    }
}

// The blend is measured on the pivots but applied to the roots, so the expected root is (200 h,
// 200 - 200 v). For the pointer (62, 162) both factors are 50 / 200 = 0.25, which gives (50, 150).
// For (-40, 150) h clamps to 0 and v is 0.31, which gives (0, 138).
TEST_F(PaintKitTest, ArmIsPlacedByThePoseBlendAndTheBrushMeetsThePointer) {
    HandRig rig = MakeHand();
    // Created at the origin pose.
    EXPECT_EQ(rig.target->Root()->Position(), Vector3(300, -50, 0));
    // A fatal check, because the next line reads index 8.
    ASSERT_EQ(rig.hand->PivotPositions().size(), 9u);
    EXPECT_EQ(rig.hand->PivotPositions()[8].Position, Vector3(212, 12, 0));

    struct Case {
        Vector3 pointer;
        Vector3 root;
    } cases[] = {
        {{62, 162, 0}, {50, 150, 0}},  // inside: h 0.25, v 0.25
        {{-40, 150, 0}, {0, 138, 0}},  // left of the grid: h 0
        {{150, -90, 0}, {138, 0, 0}},  // below the grid: v 1
    };
    for (const auto& c : cases) {
        // The three pointers are applied to the same arm one after another. Each expected root
        // depends on its own pointer alone, so nothing may carry over from the previous pose.
        rig.hand->FollowPointer(c.pointer);
        Vector3 root = rig.target->Root()->Position();
        EXPECT_NEAR(root.x, c.root.x, 1e-3f) << c.pointer.x;
        EXPECT_NEAR(root.y, c.root.y, 1e-3f) << c.pointer.x;
        // Within reach (the chain is 24 long), the solver brings the pivot onto the pointer.
        if (Vector3::Distance(root, c.pointer) < 23.9f) {
            Vector3 tip = rig.target->PivotBrush()->Position();
            EXPECT_NEAR(tip.x, c.pointer.x, 1e-2f) << c.pointer.x;
            EXPECT_NEAR(tip.y, c.pointer.y, 1e-2f) << c.pointer.x;
        }
        EXPECT_TRUE(rig.target->Owner()->ActiveSelf());
    }

    // Bones keep their lengths through the bend.
    EXPECT_NEAR(Vector3::Distance(rig.target->ArmBone()->Position(), rig.target->HandBone()->Position()), 12, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(rig.target->HandBone()->Position(), rig.target->PivotBrush()->Position()), 12, 1e-3f);

    // A locked hand stays where it is.
    Vector3 before = rig.target->Root()->Position();
    // Without the lock this pointer would give h = 0.69 and v = 0.31 and move the root from (138,
    // 0) to (138, 138), so an ignored lock would show.
    rig.hand->IsLockFollow = true;
    rig.hand->FollowPointer({150, 150, 0});
    EXPECT_EQ(rig.target->Root()->Position(), before);
}

// Two bones of equal length 12 can reach any distance from 0 to 24 from the arm bone. The four
// offsets lie about 15.8, 12.8, 20 and 22 away in different directions, so the solver has to bend
// as well as turn the chain.
TEST_F(PaintKitTest, SolverReachesTargetsAroundTheChain) {
    HandRig rig = MakeHand();
    TwoBoneSolver& solver = rig.hand->Solver();
    SceneObject* target = SceneObject::Create("Goal");
    // The goal replaces the target the hand has set up, and Initialize is called again after the
    // change. The solver still moves the bones of the rig's target arm, which is why the tip is
    // read from there.
    solver.Target = target->GetTransform();
    solver.Initialize();
    ASSERT_TRUE(solver.IsValid());
    // Read once before the loop: the arm bone is the fixed end of the chain, so solving turns it
    // but does not shift it.
    const Vector3 base = rig.target->ArmBone()->Position();
    for (Vector3 offset : {Vector3(5, 15, 0), Vector3(-10, -8, 0), Vector3(20, 0, 0), Vector3(0, -22, 0)}) {
        target->GetTransform()->SetPosition(base + offset);
        solver.Solve(1);
        Vector3 tip = rig.target->PivotBrush()->Position();
        EXPECT_NEAR(tip.x, base.x + offset.x, 1e-2f) << offset.x << "," << offset.y;
        EXPECT_NEAR(tip.y, base.y + offset.y, 1e-2f) << offset.x << "," << offset.y;
    }
    // Out of reach: the chain points straight at the target.
    target->GetTransform()->SetPosition(base + Vector3(0, 100, 0));
    solver.Solve(1);
    Vector3 tip = rig.target->PivotBrush()->Position();
    EXPECT_NEAR(tip.x, base.x, 0.05f);
    EXPECT_NEAR(tip.y, base.y + 24, 0.05f);
}

TEST_F(PaintKitTest, HideAndShowMoveTheArmAndToggleIt) {
    HandRig rig = MakeHand();
    rig.hand->Hide(0.5f);
    // Forty steps of 0.02 make 0.8 seconds, well past the half-second move, so the end position
    // can be compared exactly. The arm is switched off by then.
    for (int i = 0; i < 40; ++i) Platform::Engine::Step(0.02f);
    EXPECT_EQ(rig.target->Root()->Position(), Vector3(500, -300, 0));
    EXPECT_FALSE(rig.target->Owner()->ActiveSelf());
    rig.hand->Show(0.5f);
    for (int i = 0; i < 40; ++i) Platform::Engine::Step(0.02f);
    // Show leads back to the origin pose, not to the last pose under the pointer, and the arm is
    // active again.
    EXPECT_EQ(rig.target->Root()->Position(), Vector3(300, -50, 0));
    EXPECT_TRUE(rig.target->Owner()->ActiveSelf());
}

// ---- the post-effect blend ----

TEST_F(PaintKitTest, PostProcessTransferCompletesOnTheTenthStep) {
    SceneObject* obj = SceneObject::Create("Transfer");
    // Inactive while the component is set up, so that its activation code finds the events already
    // filled in.
    obj->SetActive(false);
    auto* transfer = obj->AddComponent<PostProcessTransfer>();
    transfer->From = std::make_shared<Platform::PostProcessSettings>();
    transfer->To = std::make_shared<Platform::PostProcessSettings>();
    transfer->From->bloomThreshold = 0;
    transfer->To->bloomThreshold = 1;
    transfer->From->colorize = {0, 0, 0, 0};
    transfer->To->colorize = {200, 100, 50, 255};
    std::vector<int> completeAt, laterAt, earlyAt;
    int call = 0;
    // The events are stored in the wrong order on purpose, 0.5 before 0.35. The run is correct
    // only if activation puts them in order first.
    transfer->PercentageEvents().resize(2);
    transfer->PercentageEvents()[0].Percentage = 0.5f;
    transfer->PercentageEvents()[0].Event.AddLambda([&] { laterAt.push_back(call); });
    transfer->PercentageEvents()[1].Percentage = 0.35f;
    transfer->PercentageEvents()[1].Event.AddLambda([&] { earlyAt.push_back(call); });
    transfer->OnComplete().AddLambda([&] { completeAt.push_back(call); });
    obj->SetActive(true);  // sorts the events
    // The loop counter is the variable the listeners capture by reference, so each list holds the
    // 1-based number of the step that fired.
    for (call = 1; call <= 11; ++call) transfer->Change();
    // With ten steps of 0.1 the share 0.35 is first reached at 0.4, on step 4, and 0.5 on step 5.
    // Each event fires once, although later steps are past its share too.
    EXPECT_EQ(earlyAt, std::vector<int>{4});
    EXPECT_EQ(laterAt, std::vector<int>{5});
    // Completion is reported again by a step made after the end, so a listener has to cope with
    // repeated calls.
    EXPECT_EQ(completeAt, (std::vector<int>{10, 11}));
    EXPECT_FLOAT_EQ(transfer->Ratio(), 1);

    // A locked transfer does not step.
    transfer->SetChangeLock(true);
    call = 12;
    transfer->Change();
    EXPECT_EQ(completeAt.size(), 2u);
}

TEST_F(PaintKitTest, PostProcessTransferCompletesOnItsLastStepForAnyCount) {
    // Twelve or nineteen float steps of 1 / n add up to just under 1.
    for (int times : {3, 10, 12, 19}) {
        SceneObject* obj = SceneObject::Create("Transfer");
        auto* transfer = obj->AddComponent<PostProcessTransfer>();
        transfer->SetBlendTimes(times);
        int firstComplete = 0, call = 0;
        // Keeps the first completion, since later steps report it again. A 0 left at the end means
        // that it never came.
        transfer->OnComplete().AddLambda([&] {
            if (!firstComplete) firstComplete = call;
        });
        // One step more than needed is made. A blend that compared a rounded sum with 1 could
        // finish on that extra step and would then record times + 1 instead of times.
        for (call = 1; call <= times + 1; ++call) transfer->Change();
        EXPECT_EQ(firstComplete, times) << times;
    }
}

// ---- ink, pots and the dip ----

class TestPaintPuzzle : public PuzzlePaintBase {
public:
    template <class V>
    void Reflect(V& v) {
        // The class adds no behaviour of its own and passes the visitor on, so the tests run the
        // base puzzle's code.
        PuzzlePaintBase::Reflect(v);
    }
};

// A puzzle with its ink, line, dip and palette, wired as in MakePaintRig. The pots are in the
// order White, Green, Blue, Yellow, Red, Purple, so pots[4] is the red one.
struct PaintRig {
    TestPaintPuzzle* puzzle = nullptr;
    InkController* ink = nullptr;
    Tovasi::Canvas::LineConfig* line = nullptr;
    DipController* dip = nullptr;
    PaletteSwitch* palette = nullptr;
    std::vector<SceneObject*> pots;
};

PaintRig MakePaintRig() {
    PaintRig r;
    SceneObject* root = SceneObject::Create("Paint");
    r.puzzle = root->AddComponent<TestPaintPuzzle>();
    SceneObject* inkObj = SceneObject::Create("Ink");
    r.ink = inkObj->AddComponent<InkController>();
    r.line = inkObj->AddComponent<Tovasi::Canvas::LineConfig>();
    // The ink reaches the line through this reference, which is how its colour gets to the stroke.
    r.ink->LineConfig = r.line;
    SceneObject* dipObj = SceneObject::Create("Dip");
    r.dip = dipObj->AddComponent<DipController>();
    SceneObject* nib = SceneObject::Create("Nib");
    nib->GetTransform()->SetParent(dipObj->GetTransform(), false);
    nib->AddComponent<Platform::Image>();
    SceneObject* paletteObj = SceneObject::Create("Palette");
    r.palette = paletteObj->AddComponent<PaletteSwitch>();
    // Pointers to the palette's named slots let the loop fill them by index. Their order fixes the
    // meaning of the indices in pots, so both must change together.
    Platform::Ref<SceneObject>* slots[] = {&r.palette->White,  &r.palette->Green, &r.palette->Blue,
                                           &r.palette->Yellow, &r.palette->Red,   &r.palette->Purple};
    for (int i = 0; i < 6; ++i) {
        SceneObject* pot = SceneObject::Create("Pot" + std::to_string(i));
        pot->GetTransform()->SetParent(paletteObj->GetTransform(), false);
        pot->GetTransform()->SetLocalPosition({10.0f * i, 0, 0});
        pot->AddComponent<Platform::Image>();
        pot->AddComponent<ChangeInkColor>();
        pot->AddComponent<DipTrigger>();
        *slots[i] = pot;
        r.pots.push_back(pot);
    }
    // The null arguments are parts these tests do without. InitPuzzle is left to the caller, so a
    // test can still set the pigment type or default colour beforehand.
    r.puzzle->SetParts(nullptr, r.ink, nullptr, r.dip, r.palette, nullptr);
    return r;
}

TEST_F(PaintKitTest, InkStoresClampedAmountsAndTintsTheLine) {
    PaintRig r = MakePaintRig();
    // The order of the pairs matters: the last one leaves the ink at 0.25, and the colour checks
    // below count on it.
    for (auto [set, want] : {std::pair{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}}) {
        r.ink->SetInk(set);
        EXPECT_FLOAT_EQ(r.ink->Ink(), want) << set;
    }
    r.ink->SetColor({1, 0.5f, 0, 0.8f});
    r.ink->SyncColor();
    // The amount of ink scales the alpha alone: 0.8 * 0.25 = 0.2, while green stays at 0.5.
    EXPECT_FLOAT_EQ(r.ink->CurrentColor().a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(r.line->Color().ToColor().a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(r.line->Color().ToColor().g, 0.5f);

    int empties = 0;
    r.ink->OnInkChecked().AddLambda([&] { ++empties; });
    // Nothing is reported here because 0.25 is left. The check after SetInk(0) accounts for the
    // one count.
    r.ink->CheckInkZero();
    r.ink->SetInk(0);
    r.ink->CheckInkZero();
    EXPECT_EQ(empties, 1);
}

TEST_F(PaintKitTest, NewPuzzleStartsWithTheLastChosenPigmentAndBlackIsNotRemembered) {
    // The remembered pigment belongs to the static cacher, not to a puzzle, so the rigs built
    // below all read and write the same value.
    PigmentCacher::SetCurrentColor(PigmentColor::Yellow);
    for (PigmentType type : {PigmentType::Day, PigmentType::Night}) {
        PaintRig r = MakePaintRig();
        // The type has to be set before InitPuzzle, which takes the draw colours of the pots and
        // the ink from it.
        r.puzzle->SetPigmentType(type);
        r.puzzle->InitPuzzle();
        EXPECT_EQ(r.ink->CurrentPigment(), PigmentColor::Yellow);
        EXPECT_EQ(r.ink->CurrentColor(), PigmentCacher::GetDrawColor(PigmentColor::Yellow, type));
        EXPECT_FLOAT_EQ(r.ink->Ink(), 1);
        // The pots take the drawing colours of the type and their pigments.
        EXPECT_EQ(r.pots[4]->GetComponent<Platform::Image>()->GetColor(),
                  PigmentCacher::GetDrawColor(PigmentColor::Red, type));
        EXPECT_EQ(r.pots[4]->GetComponent<ChangeInkColor>()->Pigment(), PigmentColor::Red);
    }
    PaintRig r = MakePaintRig();
    // Black fills the ink like any pigment but leaves the cacher at Yellow. Red, filled in next,
    // does replace it.
    r.ink->FillInkWith(Color::Black(), PigmentColor::Black);
    EXPECT_EQ(r.ink->CurrentPigment(), PigmentColor::Black);
    EXPECT_EQ(PigmentCacher::CurrentColor(), PigmentColor::Yellow);
    r.ink->FillInkWith(Color::Red(), PigmentColor::Red);
    EXPECT_EQ(PigmentCacher::CurrentColor(), PigmentColor::Red);

    // A fixed default colour wins over the remembered one.
    PaintRig fixed = MakePaintRig();
    // Red is remembered at this point, so a Yellow start can only come from the default.
    fixed.puzzle->SetDefaultColor(PigmentColor::Yellow);
    fixed.puzzle->InitPuzzle();
    EXPECT_EQ(fixed.ink->CurrentPigment(), PigmentColor::Yellow);
}

TEST_F(PaintKitTest, TappingAPotFillsTheInkAndDipsTheBrush) {
    PaintRig r = MakePaintRig();
    r.puzzle->InitPuzzle();
    // One frame lets the components run their start code before the pot is used.
    Platform::Engine::Step(0.016f);
    SceneObject* red = r.pots[4];
    red->GetTransform()->SetPosition({40, 7, 0});
    // The pot has two separate components: this one changes pigment and colour and fills the ink,
    // and the trigger's Click brings the dip to the pot. A tap needs both.
    red->GetComponent<ChangeInkColor>()->ChangeAndFillInk();
    red->GetComponent<DipTrigger>()->Click();
    EXPECT_EQ(r.ink->CurrentPigment(), PigmentColor::Red);
    EXPECT_EQ(r.ink->CurrentColor(), red->GetComponent<Platform::Image>()->GetColor());
    EXPECT_EQ(r.dip->GetTransform()->Position(), Vector3(40, 7, 0));

    // The dip holds the palette lock from its start key to its end key, or until interrupted.
    r.dip->DipStart();
    // The palette lock also counts as a lock of the whole puzzle, so releasing it on DipEnd or
    // Interrupt frees both.
    EXPECT_TRUE(r.dip->IsPlaying());
    EXPECT_TRUE(r.puzzle->IsPaletteLocked());
    EXPECT_TRUE(r.puzzle->IsLock());
    r.dip->DipEnd();
    EXPECT_FALSE(r.dip->IsPlaying());
    EXPECT_FALSE(r.puzzle->IsLock());
    r.dip->DipStart();
    r.dip->Interrupt();
    EXPECT_FALSE(r.puzzle->IsPaletteLocked());
    r.dip->Interrupt();  // not playing: no second interrupt callback
    EXPECT_FALSE(r.dip->IsPlaying());

    // A pot without ink warns at start and does nothing on a tap.
    SceneObject* loose = SceneObject::Create("Loose");
    loose->AddComponent<Platform::Image>();
    auto* change = loose->AddComponent<ChangeInkColor>();
    // The capture begins after the component is added, so the warning has to come from the
    // following frame.
    Platform::LogCapture log;
    Platform::Engine::Step(0.016f);
    bool warned = false;
    // Other messages may be logged in the same frame, so the result is collected over the lines
    // instead of expecting a single one.
    for (const auto& line : log.lines) warned |= line.second == "Change Ink Component doesn't set with ink controller";
    EXPECT_TRUE(warned);
    change->ChangeAndFillInk();
    EXPECT_EQ(r.ink->CurrentPigment(), PigmentColor::Red);
}

TEST_F(PaintKitTest, PaletteShowsTheOwnedPotsAndMovesAside) {
    PaintRig r = MakePaintRig();
    Tovasi::ColorSwitch colors;
    colors.ShowBlue = colors.ShowRed = true;
    r.palette->SetSwitch(colors, false);
    // In pot order, blue is index 2 and red index 4.
    const bool want[] = {false, false, true, false, true, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.pots[i]->ActiveSelf(), want[i]) << i;

    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->GetTransform()->SetLocalPosition({0, -400, 0});
    r.palette->PaletteHiddenPoint = hidden->GetTransform();
    // Called once the hidden point is assigned, while the palette still stands at (0, 0, 0), the
    // place it is expected to return to.
    r.palette->CachePlacements();
    // No frame passes between the two calls. The palette is nevertheless at y = -400 afterwards,
    // so the show starts from the full hidden position and not from a half-finished move.
    r.puzzle->HidePalette();
    r.puzzle->ShowPalette();  // completes the hide first
    EXPECT_EQ(r.palette->GetTransform()->LocalPosition(), Vector3(0, -400, 0));
    for (int i = 0; i < 40; ++i) Platform::Engine::Step(0.02f);
    EXPECT_EQ(r.palette->GetTransform()->LocalPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(r.palette->Owner()->ActiveSelf());
}

// ---- drips ----

PaintingParticlePlayer* MakeDripTemplate() {
    SceneObject* obj = SceneObject::Create("Drip");
    // The particle system is added first, so it is already on the object when the player joins it.
    obj->AddComponent<Platform::ParticleSystem>();
    return obj->AddComponent<PaintingParticlePlayer>();
}

// The pool starts with two idle drips. The third Get finds none left and makes two more: 4 made, 3
// in use, 1 idle. Recycling one gives 2 idle, and ClearAll brings back the remaining two, for 4
// idle and none in use.
TEST_F(PaintKitTest, DripPoolGrowsByTwoAndClearsEveryDripInUse) {
    PaintingParticlePlayer* tmpl = MakeDripTemplate();
    SceneObject* parent = SceneObject::Create("Parent");
    PaintingDripPool pool(tmpl, parent);
    EXPECT_EQ(pool.IdleCount(), 2);
    EXPECT_EQ(pool.MaxInitializeCount, 2);
    std::vector<PaintingParticlePlayer*> drips;
    for (int i = 0; i < 3; ++i) drips.push_back(pool.Get());
    for (auto* d : drips) ASSERT_NE(d, nullptr);
    EXPECT_EQ(pool.MaxInitializeCount, 4);
    EXPECT_EQ(pool.IdleCount(), 1);
    EXPECT_EQ(pool.UsingCount(), 3);
    EXPECT_EQ(drips[2]->GetTransform()->Parent(), pool.Root()->GetTransform());

    pool.Recycle(drips[0]);
    // A second recycle that counted would put the same drip into the idle list twice, and two
    // later calls of Get could hand it out to two users.
    pool.Recycle(drips[0]);  // twice is once
    EXPECT_EQ(pool.IdleCount(), 2);
    pool.ClearAll();
    EXPECT_EQ(pool.UsingCount(), 0);
    EXPECT_EQ(pool.IdleCount(), 4);
    // This drip was never recycled by itself, so it was ClearAll that switched it off.
    EXPECT_FALSE(drips[1]->Owner()->ActiveSelf());
}

// A page whose region texture is red on its left half and blue on its right.
class RegionPage : public Tovasi::Canvas::AdvancedPageConfig {
public:
    RegionPage() {
        // The texture is 8 pixels wide for a page of 64, so one pixel covers 8 page units and the
        // colour border lies at x = 32. The point x = 16 falls on pixel 2, red, and x = 48 on
        // pixel 6, blue.
        region = std::make_shared<Platform::Texture2D>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) region->SetPixel(x, y, x < 4 ? Color::Red() : Color::Blue());
    }
    Vector2 GetSize() override { return {64, 64}; }
    std::shared_ptr<Platform::Texture2D> OutlineTexture() override { return nullptr; }
    std::shared_ptr<Platform::Texture2D> RegionTexture() override { return region; }
    std::shared_ptr<Platform::Texture2D> region;
};

TEST_F(PaintKitTest, InkFloodFallsOnlyInsideTheRegionBeingPainted) {
    SceneObject* canvasObj = SceneObject::Create("Canvas");
    canvasObj->GetTransform()->SetPosition({100, 100, 0});
    auto* canvas = canvasObj->AddComponent<Tovasi::Canvas::CanvasController>();
    // The page and sizes are set before CreateRegionColor, which needs the page's region texture.
    // Texture and world sizes are equal, so one canvas pixel is one world unit.
    canvas->PageConfig = std::make_shared<RegionPage>();
    canvas->RenderTextureSize = {64, 64};
    canvas->WorldSpaceSize = {64, 64};
    canvas->CreateRegionColor();
    canvas->SetRegionColor(Color::Red());

    RandomInkFlood flood;
    flood.FloodPrefab = MakeDripTemplate()->Owner();
    Tovasi::Canvas::BrushContext context(canvas, nullptr, nullptr);
    auto point = [](Vector2 at, float alpha) {
        Tovasi::Canvas::BrushPoint p;
        p.Position = at;
        p.Color = {0, 1, 0, alpha};
        return p;
    };
    EXPECT_FALSE(flood.PlayFlood(context, point({48, 32}, 1)));      // the blue region
    EXPECT_FALSE(flood.PlayFlood(context, point({16, 32}, 0.05f)));  // almost no ink
    // Refused points don't even create the pool. It appears with the first drip that falls,
    // holding two, of which one is then in use.
    EXPECT_EQ(canvas->GetDrip(), nullptr);
    ASSERT_TRUE(flood.PlayFlood(context, point({16, 32}, 1)));
    PaintingDripPool* pool = canvas->GetDrip();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->UsingCount(), 1);
    EXPECT_EQ(pool->IdleCount(), 1);

    // The drip lands at the point's world place, 50 in front, in the stroke's colour.
    PaintingParticlePlayer* drip = nullptr;
    // Idle drips hang below the same root, so the one in use is picked out by its rendering state.
    for (Transform* child : pool->Root()->GetTransform()->Children())
        if (auto* p = child->Owner()->GetComponent<PaintingParticlePlayer>(); p && p->IsRendering()) drip = p;
    ASSERT_NE(drip, nullptr);
    // The canvas is centred on x = 100 and is 64 wide, so its left edge is at 68 and the point x =
    // 16 lands at 84.
    EXPECT_NEAR(drip->GetTransform()->Position().x, 100 - 32 + 16, 1e-4f);
    EXPECT_NEAR(drip->GetTransform()->Position().y, 100, 1e-4f);
    EXPECT_FLOAT_EQ(drip->GetTransform()->LocalPosition().z, 50);
    EXPECT_EQ(drip->StartColor(), Color(0, 1, 0, 1));
    EXPECT_TRUE(drip->Particles()->IsPlaying());

    // Clearing the canvas drops every drip.
    canvas->RemoveAllDrip();
    // The pool outlives the clearing, so the pointer still works: the drip has gone back to idle
    // with its colour cleared.
    EXPECT_EQ(pool->UsingCount(), 0);
    EXPECT_FALSE(drip->IsRendering());
    EXPECT_EQ(drip->StartColor(), Color::Clear());
}

}  // namespace PaintKitTests
