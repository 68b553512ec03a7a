#pragma once

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"

namespace Tovasi::Canvas {

class CanvasController;

// The camera that renders brush stamps into the back layer. It clears nothing, so strokes
// accumulate; its command buffer runs after everything else it renders and is emptied once drawn.
class CanvasCameraController : public Platform::Behaviour {
public:
    Platform::Camera* Camera = nullptr;
    bool Initialized = false;
    bool m_NoBackground = false;
    std::shared_ptr<Platform::CommandBuffer> commandBuffer;
    bool clearCanvasBGTexture = false;
    std::function<void()> onClearDone;
    std::shared_ptr<Platform::Texture> clearTexture;

    void Init(CanvasController* canvas);
    // Re-frames the camera on the back layer (or on the texture strokes now go to).
    void Refresh();
    void SetTarget(std::shared_ptr<Platform::RenderTexture> target);
    const std::shared_ptr<Platform::RenderTexture>& Target() const { return m_target; }

    template <class V>
    void Reflect(V& v) {
        v("m_NoBackground", m_NoBackground);
    }

protected:
    void OnDestroy() override;

private:
    void AfterRender();

    CanvasController* canvasCtrl = nullptr;
    std::shared_ptr<Platform::RenderTexture> m_target;
};

}  // namespace Tovasi::Canvas
