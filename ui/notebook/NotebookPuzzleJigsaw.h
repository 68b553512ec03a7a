#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/EventSystem.h"
#include "services/util/HoverTypes.h"

namespace Platform {
class Animator;
class Image;
}  // namespace Platform

namespace Tovasi::UI {

class NotebookItem;

// Pieces joined into one: the parent piece carries the others as its children.
struct JigsawCombineGroup {
    std::string Parent;
    std::vector<std::string> Sub;  // in joining order, without duplicates

    int Count() const { return static_cast<int>(Sub.size()) + 1; }
    void AddSub(const std::string& key);
    bool ParentContains(const std::string& key) const { return Parent == key; }
    bool SubContains(const std::string& key) const;
    bool IsCombine(const std::string& key) const { return ParentContains(key) || SubContains(key); }
    bool operator==(const JigsawCombineGroup&) const = default;
};

// The jigsaw's current groups by parent key, in the order they were made.
using JigsawGroups = std::vector<JigsawCombineGroup>;

// Within this many units of its place beside another piece (in x and in y), a dropped piece snaps.
inline constexpr float JigsawSnapDistance = 30;

class JigsawItemHandler;

// One piece of a memory picture: dragged onto its neighbour near its place it snaps and joins it.
class JigsawItemHandler : public Platform::Behaviour,
                          public Platform::IPointerDownHandler,
                          public Platform::IPointerUpHandler,
                          public Platform::IBeginDragHandler,
                          public Platform::IDragHandler,
                          public Platform::IEndDragHandler,
                          public Platform::ITriggerListener2D,
                          public ICursorHoverable {
public:
    using FnVoid = std::function<void()>;
    FnVoid SortEvent = [] {};
    std::function<void(JigsawItemHandler*, JigsawItemHandler*)> CombineEvent = [](JigsawItemHandler*,
                                                                                   JigsawItemHandler*) {};
    FnVoid OnPressItem = [] {};
    FnVoid OnReleaseItem = [] {};

    // Authored: where the piece goes when the puzzle opens, where it belongs, and its stand-in
    // shown in place while the puzzle is closed.
    Platform::Ref<Platform::Transform> m_startPos, m_endPos;
    Platform::Ref<Platform::SceneObject> m_copy;

    bool IsParent = false;
    bool IsCompleted = false;

    void Init(const std::vector<JigsawItemHandler*>& all, Platform::Vector2 minEdge, Platform::Vector2 maxEdge);
    void SetState(bool isCompleted);
    void Hidden(FnVoid fnCompleted);
    void TriggerStart(FnVoid fnCompleted);
    void TriggerEnd(FnVoid fnCompleted);
    void Reposition(bool isTween, FnVoid fnCompleted);
    // Back to a loose piece: a fresh kinematic body and trigger composite of its own.
    void Reset();
    void RemoveRigidbody();
    void RestrictMoveInWindow();
    // Moves back to its rest place (local, 0.7 s), returning under its first parent.
    void MoveHome(FnVoid fnCompleted);
    void MoveLocal(Platform::Vector3 to, float seconds, FnVoid fnStart, FnVoid fnCompleted);

    const std::string& Key() const;
    bool IsGetting() const;
    Platform::Transform* EndPos() const { return m_endPos.Get(); }
    bool IsTweening() const { return m_isTweening; }
    bool IsDragging() const { return m_isDragging; }
    Platform::Vector3 DefaultPos() const { return m_defaultPos; }
    const std::vector<Platform::Ref<JigsawItemHandler>>& Triggers() const { return m_triggers; }
    const std::map<const JigsawItemHandler*, Platform::Vector3>& Offsets() const { return m_offsets; }
    // The place this piece snaps to beside `other` (world), when it has one.
    bool SnapPoint(const JigsawItemHandler* other, Platform::Vector3& world) const;
    // Whether the piece stands within the snap distance of its place beside `other`.
    bool IsNear(const JigsawItemHandler* other) const;
    // Ends a drag: snaps onto each overlapped piece it stands near and reports each join.
    void Drop();

    void OnPointerDown(Platform::PointerEventData& e) override;
    void OnPointerUp(Platform::PointerEventData& e) override;
    void OnBeginDrag(Platform::PointerEventData& e) override;
    void OnDrag(Platform::PointerEventData& e) override;
    void OnEndDrag(Platform::PointerEventData& e) override;
    void OnTriggerEnter2D(Platform::Collider2D* other) override;
    void OnTriggerStay2D(Platform::Collider2D* other) override;
    void OnTriggerExit2D(Platform::Collider2D* other) override;
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::NotebookGrabItem; }

    template <class V>
    void Reflect(V& v) {
        v("m_startPos", m_startPos);
        v("m_endPos", m_endPos);
        v("m_copy", m_copy);
    }

protected:
    void Update() override;

private:
    // A sub piece hands its drag to the group's parent.
    JigsawItemHandler* DragTarget();
    void SetClickArea(bool on);
    void AddTrigger(Platform::Collider2D* other);
    Platform::Vector3 PointerWorld(const Platform::PointerEventData& e) const;

    Platform::Vector3 m_defaultPos;
    Platform::Vector2 m_minEdge, m_maxEdge;
    bool m_isTweening = false;
    bool m_isDragging = false;
    Platform::Vector3 pointerLastWorldPos;
    bool m_hasPointer = false;
    Platform::Ref<Platform::Image> m_image;
    Platform::Ref<Platform::PolygonCollider2D> m_collider;
    Platform::Ref<NotebookItem> m_item;
    Platform::Ref<Platform::Transform> m_parent;
    std::vector<Platform::Ref<JigsawItemHandler>> m_triggers;
    std::map<const JigsawItemHandler*, Platform::Vector3> m_offsets;
};

// A memory picture put together from notebook pieces inside the notebook.
class NotebookPuzzleJigsawBase : public Platform::Behaviour {
public:
    using FnVoid = std::function<void()>;
    FnVoid CompletedEvent = [] {};

    // Authored.
    Platform::Ref<Platform::Image> m_blackImage;
    Platform::Ref<Platform::Transform> m_itemRoot;
    Platform::Vector2 m_minEdge, m_maxEdge;
    float m_timeCombine = 0;
    Platform::Ref<Platform::Animator> m_fxCombine;
    std::string m_clickFirstPiece, m_spreadSound, m_grabSound, m_dropSound, m_autoMoveSound, m_effectSound,
        m_puzzleSuccessSound;

    void Init();
    void TriggerStart(FnVoid fnCompleted);
    void TriggerEnd(FnVoid fnCompleted);
    void Hidden(FnVoid fnCompleted);
    void Reposition(FnVoid fnCompleted);
    void LoadRecord();
    void PlayFXCombine(FnVoid fnCompleted);
    void CombineItems(JigsawItemHandler* target, JigsawItemHandler* to);
    void OnCombine(JigsawItemHandler* target, JigsawItemHandler* to);
    void SortItems();
    void Finished() { CompletedEvent(); }
    virtual void SaveData(const JigsawGroups& groups) { (void)groups; }
    virtual std::vector<JigsawCombineGroup> GetData() { return {}; }
    std::vector<std::string> DictionaryToList(const JigsawGroups& groups) const;
    std::vector<JigsawCombineGroup> ListToGroup(const std::vector<std::string>& texts) const;
    bool IsGetting(const std::string& key) const;
    bool IsGetAllItems() const;
    int RecordCount() const;

    void PlayFirstPieceSound();
    void PlayAutoMoveSound();
    void PlayEffectSound();
    void PlayPuzzleSuccessSound();
    void PlayDragStartSound();
    void PlayDragEndSound();

    const JigsawGroups& Combines() const { return m_combines; }
    JigsawItemHandler* Item(const std::string& key) const;
    const std::vector<Platform::Ref<JigsawItemHandler>>& Items() const { return m_order; }

    template <class V>
    void Reflect(V& v) {
        v("m_blackImage", m_blackImage);
        v("m_itemRoot", m_itemRoot);
        v("m_minEdge", m_minEdge);
        v("m_maxEdge", m_maxEdge);
        v("m_timeCombine", m_timeCombine);
        v("m_fxCombine", m_fxCombine);
        v("m_clickFirstPiece", m_clickFirstPiece);
        v("m_spreadSound", m_spreadSound);
        v("m_grabSound", m_grabSound);
        v("m_dropSound", m_dropSound);
        v("m_autoMoveSound", m_autoMoveSound);
        v("m_effectSound", m_effectSound);
        v("m_puzzleSuccessSound", m_puzzleSuccessSound);
    }

protected:
    JigsawCombineGroup* GroupOf(const std::string& parent);

    std::map<std::string, Platform::Ref<JigsawItemHandler>> m_items;
    std::vector<Platform::Ref<JigsawItemHandler>> m_order;  // the pieces in the order they were found
    JigsawGroups m_combines;
};

// The missing-cat picture: its groups are kept in the game record.
class NotebookPuzzleMissingCatJigsaw : public NotebookPuzzleJigsawBase {
public:
    void SaveData(const JigsawGroups& groups) override;
    std::vector<JigsawCombineGroup> GetData() override;
};

// The amber picture: its groups are kept in the game record.
class NotebookPuzzlePictureJigsaw : public NotebookPuzzleJigsawBase {
public:
    void SaveData(const JigsawGroups& groups) override;
    std::vector<JigsawCombineGroup> GetData() override;
};

// The sunflower picture keeps nothing between visits.
class NotebookPuzzleSunFlowerJigsaw : public NotebookPuzzleJigsawBase {};

}  // namespace Tovasi::UI
