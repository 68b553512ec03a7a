/*
 * Checks which UI objects a screen point hits and in what order, by building canvases and images
 * in code and asking the event system to raycast. HitsAt turns a point into a list of object
 * names, front to back, and the tests compare that list as they change sorting order, hit flags
 * and position. On the fixture's 800 x 600 screen, images sit around the centre (400, 300) unless
 * moved. The last test builds its own screens and parents, to show that a canvas covers the screen
 * wherever it hangs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

using namespace Platform;

namespace {

class GraphicRaycasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Screen::SetResolution(800, 600);
        sys = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    EventSystem* sys = nullptr;
    Canvas* MakeCanvas(const char* name, int order) {
        SceneObject* o = SceneObject::Create(name);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = order;
        c->FitToScreen();
        o->AddComponent<GraphicRaycaster>();
        return c;
    }
    // Centres the image on its parent. The local position is set after the parent, because it is
    // measured from that parent; on a fitted canvas this puts the image at the screen centre.
    Image* MakeImage(const char* name, SceneObject* parent, Vector2 size) {
        SceneObject* o = SceneObject::Create(name);
        RectTransform* rt = RectTransform::Ensure(o);
        rt->SetParent(RectTransform::Ensure(parent), false);
        rt->SetSizeDelta(size);
        rt->SetLocalPosition({});
        return o->AddComponent<Image>();
    }
    // Keeps the order that RaycastAll returns, so a test can check depth as well as presence.
    std::vector<std::string> HitsAt(Vector2 p) {
        PointerEventData e;
        e.position = p;
        std::vector<RaycastResult> r;
        sys->RaycastAll(e, r);
        std::vector<std::string> names;
        for (auto& h : r) names.push_back(h.gameObject->Name());
        return names;
    }
};

TEST_F(GraphicRaycasterTest, TopMostFirstByCanvasOrderThenHierarchy) {
    Canvas* low = MakeCanvas("low", 0);
    Canvas* high = MakeCanvas("high", 5);
    // Within one canvas the later sibling lies in front, so lowFront comes before lowBack, while
    // the sorting order of 5 puts highPanel ahead of both.
    MakeImage("lowBack", low->Owner(), {200, 200});
    MakeImage("lowFront", low->Owner(), {100, 100});
    MakeImage("highPanel", high->Owner(), {50, 50});
    Vector2 centre{400, 300};
    EXPECT_EQ(HitsAt(centre), (std::vector<std::string>{"highPanel", "lowFront", "lowBack"}));
    // At x = 480 only lowBack is met: it spans 300 to 500, lowFront 350 to 450 and highPanel 375
    // to 425.
    EXPECT_EQ(HitsAt({400 + 80, 300}), (std::vector<std::string>{"lowBack"}));  // outside the smaller ones
    EXPECT_TRUE(HitsAt({5, 5}).empty());
}

TEST_F(GraphicRaycasterTest, RaycastTargetAndBlockingGroupsDecide) {
    Canvas* c = MakeCanvas("c", 0);
    Image* back = MakeImage("back", c->Owner(), {200, 200});
    Image* front = MakeImage("front", c->Owner(), {100, 100});
    front->SetRaycastTarget(false);
    EXPECT_EQ(HitsAt({400, 300}), (std::vector<std::string>{"back"}));
    // Turned back on, so that the group added next is the only thing keeping front out of the
    // result.
    front->SetRaycastTarget(true);
    front->Owner()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(HitsAt({400, 300}), (std::vector<std::string>{"back"}));
    // Front is still held out by its group, so disabling back leaves nothing to hit.
    back->SetEnabled(false);
    EXPECT_TRUE(HitsAt({400, 300}).empty());
}

TEST_F(GraphicRaycasterTest, ScriptsTapUiObjectsAtTheirRectCentre) {
    Canvas* c = MakeCanvas("UI", 0);
    Image* img = MakeImage("Button", c->Owner(), {40, 20});
    // The offset counts from the canvas centre with y upwards: (400 + 100, 300 - 50) gives the
    // (500, 250) expected below.
    img->GetRectTransform()->SetAnchoredPosition({100, -50});
    Vector2 p;
    ASSERT_TRUE(InputScriptPlayer::DefaultResolve("UI/Button", p));
    Rect r = img->ScreenRect();
    EXPECT_NEAR(p.x, r.Center().x, 1e-3);
    EXPECT_NEAR(p.y, r.Center().y, 1e-3);
    EXPECT_NEAR(p.x, 500, 1e-3);
    EXPECT_NEAR(p.y, 250, 1e-3);
}

// A canvas under another object (a mode root, a puzzle manager moved and scaled about) covers
// the screen as a canvas at the top does, at any screen size, and a finger meets it there.
TEST_F(GraphicRaycasterTest, CanvasesUnderOtherObjectsAreFittedOverTheScreen) {
    struct Case {
        int width, height;
        Vector3 parentPosition, parentScale;
    };
    // The first case is a plain parent; the others move it and scale it, the last one by a
    // different factor on each axis.
    for (const Case& c : std::vector<Case>{{1920, 1080, {0, 0, 0}, {1, 1, 1}},
                                           {2400, 1080, {-300, 75, 4}, {2, 2, 2}},
                                           {2048, 1536, {1000, -40, 0}, {0.5f, 0.25f, 1}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Platform::Reset();
        Screen::SetResolution(c.width, c.height);
        // The reset calls for a new event system, and it must go into the member because HitsAt
        // raycasts through it.
        sys = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        SceneObject* holder = SceneObject::Create("Holder");
        holder->GetTransform()->SetPosition(c.parentPosition);
        holder->GetTransform()->SetLocalScale(c.parentScale);
        SceneObject* o = SceneObject::Create("Overlay");
        RectTransform::Ensure(o)->SetParent(holder->GetTransform(), false);
        // FitToScreen is not called here, unlike in MakeCanvas, so the canvas has to fit itself
        // over the screen.
        o->AddComponent<Canvas>();
        o->AddComponent<GraphicRaycaster>();
        Image* page = MakeImage("Page", o, {400, 300});
        // Moved after it was enabled: the next hit test and drawing place it again.
        holder->GetTransform()->SetPosition(c.parentPosition + Vector3{7, 9, 0});
        EXPECT_EQ(HitsAt({c.width * 0.5f, c.height * 0.5f}), (std::vector<std::string>{"Page"}));
        Rect r = page->ScreenRect();
        EXPECT_NEAR(r.Center().x, c.width * 0.5f, 1e-2);
        EXPECT_NEAR(r.Center().y, c.height * 0.5f, 1e-2);
        // The page keeps its 400 x 300 pixels in each case, so the parent's scale is cancelled
        // out; a scale of 2 carried through would give 800 x 600.
        EXPECT_NEAR(r.width, 400, 1e-2);
        EXPECT_NEAR(r.height, 300, 1e-2);
        // The page reaches 200 to each side of the centre, so 210 is just past its left edge.
        EXPECT_TRUE(HitsAt({c.width * 0.5f - 210, c.height * 0.5f}).empty());
    }
}

}  // namespace
