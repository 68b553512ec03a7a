/*
 * Lets the player drag pieces next to each other until they all hang in one group. The jigsaw's
 * Init must run first, since it prepares each piece and wires its events back to the jigsaw. A
 * piece turns pointer events into movement, gathers the pieces it touches and, when dropped, snaps
 * to a matching neighbour and raises CombineEvent. The jigsaw answers by re-parenting pieces and
 * recording the group in m_combines. LoadRecord replays saved groups through the same joining
 * code, and Reposition moves everything back into place and saves the groups.
 */
#include "ui/notebook/NotebookPuzzleJigsaw.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Graphic.h"
#include "storydata/save/DeviceCacher.h"
#include "ui/notebook/NotebookPage.h"
#include "ui/notebook/NotebookPuzzlePageBase.h"
#include "ui/notebook/NotebookPuzzleSort.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(JigsawItemHandler)
PLATFORM_REGISTER_COMPONENT(NotebookPuzzleJigsawBase)
PLATFORM_REGISTER_COMPONENT(NotebookPuzzleMissingCatJigsaw)
PLATFORM_REGISTER_COMPONENT(NotebookPuzzlePictureJigsaw)
PLATFORM_REGISTER_COMPONENT(NotebookPuzzleSunFlowerJigsaw)

using Platform::Ref;
using Platform::Transform;
using Platform::Vector3;

namespace {
// Runs `done` once after `count` calls of the returned step (at once when count is 0).
std::function<void()> AfterAll(int count, std::function<void()> done) {
    if (count <= 0) {
        if (done) done();
        return [] {};
    }
    // Copies of the returned step share this counter. With a count of 2 the first call leaves 1
    // and the second reaches 0 and runs done; further calls go below zero and do nothing.
    auto left = std::make_shared<int>(count);
    return [left, done = std::move(done)] {
        if (--*left == 0 && done) done();
    };
}
}  // namespace

// ---- groups ----

void JigsawCombineGroup::AddSub(const std::string& key) {
    if (!SubContains(key)) Sub.push_back(key);
}

bool JigsawCombineGroup::SubContains(const std::string& key) const {
    return std::find(Sub.begin(), Sub.end(), key) != Sub.end();
}

// ---- piece ----

const std::string& JigsawItemHandler::Key() const {
    // Gives the returned reference something lasting to point at when there is no item, which is
    // also the case before Init has looked it up.
    static const std::string none;
    return m_item ? m_item->Key : none;
}

bool JigsawItemHandler::IsGetting() const { return NotebookPuzzlePageBase::Holds(Key()); }

// Must run before Key() is read, because m_item is looked up here. The edges are limits for the
// local position, and the current local position becomes the one MoveHome returns to.
void JigsawItemHandler::Init(const std::vector<JigsawItemHandler*>& all, Platform::Vector2 minEdge,
                             Platform::Vector2 maxEdge) {
    m_minEdge = minEdge;
    m_maxEdge = maxEdge;
    m_defaultPos = GetTransform()->LocalPosition();
    m_parent = GetTransform()->Parent();
    m_image = GetComponent<Platform::Image>();
    m_collider = GetComponent<Platform::PolygonCollider2D>();
    m_item = GetComponent<NotebookItem>();
    m_offsets.clear();
    // Stores where this piece belongs as seen from each other piece's end mark. With unrotated,
    // unscaled marks, mine at x 160 and the other's at x 100 give an offset of 60. Only the end
    // marks are read, so the order in which pieces are initialised does not matter.
    if (Transform* mine = m_endPos.Get())
        for (JigsawItemHandler* o : all)
            if (o && o != this && o->m_endPos) m_offsets[o] = o->m_endPos->InverseTransformPoint(mine->Position());
    // A loose piece overlaps through its own body's composite.
    if (Platform::PolygonCollider2D* poly = m_collider.Get()) poly->usedByComposite = true;
    // A piece that already has a body keeps its joined flags; one without gets its body and
    // composite from Reset.
    if (!GetComponent<Platform::Rigidbody2D>()) Reset();
    if (Platform::SceneObject* copy = m_copy.Get()) copy->SetActive(false);
}

void JigsawItemHandler::SetClickArea(bool on) {
    if (Platform::Image* image = m_image.Get()) image->SetRaycastTarget(on);
}

// Makes the piece loose again: clears the joined flags and puts back the body and composite that
// RemoveRigidbody destroys on joining. Existing components are reused, so repeated calls do not
// stack up new ones.
void JigsawItemHandler::Reset() {
    IsCompleted = false;
    IsParent = false;
    if (Platform::PolygonCollider2D* poly = m_collider.Get()) poly->usedByComposite = true;
    auto* body = GetComponent<Platform::Rigidbody2D>();
    if (!body) body = Owner()->AddComponent<Platform::Rigidbody2D>();
    // A kinematic body is not pushed by forces, so position stays under the control of dragging
    // and tweens, while the trigger composite only reports overlaps.
    body->bodyType = Platform::RigidbodyType2D::Kinematic;
    body->gravityScale = 0;
    auto* composite = GetComponent<Platform::CompositeCollider2D>();
    if (!composite) composite = Owner()->AddComponent<Platform::CompositeCollider2D>();
    composite->isTrigger = true;
    composite->geometryType = Platform::CompositeGeometryType2D::Polygons;
}

void JigsawItemHandler::RemoveRigidbody() {
    // The composite goes first: it cannot stand without its body.
    if (auto* composite = GetComponent<Platform::CompositeCollider2D>()) Platform::Object::DestroyImmediate(composite);
    if (auto* body = GetComponent<Platform::Rigidbody2D>()) Platform::Object::DestroyImmediate(body);
}

// Jumps to the end mark without a tween when completed; passing false only hides the copy and
// leaves the position alone.
void JigsawItemHandler::SetState(bool isCompleted) {
    if (Platform::SceneObject* copy = m_copy.Get()) copy->SetActive(isCompleted);
    if (isCompleted && m_endPos) GetTransform()->SetPosition(m_endPos->Position());
}

void JigsawItemHandler::Hidden(FnVoid fnCompleted) {
    SetClickArea(false);
    Owner()->SetActive(false);
    if (fnCompleted) fnCompleted();
}

// A joined piece stays where it is and finishes at once. A loose one glides to its start mark over
// 0.2 seconds and can be clicked only after arriving.
void JigsawItemHandler::TriggerStart(FnVoid fnCompleted) {
    Owner()->SetActive(true);
    if (IsCompleted) {
        if (Platform::SceneObject* copy = m_copy.Get()) copy->SetActive(false);
        SetClickArea(true);
        if (fnCompleted) fnCompleted();
        return;
    }
    const Vector3 to = m_startPos ? m_startPos->Position() : GetTransform()->Position();
    m_isTweening = true;
    SetClickArea(false);
    Ref<JigsawItemHandler> self(this);
    Platform::DOMove(GetTransform(), to, 0.2f)
        ->SetEase(Platform::Ease::Linear)
        ->SetLink(this)
        ->OnComplete([self, fn = std::move(fnCompleted)] {
            if (!self) return;
            self->m_isTweening = false;
            self->SetClickArea(true);
            if (fn) fn();
        });
}

// Glides to the end mark over 2 seconds. Unlike TriggerStart, it leaves the click area off when
// done.
void JigsawItemHandler::TriggerEnd(FnVoid fnCompleted) {
    const Vector3 to = m_endPos ? m_endPos->Position() : GetTransform()->Position();
    m_isTweening = true;
    SetClickArea(false);
    Ref<JigsawItemHandler> self(this);
    Platform::DOMove(GetTransform(), to, 2.0f)
        ->SetEase(Platform::Ease::Linear)
        ->SetLink(this)
        ->OnComplete([self, fn = std::move(fnCompleted)] {
            if (!self) return;
            self->m_isTweening = false;
            if (fn) fn();
        });
}

// Shared local-space tween behind MoveHome and the group moves in Reposition. The click area is
// switched off and stays off after arrival, so whoever needs input again must turn it on.
void JigsawItemHandler::MoveLocal(Vector3 to, float seconds, FnVoid fnStart, FnVoid fnCompleted) {
    m_isTweening = true;
    SetClickArea(false);
    Ref<JigsawItemHandler> self(this);
    Platform::DOLocalMove(GetTransform(), to, seconds)
        ->SetEase(Platform::Ease::Linear)
        ->SetLink(this)
        ->OnStart([fn = std::move(fnStart)] {
            if (fn) fn();
        })
        ->OnComplete([self, fn = std::move(fnCompleted)] {
            if (self) self->m_isTweening = false;
            if (fn) fn();
        });
}

void JigsawItemHandler::MoveHome(FnVoid fnCompleted) {
    GetTransform()->SetAsLastSibling();
    Ref<JigsawItemHandler> self(this);
    MoveLocal(
        m_defaultPos, 0.7f,
        [self] {
            // m_defaultPos is local to the original parent, so the piece has to hang there for the
            // target to mean the right place. The true argument keeps its world position during
            // the switch.
            if (self && self->m_parent) self->GetTransform()->SetParent(self->m_parent.Get(), true);
        },
        [self, fn = std::move(fnCompleted)] {
            if (self) {
                self->Reset();
                if (Platform::SceneObject* copy = self->m_copy.Get()) copy->SetActive(false);
            }
            if (fn) fn();
        });
}

// With a tween the piece travels home and becomes loose. Without one it stays put: a joined piece
// keeps its state and shows its copy, a loose one is reset, and the callback runs before this
// returns.
void JigsawItemHandler::Reposition(bool isTween, FnVoid fnCompleted) {
    if (isTween) {
        MoveHome(std::move(fnCompleted));
        return;
    }
    SetClickArea(false);
    if (!IsCompleted) Reset();
    if (Platform::SceneObject* copy = m_copy.Get()) copy->SetActive(IsCompleted);
    if (fnCompleted) fnCompleted();
}

void JigsawItemHandler::RestrictMoveInWindow() {
    Transform* t = GetTransform();
    Vector3 p = t->LocalPosition();
    // std::clamp is undefined when the lower bound exceeds the upper, so the upper edge is raised
    // to at least the lower one.
    p.x = std::clamp(p.x, m_minEdge.x, std::max(m_minEdge.x, m_maxEdge.x));
    p.y = std::clamp(p.y, m_minEdge.y, std::max(m_minEdge.y, m_maxEdge.y));
    t->SetLocalPosition(p);
}

void JigsawItemHandler::Update() {
    if (m_isDragging) RestrictMoveInWindow();
}

// Picks the piece that really moves. A joined piece that is not the parent passes the pointer to
// the piece it hangs under, so grabbing any member drags the whole group; each pointer handler
// below forwards this way first.
JigsawItemHandler* JigsawItemHandler::DragTarget() {
    if (!IsCompleted || IsParent) return this;
    Transform* up = GetTransform()->Parent();
    auto* parent = up ? up->Owner()->GetComponent<JigsawItemHandler>() : nullptr;
    return parent ? parent : this;
}

Vector3 JigsawItemHandler::PointerWorld(const Platform::PointerEventData& e) const {
    if (Platform::Camera* cam = e.pressEventCamera()) return cam->ScreenToWorldPoint(Vector3(e.position.x, e.position.y, 0));
    return Vector3(e.position.x, e.position.y, 0);  // an overlay canvas lives in screen pixels
}

void JigsawItemHandler::OnPointerDown(Platform::PointerEventData& e) {
    JigsawItemHandler* target = DragTarget();
    if (target != this) return target->OnPointerDown(e);
    OnPressItem();
    // The sibling order has to change before SortEvent, because SortItems derives depth from that
    // order.
    GetTransform()->SetAsLastSibling();
    SortEvent();
}

void JigsawItemHandler::OnPointerUp(Platform::PointerEventData& e) {
    JigsawItemHandler* target = DragTarget();
    if (target != this) return target->OnPointerUp(e);
    OnReleaseItem();
}

void JigsawItemHandler::OnBeginDrag(Platform::PointerEventData& e) {
    JigsawItemHandler* target = DragTarget();
    if (target != this) return target->OnBeginDrag(e);
    m_isDragging = true;
    // Remembers where the pointer was, so OnDrag can apply only the difference and the piece does
    // not jump to centre itself under the pointer.
    pointerLastWorldPos = PointerWorld(e);
    m_hasPointer = true;
}

void JigsawItemHandler::OnDrag(Platform::PointerEventData& e) {
    JigsawItemHandler* target = DragTarget();
    if (target != this) return target->OnDrag(e);
    if (!e.dragging || !m_hasPointer) return;
    const Vector3 now = PointerWorld(e);
    Vector3 p = GetTransform()->Position();
    // Only x and y follow the pointer; z keeps the depth given by SortItems.
    p.x += now.x - pointerLastWorldPos.x;
    p.y += now.y - pointerLastWorldPos.y;
    GetTransform()->SetPosition(p);
    pointerLastWorldPos = now;
}

void JigsawItemHandler::OnEndDrag(Platform::PointerEventData& e) {
    JigsawItemHandler* target = DragTarget();
    if (target != this) return target->OnEndDrag(e);
    // Dragging ends before Drop, which also lets OnTriggerStay2D list contacts again.
    m_isDragging = false;
    m_hasPointer = false;
    pointerLastWorldPos = Vector3();
    Drop();
}

// Turns the stored offset into the world position this piece should take beside the other one
// where it stands now. Returns false and leaves world untouched when no offset is known for that
// piece.
bool JigsawItemHandler::SnapPoint(const JigsawItemHandler* other, Vector3& world) const {
    auto it = m_offsets.find(other);
    if (it == m_offsets.end()) return false;
    world = other->GetTransform()->TransformPoint(it->second);
    return true;
}

bool JigsawItemHandler::IsNear(const JigsawItemHandler* other) const {
    auto it = m_offsets.find(other);
    if (it == m_offsets.end()) return false;
    // Compared in the other piece's local space, each axis on its own, so the accepted area is a
    // square around the ideal spot and a difference of exactly JigsawSnapDistance still counts.
    const Vector3 here = other->GetTransform()->InverseTransformPoint(GetTransform()->Position());
    return std::fabs(here.x - it->second.x) <= JigsawSnapDistance &&
           std::fabs(here.y - it->second.y) <= JigsawSnapDistance;
}

void JigsawItemHandler::Drop() {
    // Joins may change the list (a joined piece loses its own area): walk a copy.
    const auto triggers = m_triggers;
    for (const auto& ref : triggers) {
        JigsawItemHandler* t = ref.Get();
        if (!t || t->Key() == Key()) continue;
        // A dropped group parent passes over joined pieces that are not parents, its own subs
        // among them. It can still meet another group through that group's parent.
        if (IsCompleted && t->IsCompleted && IsParent && !t->IsParent) continue;
        Vector3 at;
        if (!SnapPoint(t, at) || !IsNear(t)) continue;
        // The snap comes before the join because OnCombine keeps world positions when
        // re-parenting, so the position set here is the one that gets locked in. Later neighbours
        // in the list are measured from it too.
        GetTransform()->SetPosition(at);
        CombineEvent(this, t);
    }
}

// Objects bearing this piece's own name are skipped, as are colliders without a piece on the same
// object.
void JigsawItemHandler::AddTrigger(Platform::Collider2D* other) {
    if (!other || !other->Owner() || other->Owner()->Name() == Owner()->Name()) return;
    auto* piece = other->Owner()->GetComponent<JigsawItemHandler>();
    if (!piece || piece == this) return;
    // Each piece is listed once, however long it stays in contact.
    for (const auto& t : m_triggers)
        if (t.Get() == piece) return;
    m_triggers.emplace_back(piece);
}

// While dragging, contacts are added on entry and removed on exit. At rest, OnTriggerStay2D fills
// the list instead, so pieces already touching are known when a drag begins.
void JigsawItemHandler::OnTriggerEnter2D(Platform::Collider2D* other) {
    if (m_isDragging) AddTrigger(other);
}

void JigsawItemHandler::OnTriggerStay2D(Platform::Collider2D* other) {
    if (!m_isDragging) AddTrigger(other);
}

void JigsawItemHandler::OnTriggerExit2D(Platform::Collider2D* other) {
    if (!m_isDragging || !other || !other->Owner()) return;
    auto* piece = other->Owner()->GetComponent<JigsawItemHandler>();
    // Also drops references whose piece no longer exists.
    std::erase_if(m_triggers, [piece](const Ref<JigsawItemHandler>& t) { return !t || t.Get() == piece; });
}

// ---- jigsaw ----

void NotebookPuzzleJigsawBase::Init() {
    m_items.clear();
    m_order.clear();
    std::vector<JigsawItemHandler*> all;
    if (Transform* root = m_itemRoot.Get()) all = root->Owner()->GetComponentsInChildren<JigsawItemHandler>(true);
    for (JigsawItemHandler* piece : all) {
        // Goes before the key lookups below, since a piece has no key until its own Init has run.
        piece->Init(all, m_minEdge, m_maxEdge);
        // The events hold a Ref to the jigsaw, so a piece that outlives it calls into nothing.
        Ref<NotebookPuzzleJigsawBase> self(this);
        piece->SortEvent = [self] {
            if (self) self->SortItems();
        };
        piece->CombineEvent = [self](JigsawItemHandler* a, JigsawItemHandler* b) {
            if (self) self->CombineItems(a, b);
        };
        piece->OnPressItem = [self] {
            if (self) self->PlayDragStartSound();
        };
        piece->OnReleaseItem = [self] {
            if (self) self->PlayDragEndSound();
        };
        // A second piece with the same key keeps its events but enters neither m_items nor
        // m_order, so key lookups, group moves and the completion count pass over it.
        if (m_items.count(piece->Key())) {
            Platform::Log::Error("Two jigsaw pieces share the key " + piece->Key() + "; the second is ignored");
            continue;
        }
        m_items[piece->Key()] = piece;
        m_order.emplace_back(piece);
    }
    if (Platform::Image* black = m_blackImage.Get()) black->Owner()->SetActive(false);
}

JigsawItemHandler* NotebookPuzzleJigsawBase::Item(const std::string& key) const {
    auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second.Get();
}

bool NotebookPuzzleJigsawBase::IsGetting(const std::string& key) const {
    return Item(key) && NotebookPuzzlePageBase::Holds(key);
}

bool NotebookPuzzleJigsawBase::IsGetAllItems() const {
    return std::all_of(m_order.begin(), m_order.end(), [](const auto& p) { return p && p->IsGetting(); });
}

int NotebookPuzzleJigsawBase::RecordCount() const {
    int n = 0;
    for (const auto& g : m_combines) n += g.Count();
    return n;
}

// The pointer leads into m_combines and is good only until that vector grows, shrinks or is
// cleared.
JigsawCombineGroup* NotebookPuzzleJigsawBase::GroupOf(const std::string& parent) {
    for (auto& g : m_combines)
        if (g.Parent == parent) return &g;
    return nullptr;
}

void NotebookPuzzleJigsawBase::TriggerStart(FnVoid fnCompleted) {
    if (Platform::Image* black = m_blackImage.Get()) black->Owner()->SetActive(false);
    std::vector<JigsawItemHandler*> held;
    for (const auto& p : m_order)
        if (p && p->IsGetting()) held.push_back(p.Get());
    // Only held pieces are spread out; the last of them carries the callback and the others get an
    // empty one.
    for (size_t i = 0; i < held.size(); ++i) held[i]->TriggerStart(i + 1 == held.size() ? fnCompleted : FnVoid{});
    PlayNotebookPuzzleSound(m_spreadSound);
}

void NotebookPuzzleJigsawBase::TriggerEnd(FnVoid fnCompleted) {
    if (Platform::Image* black = m_blackImage.Get()) black->Owner()->SetActive(false);
    for (size_t i = 0; i < m_order.size(); ++i)
        if (JigsawItemHandler* p = m_order[i].Get()) p->TriggerEnd(i + 1 == m_order.size() ? fnCompleted : FnVoid{});
}

void NotebookPuzzleJigsawBase::Hidden(FnVoid fnCompleted) {
    if (Platform::Image* black = m_blackImage.Get()) black->Owner()->SetActive(false);
    for (size_t i = 0; i < m_order.size(); ++i)
        if (JigsawItemHandler* p = m_order[i].Get()) p->Hidden(i + 1 == m_order.size() ? fnCompleted : FnVoid{});
}

// Starts the effect and shows the black image at full alpha, so an earlier fade does not carry
// over. The callback is timed by m_timeCombine, not by the animator's progress.
void NotebookPuzzleJigsawBase::PlayFXCombine(FnVoid fnCompleted) {
    if (Platform::Animator* fx = m_fxCombine.Get()) fx->SetTrigger("Play");
    if (Platform::Image* black = m_blackImage.Get()) {
        Platform::Color c = black->GetColor();
        c.a = 1;
        black->SetColor(c);
        black->Owner()->SetActive(true);
    }
    Invoke([fn = std::move(fnCompleted)] {
        if (fn) fn();
    }, m_timeCombine);
}

void NotebookPuzzleJigsawBase::SortItems() {
    Transform* root = m_itemRoot.Get();
    if (!root) return;
    // Later siblings get lower z values: three children end up at 0, -1 and -2.
    int depth = 0;
    for (Transform* child : root->Children()) {
        Vector3 p = child->LocalPosition();
        p.z = static_cast<float>(depth--);
        child->SetLocalPosition(p);
    }
}

// Decides which piece hangs under which, so that groups stay one level deep. A group found for the
// neighbour takes in the dropped piece or its entire group; failing that, the dropped piece's
// group takes in the neighbour; with no group on either side, the neighbour becomes the parent of
// a new one.
void NotebookPuzzleJigsawBase::CombineItems(JigsawItemHandler* target, JigsawItemHandler* to) {
    if (!target || !to) return;
    int toGroup = -1, targetGroup = -1;
    for (int i = 0; i < static_cast<int>(m_combines.size()); ++i)
        if (toGroup < 0 && m_combines[i].IsCombine(to->Key())) toGroup = i;
    // The neighbour's group is left out of this search, so two pieces of one group are not treated
    // as two groups to merge.
    for (int i = 0; i < static_cast<int>(m_combines.size()); ++i)
        if (i != toGroup && targetGroup < 0 && m_combines[i].IsCombine(target->Key())) targetGroup = i;
    if (toGroup >= 0 && targetGroup >= 0) {
        // The group and the parent key are copied before the erase, which shifts the later
        // indices. If the neighbour's group is A with B and the dropped one is C with D, then D
        // and C are hung under A in turn, leaving A with B, D and C.
        const JigsawCombineGroup moving = m_combines[targetGroup];
        const std::string parentKey = m_combines[toGroup].Parent;
        m_combines.erase(m_combines.begin() + targetGroup);
        JigsawItemHandler* parent = Item(parentKey);
        for (const std::string& sub : moving.Sub) OnCombine(Item(sub), parent);
        OnCombine(Item(moving.Parent), parent);
    } else if (toGroup >= 0) {
        OnCombine(target, Item(m_combines[toGroup].Parent));
    } else if (targetGroup >= 0) {
        OnCombine(to, Item(m_combines[targetGroup].Parent));
    } else {
        OnCombine(target, to);
    }
}

// Hangs target under to, records it and updates both pieces' flags. The parent must be a group's
// parent or a loose piece, otherwise groups would nest and DragTarget would stop one level too
// low. Null pieces and a piece joined to itself are ignored.
void NotebookPuzzleJigsawBase::OnCombine(JigsawItemHandler* target, JigsawItemHandler* to) {
    if (!target || !to || target == to) return;
    // The joined piece gives up its own body and composite; Reset adds them back if it becomes
    // loose again.
    target->RemoveRigidbody();
    target->GetTransform()->SetParent(to->GetTransform(), true);
    JigsawCombineGroup* group = GroupOf(to->Key());
    if (!group) {
        m_combines.push_back({to->Key(), {}});
        group = &m_combines.back();
    }
    group->AddSub(target->Key());
    to->IsParent = true;
    to->IsCompleted = true;
    target->IsCompleted = true;
    target->IsParent = false;
    // Complete when every piece is held and one group has all the others as subs: with 6 pieces, 5
    // subs are needed. The groups are cleared before the event, so handlers find no groups left
    // and the group pointer must not be used afterwards.
    if (IsGetAllItems() && static_cast<int>(group->Sub.size()) >= static_cast<int>(m_order.size()) - 1) {
        m_combines.clear();
        CompletedEvent();
    }
}

// Sends loose held pieces home and each group's parent to its end mark, with the subs carried
// along as children. The callback runs once after all those moves, or at once when there is
// nothing to move.
void NotebookPuzzleJigsawBase::Reposition(FnVoid fnCompleted) {
    std::vector<JigsawItemHandler*> loose;
    for (const auto& p : m_order)
        if (p && p->IsGetting() && !p->IsCompleted) loose.push_back(p.Get());
    // Has to match the moves started below, one per loose piece and one per group whose parent is
    // found; with a higher count the callback would never run.
    int moves = static_cast<int>(loose.size());
    for (const auto& g : m_combines)
        if (Item(g.Parent)) ++moves;
    auto step = AfterAll(moves, std::move(fnCompleted));
    for (const auto& g : m_combines) {
        JigsawItemHandler* parent = Item(g.Parent);
        if (!parent) continue;
        const Vector3 home = parent->EndPos() ? parent->EndPos()->LocalPosition() : parent->GetTransform()->LocalPosition();
        Ref<NotebookPuzzleJigsawBase> self(this);
        // The sub keys are captured by value because m_combines may change before the tween ends.
        parent->MoveLocal(home, 0.7f, {}, [self, subs = g.Sub, step] {
            if (self)
                for (const std::string& s : subs)
                    if (JigsawItemHandler* sub = self->Item(s)) sub->Reposition(false, {});
            step();
        });
    }
    for (JigsawItemHandler* p : loose) p->MoveHome(step);
    if (!loose.empty()) SortItems();
    // Saved straight away, without waiting for the tweens; only the grouping is stored, not
    // positions.
    SaveData(m_combines);
}

// Rebuilds the groups by joining the saved pieces again, so flags, bodies and parents come out as
// after play. If the saved groups already finish the jigsaw, OnCombine clears m_combines and
// raises CompletedEvent, and the placing loop has nothing to do.
void NotebookPuzzleJigsawBase::LoadRecord() {
    const std::vector<JigsawCombineGroup> saved = GetData();
    m_combines.clear();
    for (const auto& g : saved)
        for (const std::string& sub : g.Sub) OnCombine(Item(sub), Item(g.Parent));
    for (const auto& g : m_combines) {
        // The parent is placed before its subs, because moving it afterwards would carry them off
        // their end marks.
        if (JigsawItemHandler* parent = Item(g.Parent)) parent->SetState(true);
        for (const std::string& s : g.Sub)
            if (JigsawItemHandler* sub = Item(s)) sub->SetState(true);
    }
}

// Writes each group as one line with the parent first: parent A with subs B and C becomes "A,B,C".
// ListToGroup splits at commas, so a key must not contain one.
std::vector<std::string> NotebookPuzzleJigsawBase::DictionaryToList(const JigsawGroups& groups) const {
    std::vector<std::string> out;
    for (const auto& g : groups) {
        if (g.Parent.empty()) continue;
        std::string text = g.Parent;
        for (const std::string& s : g.Sub) text += "," + s;
        out.push_back(std::move(text));
    }
    return out;
}

// Reverses DictionaryToList while keeping only pieces that exist here and are held. From "A,B,C"
// with C not held comes A with B; if A is not held, the whole line is dropped.
std::vector<JigsawCombineGroup> NotebookPuzzleJigsawBase::ListToGroup(const std::vector<std::string>& texts) const {
    std::vector<JigsawCombineGroup> out;
    for (const std::string& text : texts) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        // A line with a parent alone describes no join and is skipped.
        if (fields.size() < 2 || !IsGetting(fields[0])) continue;
        JigsawCombineGroup g{fields[0], {}};
        for (size_t i = 1; i < fields.size(); ++i)
            if (IsGetting(fields[i])) g.AddSub(fields[i]);
        out.push_back(std::move(g));
    }
    return out;
}

void NotebookPuzzleJigsawBase::PlayFirstPieceSound() { PlayNotebookPuzzleSound(m_clickFirstPiece); }
void NotebookPuzzleJigsawBase::PlayAutoMoveSound() { PlayNotebookPuzzleSound(m_autoMoveSound); }
void NotebookPuzzleJigsawBase::PlayEffectSound() { PlayNotebookPuzzleSound(m_effectSound); }
void NotebookPuzzleJigsawBase::PlayPuzzleSuccessSound() { PlayNotebookPuzzleSound(m_puzzleSuccessSound); }
void NotebookPuzzleJigsawBase::PlayDragStartSound() { PlayNotebookPuzzleSound(m_grabSound); }
void NotebookPuzzleJigsawBase::PlayDragEndSound() { PlayNotebookPuzzleSound(m_dropSound); }

// ---- kept variants ----

void NotebookPuzzleMissingCatJigsaw::SaveData(const JigsawGroups& groups) {
    // Each kept variant differs only in its storage slot; the text format and the filtering on
    // load come from the base class.
    GameFlow::DeviceCacher::SaveMissingCatJigsawData(DictionaryToList(groups));
}
std::vector<JigsawCombineGroup> NotebookPuzzleMissingCatJigsaw::GetData() {
    return ListToGroup(GameFlow::DeviceCacher::GameData().MissingCatJigsaw);
}
void NotebookPuzzlePictureJigsaw::SaveData(const JigsawGroups& groups) {
    GameFlow::DeviceCacher::SavePictureJigsawData(DictionaryToList(groups));
}
std::vector<JigsawCombineGroup> NotebookPuzzlePictureJigsaw::GetData() {
    return ListToGroup(GameFlow::DeviceCacher::GameData().PictureJigsaw);
}

}  // namespace Tovasi::UI
