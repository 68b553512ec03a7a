#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/drag/PuzzleDragTypes.h"
#include "services/util/HoverTypes.h"

namespace Tovasi::Puzzles {

// A clickable thing in a puzzle that reports its key.
class PuzzleClickItem : public Platform::Behaviour, public Platform::IPointerClickHandler, public ICursorHoverable {
public:
    std::string Key;
    PuzzleClickEvent OnClicked;

    void OnPointerClick(Platform::PointerEventData&) override { OnClicked.Invoke(Key); }
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::PuzzleClickItem; }

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("OnClicked", OnClicked);
    }
};

// A clickable hint that hands its inner-monologue line key on.
class PuzzleHintItem : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    std::string OnClickOS;
    MsgEvent onClicked;

    void OnPointerClick(Platform::PointerEventData&) override { onClicked.Invoke(OnClickOS); }

    template <class V>
    void Reflect(V& v) {
        v("OnClickOS", OnClickOS);
        v("onClicked", onClicked);
    }
};

// A one-shot click catcher: its collider is off until asked for one click, and off again after it.
class PuzzleClickMask : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    void OnClickAction(std::function<void()> action);
    void OnPointerClick(Platform::PointerEventData&) override;
    bool IsWaiting() const { return static_cast<bool>(m_waiting); }

    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::Collider2D> m_collder;
    std::function<void()> m_waiting;
};

}  // namespace Tovasi::Puzzles
