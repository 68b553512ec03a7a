#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

using namespace Platform;

namespace {

class PointerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        Screen::SetResolution(800, 600);
        Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/platform/ui");
        SceneObject* es = SceneObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
    }
    void TearDown() override { Platform::Reset(); }

    // A finger down in one frame and up in the next, as a tap is.
    static void Tap(Vector2 p) {
        Input::BeginTouch(0, p);
        Engine::Step(1.0f / 60.0f);
        Input::EndTouch(0);
        Engine::Step(1.0f / 60.0f);
        Engine::Step(1.0f / 60.0f);
    }
};

// Buttons and toggles of a template run their authored click events when tapped.
TEST_F(PointerEventsTest, TappedButtonsAndTogglesRunTheirAuthoredEvents) {
    auto prefab = Resources::Load<Prefab>("UI/Menu");
    ASSERT_TRUE(prefab);
    SceneObject* menu = prefab->Instantiate();
    ASSERT_TRUE(menu);
    Engine::Step(1.0f / 60.0f);
    SceneObject* panel = menu->GetTransform()->Find("Panel")->Owner();
    SceneObject* lamp = menu->GetTransform()->Find("Lamp")->Owner();
    auto* toggle = menu->GetTransform()->Find("Sound")->Owner()->GetComponent<Toggle>();
    ASSERT_TRUE(toggle);
    toggle->GetRectTransform()->SetAnchoredPosition({-300, -250});  // centre on screen at (100, 50)

    Tap({5, 590});  // nothing there
    EXPECT_TRUE(panel->ActiveSelf());
    Tap({400, 300});
    EXPECT_FALSE(panel->ActiveSelf());

    Tap({100, 50});
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_TRUE(lamp->ActiveSelf());

    // A press that leaves the button before the finger lifts is no click.
    panel->SetActive(true);
    Input::BeginTouch(0, {400, 300});
    Engine::Step(1.0f / 60.0f);
    Input::MoveTouch(0, {700, 500});
    Engine::Step(1.0f / 60.0f);
    Input::EndTouch(0);
    Engine::Step(1.0f / 60.0f);
    EXPECT_TRUE(panel->ActiveSelf());
}

}  // namespace

namespace {

// Notes the pointer events its object receives and the press camera of each up.
class Recorder : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    int downs = 0, ups = 0;
    Camera* upCamera = nullptr;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData& e) override {
        ++ups;
        upCamera = e.pressEventCamera();
    }
};
class DownOnly : public Behaviour, public IPointerDownHandler {
public:
    void OnPointerDown(PointerEventData&) override {}
};

class PointerRoutingTest : public PointerEventsTest {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        PointerEventsTest::SetUp();
        SceneObject* c = SceneObject::Create("Canvas");
        RectTransform::Ensure(c);
        canvas = c->AddComponent<Canvas>();
        c->AddComponent<GraphicRaycaster>();
    }
    SceneObject* Box(const char* name, SceneObject* parent, Vector2 size) {
        SceneObject* o = SceneObject::Create(name);
        RectTransform* rt = RectTransform::Ensure(o);
        rt->SetParent(parent->GetTransform(), false);
        rt->SetSizeDelta(size);
        o->AddComponent<Image>();
        return o;
    }
};

// The up goes to the object that took the down: not to a parent's up handler, whether the
// pressed object lacks one or was switched off while held.
TEST_F(PointerRoutingTest, UpReachesOnlyThePressedObject) {
    SceneObject* parent = Box("Parent", canvas->Owner(), {300, 300});
    auto* parentRec = parent->AddComponent<Recorder>();
    SceneObject* downOnly = Box("DownOnly", parent, {50, 50});
    downOnly->AddComponent<DownOnly>();
    Tap({400, 300});
    EXPECT_EQ(parentRec->downs, 0);
    EXPECT_EQ(parentRec->ups, 0);

    downOnly->SetActive(false);
    SceneObject* child = Box("Child", parent, {50, 50});
    auto* childRec = child->AddComponent<Recorder>();
    Input::BeginTouch(0, {400, 300});
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(childRec->downs, 1);
    child->SetActive(false);
    Input::EndTouch(0);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(childRec->ups, 0);
    EXPECT_EQ(parentRec->ups, 0);

    Tap({400 + 100, 300});  // the parent itself
    EXPECT_EQ(parentRec->ups, 1);
    EXPECT_EQ(parentRec->upCamera, nullptr);  // overlay canvases have no camera
}

// Scene objects found by a camera's physics raycaster carry that camera as the press camera.
TEST_F(PointerRoutingTest, PointerEventsCarryThePressCamera) {
    SceneObject* camObj = SceneObject::Create("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    camObj->AddComponent<PhysicsRaycaster>();
    SceneObject* cube = SceneObject::Create("Cube");
    cube->GetTransform()->SetPosition({0, 0, 10});
    cube->AddComponent<BoxCollider>();
    auto* rec = cube->AddComponent<Recorder>();
    Tap({400, 300});
    EXPECT_EQ(rec->ups, 1);
    EXPECT_EQ(rec->upCamera, cam);
}

TEST_F(PointerRoutingTest, ScreenPointToLocalPointInRectangle) {
    SceneObject* box = Box("Box", canvas->Owner(), {40, 20});
    auto* rt = box->GetComponent<RectTransform>();
    rt->SetAnchoredPosition({100, -50});  // centre on screen at (500, 250)
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {510, 255}, nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {519, 259}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {521, 250}, nullptr));

    // Through a camera: the rect faces a camera 10 units away, so its centre is the screen centre.
    SceneObject* camObj = SceneObject::Create("Camera");
    auto* cam = camObj->AddComponent<Camera>();
    SceneObject* world = SceneObject::Create("World");
    RectTransform* wr = RectTransform::Ensure(world);
    wr->SetPosition({0, 0, 10});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(wr, {400, 300}, cam, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(wr, {500, 300}, cam, local));
    EXPECT_GT(local.x, 0);
}

}  // namespace

namespace {

// A mask's children can be tapped only where the mask shows them.
TEST_F(PointerRoutingTest, MasksClipHitTests) {
    for (bool rectMask : {false, true}) {
        SceneObject* view = Box("View", canvas->Owner(), {100, 100});
        if (rectMask)
            view->AddComponent<RectMask2D>();
        else
            view->AddComponent<Mask>();
        view->GetComponent<Image>()->SetRaycastTarget(false);
        SceneObject* content = Box("Content", view, {400, 100});
        auto* rec = content->AddComponent<Recorder>();
        Tap({400 + 30, 300});
        EXPECT_EQ(rec->downs, 1) << rectMask;
        Tap({400 + 120, 300});  // on the content, outside the mask
        EXPECT_EQ(rec->downs, 1) << rectMask;
        Object::Destroy(view);
        Engine::Step(1.0f / 60.0f);
    }
}

}  // namespace
