#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/util/HoverTypes.h"

namespace Tovasi::Canvas {

class CanvasController;

// The back layer: the render texture strokes land in, shown by a raw image placed where the
// puzzle's painting rectangle is.
class BackLayerController : public Platform::Behaviour, public ICursorHoverable {
public:
    // Takes the relative's parent and placement; makes the render texture (a copy of the
    // source layer's when one is given).
    void Init(CanvasController* canvas, Platform::Transform* relative, BackLayerController* source = nullptr);
    // The raw image takes its texture's pixel size.
    void SetNewSize();
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::PuzzlePaint; }

    const std::shared_ptr<Platform::RenderTexture>& RenderTex() const { return m_renderTex; }
    Platform::RawImage* Image() const { return m_image.Get(); }
    CanvasController* Canvas() const { return m_canvas; }

    template <class V>
    void Reflect(V&) {}

protected:
    void OnDestroy() override;

private:
    CanvasController* m_canvas = nullptr;
    std::shared_ptr<Platform::RenderTexture> m_renderTex;
    Platform::Ref<Platform::RawImage> m_image;
    std::shared_ptr<Platform::RenderTexture> m_debugRenderTex;
};

}  // namespace Tovasi::Canvas
