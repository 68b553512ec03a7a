#include "platform/ui/PointerToRect.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

bool ScreenToRectLocal(RectTransform* rect, Vector2 screen, Vector2& local) {
    if (!rect) return false;
    Canvas* canvas = rect->GetComponentInParent<Canvas>();
    if (canvas) canvas = canvas->RootCanvas();
    Camera* cam = canvas && canvas->GetRenderMode() != RenderMode::ScreenSpaceOverlay ? canvas->WorldCamera() : nullptr;
    Vector3 world{screen.x, screen.y, 0};
    if (cam) {
        Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
        Vector3 normal = rect->Forward();
        float along = Vector3::Dot(ray.direction, normal);
        if (std::fabs(along) < 1e-6f) return false;
        float t = Vector3::Dot(rect->Position() - ray.origin, normal) / along;
        world = ray.GetPoint(t);
    }
    Vector3 p = rect->InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

}  // namespace Platform
