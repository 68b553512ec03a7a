#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace Tovasi {

// Alpha and colour setters for UI elements. Alpha setters keep red, green and blue; with
// `isCheckActive` the element's object is active exactly when the new alpha is above 0.
// A missing element is ignored.
class UIHepler {
public:
    static void SetActive(Platform::SceneObject* target, bool isShow);
    static void SetActive(Platform::Component* target, bool isShow);
    static void SetTextAlpha(Platform::Text* text, float a, bool isCheckActive);
    static void SetImageColor(Platform::Image* image, Platform::Color color, bool isOverrideAlpha);
    static void SetImageAlpha(Platform::Image* image, float a, bool isCheckActive);
    static void SetSpriteRendererAlpha(Platform::SpriteRenderer* renderer, float a, bool isCheckActive);
    static void SetSpriteRendererAlpha(std::span<Platform::SpriteRenderer* const> renderers, float a,
                                       bool isCheckActive);
    // The main colour ("_Color") of the renderer's material: the renderer's own copy, as the
    // engine's material accessor makes it, so the shared material of other renderers is kept.
    // A material without a main colour counts as white.
    static void SetMeshRendererAlpha(Platform::Renderer* renderer, float a, bool isCheckActive);
    static void SetMeshRendererAlpha(std::span<Platform::MeshRenderer* const> renderers, float a, bool isCheckActive);
    // A missing group is reported as an error (and nothing changes).
    static void SetCanvasGroupAlpha(Platform::CanvasGroup* group, float a, bool isCheckActive);
    static void TransferLocalPositionZ(Platform::Transform* target, float posZ);
    // A sprite over the whole texture at `path`, pivot at the bottom-left; null when the path is
    // not a texture.
    static std::shared_ptr<Platform::Sprite> GetSprite(const std::string& path);
};

struct RectTransformHelper {
    // Pivot, anchors, size delta, anchored position, local position, rotation and scale.
    static void CopyValue(const Platform::RectTransform* relate, Platform::RectTransform* target);
};

// Shows a sprite on the object's UI image or, failing that, its sprite renderer.
class SpriteChanger : public Platform::Behaviour {
public:
    void Sprite(std::shared_ptr<Platform::Sprite> sprite);
    template <class V>
    void Reflect(V&) {}
};

}  // namespace Tovasi
