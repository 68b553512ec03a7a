/*
 * Fits root canvases to the screen or to a camera's view, works out the factor that scales them,
 * and combines the group settings of a branch. A scaler's Handle computes the factor and passes it
 * to SetScaleFactor, which refits through FitToScreen, and that hands camera-space canvases to
 * FitToCamera. Fitting can be repeated every frame because it writes only the values that differ.
 * Enabled canvases share one list, joined on enable and left on disable or destruction. The group
 * queries climb from an object through its parents until an enabled group that ignores its parents
 * ends the walk.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/EnabledList.h"
#include "platform/core/HierarchyVersion.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {
// The local scale that gives `rt` the world scale `s` under its parents.
Vector3 LocalScaleFor(const Transform* rt, float s) {
    const Transform* parent = rt->Parent();
    if (!parent) return {s, s, s};
    Vector3 up = parent->LossyScale();
    // A parent axis scaled to about zero cannot be divided out, so the wanted scale is used as it
    // is: for s = 2, a parent scale of 4 gives 0.5 and a parent scale of 0 gives 2.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
    return {div(s, up.x), div(s, up.y), div(s, up.z)};
}
}  // namespace

bool Canvas::IsRootCanvas() const {
    // Starts at the parent, so the canvas does not find itself; without an owner it counts as a
    // root.
    for (SceneObject* o = Owner() ? Owner()->Parent() : nullptr; o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() const {
    // Overwritten at each canvas met on the way up, so the topmost one wins, and the canvas itself
    // is the answer when there is none above. The result is never null.
    Canvas* root = const_cast<Canvas*>(this);
    for (SceneObject* o = Owner() ? Owner()->Parent() : nullptr; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

const Canvas* Canvas::SortingCanvas() const {
    if (overrideSorting || IsRootCanvas()) return this;
    for (SceneObject* o = Owner() ? Owner()->Parent() : nullptr; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>())
            if (c->overrideSorting || c->IsRootCanvas()) return c;
    return this;
}

void Canvas::SetScaleFactor(float f) {
    // Fitting divides by the factor, so zero, negative and NaN values become 1.
    scaleFactor = f > 0 ? f : 1;
    FitToScreen();
}

bool Canvas::IsScreenOverlay() const {
    return renderMode == RenderMode::ScreenSpaceOverlay ||
           (renderMode == RenderMode::ScreenSpaceCamera && !worldCamera);
}

void Canvas::FitToCamera(const Camera& camera) {
    RectTransform* rt = GetRectTransform();
    Rect px = camera.PixelRect();
    // At least one pixel each way, so the division by size.y below cannot be by zero. A 1920 x
    // 1080 view at factor 2 gives a 960 x 540 rectangle.
    Vector2 size{std::max(1.0f, px.width) / scaleFactor, std::max(1.0f, px.height) / scaleFactor};
    float viewHeight = camera.orthographic ? 2 * camera.orthographicSize
                                           : 2 * planeDistance * std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    // World units per canvas unit: an orthographic size of 5 shows 10 units of height, so 540
    // canvas units get a scale of 10 / 540, about 0.0185.
    float s = viewHeight / size.y;
    // Set only what differs: an unchanged canvas is not laid out again.
    if (rt->AnchorMin() != Vector2{0, 0}) rt->SetAnchorMin({0, 0});
    if (rt->AnchorMax() != Vector2{0, 0}) rt->SetAnchorMax({0, 0});
    if (rt->Pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->SizeDelta() != size) rt->SetSizeDelta(size);
    if (Vector3 local = LocalScaleFor(rt, s); rt->LocalScale() != local) rt->SetLocalScale(local);
    const Transform* eye = camera.GetTransform();
    Vector3 at = eye->Position() + eye->Forward() * planeDistance;
    if (rt->Position() != at) rt->SetPosition(at);
    if (!(rt->Rotation() == eye->Rotation())) rt->SetRotation(eye->Rotation());
}

void Canvas::FitToScreen() {
    // A nested canvas is left alone, as its rectangle follows its parents.
    if (!IsRootCanvas() || !Owner()) return;
    if (renderMode == RenderMode::ScreenSpaceCamera && worldCamera) {
        FitToCamera(*worldCamera);
        return;
    }
    if (!IsScreenOverlay()) return;
    RectTransform* rt = GetRectTransform();
    // At 1920 x 1080 and factor 2 the rectangle becomes 960 x 540 with a world scale of 2, centred
    // at (960, 540).
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Vector2 size{w / scaleFactor, h / scaleFactor};
    if (rt->AnchorMin() != Vector2{0, 0}) rt->SetAnchorMin({0, 0});
    if (rt->AnchorMax() != Vector2{0, 0}) rt->SetAnchorMax({0, 0});
    if (rt->Pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->SizeDelta() != size) rt->SetSizeDelta(size);
    // Placed in world terms, so a canvas under another object (a mode root, the puzzle manager)
    // covers the screen as a canvas at the top of the scene does: centred, upright, one world
    // unit per pixel after scaling, whatever its parents' place and scale.
    if (Vector3 local = LocalScaleFor(rt, scaleFactor); rt->LocalScale() != local) rt->SetLocalScale(local);
    const Vector3 centre{w * 0.5f, h * 0.5f, 0};
    if (rt->Position() != centre) rt->SetPosition(centre);
    if (!(rt->Rotation() == Quaternion::Identity())) rt->SetRotation(Quaternion::Identity());
}

// The list holds plain pointers, so a canvas must leave it here too in case it is destroyed while
// still listed.
Canvas::~Canvas() { EnabledList<Canvas>::Remove(this); }

const std::vector<Canvas*>& Canvas::EnabledCanvases() { return EnabledList<Canvas>::Items(); }

void Canvas::OnEnable() {
    UIBehaviour::OnEnable();
    EnabledList<Canvas>::Add(this);
    FitToScreen();
}

void Canvas::OnDisable() {
    UIBehaviour::OnDisable();
    EnabledList<Canvas>::Remove(this);
}

float CanvasScaler::ComputeScale(float sw, float sh) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
        case ScaleMode::ConstantPhysicalSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // Keeps zero and negative sizes away from the divisions and from log2 below.
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || sw <= 0 || sh <= 0) return 1;
            float rx = sw / referenceResolution.x, ry = sh / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::Expand:
                    // The smaller ratio keeps the whole reference area on screen: 1600 x 900
                    // against 800 x 600 gives ratios 2 and 1.5, so Expand takes 1.5 and Shrink
                    // takes 2.
                    return std::min(rx, ry);
                case ScreenMatchMode::Shrink:
                    return std::max(rx, ry);
                case ScreenMatchMode::MatchWidthOrHeight: {
                    float m = Mathf::Clamp01(matchWidthOrHeight);
                    // Blended as powers of two, so opposite ratios cancel: 2 and 0.5 matched
                    // half-way give 1, where a plain average would give 1.25. Ratios 2 and 1.5
                    // give about 1.73.
                    float lw = std::log2(rx), lh = std::log2(ry);
                    return std::pow(2.0f, lw + (lh - lw) * m);
                }
            }
        }
    }
    return 1;
}

void CanvasScaler::Handle() {
    if (!Owner()) return;
    Canvas* c = Owner()->GetComponent<Canvas>();
    if (!c || !c->IsRootCanvas()) return;
    float s = ComputeScale(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // An overlay canvas is refitted even at an unchanged factor, because with a constant factor
    // the screen can change size while the factor stays the same.
    if (c->scaleFactor != s || c->renderMode == RenderMode::ScreenSpaceOverlay) c->SetScaleFactor(s);
}

void CanvasScaler::OnEnable() {
    UIBehaviour::OnEnable();
    Handle();
}

void CanvasScaler::Update() {
    UIBehaviour::Update();
    Handle();
}

float CanvasGroup::EffectiveAlpha(const SceneObject* obj) {
    float a = 1;
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            // A disabled group adds no alpha, and its ignoreParentGroups does not count either.
            if (!g->Enabled()) continue;
            a *= g->m_alpha;
            if (g->ignoreParentGroups) stop = true;
        }
        // Tested only after all groups on the object are multiplied in, so their order on the
        // object does not matter. Alphas 0.5 here and 0.8 on the parent give 0.4.
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            // One refusal settles the answer, so the groups further up need not be read.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

namespace {

// The groups on an object and above it, nearest first, each with the number of its object
// (0 for the object itself): kept until the hierarchy changes, as every hit test asks.
const std::vector<std::pair<CanvasGroup*, int>>& GroupsAbove(const SceneObject* obj) {
    // Keys and values are plain pointers, so the whole map is dropped once the version moves. Only
    // the list of groups is kept; the caller reads their flags afresh.
    static std::unordered_map<const SceneObject*, std::vector<std::pair<CanvasGroup*, int>>> known;
    static std::uint64_t knownAt = 0;
    if (knownAt != HierarchyVersion()) {
        known.clear();
        knownAt = HierarchyVersion();
    }
    auto [it, added] = known.try_emplace(obj);
    // An object with no groups keeps its empty list, which also spares the next walk.
    if (added) {
        int level = 0;
        for (const SceneObject* o = obj; o; o = o->Parent(), ++level)
            for (auto* g : o->GetComponents<CanvasGroup>()) it->second.emplace_back(g, level);
    }
    return it->second;
}

}  // namespace

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject* obj) {
    // Group by group, an object's own first; a group that ignores its parents' ends the walk
    // once its object's groups are all seen.
    int stopAfter = -1;
    for (const auto& [g, level] : GroupsAbove(obj)) {
        // With a parent-ignoring group at level 1, the other groups at level 1 are still asked and
        // the first one at level 2 ends the loop.
        if (stopAfter >= 0 && level > stopAfter) break;
        if (!g->Enabled()) continue;
        if (!g->blocksRaycasts) return false;
        if (g->ignoreParentGroups) stopAfter = level;
    }
    return true;
}

PLATFORM_REGISTER_COMPONENT(Canvas)
PLATFORM_REGISTER_COMPONENT(CanvasScaler)
PLATFORM_REGISTER_COMPONENT(CanvasGroup)

}  // namespace Platform
