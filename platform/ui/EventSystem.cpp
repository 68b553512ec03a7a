/*
 * Turns touches and mouse input into enter, exit, press, click and drag calls on scene objects,
 * and finds what lies under a screen point. The first active event system runs ProcessPointers on
 * update: for each pointer it casts through the enabled raycasters, keeps the front hit, updates
 * the hover, then handles press, drag and release. Raycasters and event systems list themselves in
 * one shared registry while enabled. Pointer state lasts between frames under the pointer's id, so
 * a release can be matched with its press.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

PLATFORM_REGISTER_COMPONENT(PhysicsRaycaster)
PLATFORM_REGISTER_COMPONENT(GraphicRaycaster)
PLATFORM_REGISTER_COMPONENT(EventSystem)
PLATFORM_REGISTER_COMPONENT(StandaloneInputModule)

namespace {
struct Registry {
    std::vector<BaseRaycaster*> raycasters;
    std::vector<EventSystem*> systems;
};
Registry& R() {
    // Allocated once and never freed, so a component destroyed during program exit can still take
    // itself off the lists. A reset empties the registry in place and its address stays the same.
    static Registry* r = [] {
        auto* reg = new Registry();
        RegisterReset([reg] { *reg = Registry(); });
        return reg;
    }();
    return *r;
}

// The first object from `obj` up its parents with a live handler of type H, and the handler.
template <class H>
H* FindHandler(SceneObject* obj, SceneObject** holder = nullptr) {
    // The nearest object wins, so a press on a button's label reaches the button. When nothing is
    // found, `holder` is left as the caller set it.
    for (SceneObject* o = obj; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* h = dynamic_cast<H*>(c.get());
            if (!h || !c->IsAlive()) continue;
            // Only behaviours can be switched off; a handler of another kind is taken as long as
            // it is alive.
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsActiveAndEnabled()) continue;
            if (holder) *holder = o;
            return h;
        }
    }
    return nullptr;
}

// A live handler of type H on `obj` itself.
template <class H>
H* HandlerOn(SceneObject* obj) {
    if (!obj || !obj->ActiveInHierarchy()) return nullptr;
    for (const auto& c : obj->Components()) {
        auto* h = dynamic_cast<H*>(c.get());
        if (!h || !c->IsAlive()) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsActiveAndEnabled()) continue;
        return h;
    }
    return nullptr;
}

// Sorts hits front-most first. Hits that both carry a draw key and share a camera are settled by
// that key; other pairs go through camera depth, raycaster priorities, sorting values and
// distance, with the index as the last resort.
bool Before(const RaycastResult& a, const RaycastResult& b) {
    Camera* ca = a.module ? a.module->EventCamera() : nullptr;
    Camera* cb = b.module ? b.module->EventCamera() : nullptr;
    // UI hits in one space are tried in the order they are drawn, top-most first.
    if (a.hasDrawOrder && b.hasDrawOrder && ca == cb) {
        if (a.drawOrder != b.drawOrder) return DrawsBelow(b.drawOrder, a.drawOrder);
        return a.index < b.index;
    }
    if (a.module != b.module) {
        // Needs a camera on both sides: a canvas drawn over the screen has none, so such a pair is
        // settled by the priorities below.
        if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        int sa = a.module ? a.module->SortOrderPriority() : 0, sb = b.module ? b.module->SortOrderPriority() : 0;
        if (sa != sb) return sa > sb;
        int ra = a.module ? a.module->RenderOrderPriority() : 0, rb = b.module ? b.module->RenderOrderPriority() : 0;
        if (ra != rb) return ra > rb;
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depths are compared within one raycaster only, as the numbers of two raycasters need not
    // share a scale.
    if (a.depth != b.depth && a.module == b.module) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}
}  // namespace

// ---- raycasters ----

BaseRaycaster::~BaseRaycaster() { std::erase(R().raycasters, this); }
void BaseRaycaster::OnEnable() {
    Behaviour::OnEnable();
    auto& l = R().raycasters;
    // A second entry would make the raycaster report each of its hits twice.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void BaseRaycaster::OnDisable() {
    Behaviour::OnDisable();
    std::erase(R().raycasters, this);
}
const std::vector<BaseRaycaster*>& BaseRaycaster::All() { return R().raycasters; }

Camera* PhysicsRaycaster::EventCamera() const { return GetComponent<Camera>(); }

void PhysicsRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
    Camera* cam = EventCamera();
    if (!cam || !cam->IsActiveAndEnabled()) return;
    Rect pr = cam->PixelRect();
    if (!pr.Contains(e.position)) return;
    Ray ray = cam->ScreenPointToRay({e.position.x, e.position.y, 0});
    // The ray reaches no further than the span between the clip planes: near 0.3, far 1000 and a
    // limit of 50 give 50.
    float dist = std::min(maxDistance, cam->farClipPlane - cam->nearClipPlane);
    static thread_local std::vector<RaycastHit> hits;
    // An object must be on a layer that the camera draws and that the event mask also lets
    // through.
    Physics::RaycastNonAlloc(ray, hits, dist, cam->cullingMask & eventMask);
    // Numbering goes on from the hits already in the list, so indices stay distinct across
    // raycasters and can break ties in Before.
    int i = static_cast<int>(results.size());
    for (const auto& h : hits) {
        RaycastResult r;
        r.gameObject = h.collider->Owner();
        r.module = this;
        r.distance = h.distance;
        r.index = i++;
        r.worldPosition = h.point;
        r.worldNormal = h.normal;
        r.screenPosition = e.position;
        results.push_back(r);
    }
}

Camera* PointerEventData::pressEventCamera() const {
    // Null when the press hit nothing, and also when it hit a canvas drawn over the screen.
    return pointerPressRaycast.module ? pointerPressRaycast.module->EventCamera() : nullptr;
}
Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->EventCamera() : nullptr;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                              const Camera* cam, Vector2& local) {
    local = {};
    if (!rect) return false;
    // Without a camera, world units are pixels, so the ray starts at the pixel itself and runs
    // straight along z.
    Vector3 origin{screen.x, screen.y, 0};
    Vector3 dir{0, 0, 1};
    if (cam) {
        Ray ray = cam->ScreenPointToRay(origin);
        origin = ray.origin;
        dir = ray.direction;
    }
    const Vector3 normal = rect->Forward();
    const Vector3 onPlane = rect->Position();
    float denom = Vector3::Dot(dir, normal);
    // A ray running along the rectangle's plane has no single crossing point, and the division
    // below would blow up.
    if (std::abs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(onPlane - origin, normal) / denom;
    // A crossing behind the camera is refused. Without a camera a negative t is fine, since the
    // rectangle may lie on either side of z = 0.
    if (cam && t < 0) return false;
    Vector3 p = rect->InverseTransformPoint(origin + dir * t);
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* cam) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, cam, local) && rect->GetRect().Contains(local);
}

// ---- event system ----

EventSystem::~EventSystem() { std::erase(R().systems, this); }
void EventSystem::OnEnable() {
    Behaviour::OnEnable();
    auto& l = R().systems;
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void EventSystem::OnDisable() {
    Behaviour::OnDisable();
    std::erase(R().systems, this);
}
EventSystem* EventSystem::current() {
    // Systems stand in the order they were enabled, so the earliest one still active is the
    // current one.
    for (EventSystem* s : R().systems)
        if (s->IsActiveAndEnabled()) return s;
    return nullptr;
}

namespace {
void RaycastEvent(const PointerEventData& e, std::vector<RaycastResult>& results) {
    results.clear();
    // Walks the registry itself, so a Raycast must not enable or disable a raycaster: that would
    // change the list during the loop.
    for (BaseRaycaster* r : R().raycasters)
        if (r->IsActiveAndEnabled()) r->Raycast(e, results);
    std::stable_sort(results.begin(), results.end(), Before);
}
}  // namespace

void EventSystem::RaycastAt(Vector2 screen, std::vector<RaycastResult>& results) {
    PointerEventData e;
    e.position = screen;
    RaycastEvent(e, results);
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
    RaycastEvent(e, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Relies on the hover kept by ProcessPointers, so it tells the state of the last processed
    // frame. An unknown id gives false, and so does a finger that has lifted.
    for (const auto& p : m_pointers)
        if (p.data.pointerId == pointerId) return static_cast<bool>(p.data.pointerEnter);
    return false;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (auto& p : m_pointers)
        if (p.data.pointerId == id) return p;
    // Pointers are added on first use and not removed here, so a finger id that returns finds its
    // earlier click time and count.
    m_pointers.push_back({});
    m_pointers.back().data.pointerId = id;
    return m_pointers.back();
}

void EventSystem::PressPointer(Pointer& p, bool pressed, bool released) {
    PointerEventData& d = p.data;
    SceneObject* hit = d.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        // A press starts with a clean slate: a click is possible until a drag begins, and the
        // press position is the point from which the drag distance is measured.
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        SceneObject* holder = nullptr;
        if (auto* h = FindHandler<IPointerDownHandler>(hit, &holder)) h->OnPointerDown(d);
        // When nothing takes the down, the nearest click handler's object is remembered instead,
        // so the release can still be matched to it.
        if (!holder) FindHandler<IPointerClickHandler>(hit, &holder);
        d.pointerPress = holder;
        float now = static_cast<float>(Time::UnscaledTime());
        // Presses at 1.0, 1.2 and 1.6 seconds count 1, 2 and 1, as the last comes 0.4 after the
        // one before. Unscaled time keeps this independent of the game's time scale.
        if (holder && now - d.clickTime < 0.3f)
            ++d.clickCount;
        else
            d.clickCount = 1;
        d.clickTime = now;
        SceneObject* dragHolder = nullptr;
        // The object to drag is fixed at the press, so the drag stays with it when the pointer
        // moves off. Nothing is called on it yet.
        FindHandler<IDragHandler>(hit, &dragHolder);
        d.pointerDrag = dragHolder;
        p.down = true;
    }
    if (released) {
        // The up goes to the object that took the down, never on to its parents.
        if (SceneObject* press = d.pointerPress.Get())
            if (auto* h = HandlerOn<IPointerUpHandler>(press)) h->OnPointerUp(d);
        SceneObject* clickHolder = nullptr;
        auto* click = FindHandler<IPointerClickHandler>(hit, &clickHolder);
        // A click needs the release to lead to the same object as the press, with no drag in
        // between. Pressing a button's label and releasing on its edge still clicks, since both
        // lead to the button.
        if (click && d.eligibleForClick && clickHolder == d.pointerPress.Get()) click->OnPointerClick(d);
        if (d.dragging)
            if (SceneObject* drag = d.pointerDrag.Get())
                if (auto* h = FindHandler<IEndDragHandler>(drag)) h->OnEndDrag(d);
        // Cleared only after the handlers have run, because they receive this same data and may
        // read the pressed object or the drag state.
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.pointerDrag.Reset();
        d.dragging = false;
        p.down = false;
    }
}

void EventSystem::ProcessPointers() {
    auto step = [this](int id, Vector2 pos, Vector2 delta, bool pressed, bool released, bool leaves) {
        Pointer& p = PointerFor(id);
        PointerEventData& d = p.data;
        d.position = pos;
        d.delta = delta;
        RaycastAll(d, m_cache);
        d.pointerCurrentRaycast.Clear();
        // Takes the front-most hit whose object still exists.
        for (const auto& r : m_cache)
            if (r.gameObject) {
                d.pointerCurrentRaycast = r;
                break;
            }
        m_cache.clear();
        // A lifted finger hovers over nothing, yet its hit stays in pointerCurrentRaycast so the
        // release below can still find what it was over.
        SceneObject* now = leaves ? nullptr : d.pointerCurrentRaycast.gameObject.Get();
        if (d.pointerEnter.Get() != now) {
            // Exit runs before enter, and pointerEnter still names the old object while it does.
            if (SceneObject* old = d.pointerEnter.Get())
                if (auto* h = FindHandler<IPointerExitHandler>(old)) h->OnPointerExit(d);
            d.pointerEnter = now;
            if (now)
                if (auto* h = FindHandler<IPointerEnterHandler>(now)) h->OnPointerEnter(d);
        }
        // Press and release are handled in two calls, so a tap that begins and ends within one
        // frame gets its down first and then its up and click.
        PressPointer(p, pressed, false);
        if (p.down && !pressed && !released) {
            if (SceneObject* drag = d.pointerDrag.Get()) {
                // Squares are compared to spare a root: with a threshold of 10, a move of (6, 8)
                // gives 36 + 64 = 100 and starts the drag.
                if (!d.dragging && (d.position - d.pressPosition).SqrMagnitude() >=
                                       static_cast<float>(pixelDragThreshold * pixelDragThreshold)) {
                    d.dragging = true;
                    // Once a drag starts, the release no longer counts as a click.
                    d.eligibleForClick = false;
                    if (auto* h = FindHandler<IBeginDragHandler>(drag)) h->OnBeginDrag(d);
                }
                // Can run in the same frame as the begin, so the movement that crossed the
                // threshold is reported too.
                if (d.dragging && delta.SqrMagnitude() > 0)
                    if (auto* h = FindHandler<IDragHandler>(drag)) h->OnDrag(d);
            }
        }
        if (released) PressPointer(p, false, true);
    };
    const auto& touches = Input::Touches();
    for (const Touch& t : touches) {
        bool began = t.phase == TouchPhase::Began;
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        step(t.fingerId, t.position, t.deltaPosition, began, ended, ended);
    }
    // The mouse is read only while there are no touches, so a platform that also reports a finger
    // as the mouse does not press twice.
    if (touches.empty()) {
        Vector3 m = Input::MousePosition();
        Pointer& p = PointerFor(-1);
        Vector2 pos{m.x, m.y};
        // The movement is taken against the position stored last time, before the step overwrites
        // it.
        step(-1, pos, pos - p.data.position, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
    }
}

void EventSystem::Update() {
    Behaviour::Update();
    // Other enabled systems stay idle, so input is handled once; without an input module the
    // current one does nothing either.
    if (current() == this && GetComponent<StandaloneInputModule>()) ProcessPointers();
}

// Filled in with the canvas types.
// ---- graphic raycaster ----

namespace {
// The screen rectangle of a graphic, placed as it is drawn: overlay canvases map world units to
// pixels, camera and world canvases go through their camera.
bool ScreenRectOf(const RectTransform* rt, const Canvas* root, Rect& out) {
    if (!rt) return false;
    if (!root || root->IsScreenOverlay() || !root->WorldCamera()) {
        out = rt->WorldRectXY();
        return true;
    }
    const Camera* cam = root->WorldCamera();
    // Starts inside out, so the first corner sets all four sides.
    float xmin = std::numeric_limits<float>::max(), ymin = xmin, xmax = -xmin, ymax = -xmin;
    for (const Vector3& w : rt->GetWorldCorners()) {
        Vector3 p = cam->WorldToScreenPoint(w);
        if (p.z <= 0) return false;  // behind the camera
        xmin = std::min(xmin, p.x);
        ymin = std::min(ymin, p.y);
        xmax = std::max(xmax, p.x);
        ymax = std::max(ymax, p.y);
    }
    // An upright box around the projected corners: a rotated graphic is hit anywhere within its
    // bounds.
    out = Rect::MinMaxRect(xmin, ymin, xmax, ymax);
    return true;
}

// Whether every enabled mask above (and on) the object lets the screen point through, placed
// as the masks are drawn.
bool InsideMasks(const SceneObject* obj, const Canvas* root, Vector2 p) {
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        bool masked = false;
        // One enabled mask of either kind is enough, and several on one object share the same
        // rectangle.
        for (auto* m : o->GetComponents<Mask>()) masked |= m->Enabled();
        for (auto* m : o->GetComponents<RectMask2D>()) masked |= m->Enabled();
        if (!masked) continue;
        Rect r;
        // A mask whose rectangle cannot be placed lets nothing through, for instance when it has
        // no RectTransform or a corner lies behind the camera.
        if (!ScreenRectOf(dynamic_cast<const RectTransform*>(o->GetTransform()), root, r) || !r.Contains(p))
            return false;
    }
    return true;
}
}  // namespace

Camera* GraphicRaycaster::EventCamera() const {
    const Canvas* c = GetComponent<Canvas>();
    if (!c) return nullptr;
    const Canvas* root = c->RootCanvas();
    // Null puts all overlay canvases in one space, which lets Before order their graphics by draw
    // key alone.
    if (root->IsScreenOverlay()) return nullptr;
    return root->WorldCamera();
}

// Overlay canvases order by their sort order; canvases seen by a camera order by the camera first.
int GraphicRaycaster::SortOrderPriority() const {
    const Canvas* c = GetComponent<Canvas>();
    if (c && c->RootCanvas()->IsScreenOverlay()) return c->SortingCanvas()->sortingOrder;
    // The lowest value leaves canvases seen by a camera behind an overlay canvas when the
    // priorities decide.
    return std::numeric_limits<int>::min();
}
int GraphicRaycaster::RenderOrderPriority() const {
    const Canvas* c = GetComponent<Canvas>();
    if (c && c->RootCanvas()->IsScreenOverlay()) return c->SortingCanvas()->sortingOrder;
    return std::numeric_limits<int>::min();
}

void GraphicRaycaster::Raycast(const PointerEventData& e, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    Canvas* root = canvas->RootCanvas();
    Camera* cam = EventCamera();
    // Placed over the screen or in its camera's view as it is drawn.
    root->FitToScreen();
    if (cam && !cam->PixelRect().Contains(e.position)) return;
    const Vector3 look = cam ? cam->GetTransform()->Forward() : Vector3{0, 0, 1};
    // Hits before this index came from other raycasters; the sort and numbering below must leave
    // them alone.
    const size_t first = results.size();
    for (Graphic* g : Graphic::AllGraphics()) {
        if (!g->IsRaycastCandidate()) continue;
        // Only graphics of this canvas: nested canvases without a raycaster of their own count here.
        const Canvas* gc = g->GetCanvas();
        if (!gc) continue;
        const Canvas* owner = gc;
        // Climbs from the graphic's canvas to the nearest one that is this canvas or has a
        // raycaster. A graphic in a nested canvas with its own raycaster is left to that one, so
        // it is not reported twice.
        while (owner && owner != canvas && !owner->GetComponent<GraphicRaycaster>()) {
            SceneObject* up = owner->Owner()->Parent();
            owner = nullptr;
            for (SceneObject* o = up; o; o = o->Parent())
                if (auto* c = o->GetComponent<Canvas>()) {
                    owner = c;
                    break;
                }
        }
        if (owner != canvas) continue;
        Rect r;
        if (!ScreenRectOf(g->GetRectTransform(), root, r) || !r.Contains(e.position)) continue;
        if (!InsideMasks(g->Owner(), root, e.position)) continue;
        if (ignoreReversedGraphics) {
            Vector3 fwd = g->Owner()->GetTransform()->Forward();
            if (Vector3::Dot(fwd, look) < 0) continue;  // seen from behind
        }
        RaycastResult hit;
        hit.gameObject = g->Owner();
        hit.module = this;
        hit.drawOrder = g->DrawOrder();
        hit.hasDrawOrder = true;
        // The key's parts are copied to the plain fields as well, for comparison with hits that
        // carry no draw key.
        hit.depth = hit.drawOrder.depth;
        hit.sortingLayer = hit.drawOrder.layer;
        hit.sortingOrder = hit.drawOrder.order;
        hit.screenPosition = e.position;
        hit.worldPosition = g->Owner()->GetTransform()->Position();
        results.push_back(hit);
    }
    // Top-most first, in the draw order.
    std::stable_sort(
        results.begin() + static_cast<std::ptrdiff_t>(first), results.end(),
        [](const RaycastResult& a, const RaycastResult& b) { return DrawsBelow(b.drawOrder, a.drawOrder); });
    // Numbered after sorting, so the index follows the draw order: with three earlier hits, the
    // top graphic gets 3 and the next gets 4.
    int i = static_cast<int>(first);
    for (size_t k = first; k < results.size(); ++k) results[k].index = i++;
}

// Lets input scripts tap UI objects by name: the centre of the object's rectangle on screen.
namespace {
// Initialising this constant runs the lambda at program start, which installs the resolver without
// any call from elsewhere.
[[maybe_unused]] const bool s_uiResolver = [] {
    SetScriptUiResolver([](SceneObject* obj, Vector2& screen) {
        if (!obj) return false;
        auto* rt = obj->GetComponent<RectTransform>();
        if (!rt) return false;
        const Canvas* root = nullptr;
        // Every canvas on the way up leads to the same root, so it does not matter which one is
        // met last.
        for (SceneObject* o = obj; o; o = o->Parent())
            if (auto* c = o->GetComponent<Canvas>()) root = c->RootCanvas();
        if (!root) return false;
        Rect r;
        // The canvas is placed before measuring, so the point is right even if nothing has fitted
        // it yet this frame.
        const_cast<Canvas*>(root)->FitToScreen();
        if (!ScreenRectOf(rt, root, r)) return false;
        screen = r.Center();
        return true;
    });
    return true;
}();
}  // namespace

}  // namespace Platform
