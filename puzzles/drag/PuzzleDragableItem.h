/*
 * Declares an item that reacts to pointer events and leaves the puzzle logic to three replaceable
 * callbacks. A press goes out through HoldItemEvent and a release through ReleaseItemEvent, while
 * RenewRegister uses RegisterEvent to ask for a new home position. PuzzleDragHandler fills in all
 * three when it starts. Picture swapping and shaking are separate from this path, except that a
 * press cancels a running shake.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "puzzles/drag/PuzzleDragTypes.h"
#include "services/util/HoverTypes.h"

namespace Platform {
class Transform;
}

namespace Tovasi::Puzzles {

class PuzzleShakeItem;

// An item the player can pick up and drag inside the puzzle camera's view. Its drag puzzle
// lifts it on press and sends it home on release; the item itself only follows the pointer.
class PuzzleDragableItem : public Platform::Behaviour,
                           public Platform::IDragHandler,
                           public Platform::IBeginDragHandler,
                           public Platform::IEndDragHandler,
                           public Platform::IPointerDownHandler,
                           public Platform::IPointerUpHandler,
                           public ICursorHoverable {
public:
    // The scene-object tag drop zones react to.
    static inline const std::string DRAGABLE_PUZZLE_ITEM_TAG = "PuzzleDragItem";

    // The callbacks start as functions that do nothing, so an item without a drag puzzle can be
    // pressed without a check; calling an empty std::function would throw.
    std::function<void(PuzzleDragableItem*)> HoldItemEvent = [](PuzzleDragableItem*) {};
    // The second argument is to be called once the item is back home, not at once; it leads to
    // m_onRelease.
    std::function<void(PuzzleDragableItem*, std::function<void()>)> ReleaseItemEvent = [](PuzzleDragableItem*,
                                                                                          std::function<void()>) {};
    std::function<bool(PuzzleDragableItem*)> RegisterEvent = [](PuzzleDragableItem*) { return false; };

    const std::string& ItemTag() const { return m_tag; }
    void SetItemTag(std::string tag) { m_tag = std::move(tag); }
    bool IsDragging() const { return m_isDragging; }
    bool IsReplaced() const { return m_isReplaced; }

    void StickAt(Platform::Vector2 screenPosition);
    void Shake();
    void CancelShake();
    // Call this after moving an item to a new resting place, or its next release will send it to
    // the old one. The result, which tells whether the item was new, is dropped.
    void RenewRegister() { RegisterEvent(this); }
    void ReplaceImage();
    void ResetImage();
    HoverObjectType GetHoverType(Platform::SceneObject* hovered) override;

    void OnDrag(Platform::PointerEventData& e) override;
    void OnBeginDrag(Platform::PointerEventData& e) override;
    void OnEndDrag(Platform::PointerEventData& e) override;
    void OnPointerDown(Platform::PointerEventData& e) override;
    void OnPointerUp(Platform::PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        v("m_tag", m_tag);
        v("m_image", m_image);
        Platform::ReflectAssetField(v, "m_dragReplaceSprite", m_dragReplaceSprite, m_dragReplaceSpritePath);
        v("m_onHold", m_onHold);
        v("m_onRelease", m_onRelease);
        v("m_shakePosParam", m_shakePosParam);
        v("m_shakeRotParam", m_shakeRotParam);
        v("m_shakeScaleParam", m_shakeScaleParam);
    }
    static void Bind(Platform::BindTable& b) {
        b("Shake", &PuzzleDragableItem::Shake);
        b("CancelShake", &PuzzleDragableItem::CancelShake);
        b("RenewRegister", &PuzzleDragableItem::RenewRegister);
        b("ReplaceImage", &PuzzleDragableItem::ReplaceImage);
        b("ResetImage", &PuzzleDragableItem::ResetImage);
    }

protected:
    void Awake() override;
    void Start() override;

private:
    void SwapImage();

    std::string m_tag;
    Platform::Ref<Platform::Image> m_image;
    // Holds whichever sprite is not on show: the replacement at first, then the original while
    // m_isReplaced is true.
    std::shared_ptr<Platform::Sprite> m_dragReplaceSprite;
    std::string m_dragReplaceSpritePath;
    Platform::Event<> m_onHold;
    Platform::Event<> m_onRelease;
    ShakeParameter m_shakePosParam;
    ShakeParameter m_shakeRotParam;
    ShakeParameter m_shakeScaleParam;
    bool m_isDragging = false;
    Platform::Transform* m_transformCache = nullptr;
    // Filled once in Awake, so shake items added later are not reached. Entries are Refs, tested
    // before each use, because a child may be destroyed earlier than the item.
    std::vector<Platform::Ref<PuzzleShakeItem>> m_shakeItems;
    bool m_isReplaced = false;
};

}  // namespace Tovasi::Puzzles
