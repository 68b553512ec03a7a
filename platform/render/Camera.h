#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/physics/Ray.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"
#include "platform/serial/Reflect.h"

namespace Platform {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
PLATFORM_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)

// A camera: perspective or orthographic projection, the part of the screen (or of its target
// texture) it draws into, and the conversions between screen, viewport and world points.
// Screen points are in pixels with the origin at the bottom-left; z of a screen or viewport
// point is the distance in front of the camera.
class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0;
    int cullingMask = -1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    // Normalised viewport of the target (0..1).
    Rect rect{0, 0, 1, 1};
    // Where this camera renders instead of the screen.
    std::shared_ptr<Texture> targetTexture;

    // The width over height of the pixel rect, unless set.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect();
    Rect PixelRect() const;
    void SetPixelRect(Rect pixels);
    int PixelWidth() const;
    int PixelHeight() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // The enabled camera tagged "MainCamera" that was enabled first, or none.
    static Camera* Main();
    // Enabled cameras of active objects, by depth (then enabling order).
    static std::vector<Camera*> AllCameras();
    // The same into a list the caller keeps, so a frame need not allocate.
    static void AllCameras(std::vector<Camera*>& out);
    static int AllCamerasCount() { return static_cast<int>(AllCameras().size()); }

    template <class V>
    void Reflect(V& v) {
        v("fieldOfView", fieldOfView);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("clearFlags", clearFlags);
        v("backgroundColor", backgroundColor);
        v("rect", rect);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Size of what the camera draws into: its target texture or the screen.
    Vector2 TargetSize() const;
    bool m_aspectSet = false;
    float m_aspect = 1;
};

}  // namespace Platform
