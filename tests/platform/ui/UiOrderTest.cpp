#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/font/Font.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Rasterizer.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/Sprite.h"
#include "platform/serial/ObjectTree.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

std::string g_tapped;

// Notes which object a tap reached.
struct TapRecorder : Behaviour, IPointerClickHandler {
    void OnPointerClick(PointerEventData&) override { g_tapped = Owner()->Name(); }
};

// What is drawn on top at a point must be what a tap there reaches first.
class UiOrderTest : public ::testing::Test {
protected:
    void SetUp() override { StartPlatform(); }
    void TearDown() override { Platform::Reset(); }

    static void StartPlatform() {
        Platform::Reset();
        Screen::SetResolution(400, 300);
        SceneObject* es = SceneObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
    }

    static Canvas* MakeCanvas(const char* name, int order, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        if (parent) RectTransform::Ensure(o)->SetParent(parent->GetTransform(), false);
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = order;
        c->FitToScreen();
        return c;
    }
    static Image* MakeImage(const char* name, SceneObject* parent, Vector2 size, Color color) {
        SceneObject* o = SceneObject::Create(name);
        RectTransform* rt = RectTransform::Ensure(o);
        rt->SetParent(parent->GetTransform(), false);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition({});
        auto* img = o->AddComponent<Image>();
        img->SetColor(color);
        o->AddComponent<TapRecorder>();
        return img;
    }
    // The object a tap at `p` reaches: a finger down in one frame, up in the next.
    static std::string TopHit(Vector2 p) {
        g_tapped.clear();
        Input::BeginTouch(0, p);
        Engine::Step(1.0f / 60.0f);
        Input::EndTouch(0);
        Engine::Step(1.0f / 60.0f);
        Engine::Step(1.0f / 60.0f);
        return g_tapped;
    }
    static Color32 Drawn(int x, int y) { return Color32(CameraRenderer::RenderScreen()->GetPixel(x, y)); }
};

TEST_F(UiOrderTest, DrawingAndHitTestingAgreeOnTheTopMostGraphic) {
    const Color32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    const Vector2 centre{200, 150};

    // Equal sort order: the canvas later in the hierarchy is on top.
    Canvas* first = MakeCanvas("first", 0);
    first->Owner()->AddComponent<GraphicRaycaster>();
    MakeImage("firstImage", first->Owner(), {300, 200}, Color::Red());
    Canvas* second = MakeCanvas("second", 0);
    second->Owner()->AddComponent<GraphicRaycaster>();
    MakeImage("secondImage", second->Owner(), {200, 100}, Color::Blue());
    EXPECT_EQ(Drawn(200, 150), blue);
    EXPECT_EQ(TopHit(centre), "secondImage");

    // A nested canvas that overrides sorting rises above other root canvases by its own order,
    // also when only its root has a raycaster.
    second->sortingOrder = 5;
    Canvas* nested = MakeCanvas("nested", 10, first->Owner());
    nested->overrideSorting = true;
    MakeImage("nestedImage", nested->Owner(), {100, 50}, Color::Green());
    EXPECT_EQ(Drawn(200, 150), green);
    EXPECT_EQ(TopHit(centre), "nestedImage");
    EXPECT_EQ(Drawn(200, 190), blue);  // outside the nested image, the second canvas is on top
    EXPECT_EQ(TopHit({200, 190}), "secondImage");

    // Sorting layers come before orders: a canvas on a higher layer wins over any order below.
    SortingLayer::SetLayers({{0, "Default"}, {7, "Front"}});
    first->sortingLayerName = "Front";
    nested->sortingLayerName = "Default";
    EXPECT_EQ(Drawn(200, 150), red);
    EXPECT_EQ(TopHit(centre), "firstImage");
    EXPECT_EQ(Drawn(10, 10), Color32(0, 0, 0, 255));  // nothing there
}

// Positions and sizes from content far beyond any screen draw nothing there and break nothing.
TEST_F(UiOrderTest, GraphicsFarOffScreenOrScaledBeyondAnyGlyphAreDrawnSafely) {
    Canvas* canvas = MakeCanvas("canvas", 0);
    MakeImage("inside", canvas->Owner(), {300, 200}, Color::Red());
    const Vector2 positions[] = {{1e30f, 1e30f}, {-1e30f, 5}, {5, 3e38f}, {-3e38f, -3e38f}};
    int i = 0;
    for (const Vector2& p : positions) {
        Image* far = MakeImage(("far" + std::to_string(i++)).c_str(), canvas->Owner(), {50, 50}, Color::Blue());
        RectTransform::Ensure(far->Owner())->SetAnchoredPosition(p);
    }
    SceneObject* label = SceneObject::Create("label");
    RectTransform* rt = RectTransform::Ensure(label);
    rt->SetParent(canvas->Owner()->GetTransform(), false);
    rt->SetSizeDelta({40, 10});
    rt->SetLocalScale({1e30f, 1e30f, 1});
    auto* text = label->AddComponent<Text>();
    text->SetFont(Font::FixedMetric());
    text->fontSize = 24;
    text->SetText("huge");
    text->SetColor(Color::Green());
    CameraRenderer::RenderScreen();
    text->verticalOverflow = VerticalWrapMode::Truncate;
    rt->SetLocalScale({1, 1, 1});
    rt->SetSizeDelta({40, 3e38f});
    MakeImage("onTop", canvas->Owner(), {20, 20}, Color::Red());
    EXPECT_EQ(Drawn(200, 150), Color32(255, 0, 0, 255));
}

// Layers are kept when a canvas tree is copied and read from authored trees; sprites take part
// in the same order.
TEST_F(UiOrderTest, SortingLayersAreAuthoredKeptOnCopiesAndOrderSprites) {
    SortingLayer::SetLayers({{0, "Back"}, {1, "Default"}, {2, "Front"}});
    JsonReadContext ctx;
    SceneObject* authored = ObjectTree::Build(Json::parse(R"({"name": "Menu", "components": [
        {"type": "Canvas", "m_SortingLayerName": "Front", "m_SortingOrder": -3},
        {"type": "SpriteRenderer", "m_SortingLayerName": "Back", "m_SortingOrder": 9}]})"),
                                              ctx);
    ASSERT_TRUE(authored);
    authored->AttachToScene(SceneManager::GetActiveScene());
    SceneObject* copy = SceneObject::Instantiate(authored);
    EXPECT_EQ(copy->GetComponent<Canvas>()->sortingLayerName, "Front");
    EXPECT_EQ(copy->GetComponent<Canvas>()->sortingOrder, -3);
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sortingLayerName, "Back");

    // Two sprites under one camera: the one on the higher layer is drawn over a higher order.
    SceneObject* camObj = SceneObject::Create("camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 1.5f;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::Black();
    camObj->GetTransform()->SetPosition({0, 0, -10});
    auto white = std::make_shared<Texture2D>(4, 4);
    white->Fill(Color::White());
    auto sprite = Sprite::Create(white, Rect{0, 0, 4, 4}, {0.5f, 0.5f}, 4);
    auto addSprite = [&](const char* name, const char* layer, int order, Color c) {
        auto* s = SceneObject::Create(name)->AddComponent<SpriteRenderer>();
        s->SetSprite(sprite);
        s->SetColor(c);
        s->sortingLayerName = layer;
        s->sortingOrder = order;
    };
    addSprite("front", "Front", 0, Color::Green());
    addSprite("back", "Default", 50, Color::Red());
    EXPECT_EQ(Drawn(200, 150), Color32(0, 255, 0, 255));
}

// A camera-space canvas is placed in its camera's view: what is drawn at a pixel is what a tap
// on that pixel hits, for orthographic and perspective cameras, a moved camera and a scaled canvas.
TEST_F(UiOrderTest, CameraCanvasIsDrawnAndHitWhereItsCameraShowsIt) {
    struct Case {
        bool orthographic;
        Vector3 cameraAt;
        float scaleFactor;
    };
    for (const Case& k : {Case{true, {0, 0, -10}, 1}, Case{false, {0, 0, -10}, 1}, Case{false, {3, -2, 5}, 2}}) {
        SCOPED_TRACE(k.orthographic ? "orthographic" : "perspective");
        StartPlatform();
        SceneObject* camObj = SceneObject::Create("camera");
        auto* cam = camObj->AddComponent<Camera>();
        cam->orthographic = k.orthographic;
        cam->orthographicSize = 3;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::Black();
        camObj->GetTransform()->SetPosition(k.cameraAt);
        SceneObject* co = SceneObject::Create("canvas");
        RectTransform::Ensure(co);
        auto* canvas = co->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = cam;
        canvas->planeDistance = 5;
        canvas->SetScaleFactor(k.scaleFactor);
        co->AddComponent<GraphicRaycaster>();
        Image* img = MakeImage("button", co, {40 / k.scaleFactor, 30 / k.scaleFactor}, Color::Red());
        img->GetRectTransform()->SetAnchoredPosition({100 / k.scaleFactor, 50 / k.scaleFactor});

        // The button's centre is 100, 50 pixels off the screen centre.
        EXPECT_EQ(Drawn(300, 200), Color32(255, 0, 0, 255));
        EXPECT_EQ(TopHit({300, 200}), "button");
        EXPECT_EQ(Drawn(200, 150), Color32(0, 0, 0, 255));
        EXPECT_EQ(TopHit({200, 150}), "");
        EXPECT_EQ(TopHit({322, 200}), "");  // just past the right edge
    }
}

}  // namespace
