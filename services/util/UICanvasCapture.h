/*
 * Declares a scene singleton that delivers its picture asynchronously: a request returns at once
 * and the callback receives the texture some frames later. One set of camera, canvas and render
 * texture serves all requests, so a new request replaces a running one.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Tovasi {

// Renders chosen UI elements over a base image, off-screen, into one texture: the finished
// picture of a painting, laid out as on screen but without the rest of the screen.
class UICanvasCapture : public Orvane::SceneSingleton<UICanvasCapture> {
public:
    using Callback = std::function<void(std::shared_ptr<Platform::Texture2D>)>;

    // Null until Awake has built the camera; the same holds for the canvas below.
    Platform::Camera* RenderCamera() const { return m_renderCamera.Get(); }
    Platform::Canvas* RenderCanvas() const { return m_renderCanvas.Get(); }
    // The last captured picture (replaced by the next capture).
    std::shared_ptr<Platform::Texture2D> Output;

    // Null entries in `elements` are skipped. `overrideBase`, when given, replaces the base's
    // texture in the picture only.
    void GetTexFromElements(Platform::Canvas* srcCanvas, Platform::RawImage* baseImage,
                            std::vector<Platform::Graphic*> elements, Callback getTex2D,
                            std::shared_ptr<Platform::Texture> overrideBase = nullptr);
    void TranslateCanvas(Platform::Transform* fromTrans, Platform::Camera* fromCam, Platform::Transform* toTrans,
                         Platform::Camera* toCam);
    // Destroys the temporary copies but keeps Output and the render texture.
    void Clear();
    bool Running() const { return m_running.IsRunning(); }

    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Routine Capture(Platform::Ref<Platform::Canvas> srcCanvas, Platform::Ref<Platform::RawImage> baseImage,
                              std::vector<Platform::Ref<Platform::Graphic>> elements, Callback getTex2D,
                              std::shared_ptr<Platform::Texture> overrideBase);
    void Build();

    Platform::Ref<Platform::Camera> m_renderCamera;
    Platform::Ref<Platform::Canvas> m_renderCanvas;
    Platform::Ref<Platform::RawImage> m_baseImage;
    // Copies made for the current capture, not the caller's own elements.
    std::vector<Platform::Ref<Platform::SceneObject>> m_renderElements;
    Platform::Ref<Platform::RectTransform> m_canvasRectTransform;
    Platform::Ref<Platform::CanvasScaler> m_canvasScaler;
    // Kept after a capture, until the next one replaces it or the component is destroyed.
    std::shared_ptr<Platform::RenderTexture> m_renderTexture;
    Platform::RoutineHandle m_running;
};

}  // namespace Tovasi
