/*
 * Runs a three-slot picture puzzle in which dragging one piece onto another swaps the two.
 * SortItemHandler tracks the drag and the pieces it overlaps, and on release raises SwitchEvent,
 * which the handler's Init wires to SwitchItems; a drop without a clear partner slides back. Both
 * paths end in Move, the tween that commits the new slot on completion. SwitchItems hangs
 * CheckAnswer on the second piece's move, and that raises CompletedEvent when the pieces stand in
 * their own slots. Init must come first, since it fills the piece list and hands out the slot
 * markers.
 */
#include "ui/notebook/NotebookPuzzleSort.h"

#include <algorithm>
#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "services/audio/ZEBAudioManager.h"
#include "ui/notebook/NotebookPage.h"
#include "ui/notebook/NotebookPuzzlePageBase.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(SortPosition)
PLATFORM_REGISTER_COMPONENT(SortItemHandler)
PLATFORM_REGISTER_COMPONENT(NotebookPuzzleSortHandler)

using Platform::Vector3;

void PlayNotebookPuzzleSound(const std::string& key) {
    if (key.empty()) return;
    if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(key);
}

// An unassigned marker gives zero just like Unknown, so a piece sent there travels to the world
// origin.
Vector3 SortPosition::GetPosition(SortKey key) const {
    const Platform::Ref<Platform::Transform>* marker = nullptr;
    switch (key) {
        case SortKey::Left: marker = &PosLeft; break;
        case SortKey::Center: marker = &PosCenter; break;
        case SortKey::Right: marker = &PosRight; break;
        default: return Vector3();
    }
    return *marker ? (*marker)->Position() : Vector3();
}

// ---- piece ----

void SortItemHandler::Init(SortPosition* pos) {
    m_pos = pos;
    m_collider = GetComponent<Platform::BoxCollider2D>();
    m_item = GetComponent<NotebookItem>();
}

const std::string& SortItemHandler::ItemKey() const {
    static const std::string none;
    return m_item ? m_item->Key : none;
}

bool SortItemHandler::IsGetting() const { return NotebookPuzzlePageBase::Holds(ItemKey()); }

void SortItemHandler::SetArea(bool on) {
    if (Platform::BoxCollider2D* c = m_collider.Get()) c->SetEnabled(on);
}

// Slides the piece in world space and commits the slot only on completion: until then Key() and
// IsCompleted() answer for the old one. Unknown returns before a tween exists, so fnCompleted does
// not run for it.
void SortItemHandler::Move(SortKey key, float seconds, FnVoid fnCompleted) {
    if (key == SortKey::Unknown) return;
    const Vector3 target = m_pos ? m_pos->GetPosition(key) : Vector3();
    Platform::Ref<SortItemHandler> self(this);
    Platform::DOMove(GetTransform(), target, seconds)
        ->SetEase(Platform::Ease::Linear)
        ->SetLink(this)
        ->OnStart([self] {
            if (!self) return;
            self->m_isTweening = true;
            self->SetArea(false);
        })
        ->OnComplete([self, key, fn = std::move(fnCompleted)] {
            if (!self) return;
            self->m_isTweening = false;
            self->m_key = key;
            self->SetArea(true);
            if (fn) fn();
        });
}

void SortItemHandler::TriggerStart(FnVoid fnCompleted) {
    Owner()->SetActive(true);
    // The rotation reaches zero after 0.15 s while the move takes 0.5 s, so fnCompleted follows
    // the longer of the two.
    Platform::DORotate(GetTransform(), Vector3(), 0.15f)->SetEase(Platform::Ease::Linear)->SetLink(this);
    Move(m_startPos, 0.5f, std::move(fnCompleted));
}

void SortItemHandler::TriggerEnd(FnVoid fnCompleted) {
    Owner()->SetActive(true);
    SetArea(false);
    if (fnCompleted) fnCompleted();
}

void SortItemHandler::Hidden(FnVoid fnCompleted) {
    Owner()->SetActive(false);
    if (fnCompleted) fnCompleted();
}

void SortItemHandler::Completed(FnVoid fnCompleted) { Hidden(std::move(fnCompleted)); }

void SortItemHandler::OnPointerDown(Platform::PointerEventData&) { GetTransform()->SetAsLastSibling(); }

void SortItemHandler::OnBeginDrag(Platform::PointerEventData&) {
    BeginDragEvent();
    m_isDragging = true;
}

void SortItemHandler::OnDrag(Platform::PointerEventData& e) {
    if (!e.dragging) return;
    // The pointer moves in screen units; the piece's parent may be scaled.
    Platform::Transform* t = GetTransform();
    // Dividing by the parent's world scale gives local units: a delta of 10 under a scale of 2
    // moves the piece by 5. A zero scale takes the raw delta to avoid dividing by zero.
    Vector3 scale = t->Parent() ? t->Parent()->LossyScale() : Vector3(1, 1, 1);
    Vector3 p = t->LocalPosition();
    p.x += scale.x != 0 ? e.delta.x / scale.x : e.delta.x;
    p.y += scale.y != 0 ? e.delta.y / scale.y : e.delta.y;
    t->SetLocalPosition(p);
}

namespace {
SortItemHandler* PieceOf(Platform::Collider2D* c) {
    return c && c->Owner() ? c->Owner()->GetComponent<SortItemHandler>() : nullptr;
}
}  // namespace

void SortItemHandler::OnTriggerEnter2D(Platform::Collider2D* other) {
    // Partners are collected only while this piece is dragged, so one that is merely passed over
    // records nothing.
    if (!m_isDragging) return;
    SortItemHandler* piece = PieceOf(other);
    // Pieces are also told apart by object name, so two whose objects share a name cannot pair up.
    if (!piece || piece == this || other->Owner()->Name() == Owner()->Name()) return;
    // OnEndDrag decides by the length of this list, so a piece entered twice would turn one
    // partner into two.
    for (const auto& t : m_triggers)
        if (t.Get() == piece) return;
    m_triggers.emplace_back(piece);
}

void SortItemHandler::OnTriggerExit2D(Platform::Collider2D* other) {
    if (!m_isDragging) return;
    SortItemHandler* piece = PieceOf(other);
    std::erase_if(m_triggers, [piece](const Platform::Ref<SortItemHandler>& t) { return !t || t.Get() == piece; });
}

void SortItemHandler::OnEndDrag(Platform::PointerEventData&) {
    m_isDragging = false;
    std::erase_if(m_triggers, [](const Platform::Ref<SortItemHandler>& t) { return !t; });
    // One overlap is the partner; of two, the centre one. The Left piece dropped over Center and
    // Right picks Center, while the Center piece over Left and Right finds no centre partner and
    // slides back, as it does with no overlap.
    SortItemHandler* with = nullptr;
    if (m_triggers.size() == 1) {
        with = m_triggers[0].Get();
    } else if (m_triggers.size() == 2) {
        // Dropped between the two others: the one in the centre slot is the one it meant.
        for (const auto& t : m_triggers)
            if (t->Key() == SortKey::Center) {
                with = t.Get();
                break;
            }
    }
    if (with)
        SwitchEvent(this, with);
    else
        Move(m_key, 0.1f, {});
    // Exit events are ignored once m_isDragging is false, so the list has to be emptied here.
    m_triggers.clear();
    EndDragEvent();
}

// ---- puzzle ----

void NotebookPuzzleSortHandler::Init() {
    m_items.clear();
    for (SortItemHandler* piece : GetComponentsInChildren<SortItemHandler>(true)) {
        m_items.emplace_back(piece);
        piece->Init(m_pos.Get());
        Platform::Ref<NotebookPuzzleSortHandler> self(this);
        piece->SwitchEvent = [self](SortItemHandler* a, SortItemHandler* b) {
            if (self) self->SwitchItems(a, b);
        };
        piece->BeginDragEvent = [self] {
            if (self) self->PlayDragStartSound();
        };
        piece->EndDragEvent = [self] {
            if (self) self->PlayDragEndSound();
        };
    }
}

bool NotebookPuzzleSortHandler::IsGetAllItems() const {
    return std::all_of(m_items.begin(), m_items.end(), [](const auto& p) { return p && p->IsGetting(); });
}

// With three pieces, indexes 0 and 1 get an empty function and index 2 gets fnCompleted, so the
// callback is handed out once rather than three times.
void NotebookPuzzleSortHandler::EachPiece(const std::function<void(SortItemHandler*, FnVoid)>& step,
                                          FnVoid fnCompleted) {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (SortItemHandler* p = m_items[i].Get()) step(p, i + 1 == m_items.size() ? fnCompleted : FnVoid{});
}

void NotebookPuzzleSortHandler::TriggerStart(FnVoid fnCompleted) {
    EachPiece([](SortItemHandler* p, FnVoid fn) { p->TriggerStart(std::move(fn)); }, std::move(fnCompleted));
    PlayNotebookPuzzleSound(m_spreadSound);
}

void NotebookPuzzleSortHandler::TriggerEnd(FnVoid fnCompleted) {
    EachPiece([](SortItemHandler* p, FnVoid fn) { p->TriggerEnd(std::move(fn)); }, std::move(fnCompleted));
}

void NotebookPuzzleSortHandler::Hidden(FnVoid fnCompleted) {
    EachPiece([](SortItemHandler* p, FnVoid fn) { p->Hidden(std::move(fn)); }, std::move(fnCompleted));
}

void NotebookPuzzleSortHandler::Completed(FnVoid fnCompleted) {
    EachPiece([](SortItemHandler* p, FnVoid fn) { p->Completed(std::move(fn)); }, std::move(fnCompleted));
}

void NotebookPuzzleSortHandler::SwitchItems(SortItemHandler* a, SortItemHandler* b) {
    if (!a || !b) return;
    // Takes a's slot before its move can change it: with a in Left and b in Center, a goes to
    // Center and b to the saved Left. The answer check rides on b's move alone, so a swap is
    // checked once.
    const SortKey from = a->Key();
    a->Switch(b->Key(), {});
    Platform::Ref<NotebookPuzzleSortHandler> self(this);
    b->Switch(from, [self] {
        if (self) self->CheckAnswer();
    });
}

// A lost piece is skipped here but counts as not held in IsGetAllItems. CompletedEvent is called
// unchecked, so it has to hold a callable; its default is a lambda that does nothing.
void NotebookPuzzleSortHandler::CheckAnswer() {
    if (std::all_of(m_items.begin(), m_items.end(), [](const auto& p) { return !p || p->IsCompleted(); }))
        CompletedEvent();
}

void NotebookPuzzleSortHandler::PlayEffectSound() { PlayNotebookPuzzleSound(m_effectSound); }
void NotebookPuzzleSortHandler::PlayDragStartSound() { PlayNotebookPuzzleSound(m_grabSound); }
void NotebookPuzzleSortHandler::PlayDragEndSound() { PlayNotebookPuzzleSound(m_dropSound); }

}  // namespace Tovasi::UI
