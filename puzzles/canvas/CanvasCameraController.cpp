/*
 * Points a camera at the layer being painted and finishes its work after each render. Init
 * attaches a command buffer, which the canvas fills with stamps, and a callback that leads to
 * AfterRender. There the drawn stamps are dropped and a clear requested through the public fields
 * is carried out. A clear therefore takes effect after the next render, not when it is asked for.
 */
#include "puzzles/canvas/CanvasCameraController.h"

#include "platform/core/SceneObject.h"
#include "platform/render/PaintShaders.h"
#include "platform/render/Rasterizer.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasController.h"

namespace Tovasi::Canvas {

using namespace Platform;

void CanvasCameraController::Init(CanvasController* canvas) {
    canvasCtrl = canvas;
    // The buffer and callback are attached once; a later Init changes the canvas and frames the
    // camera again.
    if (!Initialized) {
        Camera = Owner()->GetComponent<Platform::Camera>();
        if (!Camera) Camera = Owner()->AddComponent<Platform::Camera>();
        commandBuffer = std::make_shared<CommandBuffer>();
        commandBuffer->SetName(Owner()->Name());
        CameraRenderer::AddCommandBuffer(Camera, CameraEvent::AfterEverything, commandBuffer);
        CameraRenderer::AddRenderedCallback(Camera, this, [this] { AfterRender(); });
    }
    Refresh();
    Initialized = true;
}

void CanvasCameraController::SetTarget(std::shared_ptr<RenderTexture> target) {
    m_target = std::move(target);
    if (Camera) Camera->targetTexture = m_target;
}

void CanvasCameraController::Refresh() {
    if (!Camera || !canvasCtrl) return;
    BackLayerController* layer = canvasCtrl->BackLayerController.Get();
    Camera->orthographic = true;
    Camera->backgroundColor = Color::Black();
    Camera->clearFlags = CameraClearFlags::Nothing;
    // Stamps come through the command buffer; nothing of the scene is drawn into the page.
    Camera->cullingMask = 1 << canvasCtrl->BrushLayerId;
    if (layer) {
        // While a cloned layer exists it receives the strokes, so it takes precedence as target.
        SetTarget(canvasCtrl->ClonedBackLayer() ? canvasCtrl->ClonedBackLayer()->RenderTex() : layer->RenderTex());
        if (auto* rt = dynamic_cast<RectTransform*>(layer->GetTransform())) {
            auto c = rt->GetWorldCorners();
            // The orthographic size is half the visible height: a layer 800 units high gives 400.
            Camera->orthographicSize = (c[1].y - c[0].y) * 0.5f;
        }
        Camera->GetTransform()->SetPosition(layer->GetTransform()->Position());
    }
    if (canvasCtrl->Height > 0) Camera->SetAspect(canvasCtrl->Width / canvasCtrl->Height);
}

void CanvasCameraController::AfterRender() {
    // The buffer stays attached to the camera, so stamps left in it would be drawn again at the
    // next render.
    if (commandBuffer) commandBuffer->Clear();
    if (!clearCanvasBGTexture) return;
    clearCanvasBGTexture = false;
    if (m_target) {
        if (m_NoBackground) {
            Paint::ClearTexture(*m_target, Color::Clear());
        } else {
            // A texture given with the request wins, then the page's start image, then the
            // background colour. m_NoBackground overrides all three.
            std::shared_ptr<Texture> from = clearTexture;
            if (!from && canvasCtrl && canvasCtrl->PageConfig && canvasCtrl->PageConfig->HasStartImage())
                from = canvasCtrl->PageConfig->StartImageTexture();
            if (from)
                Paint::CopyTexture(*from, *m_target);
            else
                Paint::ClearTexture(*m_target, canvasCtrl ? canvasCtrl->DefaultBGColor : Color::Black());
        }
    }
    clearTexture.reset();
    // Moved out before the call, so a callback that requests another clear can set a new
    // onClearDone without it being wiped here.
    auto done = std::move(onClearDone);
    onClearDone = nullptr;
    if (done) done();
}

void CanvasCameraController::OnDestroy() {
    Behaviour::OnDestroy();
    // The callback captures this object and must not outlive it.
    CameraRenderer::RemoveRenderedCallbacks(this);
    if (Camera && commandBuffer)
        CameraRenderer::RemoveCommandBuffer(Camera, CameraEvent::AfterEverything, commandBuffer);
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::CanvasCameraController)
