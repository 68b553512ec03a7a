/*
 * Once per tick the platform's touches are copied into pooled records, and the recognisers are
 * told of begins, moves and ends, which they turn into domain events. The order inside the step
 * matters: ended records are freed, reported fingers refilled, unreported ones ended, and only
 * then is anything dispatched, so a recogniser sees all records of the tick up to date. Records
 * are reused for other fingers, so one kept across ticks has to be checked by its generation, as
 * the pinch queue does.
 */
#include "services/input/TouchHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "services/input/CameraInput.h"
#include "services/input/InputManager.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Inputs {

PLATFORM_REGISTER_COMPONENT(TouchHandler)
PLATFORM_REGISTER_COMPONENT(TapBehaviour)
PLATFORM_REGISTER_COMPONENT(DragBehaviour)
PLATFORM_REGISTER_COMPONENT(ZoomBehaviour)

using Platform::TouchPhase;

TouchHandler::TouchHandler() { activeTouches.reserve(32); }
TouchHandler::~TouchHandler() = default;

void TouchHandler::Awake() {
    Behaviour::Awake();
    UpdateManager::RegisterUpdate({this, &TouchHandler::OnUpdate});
    m_registered = true;
    cachedTouches = std::make_unique<TouchPool>(16);
    // One set entry is enough for the serialized list to be used as it stands; only a list with
    // nothing set is replaced by the recognisers found among the children.
    bool any = std::any_of(m_touchBehaviours.begin(), m_touchBehaviours.end(), [](const auto& r) { return bool(r); });
    if (!any) {
        m_touchBehaviours.clear();
        for (TouchBehaviour* b : GetComponentsInChildren<TouchBehaviour>()) m_touchBehaviours.emplace_back(b);
    }
    for (auto& b : m_touchBehaviours)
        if (b) b->Init(this);
}

void TouchHandler::OnDestroy() {
    Behaviour::OnDestroy();
    if (m_registered) UpdateManager::UnregisterUpdate({this, &TouchHandler::OnUpdate});
    m_registered = false;
}

Touch* TouchHandler::GetTouch(int index) const {
    return index >= 0 && index < TouchCount() ? activeTouches[index] : nullptr;
}

Touch* TouchHandler::GetTouchByFingerId(int fingerId) const {
    return cachedTouches ? cachedTouches->FindTouch(fingerId) : nullptr;
}

// Asks the screen at most once per tick and answers later calls in that tick from the cache. The
// cached tick starts at UINT64_MAX, so the first call reads the real size.
Platform::Vector2 TouchHandler::CurrentResolution() {
    uint64_t tick = UpdateManager::CurrentTick();
    if (tick != m_curResolutionTick) {
        m_currentResolution = {static_cast<float>(Platform::Screen::Width()),
                               static_cast<float>(Platform::Screen::Height())};
        m_curResolutionTick = tick;
    }
    return m_currentResolution;
}

void TouchHandler::OnUpdate() {
    if (!cachedTouches) return;
    uint64_t tick = UpdateManager::CurrentTick();
    float dt = Platform::Time::DeltaTime();
    activeTouches.clear();
    // Records that ended in the last tick were kept through it for whoever received them; they go
    // back to the pool before this tick's fingers are looked up.
    cachedTouches->FreeEndedTouches();
    float width = CurrentResolution().x;
    for (const Platform::Touch& pt : Platform::Input::Touches()) {
        Touch* t = cachedTouches->FindOrCreateTouch(pt.fingerId);
        t->Fill(pt, tick, dt, width);
        activeTouches.push_back(t);
    }
    for (Touch* t : cachedTouches->Touches()) {
        if (t->phase == TouchPhase::Ended || t->updateTick == tick) continue;
        // A finger the platform stopped reporting ends here. One that was cancelled has had its
        // end delivered already: it is only retired, so it cannot end (and click) twice.
        bool alreadyDelivered = t->phase == TouchPhase::Canceled;
        // Ended is what lets a later FreeEndedTouches take the record. A finger cancelled in tick
        // 10 has its TouchEnded then, is marked here in tick 11 without a second call, and is
        // freed in tick 12.
        t->phase = TouchPhase::Ended;
        if (!alreadyDelivered) activeTouches.push_back(t);
    }
    for (size_t i = 0; i < activeTouches.size(); ++i) {
        Touch* t = activeTouches[i];
        for (auto& ref : m_touchBehaviours) {
            TouchBehaviour* b = ref.Get();
            // Checked again for each touch, because an event raised for an earlier touch may have
            // disabled the recogniser. One that is disabled misses ends as well as begins.
            if (!b || !b->IsActiveAndEnabled()) continue;
            switch (t->phase) {
                case TouchPhase::Began:
                    b->TouchBegan(t);
                    break;
                case TouchPhase::Moved:
                    b->TouchMoved(t);
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    b->TouchEnded(t);
                    break;
                default:
                    break;
            }
        }
    }
}

// ---- tap ----

void TapBehaviour::TouchBegan(Touch* touch) {
    m_touchBeganTime = static_cast<float>(Platform::Time::GameTime());
    m_touchBeganPosition = touch->position;
}

void TapBehaviour::TouchEnded(Touch* touch) {
    InputSettings* s = InputManager::Settings();
    if (!s) return;
    float now = static_cast<float>(Platform::Time::GameTime());
    // Squared lengths are compared, which needs no root. With MaximumTapDistance 10, a shift of
    // (6, 7) gives 85 < 100 and is a tap; (6, 8) gives exactly 100 and is not.
    float d2 = (touch->position - m_touchBeganPosition).SqrMagnitude();
    if (now - m_touchBeganTime < s->MaximumTapTime && d2 < s->MaximumTapDistance * s->MaximumTapDistance) {
        m_touchEventCache.Touch = touch;
        DomainEvents::Raise(m_touchEventCache);
    }
}

// ---- drag ----

void DragBehaviour::Init(TouchHandler* handler) {
    m_touchHandler = handler;
    m_allowMoudles.clear();
    for (auto& r : m_allowModules)
        if (r && std::find(m_allowMoudles.begin(), m_allowMoudles.end(), r) == m_allowMoudles.end())
            m_allowMoudles.push_back(r);
}

// A touch that begins on an object hit through a raycaster outside the allowed list blocks
// DragEvent until a touch ends. Hitting nothing leaves dragging as it was.
void DragBehaviour::TouchBegan(Touch* touch) {
    InputManager* im = InputManager::Existing();
    if (!im) return;
    Platform::RaycastResult hit = im->FindCastResult(touch);
    if (!hit.gameObject) return;
    // The null test comes first so that a hit without a module cannot match a list entry that
    // itself resolves to null.
    bool allowed = hit.module && std::any_of(m_allowMoudles.begin(), m_allowMoudles.end(),
                                             [&hit](const auto& r) { return r.Get() == hit.module; });
    if (!allowed) m_isAllowedLayer = false;
}

void DragBehaviour::TouchMoved(Touch* touch) {
    // The count includes touches whose end is being delivered in this tick, so after a second
    // finger lifts, the drag resumes in the next tick at the earliest.
    if (!m_touchHandler || m_touchHandler->TouchCount() > 1) return;
    InputSettings* s = InputManager::Settings();
    ICameraInput* cam = ICameraInput::Get();
    Platform::Camera* camera = cam ? cam->MainCamera() : nullptr;
    if (!s || !camera) return;
    Platform::Vector2 res = m_touchHandler->CurrentResolution();
    float w = res.x, h = res.y, fov = camera->fieldOfView, k = s->DragRotateSpeed;
    float dx = touch->deltaPosition.x, dy = touch->deltaPosition.y;
    // The width cancels out, so both axes turn by fov * k per screen height of travel. On 1920 x
    // 1080 with fov 60 and k 1, dx 108 gives 1.778 * (60 * -0.05625) = -6, and dy 54 gives 3.
    m_rotationDeltaCache.x = (w / h) * (fov * k * (-dx / w));
    m_rotationDeltaCache.y = fov * k * (dy / h);
    m_rotationDeltaCache.z = 0;
    // A sum of squared step lengths, not a distance: steps (3, 4) and (0, 2) give 25 + 4 = 29. It
    // grows even while the layer is blocked, so DragEndEvent still reports the movement.
    m_dragDelta += dx * dx + dy * dy;
    m_dragEventCache.RotationDelta = m_rotationDeltaCache;
    if (m_isAllowedLayer) DomainEvents::Raise(m_dragEventCache);
}

void DragBehaviour::TouchEnded(Touch* touch) {
    m_dragEndEventCache.Touch = touch;
    m_dragEndEventCache.dragDelta = m_dragDelta;
    DomainEvents::Raise(m_dragEndEventCache);
    // Reset only after the event, so a listener that reads DragDelta() while handling it still
    // gets the total.
    m_isAllowedLayer = true;
    m_dragDelta = 0;
}

// ---- pinch ----

void ZoomBehaviour::DropStale() {
    // The records belong to the handler's pool; without it none of them is ours any more.
    if (!m_touchHandler) {
        m_touchQueue.clear();
        return;
    }
    // A freed record is reset, and a reused one handed to its new finger, each with a new
    // generation: an entry whose generation changed stands for a finger that is gone.
    std::erase_if(m_touchQueue, [](const QueuedTouch& q) { return q.touch->generation != q.generation; });
}

void ZoomBehaviour::TouchBegan(Touch* touch) {
    // Negative ids, such as FingerID_Mouse, take no part in a pinch.
    if (touch->fingerId < 0) return;
    DropStale();
    m_touchQueue.push_back({touch, touch->generation});
}

void ZoomBehaviour::TouchEnded(Touch* touch) {
    if (touch->fingerId < 0) return;
    std::erase_if(m_touchQueue, [touch](const QueuedTouch& q) { return q.touch == touch; });
    DropStale();
    // The pinch lasts until its last queued finger is gone; lifting one of two raises nothing yet.
    if (!m_touchQueue.empty()) return;
    if (m_isZoom) {
        ZoomEndEvent end;
        end.Touch = touch;
        DomainEvents::Raise(end);
    }
    m_isZoom = false;
}

void ZoomBehaviour::TouchMoved(Touch*) {
    uint64_t tick = UpdateManager::CurrentTick();
    // Each moving finger causes a call, but both records were refilled before dispatch, so the
    // first call of a tick does the work for all of them.
    if (m_currentTick == tick) return;
    m_currentTick = tick;
    DropStale();
    if (m_touchQueue.size() < 2) return;
    InputSettings* s = InputManager::Settings();
    if (!s) return;
    // The two fingers that began earliest make the pinch. A third waits in the queue and counts
    // only once one of them leaves.
    Touch* a = m_touchQueue[0].touch;
    Touch* b = m_touchQueue[1].touch;
    float dLast = Platform::Vector2::Distance(a->lastPosition, b->lastPosition);
    float dNow = Platform::Vector2::Distance(a->position, b->position);
    float scale = dLast == 0 ? 1.0f : dNow / dLast;
    float prev = lastScale;
    // Stored before the early returns below, so a move that raises no event still becomes the
    // reference for the next one.
    lastScale = scale;
    if (scale == 0) return;
    // Without a previous scale (the first pinch move) there is nothing to compare with:
    // that move only sets the reference, and no infinite or NaN change reaches the camera.
    if (prev == 0 || !std::isfinite(prev)) return;
    // Two moves in a row that each widen the gap by a quarter give scale = prev = 1.25; with speed
    // 2 the result is 2 * -(1 - 1.25) = 0.5.
    float delta = s->MobileZoomSpeed * -(scale / prev - scale);
    if (!std::isfinite(delta)) return;
    m_zoomEventCache.ZoomDelta = delta;
    DomainEvents::Raise(m_zoomEventCache);
    // Set only once a ZoomEvent has gone out, so two fingers resting without a pinch cause no
    // ZoomEndEvent.
    m_isZoom = true;
}

}  // namespace Tovasi::Inputs
