#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/DrawOrder.h"

namespace Platform {

class Camera;
class SceneObject;
class BaseRaycaster;
class RectTransform;

// One hit of a pointer raycast: the object, the raycaster that found it and how to order it.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0;
    int index = 0;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    // For UI hits: the place in the draw order; hits seen through the same camera (or none)
    // order by it, top-most first.
    DrawOrderKey drawOrder;
    bool hasDrawOrder = false;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    bool IsValid() const { return module != nullptr && static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult{}; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// A pointer (finger or mouse) as the event system hands it to handlers.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    PointerButton button = PointerButton::Left;
    int clickCount = 0;
    float clickTime = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<SceneObject> pointerEnter;
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> pointerDrag;
    std::vector<Ref<SceneObject>> hovered;
    // The camera of the raycaster that found the pressed object (none for overlay canvases).
    Camera* pressEventCamera() const;
    // The camera of the raycaster that found the object under the pointer now.
    Camera* enterEventCamera() const;
};

// Handler interfaces: components that implement them receive the pointer events of their object.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Finds what lies under a pointer for one kind of content (UI graphics, scene colliders).
class BaseRaycaster : public Behaviour {
public:
    ~BaseRaycaster() override;
    virtual void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) = 0;
    virtual Camera* EventCamera() const = 0;
    // Orders raycasters of different canvases (higher first).
    virtual int SortOrderPriority() const { return 0; }
    virtual int RenderOrderPriority() const { return 0; }
    static const std::vector<BaseRaycaster*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Hits the 3D colliders seen by the camera on the same object, nearest first.
class PhysicsRaycaster : public BaseRaycaster {
public:
    int eventMask = -1;
    float maxDistance = 1000.0f;
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override;
    Camera* EventCamera() const override;
    template <class V>
    void Reflect(V& v) {
        v("eventMask", eventMask);
        v("maxDistance", maxDistance);
    }
};

// Hits the graphics of the canvas on the same object (raycast targets only; canvas groups
// that do not block raycasts let the pointer through), top-most first.
class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;
    void Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) override;
    Camera* EventCamera() const override;
    int SortOrderPriority() const override;
    int RenderOrderPriority() const override;
    template <class V>
    void Reflect(V& v) {
        v("ignoreReversedGraphics", ignoreReversedGraphics);
    }
};

// The pointer dispatcher: collects hits of every raycaster, top-most first, and (through the
// input module) sends pointer events to the handlers of the objects hit.
class EventSystem : public Behaviour {
public:
    ~EventSystem() override;
    static EventSystem* current();
    int pixelDragThreshold = 10;

    // Every hit under the pointer, in the order handlers are tried.
    void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const;
    // The same for a finger at a screen point, whether or not an event system runs.
    static void RaycastAt(Vector2 screen, std::vector<RaycastResult>& results);
    // Whether the pointer (a finger id, or -1 for the mouse) is over an object hit by a raycaster.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Sends this frame's pointer events (run by the input module each frame).
    void ProcessPointers();

    template <class V>
    void Reflect(V& v) {
        v("pixelDragThreshold", pixelDragThreshold);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        PointerEventData data;
        bool down = false;
    };
    void PressPointer(Pointer& p, bool pressed, bool released);
    Pointer& PointerFor(int id);
    std::vector<Pointer> m_pointers;
    mutable std::vector<RaycastResult> m_cache;
};

// Screen and rectangle conversions for pointer handlers.
struct RectTransformUtility {
    // The screen point in the rectangle's local space, on the rectangle's plane, seen through
    // `cam` (none for overlay canvases, where world units are screen pixels). False when the
    // point's ray never meets that plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen, const Camera* cam,
                                                   Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam);
};

// The platform's standard input module: makes the event system process touches and the mouse.
class StandaloneInputModule : public Behaviour {
public:
    template <class V>
    void Reflect(V&) {}
};

}  // namespace Platform
