/*
 * Sets up the picture that strokes are painted into and the raw image that shows it. Init places
 * the object beside a given rectangle, makes a new texture or copies another layer's, and hands it
 * to the image. The texture is shared: the canvas camera takes it as its render target, so Init
 * must run before the camera is framed on this layer.
 */
#include "puzzles/canvas/BackLayerController.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/PaintShaders.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/CanvasController.h"
#include "services/util/UIHepler.h"

namespace Tovasi::Canvas {

using namespace Platform;

void BackLayerController::Init(CanvasController* canvas, Transform* relative, BackLayerController* source) {
    m_canvas = canvas;
    SceneObject* self = Owner();
    if (relative) {
        Transform* t = self->GetTransform();
        // The layer becomes a sibling of the relative, so copying local values is enough to make
        // the two coincide.
        t->SetParent(relative->Parent(), false);
        if (auto* rel = dynamic_cast<RectTransform*>(relative)) {
            RectTransformHelper::CopyValue(rel, RectTransform::Ensure(self));
        } else {
            t->SetLocalPosition(relative->LocalPosition());
            t->SetLocalRotation(relative->LocalRotation());
            t->SetLocalScale(relative->LocalScale());
        }
    }
    // Sizes round up so that no part of a pixel is lost: 1080.5 becomes 1081. Without a canvas the
    // texture is 1 by 1.
    if (!source || !source->m_renderTex) {
        const Vector2 size = canvas ? canvas->RenderTextureSize : Vector2{1, 1};
        m_renderTex = std::make_shared<RenderTexture>(int(std::ceil(size.x)), int(std::ceil(size.y)), 0,
                                                      RenderTextureFormat::ARGB32);
        m_renderTex->filterMode = FilterMode::Point;
        m_renderTex->SetName(self->Name());
        m_renderTex->Create();
    } else {
        const auto& from = source->m_renderTex;
        m_renderTex = std::make_shared<RenderTexture>(from->Width(), from->Height(), 0, from->Format());
        m_renderTex->filterMode = from->filterMode;
        m_renderTex->SetName(self->Name());
        Paint::CopyTexture(*from, *m_renderTex);
    }
    // Lookups near the page's edge read the edge, never the opposite side.
    m_renderTex->wrapMode = TextureWrapMode::Clamp;
    m_renderTex->Pixels().wrapMode = TextureWrapMode::Clamp;
    RawImage* image = self->GetComponent<RawImage>();
    // Init can run again on the same layer when the page size changes, so an existing image is
    // reused.
    if (!image) image = self->AddComponent<RawImage>();
    image->SetTexture(m_renderTex);
    image->cullTransparentMesh = true;
    m_image = image;
}

void BackLayerController::SetNewSize() {
    if (RawImage* image = m_image.Get()) image->SetNativeSize();
}

void BackLayerController::OnDestroy() {
    Behaviour::OnDestroy();
    // The canvas camera may hold its own share of this texture, so dropping the pointer alone
    // would not end it.
    if (m_renderTex) m_renderTex->Release();
    if (m_debugRenderTex) m_debugRenderTex->Release();
    m_renderTex.reset();
    m_debugRenderTex.reset();
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::BackLayerController)
