#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics2D.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/EventSystem.h"
#include "services/util/HoverTypes.h"

namespace Tovasi::UI {

class NotebookItem;

// The three slots of the sort puzzle.
enum class SortKey { Left = 0, Center = 1, Right = 2, Unknown = 3 };
PLATFORM_ENUM(SortKey, Left, Center, Right, Unknown)

// The markers of the three slots.
class SortPosition : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Transform> PosLeft, PosCenter, PosRight;
    // The slot's world position; zero for no slot.
    Platform::Vector3 GetPosition(SortKey key) const;
    template <class V>
    void Reflect(V& v) {
        v("PosLeft", PosLeft);
        v("PosCenter", PosCenter);
        v("PosRight", PosRight);
    }
};

// One picture piece of the sort puzzle: dragged onto another piece it swaps places with it.
class SortItemHandler : public Platform::Behaviour,
                        public Platform::IPointerDownHandler,
                        public Platform::IBeginDragHandler,
                        public Platform::IDragHandler,
                        public Platform::IEndDragHandler,
                        public Platform::ITriggerListener2D,
                        public ICursorHoverable {
public:
    using FnVoid = std::function<void()>;
    std::function<void(SortItemHandler*, SortItemHandler*)> SwitchEvent = [](SortItemHandler*, SortItemHandler*) {};
    FnVoid BeginDragEvent = [] {};
    FnVoid EndDragEvent = [] {};

    void Init(SortPosition* pos);
    void TriggerStart(FnVoid fnCompleted);
    void TriggerEnd(FnVoid fnCompleted);
    void Hidden(FnVoid fnCompleted);
    void Completed(FnVoid fnCompleted);
    void Move(SortKey key, float seconds, FnVoid fnCompleted);
    void Switch(SortKey key, FnVoid fnCompleted) { Move(key, 0.1f, std::move(fnCompleted)); }

    SortKey Key() const { return m_key; }
    SortKey EndPos() const { return m_endPos; }
    SortKey StartPos() const { return m_startPos; }
    const std::string& ItemKey() const;
    bool IsGetting() const;
    bool IsCompleted() const { return m_key == m_endPos; }
    bool IsTweening() const { return m_isTweening; }
    bool IsDragging() const { return m_isDragging; }
    const std::vector<Platform::Ref<SortItemHandler>>& Triggers() const { return m_triggers; }

    void OnPointerDown(Platform::PointerEventData& e) override;
    void OnBeginDrag(Platform::PointerEventData& e) override;
    void OnDrag(Platform::PointerEventData& e) override;
    void OnEndDrag(Platform::PointerEventData& e) override;
    void OnTriggerEnter2D(Platform::Collider2D* other) override;
    void OnTriggerExit2D(Platform::Collider2D* other) override;
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::NotebookGrabItem; }

    template <class V>
    void Reflect(V& v) {
        v("m_startPos", m_startPos);
        v("m_endPos", m_endPos);
    }

    // Authored: the slot the piece goes to when the puzzle opens, and its own slot.
    SortKey m_startPos = SortKey::Unknown;
    SortKey m_endPos = SortKey::Unknown;

private:
    void SetArea(bool on);
    SortKey m_key = SortKey::Left;
    Platform::Ref<Platform::BoxCollider2D> m_collider;
    Platform::Ref<SortPosition> m_pos;
    Platform::Ref<NotebookItem> m_item;
    std::vector<Platform::Ref<SortItemHandler>> m_triggers;
    bool m_isTweening = false;
    bool m_isDragging = false;
};

// The familiar-painting page's ordering puzzle: three pieces in three slots, swapped by dragging
// until each stands in its own.
class NotebookPuzzleSortHandler : public Platform::Behaviour {
public:
    using FnVoid = std::function<void()>;
    FnVoid CompletedEvent = [] {};

    void Init();
    bool IsGetAllItems() const;
    void TriggerStart(FnVoid fnCompleted);
    void TriggerEnd(FnVoid fnCompleted);
    void Hidden(FnVoid fnCompleted);
    void Completed(FnVoid fnCompleted);
    void SwitchItems(SortItemHandler* a, SortItemHandler* b);
    void CheckAnswer();
    void PlayEffectSound();
    void PlayDragStartSound();
    void PlayDragEndSound();
    const std::vector<Platform::Ref<SortItemHandler>>& Items() const { return m_items; }

    template <class V>
    void Reflect(V& v) {
        v("m_pos", m_pos);
        v("m_spreadSound", m_spreadSound);
        v("m_grabSound", m_grabSound);
        v("m_dropSound", m_dropSound);
        v("m_effectSound", m_effectSound);
    }

    // Authored: the slot markers and the sound keys.
    Platform::Ref<SortPosition> m_pos;
    std::string m_spreadSound, m_grabSound, m_dropSound, m_effectSound;

private:
    // Runs `step` on every piece in list order, the callback going with the last one.
    void EachPiece(const std::function<void(SortItemHandler*, FnVoid)>& step, FnVoid fnCompleted);
    std::vector<Platform::Ref<SortItemHandler>> m_items;
};

// Plays a notebook puzzle sound; an empty key plays nothing.
void PlayNotebookPuzzleSound(const std::string& key);

}  // namespace Tovasi::UI
