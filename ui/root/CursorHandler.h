/*
 * Holds the data of a pointer cursor and a helper that finds what the mouse hovers over.
 * CursorSetting is an asset listing CursorInfo entries, each with a type and two sprites;
 * CursorHandler names such a setting by resource path and keeps the image and state flags, without
 * logic of its own. CursorHoverCaster does not depend on them and works through the event system.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::UI {

enum class CursorType {
    Panoramic = 0,
    Default = 1,
    Look = 2,
    Point = 3,
    Grab = 4,
    Think = 5,
    Paint = 6,
    Return = 7,
    Move = 8,
    Stamp = 9
};
// Repeats the ten names of the enum in the same order; a new cursor type has to be added in both
// places.
PLATFORM_ENUM(CursorType, Panoramic, Default, Look, Point, Grab, Think, Paint, Return, Move, Stamp)

// The sprites of one cursor look.
struct CursorInfo {
    CursorType Type = CursorType::Default;
    std::shared_ptr<Platform::Sprite> Default;
    std::shared_ptr<Platform::Sprite> Pressed;

    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        // Each sprite is reflected together with its own path string, so the two members must stay
        // paired.
        Platform::ReflectAssetField(v, "Default", Default, m_defaultPath);
        Platform::ReflectAssetField(v, "Pressed", Pressed, m_pressedPath);
    }

private:
    std::string m_defaultPath;
    std::string m_pressedPath;
};

class CursorSetting : public Platform::Asset {
public:
    // Nothing here keeps the types unique or complete; a reader of the list has to allow for a
    // missing or repeated type.
    std::vector<CursorInfo> CursorInfos;

    template <class V>
    void Reflect(V& v) {
        v("CursorInfos", CursorInfos);
    }
};

// The pointer cursor of pointer-driven platforms. It carries its data only: the touch game runs
// without it.
class CursorHandler : public Platform::Behaviour {
public:
    // Dragging and camera focus have a name here but no matching flag among the members below.
    static constexpr const char* ANIM_PARAM_DRAG_BOOL = "IsDrag";
    static constexpr const char* ANIM_PARAM_LOOK_BOOL = "IsLook";
    static constexpr const char* ANIM_PARAM_THINK_BOOL = "IsThink";
    static constexpr const char* ANIM_PARAM_GRAB_BOOL = "IsGrab";
    static constexpr const char* ANIM_PARAM_ENTER_BOOL = "IsEnter";
    static constexpr const char* ANIM_PARAM_BACK_BOOL = "IsBack";
    static constexpr const char* ANIM_PARAM_PAINT_BOOL = "IsPaint";
    static constexpr const char* ANIM_PARAM_POINTING_BOOL = "IsPointing";
    static constexpr const char* ANIM_PARAM_CAM_FOCUS_BOOL = "IsCameraFocus";
    static constexpr const char* ANIM_PARAM_STAMP_BOOL = "IsStamp";

    Platform::Ref<Platform::Image> m_cursorImage;
    std::string m_settings;  // resource path of the cursor setting
    float m_moveStayHideThreshold = 5;
    // These flags are not reflected and start out false.
    bool m_isLook = false;
    bool m_isThink = false;
    bool m_isGrab = false;
    bool m_isEnter = false;
    bool m_isBack = false;
    bool m_isPaint = false;
    bool m_isPointing = false;
    bool m_isStamping = false;

    template <class V>
    void Reflect(V& v) {
        v("m_cursorImage", m_cursorImage);
        v("m_settings", m_settings);
        v("m_moveStayHideThreshold", m_moveStayHideThreshold);
    }
};

// Which UI object lies under the mouse, through the current event system.
class CursorHoverCaster {
public:
    bool TryGetMouseHoverObject(Platform::SceneObject*& hovered);

private:
    Platform::PointerEventData m_pointer;
    // Kept between calls, so that clearing the results reuses their storage.
    std::vector<Platform::RaycastResult> m_results;
};

}  // namespace Tovasi::UI
