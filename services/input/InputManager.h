#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "platform/core/Delegate.h"
#include "platform/ui/EventSystem.h"
#include "services/input/InputEvents.h"
#include "services/input/InputFX.h"
#include "services/input/InputSettings.h"

namespace Platform {
class Camera;
class Transform;
}  // namespace Platform

namespace Tovasi::Inputs {

class MotionHandler;
class TouchHandler;

// Input lock bits.
enum class LockType : int {
    None = 0,
    Click = 1,
    Drag = 2,
    Zoom = 4,
    Motion = 8,
    CameraRotate = 10,
    All = -1,
};
PLATFORM_ENUM(LockType, None, Click, Drag, Zoom, Motion, CameraRotate, All)
inline LockType operator|(LockType a, LockType b) { return LockType(int(a) | int(b)); }
inline LockType operator&(LockType a, LockType b) { return LockType(int(a) & int(b)); }
inline LockType operator~(LockType a) { return LockType(~int(a)); }

enum class InputFXMode { Ingame = 0, Outgame = 1 };
PLATFORM_ENUM(InputFXMode, Ingame, Outgame)

// Where gestures become game effects: taps reach clickable objects, drags, pinches and device
// rotation move the panoramic camera, all under the lock mask.
class InputManager : public Orvane::SceneSingleton<InputManager> {
public:
    static constexpr int everything = -1;

    Platform::Ref<MotionHandler> m_motionHandler;
    Platform::Ref<TouchHandler> m_touchHandler;
    Platform::Event<> OnClicked;
    InputFXHandler m_fxIngameClick;
    InputFXHandler m_fxOutgameClick;
    LockType m_lockType = LockType::None;  // authored initial mask; then the mask in force

    // The input settings asset; null only once the manager is gone for good.
    static InputSettings* Settings();
    // The manager if one exists, without making one.
    static InputManager* Existing();

    void Init(bool motionEnabled);

    // The locks have owners. An owner holds each bit once, however often it adds it; a bit stays
    // locked while any owner holds it, so one owner's release never frees another's lock. The mask
    // in force is the union of the owners' bits and the mask set as a whole.
    LockType GetLockType() const { return m_lockType; }
    // Sets the whole mask (the story's input-lock action, memory sequences): every owner's hold
    // ends and `type` stands alone until it is changed.
    void Lock(LockType type);
    void AddLock(LockType type, const std::string& owner = SHARED_OWNER);
    void RemoveLock(LockType type, const std::string& owner = SHARED_OWNER);
    // Ends every hold (the way back to the title menu).
    void UnLock();
    bool IsLocked(LockType bits) const { return (int(m_lockType) & int(bits)) != 0; }
    // The bits one owner holds.
    LockType HeldBy(const std::string& owner) const;
    // The owner of callers that name none.
    static inline const std::string SHARED_OWNER = "Shared";

    bool IsMotionEnabled() const;
    void SetMotionControl(bool enabled);
    void TestMotion() { SetMotionControl(true); }
    // The device record's keeper of the motion choice installs how to save it.
    static void SetMotionSaver(std::function<void(bool)> saver);

    void SetInputFXMode(InputFXMode mode);
    InputFXMode GetInputFXMode() const { return m_inputFXMode; }
    void SetClickState(InputFXState state);
    InputFXHandler& IngameClickFX() { return m_fxIngameClick; }
    InputFXHandler& OutgameClickFX() { return m_fxOutgameClick; }
    void PlayClickFX(InputFXEvent kind, Platform::Vector2 screenPoint);

    Platform::RaycastResult FindCastResult(Touch* touch, int mask);
    Platform::RaycastResult FindCastResult(Touch* touch) { return FindCastResult(touch, everything); }
    // The UI event dispatcher raycasts go through (made with a standard input module when none exists).
    Platform::EventSystem* Dispatcher();

    // Whether the panoramic view is fully opaque; installed by the views (true until then).
    static void SetPanoramicOpaqueQuery(std::function<bool()> query);

    template <class V>
    void Reflect(V& v) {
        v("m_motionHandler", m_motionHandler);
        v("m_touchHandler", m_touchHandler);
        v("m_fxIngameClick", m_fxIngameClick);
        v("m_fxOutgameClick", m_fxOutgameClick);
        v("m_lockType", m_lockType);
        v("OnClicked", OnClicked);
    }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnUpdate() {}
    void OnClickEvent(const ClickEvent& e);
    void OnDragEvent(const DragEvent& e);
    void OnDragEndEvent(const DragEndEvent& e);
    void OnZoomEvent(const ZoomEvent& e);
    void OnZoomEndEvent(const ZoomEndEvent& e);
    void OnMotionEvent(const MotionEvent& e);
    void Unhook();
    void RecomputeLock();

    std::shared_ptr<InputSettings> m_settings;
    InputFXHandler* m_fxTargetClick = nullptr;
    InputFXMode m_inputFXMode = InputFXMode::Outgame;
    std::vector<Platform::RaycastResult> m_RaycastResultCache;
    // Keyed by the record's generation, never its address: a record made or reused at a freed
    // one's address is another pointer.
    std::unordered_map<uint64_t, Platform::RaycastResult> m_touchRaycastCache;
    uint64_t m_recordRaycastTick = UINT64_MAX;
    std::vector<Platform::Ref<Platform::SceneObject>> m_eventChainList;
    Platform::Ref<Platform::Camera> m_cameraCache;
    Platform::Ref<Platform::Transform> m_cameraTransform;
    Platform::Ref<Platform::EventSystem> m_dispatcher;
    bool m_initialized = false;
    // The mask set as a whole (authored, or by `Lock`), and each owner's bits.
    LockType m_baseLock = LockType::None;
    bool m_baseTaken = false;
    std::map<std::string, int> m_holders;
};

}  // namespace Tovasi::Inputs
