/*
 * Converts points between world, viewport and screen space for perspective and orthographic
 * cameras, and keeps the list of enabled cameras. Viewport space runs from 0 to 1 across the
 * camera's pixel rectangle, screen space is in pixels of the target texture or the screen, and z
 * carries depth along the view axis. Conversions between world and screen pass through viewport
 * space, so both the pixel rectangle and the aspect shape them.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/serial/Register.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(Camera)

namespace {
// Enabled cameras in the order they were enabled.
std::vector<Camera*>& EnabledCameras() {
    // Never deleted, so a camera destroyed during shutdown can still remove itself.
    static std::vector<Camera*>* list = [] {
        auto* l = new std::vector<Camera*>();
        RegisterReset([l] { l->clear(); });
        return l;
    }();
    return *list;
}
}  // namespace

Camera::Camera() = default;
Camera::~Camera() { std::erase(EnabledCameras(), this); }

void Camera::OnEnable() {
    Behaviour::OnEnable();
    auto& l = EnabledCameras();
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Camera::OnDisable() {
    Behaviour::OnDisable();
    std::erase(EnabledCameras(), this);
}

Vector2 Camera::TargetSize() const {
    if (targetTexture) return {static_cast<float>(targetTexture->Width()), static_cast<float>(targetTexture->Height())};
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

Rect Camera::PixelRect() const {
    Vector2 size = TargetSize();
    // Both edges are clamped rather than the size, so a rectangle hanging off the target is cut: x
    // -0.5 with width 1 on an 800 pixel target gives 0 to 400.
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * size.x, y0 * size.y, (x1 - x0) * size.x, (y1 - y0) * size.y};
}

// Stored as fractions of the current target, so the pixel area scales when the target is resized.
void Camera::SetPixelRect(Rect pixels) {
    Vector2 size = TargetSize();
    rect = {pixels.x / size.x, pixels.y / size.y, pixels.width / size.x, pixels.height / size.y};
}

int Camera::PixelWidth() const { return static_cast<int>(PixelRect().width); }
int Camera::PixelHeight() const { return static_cast<int>(PixelRect().height); }

// An explicitly set aspect wins until ResetAspect; a rectangle without height falls back to 1.
float Camera::Aspect() const {
    if (m_aspectSet) return m_aspect;
    Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}
void Camera::SetAspect(float aspect) {
    m_aspect = aspect;
    m_aspectSet = true;
}
void Camera::ResetAspect() { m_aspectSet = false; }

// Uses only position and rotation, so the transform's scale has no effect. In perspective with a
// 90 degree field of view and aspect 1, local (1, 0, 2) gives x = 0.5 + 1 / 2 * 0.5 = 0.75.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Transform* t = GetTransform();
    Vector3 local = Quaternion::Inverse(t->Rotation()) * (world - t->Position());
    float aspect = Aspect();
    if (orthographic) {
        // orthographicSize is half the view height: at 5, a local y of 5 lands on the top edge, 1.
        float h = orthographicSize;
        return {0.5f + local.x / (2 * h * aspect), 0.5f + local.y / (2 * h), local.z};
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // A point in the camera's own plane has no projection; keep it finite.
    float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    return {0.5f + local.x / (z * tanHalf * aspect) * 0.5f, 0.5f + local.y / (z * tanHalf) * 0.5f, local.z};
}

// Inverse of WorldToViewportPoint, with v.z as the depth. In perspective, depth 0 gives the
// camera's position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Transform* t = GetTransform();
    float aspect = Aspect();
    Vector3 local;
    if (orthographic) {
        float h = orthographicSize;
        local = {(v.x - 0.5f) * 2 * h * aspect, (v.y - 0.5f) * 2 * h, v.z};
    } else {
        float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        local = {(v.x - 0.5f) * 2 * tanHalf * aspect * v.z, (v.y - 0.5f) * 2 * tanHalf * v.z, v.z};
    }
    return t->Position() + t->Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = PixelRect();
    // A rectangle without width or height yields 0 on that axis instead of dividing by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Orthographic rays are parallel; perspective rays fan out from the camera. Both start on the near
// plane, and in perspective nearClipPlane must not be 0, or the direction would have no length.
Ray Camera::ViewportPointToRay(Vector3 v) const {
    Transform* t = GetTransform();
    if (orthographic) {
        Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
        return Ray(origin, t->Forward());
    }
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    return Ray(nearPoint, nearPoint - t->Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// With several tagged cameras, the one enabled earliest wins.
Camera* Camera::Main() {
    for (Camera* c : EnabledCameras())
        if (c->IsActiveAndEnabled() && c->Owner() && c->Owner()->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : EnabledCameras()) {
        if (!c->IsActiveAndEnabled()) continue;
        // Insertion keeps equal depths in creation order and needs no buffer of its own.
        auto at = std::upper_bound(out.begin(), out.end(), c->depth,
                                   [](float depth, const Camera* other) { return depth < other->depth; });
        out.insert(at, c);
    }
}

}  // namespace Platform
