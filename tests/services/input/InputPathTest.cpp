/*
 * Drives simulated touches, pinches and Escape presses through the platform input layer and checks
 * what reaches clickable objects, event listeners and back handlers. The fixture builds a camera,
 * a parent and child with colliders, and the input objects, then gathers callbacks in `clicks` and
 * zoom deltas in `zooms`. Input calls queue up a change and `Engine::Step` lets the components see
 * it, so the tests step between a change and its check. Lock masks, tap limits, touch record reuse
 * and the raycast cache are checked on the same scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/EventSystem.h"
#include "services/input/BackController.h"
#include "services/input/IClickable.h"
#include "services/input/InputManager.h"
#include "services/input/TouchHandler.h"
#include "storydata/events/UpdateManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Inputs;

namespace {
// Components are made by `AddComponent` without arguments, so they reach the running test's list
// through this global. `SetUp` points it at the fixture's own vector before the first clickable is
// made.
std::vector<std::string>* g_clicks = nullptr;
struct Clickable : Behaviour, IClickable {
    // Stores the object's name rather than a count, so a test can check which objects were clicked
    // and in what order.
    void OnClick() override { g_clicks->push_back(ObjectName()); }
};
}  // namespace

class InputPathTest : public ::testing::Test {
protected:
    std::vector<std::string> clicks;
    InputManager* im = nullptr;
    ZoomBehaviour* zoom = nullptr;
    // The child object; its parent "NPC" is seen in the tests through the name it adds to
    // `clicks`.
    SceneObject* hat = nullptr;
    std::vector<float> zooms;

    // The content root is set before `Init`, as the tap limits used below come from the content's
    // settings. The touch behaviours are all in place before `Init` too, and one frame runs before
    // the test body begins.
    void SetUp() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
        g_clicks = &clicks;
        Screen::SetResolution(800, 600);
        UpdateManager::I();
        auto* cam = SceneObject::Create("Cam");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->AddComponent<PhysicsRaycaster>();
        auto* npc = SceneObject::Create("NPC");
        npc->GetTransform()->SetPosition({0, 0, 10});
        // The box reaches from -1 to 1 in x and y, and from 9.5 to 10.5 in z.
        npc->AddComponent<BoxCollider>()->size = {2, 2, 1};
        npc->AddComponent<Clickable>();
        hat = SceneObject::Create("Hat");
        hat->GetTransform()->SetParent(npc->GetTransform(), false);
        // In world space the hat is at (0, 2, 9), so with radius 0.5 it covers y 1.5 to 2.5, clear
        // of the parent's box. A ray through its centre therefore misses the box, and a click on
        // "NPC" must come from walking up the parents.
        hat->GetTransform()->SetLocalPosition({0, 2, -1});
        hat->AddComponent<SphereCollider>()->radius = 0.5f;
        hat->AddComponent<Clickable>();
        auto* root = SceneObject::Create("Input");
        im = root->AddComponent<InputManager>();
        auto* touch = SceneObject::Create("Touch");
        touch->GetTransform()->SetParent(root->GetTransform(), false);
        touch->AddComponent<TapBehaviour>();
        touch->AddComponent<DragBehaviour>();
        zoom = touch->AddComponent<ZoomBehaviour>();
        touch->AddComponent<TouchHandler>();
        im->Init(false);
        // Goes into the same list as the object names, so one comparison checks that this callback
        // runs after the objects' own clicks. `im` is passed as the owner here and for the zoom
        // listener.
        im->OnClicked.AddLambda([this] { clicks.push_back("OnClicked"); }, im);
        DomainEvents::Register<ZoomEvent>(
            DomainListener<ZoomEvent>::Lambda([this](const ZoomEvent& e) { zooms.push_back(e.ZoomDelta); }, im));
        Engine::Step(0.016f);
    }
    // Aims at an object through the camera's own projection, so the tests keep working if the
    // resolution or the layout changes. The depth in z is dropped.
    Vector2 ScreenOf(SceneObject* o) {
        Vector3 p = Camera::Main()->WorldToScreenPoint(o->GetTransform()->Position());
        return {p.x, p.y};
    }
    // The touch lasts `elapsed` seconds of game time (binary-exact steps).
    void Tap(Vector2 p, float elapsed = 0.5f, Vector2 move = {}) {
        // The touch is seen at `p` for one step before it moves, so `move` counts as travel and
        // not as a different starting point. With the default 0.5 the two held steps are 0.25 s
        // each, and the last step delivers the end. `elapsed` must be more than 0.25, or the
        // second step has no positive length.
        Input::BeginTouch(0, p);
        Engine::Step(0.25f);
        Input::MoveTouch(0, p + move);
        Engine::Step(elapsed - 0.25f);
        Input::EndTouch(0);
        Engine::Step(0.25f);
    }
};

TEST_F(InputPathTest, TapReachesChildThenAncestorsUnlessClickLocked) {
    Tap(ScreenOf(hat));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Hat", "NPC", "OnClicked"}));
    clicks.clear();
    // Three masks that all contain the Click bit. The list must stay empty, so the lock holds back
    // "OnClicked" as well as the objects' own clicks.
    for (LockType lock : {LockType::Click, LockType::All, LockType(11)}) {
        im->Lock(lock);
        Tap(ScreenOf(hat));
        EXPECT_TRUE(clicks.empty()) << int(lock);
    }
    // `Lock` replaces the mask the loop left behind; had it added to it, the Click bit would still
    // block the tap below.
    im->Lock(LockType::Drag | LockType::Zoom | LockType::Motion);
    Tap({5, 5});  // nothing under it: callbacks still run
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnClicked"}));
    im->UnLock();
    // A partial release: 3 is Click and Drag together, so taking Click away leaves Drag. Both
    // calls leave out the owner and so act on the same hold.
    im->AddLock(LockType(3));
    im->RemoveLock(LockType::Click);
    EXPECT_EQ(im->GetLockType(), LockType::Drag);
}

// Each owner holds its own bits: one owner's release leaves what the others hold, and setting the
// whole mask (or the way home's `UnLock`) ends every hold.
TEST_F(InputPathTest, LocksAreHeldPerOwner) {
    // One operation and the combined mask expected right after it. `owner` is used for '+' and '-'
    // alone.
    struct Step {
        char op;  // '+' add, '-' remove, '=' whole mask, '0' unlock
        int bits;
        const char* owner;
        int expected;
    };
    // In the first case 10 is 8+2 and 3 is 2+1, so both owners hold bit 2. Releasing 3 must give
    // 10; clearing those bits from one shared mask would give 8. In the last case the whole mask's
    // 1 survives the release of the owner's 2, so the two are kept apart.
    const std::vector<std::vector<Step>> cases = {
        // The puzzle's camera lock outlives the camera turn to the tapped character.
        {{'+', 10, "Puzzle", 10}, {'+', 3, "NPCMove", 11}, {'-', 3, "NPCMove", 10}},
        // The back-to-menu question ends after the passage that locked input: nothing is left.
        {{'+', 3, "Transfer", 3}, {'+', 11, "GoHome", 11}, {'-', 3, "Transfer", 11}, {'-', 11, "GoHome", 0}},
        // One owner adding twice holds once; a release by an owner that holds nothing changes nothing.
        {{'+', 1, "Mask", 1}, {'+', 1, "Mask", 1}, {'-', 1, "Other", 1}, {'-', 1, "Mask", 0}},
        // The whole mask ends every hold; holds added after it join it.
        {{'+', 10, "Puzzle", 10}, {'=', -1, "", -1}, {'=', 0, "", 0}, {'+', 4, "Mask", 4}, {'0', 0, "", 0}},
        {{'=', 1, "", 1}, {'+', 2, "Puzzle", 3}, {'-', 2, "Puzzle", 1}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        // The cases share one manager, so each starts from an empty mask.
        im->UnLock();
        for (size_t i = 0; i < cases[c].size(); ++i) {
            const Step& s = cases[c][i];
            if (s.op == '+') im->AddLock(LockType(s.bits), s.owner);
            if (s.op == '-') im->RemoveLock(LockType(s.bits), s.owner);
            if (s.op == '=') im->Lock(LockType(s.bits));
            if (s.op == '0') im->UnLock();
            EXPECT_EQ(int(im->GetLockType()), s.expected) << "case " << c << " step " << i;
        }
    }
}

TEST_F(InputPathTest, TapLimitsAreStrict) {
    // MaximumTapTime 1 s and MaximumTapDistance 3 px from the content's settings.
    struct Case {
        // Each limit is tried just below and exactly on its value: 2.9 px clicks and 3 px does
        // not, 0.875 s clicks and 1.0 s does not. The times are sums of binary fractions, so the
        // 1.0 case lands on the limit without rounding.
        float hold;
        Vector2 move;
        size_t clicks;
    } cases[] = {{0.5f, {2.9f, 0}, 1}, {0.5f, {3, 0}, 0}, {0.875f, {}, 1}, {1.0f, {}, 0}};
    for (const auto& c : cases) {
        clicks.clear();
        // Nothing lies under this corner point, so a tap adds just "OnClicked" and the list size
        // is the number of taps.
        Tap({5, 5}, c.hold, c.move);
        EXPECT_EQ(clicks.size(), c.clicks) << c.hold << " " << c.move.x;
    }
}

TEST_F(InputPathTest, CancelledQuickTouchEndsOnceAndClicksAtMostOnce) {
    Input::BeginTouch(0, ScreenOf(hat));
    Engine::Step(0.016f);
    // The touch is 0.016 s old and has not moved, so it is within both tap limits and its
    // cancellation still counts as a click.
    Input::CancelTouch(0);
    // The spare frames give a second ending, if there were one, time to show up in the count.
    Engine::StepFrames(4, 0.016f);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), "OnClicked"), 1);
}

TEST_F(InputPathTest, PinchFirstMoveIsFiniteAndSpreadZoomsIn) {
    // The fingers start 200 px apart and each moves out 10 px a frame, so the gaps are 220, 240,
    // 260 and 280.
    Input::BeginTouch(0, {300, 300});
    Input::BeginTouch(1, {500, 300});
    Engine::Step(0.016f);
    for (int i = 1; i <= 4; ++i) {
        Input::MoveTouch(0, {300.0f - 10 * i, 300});
        Input::MoveTouch(1, {500.0f + 10 * i, 300});
        Engine::Step(0.016f);
    }
    Input::EndTouch(0);
    Input::EndTouch(1);
    Engine::Step(0.016f);
    ASSERT_FALSE(zooms.empty());
    // A first move has no earlier scale to compare with; a division by a missing value would
    // appear here as infinity or NaN.
    for (float z : zooms) EXPECT_TRUE(std::isfinite(z));
    // Second move: scale 240/220 against the first move's 220/200.
    float s1 = 220.0f / 200.0f, s2 = 240.0f / 220.0f;
    // The first delta reported belongs to the second move. With s1 = 1.1 and s2 about 1.0909, s2 /
    // s1 - s2 is about -0.0992, which gives a zoom of about 0.992. A positive value means
    // spreading.
    EXPECT_NEAR(zooms[0], 10 * -(s2 / s1 - s2), 1e-4);
    EXPECT_GT(zooms.back(), 0);
}

// The expected runs fix the order Dialog, Menu, Tutorial, Panoramic from highest to lowest. "A"
// must not run at any point, as a higher entry is registered at each key press.
TEST_F(InputPathTest, BackKeyReachesOnlyTheHighestPriority) {
    std::vector<std::string> ran;
    auto* back = BackController::I();
    back->Register(BackPriority::Panoramic, [&] { ran.push_back("A"); });
    back->Register(BackPriority::Dialog, [&] { ran.push_back("B"); });
    back->Register(BackPriority::Menu, [&] { ran.push_back("M1"); });
    Engine::Step(0.016f);
    Input::TapKey(KeyCode::Escape);
    Engine::StepFrames(2, 0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"B"}));
    back->Unregister(BackPriority::Dialog);
    // Registering a priority again replaces its handler: the next press runs "M2" and not "M1".
    back->Register(BackPriority::Menu, [&] { ran.push_back("M2"); });
    back->Register(BackPriority::Tutorial, nullptr);
    Input::TapKey(KeyCode::Escape);
    Engine::StepFrames(2, 0.016f);
    EXPECT_EQ(ran, (std::vector<std::string>{"B", "M2"}));
    back->Unregister(BackPriority::Menu);
    Input::TapKey(KeyCode::Escape);  // the empty Tutorial entry swallows it
    Engine::StepFrames(2, 0.016f);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(InputPathTest, MovesMeasureAgainstTheSampleBeforeLast) {
    auto* handler = FindObjectOfType<TouchHandler>();
    ASSERT_NE(handler, nullptr);
    Input::BeginTouch(0, {100, 100});
    Engine::Step(0.016f);
    // p0 100, then p1 110, p2 130, p3 160, then held at p3.
    struct Case {
        float x;
        float delta;
    } cases[] = {{110, 10}, {130, 30}, {160, 50}, {160, 30}, {160, 0}};
    // Each delta is taken from the position two samples back: 130 - 100 = 30, then 160 - 110 = 50.
    // A finger that stops therefore still shows 160 - 130 = 30 for one frame before reaching 0.
    // The first move has just the start to measure from. The phase stays Moved even while the
    // finger is held still.
    for (const Case& c : cases) {
        Input::MoveTouch(0, {c.x, 100});
        Engine::Step(0.016f);
        Inputs::Touch* t = handler->GetTouchByFingerId(0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->phase, TouchPhase::Moved);
        EXPECT_FLOAT_EQ(t->deltaPosition.x, c.delta) << c.x;
    }
}

TEST_F(InputPathTest, FingerThePlatformStopsReportingEndsInTheNextFrame) {
    auto* handler = FindObjectOfType<TouchHandler>();
    std::vector<int> dragEnds;
    DomainEvents::Register<DragEndEvent>(DomainListener<DragEndEvent>::Lambda(
        [&](const DragEndEvent& e) { dragEnds.push_back(e.Touch->fingerId); }, im));
    Input::BeginTouch(3, ScreenOf(hat));
    Engine::Step(0.016f);
    // Takes the finger away without an end or a cancel, so the handler has to notice its absence
    // by itself.
    Input::DropTouch(3);
    Engine::Step(0.016f);
    // The record stays for one frame in the Ended phase so that listeners can still read it; the
    // following step removes it, and the drag end must not be raised again.
    ASSERT_EQ(handler->TouchCount(), 1);
    EXPECT_EQ(handler->GetTouch(0)->fingerId, 3);
    EXPECT_EQ(handler->GetTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(dragEnds, std::vector<int>{3});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Hat", "NPC", "OnClicked"}));  // short and still: a tap
    Engine::Step(0.016f);
    EXPECT_EQ(handler->TouchCount(), 0);
    EXPECT_EQ(handler->GetTouchByFingerId(3), nullptr);
    EXPECT_EQ(dragEnds.size(), 1u);
}

TEST_F(InputPathTest, PinchNeverUsesARecordWhoseFingerEndedUnheard) {
    int zoomEnds = 0;
    DomainEvents::Register<ZoomEndEvent>(
        DomainListener<ZoomEndEvent>::Lambda([&](const ZoomEndEvent&) { ++zoomEnds; }, im));
    // Opens a gap of 200 px to 260 px over three moves and leaves both fingers down; the caller
    // decides how they end.
    auto pinch = [&](int a, int b) {
        Input::BeginTouch(a, {300, 300});
        Input::BeginTouch(b, {500, 300});
        Engine::Step(0.016f);
        for (int i = 1; i <= 3; ++i) {
            Input::MoveTouch(a, {300.0f - 10 * i, 300});
            Input::MoveTouch(b, {500.0f + 10 * i, 300});
            Engine::Step(0.016f);
        }
    };
    // The pinch's fingers lift while the behaviour is switched off: it never hears their ends,
    // and their records go back to the pool.
    pinch(1, 2);
    zoom->SetEnabled(false);
    Input::EndTouch(1);
    Input::EndTouch(2);
    // Two frames are needed: one to report the ends and one to give the records back, both before
    // the behaviour is switched on again.
    Engine::StepFrames(2, 0.016f);
    zoom->SetEnabled(true);
    // The first pinch has already reported zooms, which would hide whether the single finger
    // causes one.
    zooms.clear();
    // One finger then takes a freed record and drags: that is no pinch.
    Input::BeginTouch(5, {100, 100});
    Engine::Step(0.016f);
    for (int i = 1; i <= 4; ++i) {
        Input::MoveTouch(5, {100.0f + 15 * i, 120.0f + 5 * i});
        Engine::Step(0.016f);
    }
    Input::EndTouch(5);
    Engine::StepFrames(2, 0.016f);
    EXPECT_TRUE(zooms.empty());
    // A real pinch afterwards zooms and ends once.
    zoomEnds = 0;
    pinch(6, 7);
    EXPECT_FALSE(zooms.empty());
    Input::EndTouch(6);
    Input::EndTouch(7);
    Engine::StepFrames(2, 0.016f);
    EXPECT_EQ(zoomEnds, 1);
}

TEST_F(InputPathTest, RaycastCacheNeverAnswersForAnotherPointerAtTheSameAddress) {
    // A UI pointer turned into a record, then another pointer in the same frame whose record
    // takes the first one's place in memory.
    auto record = std::make_unique<Inputs::Touch>();
    record->position = ScreenOf(hat);
    record->updateTick = UpdateManager::CurrentTick();
    EXPECT_EQ(im->FindCastResult(record.get()).gameObject.Get(), hat);
    EXPECT_EQ(im->FindCastResult(record.get()).gameObject.Get(), hat);  // the cached answer
    *record = Inputs::Touch();
    record->position = {5, 5};
    record->updateTick = UpdateManager::CurrentTick();
    EXPECT_EQ(im->FindCastResult(record.get()).gameObject.Get(), nullptr);
}
