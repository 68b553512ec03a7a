/*
 * Builds a private camera and canvas, copies a base image and chosen graphics onto it, renders
 * them once and hands the pixels to a callback. Build creates the pair once and leaves it
 * inactive; GetTexFromElements starts the Capture routine, which switches the pair on, works
 * across three frames and switches it off again. The copies are tracked in m_baseImage and
 * m_renderElements so that Clear can remove them both after a normal run and after a run that was
 * stopped halfway. Sources are held as Refs because they may disappear between frames.
 */
#include "services/util/UICanvasCapture.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/Rasterizer.h"
#include "platform/serial/Register.h"
#include "platform/ui/RectTransform.h"

namespace Tovasi {

using namespace Platform;

namespace {

// Places `copy` (a child of the base's copy) where `element` lies over the source base: its
// rectangle in the source base's own units, so the picture is the page at the page's size
// whatever the scale of the page or of the element's parents.
void PlaceOverBase(const RectTransform* sourceBase, const RectTransform* element, RectTransform* copy) {
    // Takes the bounding box of the four corners in base space. For a page rectangle starting at
    // (-400, -300) and corners spanning (-100, -50) to (100, 50), the copy gets size 200 by 100 at
    // position (300, 250). A rotated element contributes its upright bounding box, since the copy
    // itself is not rotated.
    if (!sourceBase || !element || !copy) return;
    const Rect page = sourceBase->GetRect();
    // The bounds start inverted, so the first corner replaces all four values.
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (const Vector3& w : element->GetWorldCorners()) {
        Vector3 p = sourceBase->InverseTransformPoint(w);
        xmin = std::min(xmin, p.x), ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x), ymax = std::max(ymax, p.y);
    }
    // With both anchors and the pivot at the parent's lower-left corner, the size delta is the
    // actual size and the anchored position is the offset from that corner.
    copy->SetAnchorMin({0, 0});
    copy->SetAnchorMax({0, 0});
    copy->SetPivot({0, 0});
    copy->SetLocalRotation(Quaternion::Identity());
    copy->SetLocalScale({1, 1, 1});
    copy->SetSizeDelta({xmax - xmin, ymax - ymin});
    copy->SetAnchoredPosition3D({xmin - page.x, ymin - page.y, 0});
}

}  // namespace

void UICanvasCapture::Awake() {
    SceneSingleton::Awake();
    CameraRenderer::Install();
    Build();
}

void UICanvasCapture::Build() {
    // A second call keeps the existing camera and canvas.
    if (m_renderCamera) return;
    // Far from everything else, with its own camera and camera-space canvas.
    GetTransform()->SetLocalPosition({2000, 2000, 0});
    SceneObject* camObj = SceneObject::Create("Camera", Owner()->GetScene());
    camObj->GetTransform()->SetParent(GetTransform(), false);
    Camera* cam = camObj->AddComponent<Camera>();
    cam->orthographic = true;
    cam->clearFlags = CameraClearFlags::SolidColor;
    // Zero alpha leaves the parts that no graphic covers transparent.
    cam->backgroundColor = Color(0, 0, 0, 0);
    cam->depth = -10;
    m_renderCamera = cam;
    SceneObject* canvasObj = SceneObject::Create("Canvas", Owner()->GetScene());
    canvasObj->GetTransform()->SetParent(GetTransform(), false);
    m_canvasRectTransform = RectTransform::Ensure(canvasObj);
    Canvas* canvas = canvasObj->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 100;
    m_renderCanvas = canvas;
    CanvasScaler* scaler = canvasObj->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    m_canvasScaler = scaler;
    // Both stay inactive between captures, so the camera draws nothing until Capture turns it on.
    camObj->SetActive(false);
    canvasObj->SetActive(false);
}

void UICanvasCapture::OnDestroy() {
    // Output is only let go here; a callback receiver that kept its shared pointer still owns the
    // picture.
    if (m_renderTexture) m_renderTexture->Release();
    m_renderTexture.reset();
    Output.reset();
    SceneSingleton::OnDestroy();
}

void UICanvasCapture::Clear() {
    // Destroys the whole copied object, not just its image component. The element copies are
    // children of the base and may go with it, which is why the loop below asks each Ref again.
    // Immediate destruction matters because the next capture collects every graphic under the
    // canvas.
    if (auto* b = m_baseImage.Get()) Object::DestroyImmediate(b->Owner());
    m_baseImage = nullptr;
    for (auto& e : m_renderElements)
        if (auto* o = e.Get()) Object::DestroyImmediate(o);
    m_renderElements.clear();
}

void UICanvasCapture::GetTexFromElements(Canvas* srcCanvas, RawImage* baseImage, std::vector<Graphic*> elements,
                                         Callback getTex2D, std::shared_ptr<Texture> overrideBase) {
    // Only one capture runs at a time, as they share the camera, canvas and render texture. A
    // newer request replaces the running one, whose half-built copies are removed here.
    if (m_running.IsRunning()) {
        Log::Warning("UICanvasCapture: Already running, stopping previous operation");
        StopRoutine(m_running);
        Clear();
    }
    // The raw pointers are turned into Refs before the routine starts, because it reads them a
    // frame later.
    std::vector<Ref<Graphic>> refs(elements.begin(), elements.end());
    m_running = StartRoutine(Capture(Ref<Canvas>(srcCanvas), Ref<RawImage>(baseImage), std::move(refs),
                                     std::move(getTex2D), std::move(overrideBase)));
}

// The parameters are taken by value so that they live in the coroutine's own frame; references to
// the caller's objects could dangle after the first wait.
Routine UICanvasCapture::Capture(Ref<Canvas> srcCanvas, Ref<RawImage> baseImage, std::vector<Ref<Graphic>> elements,
                                 Callback getTex2D, std::shared_ptr<Texture> overrideBase) {
    Camera* cam = m_renderCamera.Get();
    Canvas* canvas = m_renderCanvas.Get();
    CanvasScaler* scaler = m_canvasScaler.Get();
    // An early return here or after the first wait ends the routine without calling getTex2D.
    if (!cam || !canvas || !baseImage) co_return;
    // Frame 1: lay the canvas out at the source's reference resolution.
    cam->Owner()->SetActive(true);
    canvas->Owner()->SetActive(true);
    if (scaler) {
        scaler->SetEnabled(true);
        CanvasScaler* srcScaler = srcCanvas ? srcCanvas->Owner()->GetComponent<CanvasScaler>() : nullptr;
        // Without a scaler on the source canvas, the resolution already set on this scaler stays
        // in use.
        if (srcScaler) scaler->referenceResolution = srcScaler->referenceResolution;
    }
    co_await NextFrame{};

    // Frame 2: copies of the base and the elements, laid out as the originals.
    RawImage* src = baseImage.Get();
    // Looked up again because the image may have been destroyed during the wait.
    if (!src) co_return;
    RawImage* base = SceneObject::Instantiate(src, canvas->GetTransform());
    // Recorded at once, so that Clear finds the copy if the routine is stopped at the next wait.
    m_baseImage = base;
    // The base fills the capture at the page's own size, upright and unscaled.
    const RectTransform* srcRect = src->GetRectTransform();
    const Vector2 pageSize = srcRect->GetRect().Size();
    RectTransform* baseRect = base->GetRectTransform();
    baseRect->SetAnchorMin({0.5f, 0.5f});
    baseRect->SetAnchorMax({0.5f, 0.5f});
    baseRect->SetPivot({0.5f, 0.5f});
    baseRect->SetLocalRotation(Quaternion::Identity());
    baseRect->SetLocalScale({1, 1, 1});
    baseRect->SetSizeDelta(pageSize);
    baseRect->SetAnchoredPosition3D({0, 0, 0});
    // The base's own children are not part of the picture unless named as elements.
    const std::vector<Transform*> inherited = base->GetTransform()->Children();
    // Walks a copy of the child list, because destroying a child changes the list itself. This
    // must come before the elements are added, or they would be removed too.
    for (Transform* child : inherited)
        if (child) Object::DestroyImmediate(child->Owner());
    for (auto& e : elements) {
        Graphic* g = e.Get();
        // Elements that were null or have since been destroyed are left out, and the capture goes
        // on.
        if (!g) continue;
        Graphic* copy = SceneObject::Instantiate(g, base->GetTransform());
        copy->Owner()->SetActive(true);
        // Measured against the source base, not its copy, because the element still lies in the
        // source layout.
        PlaceOverBase(srcRect, g->GetRectTransform(), copy->GetRectTransform());
        m_renderElements.emplace_back(copy->Owner());
    }
    // Every part is drawn whole: the base opaque, hidden or faded elements at alpha 1.
    base->SetColor(base->GetColor().WithAlpha(1));
    // The true argument includes inactive graphics, so hidden ones nested inside a copied element
    // are also made opaque and switched on.
    for (Graphic* g : canvas->Owner()->GetComponentsInChildren<Graphic>(true)) {
        g->SetColor(g->GetColor().WithAlpha(1));
        g->Owner()->SetActive(true);
    }
    // Rounds down to whole pixels with a minimum of 1, so a page of 1023.7 by 0.4 gives 1023 by 1.
    // The minimum also keeps the aspect division below from dividing by zero.
    int w = std::max(1, static_cast<int>(std::floor(pageSize.x)));
    int h = std::max(1, static_cast<int>(std::floor(pageSize.y)));
    // Disabled first, so that the scaler does not overwrite the scale set next; one canvas unit
    // then matches one pixel.
    if (scaler) scaler->SetEnabled(false);
    // A disabled scaler leaves the canvas at scale one.
    canvas->scaleFactor = 1;
    m_canvasRectTransform->SetLocalScale({1, 1, 1});
    m_canvasRectTransform->SetSizeDelta({float(w), float(h)});
    cam->SetAspect(float(w) / float(h));
    // The old target is released explicitly, since its size may not fit this page.
    if (m_renderTexture) m_renderTexture->Release();
    m_renderTexture = std::make_shared<RenderTexture>(w, h, 0, RenderTextureFormat::ARGB32);
    m_renderTexture->filterMode = FilterMode::Point;
    m_renderTexture->Create();
    cam->targetTexture = m_renderTexture;
    // Only the copy gets the other texture; the source image keeps its own.
    if (overrideBase) base->SetTexture(overrideBase);
    co_await NextFrame{};

    // Frame 3: render once and read the picture back.
    Output.reset();
    // Rendered on request, so the pixels are ready for the read-back on the next lines.
    CameraRenderer::Render(*cam);
    auto out = std::make_shared<Texture2D>(w, h);
    out->SetPixels32(m_renderTexture->Pixels().GetPixels32());
    out->filterMode = FilterMode::Point;
    out->Apply();
    Output = out;
    // The copies are removed and the camera and canvas switched off before the callback, so this
    // is done even if the callback throws.
    Clear();
    canvas->Owner()->SetActive(false);
    cam->Owner()->SetActive(false);
    if (getTex2D) {
        // Exceptions are logged here and do not leave the routine; Output stays set.
        try {
            getTex2D(Output);
        } catch (const std::exception& e) {
            Log::Error(std::string("UICanvasCapture callback error: ") + e.what() + "\n" + "(no stack trace)");
        } catch (...) {
            Log::Error(std::string("UICanvasCapture callback error: unknown\n(no stack trace)"));
        }
    }
}

// Moves toTrans to where toCam shows the screen point at which fromCam sees fromTrans. The full
// screen point is passed on, including its third component. A missing camera is logged, a missing
// transform is silently ignored.
void UICanvasCapture::TranslateCanvas(Transform* fromTrans, Camera* fromCam, Transform* toTrans, Camera* toCam) {
    if (!fromCam || !toCam) {
        Log::Error("Camera is null in TranslateCanvas");
        return;
    }
    if (!fromTrans || !toTrans) return;
    Vector3 screen = fromCam->WorldToScreenPoint(fromTrans->Position());
    toTrans->SetPosition(toCam->ScreenToWorldPoint(screen));
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::UICanvasCapture)
