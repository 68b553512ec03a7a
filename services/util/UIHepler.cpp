/*
 * Small setters that change one property of a UI element or renderer and leave the others as they
 * were. They share a pattern: return if the target is not live, write the value, then optionally
 * let the alpha decide whether the object is active. The same file copies rectangle layouts,
 * builds sprites from loaded textures and swaps the sprite of an object.
 */
#include "services/util/UIHepler.h"

#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Tovasi {

using namespace Platform;

void UIHepler::SetActive(SceneObject* target, bool isShow) {
    if (IsLive(target)) target->SetActive(isShow);
}

void UIHepler::SetActive(Component* target, bool isShow) {
    // The liveness check has to come first because Owner() is called on the target; the other
    // overload then checks the owner as well.
    if (IsLive(target)) SetActive(target->Owner(), isShow);
}

void UIHepler::SetTextAlpha(Text* text, float a, bool isCheckActive) {
    if (!IsLive(text)) return;
    text->SetColor(text->GetColor().WithAlpha(a));
    // The switch acts on the whole object, so its other components and children are affected too.
    if (isCheckActive) SetActive(text, a > 0);
}

void UIHepler::SetImageColor(Image* image, Color color, bool isOverrideAlpha) {
    if (!IsLive(image)) return;
    Color c = image->GetColor();
    // With the override off, setting (1, 0, 0, 1) on an image at alpha 0.3 gives (1, 0, 0, 0.3).
    image->SetColor({color.r, color.g, color.b, isOverrideAlpha ? color.a : c.a});
}

void UIHepler::SetImageAlpha(Image* image, float a, bool isCheckActive) {
    if (!IsLive(image)) return;
    image->SetColor(image->GetColor().WithAlpha(a));
    if (isCheckActive) SetActive(image, a > 0);
}

void UIHepler::SetSpriteRendererAlpha(SpriteRenderer* renderer, float a, bool isCheckActive) {
    if (!IsLive(renderer)) return;
    renderer->SetColor(renderer->GetColor().WithAlpha(a));
    if (isCheckActive) SetActive(renderer, a > 0);
}

void UIHepler::SetSpriteRendererAlpha(std::span<SpriteRenderer* const> renderers, float a, bool isCheckActive) {
    // Each entry goes through the single version, so a missing one is skipped and the rest are
    // still set.
    for (SpriteRenderer* r : renderers) SetSpriteRendererAlpha(r, a, isCheckActive);
}

void UIHepler::SetMeshRendererAlpha(Renderer* renderer, float a, bool isCheckActive) {
    if (!IsLive(renderer)) return;
    std::shared_ptr<Material> material = renderer->material();
    material->SetColor(material->color().WithAlpha(a));
    if (isCheckActive) SetActive(renderer, a > 0);
}

void UIHepler::SetMeshRendererAlpha(std::span<MeshRenderer* const> renderers, float a, bool isCheckActive) {
    for (MeshRenderer* r : renderers) SetMeshRendererAlpha(r, a, isCheckActive);
}

void UIHepler::SetCanvasGroupAlpha(CanvasGroup* group, float a, bool isCheckActive) {
    if (!IsLive(group)) {
        // Unlike the other alpha setters, this one reports a missing target.
        Log::Error("[UIHepler] SetCanvasGroupAlpha: the canvas group is missing");
        return;
    }
    group->SetAlpha(a);
    if (isCheckActive) SetActive(group, a > 0);
}

void UIHepler::TransferLocalPositionZ(Transform* target, float posZ) {
    if (!IsLive(target)) return;
    Vector3 p = target->LocalPosition();
    target->SetLocalPosition({p.x, p.y, posZ});
}

std::shared_ptr<Platform::Sprite> UIHepler::GetSprite(const std::string& path) {
    auto tex = Resources::Load<Texture2D>(path);
    // Accepts exactly Texture2D: an object of a derived class is turned away as well. The null
    // test must stay first, as typeid dereferences the pointer.
    if (!tex || typeid(*tex) != typeid(Texture2D)) return nullptr;
    // The rectangle is in pixels, so a 256 by 128 texture gives (0, 0, 256, 128).
    Rect r{0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
    return Platform::Sprite::Create(tex, r, {0, 0}, 100.0f);
}

void RectTransformHelper::CopyValue(const RectTransform* relate, RectTransform* target) {
    if (!IsLive(relate) || !IsLive(target)) return;
    // Pivot and anchors go first because size delta and anchored position are measured against
    // them. Local position is written after the anchored position and so has the last word on
    // placement.
    target->SetPivot(relate->Pivot());
    target->SetAnchorMin(relate->AnchorMin());
    target->SetAnchorMax(relate->AnchorMax());
    target->SetSizeDelta(relate->SizeDelta());
    target->SetAnchoredPosition(relate->AnchoredPosition());
    target->SetLocalPosition(relate->LocalPosition());
    target->SetLocalRotation(relate->LocalRotation());
    target->SetLocalScale(relate->LocalScale());
}

void SpriteChanger::Sprite(std::shared_ptr<Platform::Sprite> sprite) {
    if (auto* image = GetComponent<Image>()) {
        image->SetSprite(std::move(sprite));
        // The image takes precedence: when one exists, a sprite renderer on the same object is
        // left unchanged. With neither, the call does nothing.
        return;
    }
    if (auto* renderer = GetComponent<SpriteRenderer>()) renderer->SetSprite(std::move(sprite));
}

PLATFORM_REGISTER_COMPONENT(SpriteChanger)

}  // namespace Tovasi
