/*
 * Turns the gesture events on the domain event bus into game effects. Init finds the touch and
 * motion handlers, registers the listeners and prepares two effect sets; OnDestroy takes the
 * listeners off again. A tap is raycast and offered to the clickables up the hit object's parent
 * chain, while drags, zooms and device rotation go to the installed ICameraInput. Those four
 * handlers first test the lock mask, which RecomputeLock builds from a base mask and the owners'
 * bits. The effect mode picks the effect set and also holds back drags and zooms in Outgame.
 */
#include "services/input/InputManager.h"

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "services/input/CameraInput.h"
#include "services/input/IClickable.h"
#include "services/input/MotionHandler.h"
#include "services/input/Touch.h"
#include "services/input/TouchHandler.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Inputs {

PLATFORM_REGISTER_COMPONENT(InputManager)

namespace {
struct Hooks {
    std::function<void(bool)> saveMotion;
    std::function<bool()> panoramicOpaque;
    std::shared_ptr<InputSettings> fallback;
    bool warned = false;
};
// The Hooks object is made once and a reset empties its fields without replacing it, so the
// captured pointer and the references handed out stay valid.
Hooks& H() {
    static Hooks* h = [] {
        auto* hooks = new Hooks();
        Platform::RegisterReset([hooks] {
            hooks->saveMotion = nullptr;
            hooks->panoramicOpaque = nullptr;
            hooks->fallback.reset();
            hooks->warned = false;
        });
        return hooks;
    }();
    return *h;
}
}  // namespace

void InputManager::SetMotionSaver(std::function<void(bool)> saver) { H().saveMotion = std::move(saver); }
void InputManager::SetPanoramicOpaqueQuery(std::function<bool()> query) { H().panoramicOpaque = std::move(query); }

// A manager found by the search is returned without being stored in instance.
InputManager* InputManager::Existing() {
    if (applicationIsQuitting) return nullptr;
    if (instance) return instance.Get();
    return Platform::FindObjectOfType<InputManager>();
}

InputSettings* InputManager::Settings() {
    if (applicationIsQuitting) return nullptr;
    InputManager* im = Existing();
    if (im && im->m_settings) return im->m_settings.get();
    // Reached while no manager holds the asset. The fallback further down is not stored in
    // m_settings, so a later call tries the load again.
    auto loaded = Platform::Resources::Load<InputSettings>("Settings/InputSetting");
    if (loaded) {
        if (im) im->m_settings = loaded;
        return loaded.get();
    }
    // Part of the build; without it the gestures keep their default thresholds.
    auto& h = H();
    if (!h.warned) {
        Platform::Log::Error("[InputManager] Settings/InputSetting not found, using default input settings");
        h.warned = true;
    }
    if (!h.fallback) h.fallback = std::make_shared<InputSettings>();
    return h.fallback.get();
}

void InputManager::Init(bool motionEnabled) {
    if (!m_touchHandler) m_touchHandler = GetComponentInChildren<TouchHandler>(true);
    if (!m_motionHandler) m_motionHandler = GetComponentInChildren<MotionHandler>(true);
    // Init may run more than once: the listeners are registered the first time only, or each
    // gesture would be handled twice. The effect handlers below are set up anew on every call.
    if (!m_initialized) {
        UpdateManager::RegisterUpdate({this, &InputManager::OnUpdate});
        DomainEvents::Register<ClickEvent>({this, &InputManager::OnClickEvent});
        DomainEvents::Register<DragEvent>({this, &InputManager::OnDragEvent});
        DomainEvents::Register<DragEndEvent>({this, &InputManager::OnDragEndEvent});
        DomainEvents::Register<ZoomEvent>({this, &InputManager::OnZoomEvent});
        DomainEvents::Register<ZoomEndEvent>({this, &InputManager::OnZoomEndEvent});
        DomainEvents::Register<MotionEvent>({this, &InputManager::OnMotionEvent});
        m_initialized = true;
    }
    if (MotionHandler* mh = m_motionHandler.Get()) mh->SetEnabled(motionEnabled);
    // The effects are drawn on the UI layer: their screen points go through the UI view's camera.
    ViewManager* views = Platform::FindObjectOfType<ViewManager>(true);
    Platform::Camera* uiCamera = views ? views->UIView().Camera() : nullptr;
    m_fxIngameClick.Init(Owner(), uiCamera);
    m_fxOutgameClick.Init(Owner(), uiCamera);
    SetInputFXMode(InputFXMode::Outgame);
}

void InputManager::Start() {
    SceneSingleton::Start();
    if (ICameraInput* cam = ICameraInput::Get())
        if (Platform::Camera* c = cam->MainCamera()) {
            m_cameraCache = c;
            m_cameraTransform = c->GetTransform();
        }
}

// Must mirror the registrations in Init one for one. Clearing m_initialized lets a later Init
// register again.
void InputManager::Unhook() {
    if (!m_initialized) return;
    UpdateManager::UnregisterUpdate({this, &InputManager::OnUpdate});
    DomainEvents::Unregister<ClickEvent>({this, &InputManager::OnClickEvent});
    DomainEvents::Unregister<DragEvent>({this, &InputManager::OnDragEvent});
    DomainEvents::Unregister<DragEndEvent>({this, &InputManager::OnDragEndEvent});
    DomainEvents::Unregister<ZoomEvent>({this, &InputManager::OnZoomEvent});
    DomainEvents::Unregister<ZoomEndEvent>({this, &InputManager::OnZoomEndEvent});
    DomainEvents::Unregister<MotionEvent>({this, &InputManager::OnMotionEvent});
    m_initialized = false;
}

void InputManager::OnDestroy() {
    SceneSingleton::OnDestroy();
    Unhook();
}

bool InputManager::IsMotionEnabled() const { return m_motionHandler && m_motionHandler->IsEnabled(); }

// Saves the choice even when there is no motion handler to switch. Init sets the handler directly
// instead, so applying the starting value does not save it.
void InputManager::SetMotionControl(bool enabled) {
    if (H().saveMotion) H().saveMotion(enabled);
    if (MotionHandler* mh = m_motionHandler.Get()) mh->SetEnabled(enabled);
}

void InputManager::SetInputFXMode(InputFXMode mode) {
    m_inputFXMode = mode;
    if (mode == InputFXMode::Outgame) {
        // The set being left gives up its pooled effects. Its InputFXState is kept, because
        // SetClickState writes only to the current target.
        m_fxIngameClick.ClearPool();
        m_fxTargetClick = &m_fxOutgameClick;
    } else if (mode == InputFXMode::Ingame) {
        m_fxOutgameClick.ClearPool();
        m_fxTargetClick = &m_fxIngameClick;
    }
}

void InputManager::SetClickState(InputFXState state) {
    if (m_fxTargetClick) m_fxTargetClick->SetState(state);
}

void InputManager::PlayClickFX(InputFXEvent kind, Platform::Vector2 screenPoint) {
    if (m_fxTargetClick) m_fxTargetClick->Play(kind, screenPoint);
}

Platform::EventSystem* InputManager::Dispatcher() {
    if (Platform::EventSystem* cur = Platform::EventSystem::current()) return cur;
    if (!m_dispatcher) {
        Platform::SceneObject* obj = Platform::SceneObject::Create("EventSystem");
        m_dispatcher = obj->AddComponent<Platform::EventSystem>();
        obj->AddComponent<Platform::StandaloneInputModule>();
    }
    return m_dispatcher.Get();
}

Platform::RaycastResult InputManager::FindCastResult(Touch* touch, int mask) {
    if (!touch) return {};
    // Only unmasked results are cached, since a narrower mask can pick a different object. A
    // second unmasked lookup of the same touch in the same tick is answered from the map without a
    // raycast.
    if (touch->updateTick == m_recordRaycastTick && mask == everything) {
        auto it = m_touchRaycastCache.find(touch->generation);
        if (it != m_touchRaycastCache.end()) return it->second;
    }
    Platform::PointerEventData e;
    e.pointerId = touch->fingerId;
    e.position = touch->position;
    e.button = Platform::PointerButton::Left;
    if (Platform::EventSystem* es = Dispatcher()) es->RaycastAll(e, m_RaycastResultCache);
    Platform::RaycastResult result;
    for (const auto& r : m_RaycastResultCache) {
        Platform::SceneObject* o = r.gameObject.Get();
        // The first hit whose layer bit is in the mask wins. An object on layer 5 has bit 1 << 5 =
        // 32, so mask 32 takes it and mask 1 passes it over.
        if (o && (mask & (1 << (o->Layer() & 31)))) {
            result = r;
            break;
        }
    }
    m_RaycastResultCache.clear();
    // Results of another tick are dropped before this one is stored; otherwise the map would keep
    // an entry for each past touch.
    if (touch->updateTick != m_recordRaycastTick) m_touchRaycastCache.clear();
    if (mask == everything) {
        m_touchRaycastCache[touch->generation] = result;
        m_recordRaycastTick = touch->updateTick;
    }
    return result;
}

// Clickables are called from the hit object outwards, and none of them stops the walk. The lock is
// tested once at the start, so a clickable that locks clicks does not cut this tap short.
// OnClicked fires even when nothing was hit.
void InputManager::OnClickEvent(const ClickEvent& e) {
    if (IsLocked(LockType::Click)) return;
    Platform::RaycastResult hit = FindCastResult(e.Touch, everything);
    if (Platform::SceneObject* obj = hit.gameObject.Get()) {
        m_eventChainList.clear();
        for (Platform::SceneObject* o = obj; o; o = o->Parent()) m_eventChainList.emplace_back(o);
        // Walk a copy: a clickable may destroy objects of the chain or start another tap.
        std::vector<Platform::Ref<Platform::SceneObject>> chain = m_eventChainList;
        m_eventChainList.clear();
        for (auto& ref : chain) {
            Platform::SceneObject* o = ref.Get();
            if (!o) continue;  // a click destroyed it
            std::vector<Platform::Ref<Platform::Component>> comps;
            // Held as Refs for the same reason as the chain: a clickable may destroy or add
            // components on this object during the loop.
            for (const auto& c : o->Components()) comps.emplace_back(c.get());
            for (auto& c : comps)
                if (auto* clickable = dynamic_cast<IClickable*>(c.Get())) clickable->OnClick();
        }
    }
    OnClicked.Invoke();
    if (e.Touch) PlayClickFX(InputFXEvent::Click, e.Touch->position);
}

void InputManager::OnDragEvent(const DragEvent& e) {
    if (IsLocked(LockType::Drag) || m_inputFXMode == InputFXMode::Outgame) return;
    if (ICameraInput* cam = ICameraInput::Get()) cam->DragInput(e.RotationDelta);
}

void InputManager::OnZoomEvent(const ZoomEvent& e) {
    if (IsLocked(LockType::Zoom) || m_inputFXMode == InputFXMode::Outgame) return;
    if (ICameraInput* cam = ICameraInput::Get()) cam->ZoomCamera(e.ZoomDelta);
}

void InputManager::OnMotionEvent(const MotionEvent& e) {
    if (IsLocked(LockType::Motion)) return;
    // With no query installed the rotation goes through. Unlike drags and zooms, it is not held
    // back by the Outgame mode.
    if (H().panoramicOpaque && !H().panoramicOpaque()) return;
    if (ICameraInput* cam = ICameraInput::Get()) cam->GyroInput(e.RotationDelta);
}

void InputManager::OnDragEndEvent(const DragEndEvent& e) {
    InputSettings* s = Settings();
    if (s && e.dragDelta > s->MaximumTapDistance && e.Touch) PlayClickFX(InputFXEvent::DragEnd, e.Touch->position);
}

void InputManager::OnZoomEndEvent(const ZoomEndEvent& e) {
    // The lock is not asked for this event or for a drag end; the handler's rule table decides.
    // Its ZoomEnd row is false for all three states, so no effect is shown here.
    if (e.Touch) PlayClickFX(InputFXEvent::ZoomEnd, e.Touch->position);
}

void InputManager::RecomputeLock() {
    // Taken on the first lock change, when m_lockType still holds the authored value. From then on
    // m_lockType is only a result, and a value written to it directly is lost at the next
    // recompute.
    if (!m_baseTaken) {
        // The authored initial mask is the first whole mask.
        m_baseLock = m_lockType;
        m_baseTaken = true;
    }
    int mask = int(m_baseLock);
    // If A holds Drag (2) and B holds Drag and Zoom (6), the mask is 6. When A lets go of Drag,
    // B's 6 still keeps both locked.
    for (const auto& [owner, bits] : m_holders) mask |= bits;
    m_lockType = LockType(mask);
}

void InputManager::Lock(LockType type) {
    m_holders.clear();
    m_baseLock = type;
    // Marks the base as set, so RecomputeLock does not replace the new mask with the old
    // m_lockType.
    m_baseTaken = true;
    RecomputeLock();
}

void InputManager::AddLock(LockType type, const std::string& owner) {
    RecomputeLock();
    m_holders[owner] |= int(type);
    RecomputeLock();
}

void InputManager::RemoveLock(LockType type, const std::string& owner) {
    RecomputeLock();
    auto it = m_holders.find(owner);
    if (it != m_holders.end()) {
        // Takes bits from this owner only and leaves the base alone: after Lock(Click),
        // RemoveLock(Click) still leaves clicks locked. An owner holding All (-1) that removes
        // Click (1) is left with -2, every bit but Click.
        it->second &= ~int(type);
        if (it->second == 0) m_holders.erase(it);
    }
    RecomputeLock();
}

void InputManager::UnLock() { Lock(LockType::None); }

// Bits that come from the base mask are not reported for any owner.
LockType InputManager::HeldBy(const std::string& owner) const {
    auto it = m_holders.find(owner);
    return it == m_holders.end() ? LockType::None : LockType(it->second);
}

}  // namespace Tovasi::Inputs
