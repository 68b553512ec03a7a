/*
 * Picks the camera for a screen-to-local conversion from the root canvas above the rectangle, then
 * leaves the maths to RectTransformUtility.
 */
#include "platform/ui/PointerToRect.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

bool ScreenToRectLocal(const RectTransform* rect, Vector2 screen, Vector2& local) {
    if (!rect) return false;
    Canvas* canvas = rect->GetComponentInParent<Canvas>();
    if (canvas) canvas = canvas->RootCanvas();
    // The camera is also null when no canvas is found, just as for an overlay canvas.
    Camera* cam = canvas && canvas->GetRenderMode() != RenderMode::ScreenSpaceOverlay ? canvas->WorldCamera() : nullptr;
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, cam, local);
}

}  // namespace Platform
