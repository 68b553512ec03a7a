/*
 * Turns pointer input into an item's movement and tells its drag puzzle about presses and releases
 * through callbacks. A press stops any shake, reports the hold and then places the item under the
 * pointer; drags keep it there, and a release hands over a callback for the end of the journey
 * home. The item also swaps its picture with a second sprite on request.
 */
#include "puzzles/drag/PuzzleDragableItem.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/ui/Canvas.h"
#include "puzzles/core/PuzzleManager.h"
#include "puzzles/drag/PuzzleShakeItem.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzleDragableItem)

void PuzzleDragableItem::Awake() {
    Behaviour::Awake();
    // Emptied first so that a repeated Awake does not list the shake items twice.
    m_shakeItems.clear();
    for (PuzzleShakeItem* s : GetComponentsInChildren<PuzzleShakeItem>()) m_shakeItems.emplace_back(s);
}

void PuzzleDragableItem::Start() {
    Behaviour::Start();
    m_transformCache = GetTransform();
    Owner()->SetTag(DRAGABLE_PUZZLE_ITEM_TAG);
}

HoverObjectType PuzzleDragableItem::GetHoverType(Platform::SceneObject*) {
    return Enabled() ? HoverObjectType::PuzzleDragItem : HoverObjectType::Unknown;
}

void PuzzleDragableItem::StickAt(Platform::Vector2 screenPosition) {
    Platform::Transform* t = GetTransform();
    Platform::Vector3 current = t->Position();
    PuzzleManager* manager = PuzzleManager::I();
    Platform::Camera* camera = manager ? manager->PuzzleCamera() : nullptr;
    Platform::Vector3 world(screenPosition.x, screenPosition.y, current.z);
    // A UI item drawn by an overlay canvas lives in screen pixels: the pointer is its place.
    const Platform::Canvas* canvas = GetComponentInParent<Platform::Canvas>();
    if (canvas) canvas = canvas->RootCanvas();
    const bool inOverlay = canvas && canvas->GetRenderMode() == Platform::RenderMode::ScreenSpaceOverlay;
    if (camera && !inOverlay) {
        // The conversion is given a depth of 0, so the item's own z is put back before clamping.
        // Without a camera, or under an overlay canvas, the screen position is used as it is.
        world = camera->ScreenToWorldPoint(Platform::Vector3(screenPosition.x, screenPosition.y, 0));
        world.z = current.z;
        world = manager->ClampWorldPosition(world);
    }
    t->SetPosition(world);
}

void PuzzleDragableItem::OnPointerDown(Platform::PointerEventData& e) {
    if (!Enabled()) return;
    CancelShake();
    // The hold has to come before StickAt: the puzzle may record the item's home or snap it there
    // during this call, and the pointer position must win.
    HoldItemEvent(this);
    StickAt(e.position);
    m_onHold.Invoke();
}

void PuzzleDragableItem::OnPointerUp(Platform::PointerEventData&) {
    if (!Enabled()) return;
    std::weak_ptr<Platform::LifeToken> life = Life();
    // The callback can run long after the release, so it checks that the item still lives and is
    // enabled before it invokes the event.
    ReleaseItemEvent(this, [this, life] {
        auto alive = life.lock();
        if (alive && alive->alive && Enabled()) m_onRelease.Invoke();
    });
}

void PuzzleDragableItem::OnDrag(Platform::PointerEventData& e) { StickAt(e.position); }
void PuzzleDragableItem::OnBeginDrag(Platform::PointerEventData&) { m_isDragging = true; }
void PuzzleDragableItem::OnEndDrag(Platform::PointerEventData&) { m_isDragging = false; }

void PuzzleDragableItem::Shake() {
    for (auto& s : m_shakeItems)
        if (PuzzleShakeItem* item = s.Get()) item->Shake(m_shakePosParam, m_shakeRotParam, m_shakeScaleParam);
}

void PuzzleDragableItem::CancelShake() {
    for (auto& s : m_shakeItems)
        if (PuzzleShakeItem* item = s.Get()) item->CancelShake();
}

// Exchanges the shown sprite with the stored one, so a second call undoes the first. Callers must
// check m_image, which is used here without a test.
void PuzzleDragableItem::SwapImage() {
    Platform::Image* image = m_image.Get();
    std::shared_ptr<Platform::Sprite> old = image->GetSprite();
    image->SetSprite(m_dragReplaceSprite);
    m_dragReplaceSprite = std::move(old);
    image->SetNativeSize();
}

void PuzzleDragableItem::ReplaceImage() {
    if (!m_dragReplaceSprite || !m_image || m_isReplaced) return;
    SwapImage();
    m_isReplaced = true;
}

void PuzzleDragableItem::ResetImage() {
    if (!m_isReplaced || !m_image) return;
    SwapImage();
    m_isReplaced = false;
}

}  // namespace Tovasi::Puzzles
