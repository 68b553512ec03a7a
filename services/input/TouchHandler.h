#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/EventSystem.h"
#include "services/input/InputEvents.h"
#include "services/input/Touch.h"

namespace Tovasi::Inputs {

class TouchHandler;

enum class GizmoShowOption { Never = 0, WhenSelected = 1, UnlessPlaying = 2, Always = 3 };
PLATFORM_ENUM(GizmoShowOption, Never, WhenSelected, UnlessPlaying, Always)

// A gesture recogniser fed by the touch handler above it.
class TouchBehaviour : public Platform::Behaviour {
public:
    virtual void Init(TouchHandler* handler) = 0;
    virtual void TouchBegan(Touch* touch) = 0;
    virtual void TouchMoved(Touch* touch) = 0;
    virtual void TouchEnded(Touch* touch) = 0;
};

// Reads the platform's touches once per frame into pooled records and feeds their begin,
// move and end to the gesture behaviours.
class TouchHandler : public Platform::Behaviour {
public:
    TouchHandler();
    ~TouchHandler() override;

    std::vector<Platform::Ref<TouchBehaviour>> m_touchBehaviours;
    GizmoShowOption controlsShowGizmos = GizmoShowOption::Always;
    int controlsLayer = 5;

    int TouchCount() const { return static_cast<int>(activeTouches.size()); }
    const std::vector<Touch*>& Touches() const { return activeTouches; }
    Touch* GetTouch(int index) const;
    Touch* GetTouchByFingerId(int fingerId) const;
    Platform::Vector2 CurrentResolution();
    // The per-frame step (run by the update registry).
    void OnUpdate();

    template <class V>
    void Reflect(V& v) {
        v("m_touchBehaviours", m_touchBehaviours);
        v("controlsShowGizmos", controlsShowGizmos);
        v("controlsLayer", controlsLayer);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<TouchPool> cachedTouches;
    std::vector<Touch*> activeTouches;
    Platform::Vector2 m_currentResolution;
    uint64_t m_curResolutionTick = UINT64_MAX;
    bool m_registered = false;
};

// A short, nearly still touch raises ClickEvent.
class TapBehaviour : public TouchBehaviour {
public:
    void Init(TouchHandler* handler) override { m_touchHandler = handler; }
    void TouchBegan(Touch* touch) override;
    void TouchMoved(Touch*) override {}
    void TouchEnded(Touch* touch) override;
    template <class V>
    void Reflect(V&) {}

private:
    float m_touchBeganTime = 0;
    Platform::Vector2 m_touchBeganPosition;
    ClickEvent m_touchEventCache;
    Platform::Ref<TouchHandler> m_touchHandler;
};

// One moving finger turns the camera (DragEvent); every touch end raises DragEndEvent.
class DragBehaviour : public TouchBehaviour {
public:
    std::vector<Platform::Ref<Platform::BaseRaycaster>> m_allowModules;
    void Init(TouchHandler* handler) override;
    void TouchBegan(Touch* touch) override;
    void TouchMoved(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    float DragDelta() const { return m_dragDelta; }
    template <class V>
    void Reflect(V& v) {
        v("m_allowModules", m_allowModules);
    }

private:
    // Held by handle: a destroyed raycaster never matches one made later at its address.
    std::vector<Platform::Ref<Platform::BaseRaycaster>> m_allowMoudles;
    bool m_isAllowedLayer = true;
    float m_dragDelta = 0;
    Platform::Vector3 m_rotationDeltaCache;
    DragEvent m_dragEventCache;
    DragEndEvent m_dragEndEventCache;
    Platform::Ref<TouchHandler> m_touchHandler;
};

// Two fingers pinching change the field of view (ZoomEvent); the end of the pinch raises ZoomEndEvent.
class ZoomBehaviour : public TouchBehaviour {
public:
    ZoomBehaviour() { m_touchQueue.reserve(15); }
    void Init(TouchHandler* handler) override { m_touchHandler = handler; }
    void TouchBegan(Touch* touch) override;
    void TouchMoved(Touch* touch) override;
    void TouchEnded(Touch* touch) override;
    float lastScale = 0;
    template <class V>
    void Reflect(V&) {}

private:
    // A record in the queue, with the generation it had when its finger began.
    struct QueuedTouch {
        Touch* touch;
        uint64_t generation;
    };
    // Drops entries whose finger ended unheard (their record may stand for another finger now).
    void DropStale();

    std::vector<QueuedTouch> m_touchQueue;
    uint64_t m_currentTick = UINT64_MAX;
    bool m_isZoom = false;
    ZoomEvent m_zoomEventCache;
    Platform::Ref<TouchHandler> m_touchHandler;
};

}  // namespace Tovasi::Inputs
