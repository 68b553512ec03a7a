/*
 * Runs the drag and drop of a puzzle's items. At start it wires the items' and triggers' events to
 * itself and records where each item stands as its home. A hold enlarges the item and moves it
 * onto a shared foreground canvas; a release jumps it home, and the end of the jump puts sorting
 * and parent back. In between, triggers set and reset the active trigger, whose tag decides
 * whether the release is correct. Each item has one record, which the callbacks of its running
 * tweens also point to.
 */
#include "puzzles/drag/PuzzleDragHandler.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/SortingLayer.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"
#include "puzzles/drag/PuzzleDragableItem.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "puzzles/drag/PuzzleTrigger.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleDragHandler)

namespace {

constexpr size_t TABLE_CAPACITY = 32;

// Sorting places of the three kinds of things drawn under an item.
LayerData ReadLayer(Platform::Component* c) {
    LayerData d;
    if (auto* r = dynamic_cast<Platform::Renderer*>(c)) {
        d = {r->sortingOrder, r->sortingLayerID, r->sortingLayerName};
    } else if (auto* s = dynamic_cast<Platform::SpriteRenderer*>(c)) {
        // No layer id is read for a sprite renderer, so layerID stays 0; WriteLayer tests the
        // types in the same order and leaves the id out here too, so that 0 is not written back.
        d.sortingOrder = s->sortingOrder;
        d.layerName = s->sortingLayerName;
    } else if (auto* cv = dynamic_cast<Platform::Canvas*>(c)) {
        d = {cv->sortingOrder, cv->sortingLayerID, cv->sortingLayerName};
    }
    return d;
}

void WriteLayer(Platform::Component* c, const LayerData& d) {
    if (auto* r = dynamic_cast<Platform::Renderer*>(c)) {
        r->sortingOrder = d.sortingOrder;
        r->sortingLayerID = d.layerID;
        r->sortingLayerName = d.layerName;
    } else if (auto* s = dynamic_cast<Platform::SpriteRenderer*>(c)) {
        s->sortingOrder = d.sortingOrder;
        s->sortingLayerName = d.layerName;
    } else if (auto* cv = dynamic_cast<Platform::Canvas*>(c)) {
        cv->sortingOrder = d.sortingOrder;
        cv->sortingLayerID = d.layerID;
        cv->sortingLayerName = d.layerName;
    }
}

int LayerIdOf(const std::string& name) {
    for (const auto& e : Platform::SortingLayer::Layers())
        if (e.name == name) return e.id;
    return 0;
}

}  // namespace

void PuzzleDragHandler::Awake() {
    m_itemDataMap.reserve(TABLE_CAPACITY);
    m_rendererLayerMap.reserve(TABLE_CAPACITY);
    m_canvasLayerMap.reserve(TABLE_CAPACITY);
    PuzzleBase::Awake();
    m_resultChecker.AddCompletedEvent(PuzzleResultChecker::Completed::Listener(this, &PuzzleBase::OnCompleted));
    onAwake.Invoke();
}

void PuzzleDragHandler::Start() {
    PuzzleBase::Start();
    for (PuzzleDragableItem* item : GetComponentsInChildren<PuzzleDragableItem>(true)) {
        item->HoldItemEvent = [this](PuzzleDragableItem* i) { HoldItem(i); };
        item->ReleaseItemEvent = [this](PuzzleDragableItem* i, std::function<void()> done) {
            ReleaseItem(i, std::move(done));
        };
        item->RegisterEvent = [this](PuzzleDragableItem* i) { return Register(i); };
        Register(item);
    }
    for (PuzzleTrigger* trigger : GetComponentsInChildren<PuzzleTrigger>(true)) {
        trigger->SetActiveTriggerEvent = [this](PuzzleDragableItem* i, PuzzleTrigger* t) { SetActiveTrigger(i, t); };
        trigger->ResetActiveTriggerEvent = [this](PuzzleTrigger* t) { ResetActiveTrigger(t); };
    }
}

PuzzleDragItemData* PuzzleDragHandler::ItemData(PuzzleDragableItem* item) {
    auto it = m_itemDataMap.find(item);
    return it == m_itemDataMap.end() ? nullptr : it->second.get();
}

// A known item keeps its record, with its tweens and lifted state; only the transform, home
// position and scale are taken afresh. Returns true just for a first registration.
bool PuzzleDragHandler::Register(PuzzleDragableItem* item) {
    if (!item) return false;
    auto& slot = m_itemDataMap[item];
    bool isNew = !slot;
    // The record sits on the heap behind a unique_ptr, so its address survives a rehash of the
    // map; tween callbacks keep raw pointers to it.
    if (isNew) slot = std::make_unique<KitchenItemData>();
    Platform::Transform* t = item->GetTransform();
    slot->m_transformCache = t;
    slot->m_originPosition = t->Position();
    slot->m_originScale = t->LocalScale();
    return isNew;
}

void PuzzleDragHandler::HoldItem(PuzzleDragableItem* item) {
    if (!item) return;
    // An item not registered at Start gets its home here, from its place at the press;
    // OnPointerDown calls this before moving it to the pointer.
    if (!ItemData(item)) {
        Register(item);
        Platform::Log::Info("Not register item, but it's now registered!", item);
    }
    PuzzleDragItemData& data = *ItemData(item);
    PlayItemSFX(item->ItemTag(), DragSFXType::Tap);
    // The tween is moved out of the record before Kill, so the field is already empty when kill
    // callbacks run. Killing a jump puts the item at home; OnPointerDown then moves it to the
    // pointer.
    if (auto back = std::move(data.m_backTween)) back->Kill();
    if (auto scale = std::move(data.m_scaleTween)) scale->Kill();
    Platform::Transform* t = data.m_transformCache.Get();
    if (!t) return;
    auto lift = Platform::DOScale(t, m_Scaling, m_duration);
    lift->SetEase(m_easeCurve)->SetLink(this);
    Platform::Tween* liftRaw = lift.get();
    PuzzleDragItemData* dataPtr = &data;
    // Clears the field only if it still holds this tween, as a later hold may have replaced it.
    // The raw pointer serves for comparison only.
    lift->OnComplete([dataPtr, liftRaw] {
        if (dataPtr->m_scaleTween.get() == liftRaw) dataPtr->m_scaleTween.reset();
    });
    data.m_scaleTween = lift;
    SetItemLayerForeground(data);
}

// Jumps the item home whether the release is correct or not; only a correct one goes on to the
// result checker, the trigger and OnItemCorrect. The callback waits for the jump to complete, and
// is dropped if the item is unknown or its transform is gone.
void PuzzleDragHandler::ReleaseItem(PuzzleDragableItem* item, std::function<void()> onAnimComplete) {
    PuzzleDragItemData* found = item ? ItemData(item) : nullptr;
    if (!found) {
        Platform::Log::Error("Release a item that didn't hold.", item);
        return;
    }
    PuzzleDragItemData& data = *found;
    Platform::Transform* t = data.m_transformCache.Get();
    if (!t) return;
    const std::string tag = item->ItemTag();
    float height = Platform::Random::Range(m_moveBackParam.MinCurvature, m_moveBackParam.MaxCurvature);
    Platform::Vector3 here = t->Position();
    Platform::Vector3 home = data.m_originPosition;
    // Only x and y count. An offset of 30 and 40 units gives a distance of 50, which at a Speed of
    // 200 takes 0.25 seconds; a Speed of zero or less gives a duration of 0 instead of a division
    // by zero.
    float distance = std::hypot(here.x - home.x, here.y - home.y);
    float duration = m_moveBackParam.Speed > 0 ? distance / m_moveBackParam.Speed : 0;

    if (auto back = std::move(data.m_backTween)) back->Kill();
    PuzzleTrigger* active = m_activeTrigger.Get();
    // Decided once and captured by value, because the active trigger may have changed by the time
    // the jump ends. An empty item tag never matches, even if the trigger's tag is empty too.
    const bool correct = active && !tag.empty() && active->TargetItemTag == tag;

    auto jump = Platform::DOJump(t, home, height, 1, duration);
    jump->SetEase(m_moveBackParam.Curve)->SetLink(this);
    Platform::Tween* jumpRaw = jump.get();
    PuzzleDragItemData* dataPtr = &data;
    Platform::Ref<Platform::Transform> target(t);
    // Interrupted or finished, the item ends exactly at home.
    jump->OnKill([target, home] {
        if (Platform::Transform* tr = target.Get()) tr->SetPosition(home);
    });
    jump->OnComplete(Guarded([this, dataPtr, jumpRaw, onAnimComplete, correct, tag] {
        // The caller's callback runs while the item is still on the foreground canvas; sorting and
        // parent come back after it.
        if (onAnimComplete) onAnimComplete();
        ResetItemLayer(*dataPtr);
        if (dataPtr->m_backTween.get() == jumpRaw) dataPtr->m_backTween.reset();
        if (!correct) PlayItemSFX(tag, DragSFXType::InCorrectBack);
    }));
    data.m_backTween = jump;

    if (auto scale = std::move(data.m_scaleTween)) scale->Kill();
    // A lift killed halfway may leave the scale between its start and end values, so the home
    // scale is set directly.
    t->SetLocalScale(data.m_originScale);

    if (!correct) {
        PlayItemSFX(tag, DragSFXType::InCorrect);
        return;
    }
    // Check and OnTrigger can run code that destroys the trigger or this handler. So the Ref is
    // looked up again after Check, and the life token is tested before members are used.
    Platform::Ref<PuzzleTrigger> zone(active);
    std::weak_ptr<Platform::LifeToken> life = Life();
    m_resultChecker.Check(active);
    if (PuzzleTrigger* z = zone.Get()) z->OnTrigger();
    auto alive = life.lock();
    if (!alive || !alive->alive) return;
    PlayItemSFX(tag, DragSFXType::Correct);
    OnItemCorrect(item);
}

void PuzzleDragHandler::SetActiveTrigger(PuzzleDragableItem* item, PuzzleTrigger* trigger) {
    // Only a trigger that wants this item's tag becomes active, so entering a foreign zone leaves
    // the current one in place.
    if (!item || !trigger || item->ItemTag().empty() || item->ItemTag() != trigger->TargetItemTag) return;
    m_activeTrigger = trigger;
}

void PuzzleDragHandler::ResetActiveTrigger(PuzzleTrigger* trigger) {
    // A late reset from a zone that is no longer active is ignored, so it cannot clear the zone
    // that took over.
    if (m_activeTrigger.Get() == trigger) m_activeTrigger = nullptr;
}

void PuzzleDragHandler::PlayItemSFX(const std::string& itemTag, DragSFXType type) {
    // With no sound table the puzzle is silent; a table that lacks the tag logs a warning instead.
    if (m_sfxInfos.empty()) return;
    const PuzzleDragSFXInfo* info = nullptr;
    for (const auto& i : m_sfxInfos)
        if (i.ItemTag == itemTag) {
            info = &i;
            break;
        }
    if (!info) {
        Platform::Log::Warning("Warning : Can't found item : " + itemTag + "'s SFX setting!", this);
        return;
    }
    const std::string* key = nullptr;
    switch (type) {
        case DragSFXType::Tap:
            key = &info->TapSound;
            break;
        case DragSFXType::Correct:
            key = &info->UseCorrectSound;
            break;
        case DragSFXType::InCorrect:
            key = &info->UseIncorrectSound;
            break;
        case DragSFXType::InCorrectBack:
            key = &info->UseIncorrectBackSound;
            break;
    }
    if (key) PlayPuzzleSound(*key);
}

// Keeps the first place recorded for a living component, so later lifts do not replace it. Must
// run before WriteLayer, or the foreground values would be saved as the original ones.
void PuzzleDragHandler::Remember(std::unordered_map<Platform::Component*, LayerEntry>& map, Platform::Component* c) {
    auto it = map.find(c);
    // A dead entry at the same address belongs to another, destroyed component.
    if (it != map.end() && it->second.target.Get() == c) return;
    map[c] = LayerEntry{Platform::Ref<Platform::Component>(c), ReadLayer(c)};
}

void PuzzleDragHandler::SetItemLayerForeground(PuzzleDragItemData& itemData) {
    // A press during the jump home finds the item still lifted. Going on would record the
    // foreground canvas as its parent and lose the real one.
    if (itemData.m_isLifted) return;
    Platform::Transform* t = itemData.m_transformCache.Get();
    if (!t) return;
    Platform::Canvas* fg = m_foregroundCanvas();
    LayerData front{fg->sortingOrder, fg->sortingLayerID, fg->sortingLayerName};
    Platform::SceneObject* obj = t->Owner();
    std::vector<Platform::Component*> drawn;
    for (auto* r : obj->GetComponentsInChildren<Platform::Renderer>()) drawn.push_back(r);
    for (auto* s : obj->GetComponentsInChildren<Platform::SpriteRenderer>()) drawn.push_back(s);
    for (Platform::Component* c : drawn) {
        Remember(m_rendererLayerMap, c);
        WriteLayer(c, front);
    }
    for (auto* cv : obj->GetComponentsInChildren<Platform::Canvas>()) {
        Remember(m_canvasLayerMap, cv);
        WriteLayer(cv, front);
    }
    // Index and parent are read before SetParent changes them.
    itemData.m_siblingIndex = t->GetSiblingIndex();
    itemData.m_originParent = t->Parent();
    itemData.m_isLifted = true;
    t->SetParent(fg->GetTransform(), true);
}

void PuzzleDragHandler::ResetItemLayer(PuzzleDragItemData& itemData) {
    if (!itemData.m_isLifted) return;
    for (auto* map : {&m_rendererLayerMap, &m_canvasLayerMap})
        for (auto& [key, entry] : *map)
            if (Platform::Component* c = entry.target.Get()) WriteLayer(c, entry.data);
    if (Platform::Transform* t = itemData.m_transformCache.Get()) {
        // The sibling index counts within a parent, so the parent has to be set first.
        t->SetParent(itemData.m_originParent.Get(), true);
        t->SetSiblingIndex(itemData.m_siblingIndex);
    }
    itemData.m_originParent = nullptr;
    itemData.m_isLifted = false;
}

// A method despite its m_ prefix. It makes the canvas on first use and again if the remembered one
// has been destroyed, so callers use the result without a null check.
Platform::Canvas* PuzzleDragHandler::m_foregroundCanvas() {
    if (Platform::Canvas* c = _foregroundCanvas.Get()) return c;
    Platform::SceneObject* obj = Platform::SceneObject::Create("Foreground", Owner()->GetScene());
    Platform::RectTransform* rect = Platform::RectTransform::Ensure(obj);
    rect->SetParent(GetTransform(), false);
    rect->SetAsLastSibling();
    rect->SetLocalPosition(Platform::Vector3(0, 0, 0));
    rect->SetLocalScale(Platform::Vector3(1, 1, 1));
    auto* canvas = obj->AddComponent<Platform::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingLayerName = FOREGROUND_LAYER;
    canvas->sortingLayerID = LayerIdOf(FOREGROUND_LAYER);
    canvas->sortingOrder = FOREGROUND_ORDER;
    _foregroundCanvas = canvas;
    return canvas;
}

}  // namespace Tovasi::Puzzles
