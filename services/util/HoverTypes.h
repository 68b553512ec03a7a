#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/serial/Reflect.h"

namespace Platform {
class SceneObject;
}

namespace Tovasi {

// The look a pointer cursor takes over an object.
enum class HoverObjectType {
    Unknown = 0,
    LookNPC = 1,
    ThinkNPC = 2,
    ItemNPC = 3,
    EnterNPC = 4,
    PreviewInteractable = 11,
    PreviewBackground = 12,
    PuzzlePaint = 21,
    PuzzleGrabItem = 22,
    PuzzleDragItem = 23,
    PuzzleClickItem = 24,
    PuzzleLookItem = 25,
    PuzzleStampItem = 26,
    NotebookPointItem = 31,
    NotebookGrabItem = 32,
};
PLATFORM_ENUM(HoverObjectType, Unknown, LookNPC, ThinkNPC, ItemNPC, EnterNPC, PreviewInteractable, PreviewBackground,
              PuzzlePaint, PuzzleGrabItem, PuzzleDragItem, PuzzleClickItem, PuzzleLookItem, PuzzleStampItem,
              NotebookPointItem, NotebookGrabItem)

// What a pointer cursor asks of an object under it.
class ICursorHoverable {
public:
    virtual ~ICursorHoverable() = default;
    virtual HoverObjectType GetHoverType(Platform::SceneObject* hovered) = 0;
};

// The state a memory-scene NPC is in, as the hover override reads it (the NPC implements it).
class IMemoryNPCState {
public:
    virtual ~IMemoryNPCState() = default;
    // Lock -1, Normal 0, Portal 1, Memory_Normal 10, Memory_Last 11.
    virtual int CurrentStateValue() const = 0;
};

// An authored hover look.
class CursorHoverableBehaviour : public Platform::Behaviour, public ICursorHoverable {
public:
    HoverObjectType hoverObjectType = HoverObjectType::Unknown;
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return hoverObjectType; }
    void SetHoverObjectType(HoverObjectType type) { hoverObjectType = type; }
    template <class V>
    void Reflect(V& v) {
        v("HoverObjectType", hoverObjectType);
    }
};

// The authored look while the memory NPC on the same object can be used; Unknown otherwise.
class MemoryNPCCursorHoverableOverrideBehaviour : public Platform::Behaviour, public ICursorHoverable {
public:
    HoverObjectType hoverObjectType = HoverObjectType::Unknown;
    HoverObjectType GetHoverType(Platform::SceneObject* hovered) override;
    template <class V>
    void Reflect(V& v) {
        v("HoverObjectType", hoverObjectType);
    }

protected:
    void Awake() override;

private:
    // The memory NPC's component, read through its state interface when asked.
    Platform::Ref<Platform::Component> m_memNpcComponent;
};

}  // namespace Tovasi
