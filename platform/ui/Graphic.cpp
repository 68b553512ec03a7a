/*
 * Keeps a registry of live graphics and answers, for drawing and hit testing, which of them count
 * and in what order. Constructors and destructors maintain the registry; GraphicsInDrawOrder
 * filters it through IsDrawn and sorts by draw-order key. Canvas lookups share one cache that is
 * dropped when the hierarchy version changes. Images load their asset from its path on first use,
 * and masks test points against their world rectangle.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/core/HierarchyVersion.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {
// Never destroyed, so a graphic deleted during static destruction still finds it.
std::vector<Graphic*>& Registry() {
    static auto* all = new std::vector<Graphic*>();
    return *all;
}

// Depth-first index of `obj` among all objects of its root.
void Walk(const Transform* t, const Transform* goal, int& index, bool& found) {
    // Once the goal is found, index must stay frozen through the unwinding recursion.
    if (found) return;
    if (t == goal) {
        found = true;
        return;
    }
    // Counts t before its children, so a parent sorts below them. With root children A (holding
    // A1) and B, the root gets 0, A 1, A1 2 and B 3.
    ++index;
    for (Transform* c : t->Children()) {
        Walk(c, goal, index, found);
        if (found) return;
    }
}
}  // namespace

Graphic::Graphic() { Registry().push_back(this); }
// std::erase keeps the remaining entries in creation order, which AllGraphics passes on.
Graphic::~Graphic() { std::erase(Registry(), this); }

std::vector<Graphic*> Graphic::AllGraphics() {
    std::vector<Graphic*> out;
    for (Graphic* g : Registry())
        if (g->IsAlive() && g->Owner()) out.push_back(g);
    return out;
}

float Graphic::EffectiveAlpha() const { return m_color.a * (Owner() ? CanvasGroup::EffectiveAlpha(Owner()) : 1.0f); }

Canvas* Graphic::GetCanvas() const {
    // Drawing and every hit test ask this of every graphic, each frame: the answer is kept until
    // the hierarchy changes.
    static std::unordered_map<const Graphic*, Canvas*> known;
    static std::uint64_t knownAt = 0;
    if (knownAt != HierarchyVersion()) {
        known.clear();
        knownAt = HierarchyVersion();
    }
    // A null result is cached too, so a graphic without a canvas does not climb its parents again
    // until the version changes.
    if (auto it = known.find(this); it != known.end()) return it->second;
    Canvas* found = nullptr;
    // Starts at the graphic's own object and stops at the nearest canvas upwards.
    for (SceneObject* o = Owner(); o && !found; o = o->Parent()) found = o->GetComponent<Canvas>();
    known.emplace(this, found);
    return found;
}

Rect Graphic::ScreenRect() const {
    if (!Owner()) return {};
    return GetRectTransform()->WorldRectXY();
}

bool Graphic::IsRaycastCandidate() const {
    if (!Owner() || !IsActiveAndEnabled() || !m_raycastTarget) return false;
    return CanvasGroup::EffectiveBlocksRaycasts(Owner());
}

bool Graphic::IsDrawn() const {
    if (!Owner() || !IsActiveAndEnabled() || !GetCanvas()) return false;
    // With culling off, a fully transparent graphic still counts as drawn.
    if (cullTransparentMesh && EffectiveAlpha() <= 0) return false;
    return true;
}

int Graphic::Depth() const {
    if (!Owner()) return 0;
    const Transform* t = Owner()->GetTransform();
    int index = 0;
    bool found = false;
    Walk(t->Root(), t, index, found);
    return index;
}

DrawOrderKey Graphic::DrawOrder() const { return DrawOrderOf(*this); }

std::vector<Graphic*> Graphic::GraphicsInDrawOrder() {
    std::vector<std::pair<DrawOrderKey, Graphic*>> keyed;
    for (Graphic* g : AllGraphics())
        if (g->IsDrawn()) keyed.emplace_back(g->DrawOrder(), g);
    // Graphics whose keys compare equal stay in creation order, so their layering does not change
    // between calls.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return DrawsBelow(a.first, b.first); });
    std::vector<Graphic*> out;
    out.reserve(keyed.size());
    for (auto& [key, g] : keyed) out.push_back(g);
    return out;
}

std::shared_ptr<Sprite> Image::GetSprite() const {
    // A load that gives null is not remembered, so the next call tries again.
    if (!m_sprite && !m_spritePath.empty()) m_sprite = Resources::Load<Sprite>(m_spritePath);
    return m_sprite;
}

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    m_sprite = std::move(s);
    // Without this, setting a null sprite would be undone by the next GetSprite, which would
    // reload from the path.
    m_spritePath.clear();
}

void Image::SetNativeSize() {
    auto s = GetSprite();
    if (!s || !Owner()) return;
    GetRectTransform()->SetSizeDelta(s->GetRect().Size());
}

const std::shared_ptr<Texture>& RawImage::GetTexture() const {
    if (!m_texture && !m_texturePath.empty()) m_texture = Resources::Load<Texture2D>(m_texturePath);
    return m_texture;
}

void RawImage::SetNativeSize() {
    const auto& t = GetTexture();
    if (!t || !Owner()) return;
    // Sizes to the part of the texture shown: 256x128 with a uvRect of width 0.5 and height 1
    // gives 128x128.
    GetRectTransform()->SetSizeDelta({t->Width() * uvRect.width, t->Height() * uvRect.height});
}

bool Mask::IsInside(Vector2 p) const {
    if (!Owner()) return true;
    return GetRectTransform()->WorldRectXY().Contains(p);
}

bool RectMask2D::IsInside(Vector2 p) const {
    // Without an owner there is no rectangle to clip by, so every point passes.
    if (!Owner()) return true;
    return GetRectTransform()->WorldRectXY().Contains(p);
}

bool PassesMasks(const SceneObject* obj, Vector2 p) {
    // Nested masks intersect: the climb runs to the root, and one enabled mask that excludes the
    // point rejects it.
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        for (auto* m : o->GetComponents<Mask>())
            if (m->Enabled() && !m->IsInside(p)) return false;
        for (auto* m : o->GetComponents<RectMask2D>())
            if (m->Enabled() && !m->IsInside(p)) return false;
    }
    return true;
}

PLATFORM_REGISTER_COMPONENT(Image)
PLATFORM_REGISTER_COMPONENT(RawImage)
PLATFORM_REGISTER_COMPONENT(Mask)
PLATFORM_REGISTER_COMPONENT(RectMask2D)

}  // namespace Platform
