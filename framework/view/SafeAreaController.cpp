/*
 * Fits a UI root to the part of the screen that the device reports as safe. Each Update calls
 * Apply, which turns the safe area into fractions of the screen and goes on only when these
 * changed or something else set the dirty flag. It then places the root through its anchors,
 * scaling it down where a reference resolution has to be kept, and records the root as driven in
 * the tracker. Enabling and validation set the flag to force a refit.
 */
#include "framework/view/SafeAreaController.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Orvane::SafeAreaUtility {

using Platform::CanvasScaler;
using Platform::Rect;

Platform::Canvas* SafeAreaController::GetCanvas() {
    if (!canvas) canvas = GetComponent<Platform::Canvas>();
    return canvas.Get();
}

Platform::RectTransform* SafeAreaController::GetRect() {
    if (!rectTransform) rectTransform = GetRectTransform();
    return rectTransform.Get();
}

CanvasScaler* SafeAreaController::GetScaler() {
    if (!canvasScaler) canvasScaler = GetComponent<CanvasScaler>();
    return canvasScaler.Get();
}

bool SafeAreaController::ResolutionKeepingEnabled() {
    CanvasScaler* s = GetScaler();
    return s && s->uiScaleMode == CanvasScaler::ScaleMode::ScaleWithScreenSize;
}

void SafeAreaController::SetSafeAreaScale(Rect scale) {
    if (scale.x != safeAreaScale.x || scale.y != safeAreaScale.y || scale.width != safeAreaScale.width ||
        scale.height != safeAreaScale.height) {
        safeAreaScale = scale;
        isDirty = true;
    }
}

void SafeAreaController::Apply() {
    Rect area = Platform::Screen::SafeArea();
    const float W = static_cast<float>(Platform::Screen::Width()), H = static_cast<float>(Platform::Screen::Height());
    float x = std::max(area.x, 0.0f), y = std::max(area.y, 0.0f);
    float w = std::min(area.width, W - x), h = std::min(area.height, H - y);
    // Fractions are what anchors take: a safe area from 100 to 1900 on a 2000-pixel-wide screen
    // gives x 0.05 and width 0.9.
    SetSafeAreaScale(Rect{x / W, y / H, w / W, h / H});
    if (!isDirty) return;
    isDirty = false;
    tracker.Clear();
    Platform::RectTransform* root = uiRoot.Get();
    if (!root) return;
    // With the pivot at the lower left corner, scaling leaves that corner on the minimum anchor.
    root->SetPivot({0, 0});
    Platform::Canvas* c = GetCanvas();
    const Rect& f = safeAreaScale;
    if (c && c->IsRootCanvas() && c->GetRenderMode() != Platform::RenderMode::WorldSpace) {
        float s = 1;
        if (ResolutionKeepingEnabled() && GetRect()) {
            Platform::Vector2 size = GetRect()->Size();
            Platform::Vector2 reference = GetScaler()->referenceResolution;
            if (keepWidth && reference.x > size.x * f.width) s = std::min(f.width, 1.0f);
            if (keepHeight && reference.y > size.y * f.height) s = std::min(f.height, s);
        }
        root->SetLocalScale({s, s, s});
        root->SetAnchorMin({f.x, f.y});
        // Dividing by the scale makes up for the shrinking: with x 0.05, width 0.9 and scale 0.9
        // the anchors span a full canvas width, which scaled by 0.9 covers the safe width again.
        root->SetAnchorMax({f.x + f.width / s, f.y + f.height / s});
    } else {
        root->SetLocalScale({1, 1, 1});
        root->SetAnchorMin({0, 0});
        root->SetAnchorMax({1, 1});
    }
    root->SetOffsetMin({0, 0});
    root->SetOffsetMax({0, 0});
    tracker.Add(this, root, TrackingProperties);
}

void SafeAreaController::Reset() {
    if (!ResolutionKeepingEnabled()) return;
    CanvasScaler* s = GetScaler();
    switch (s->screenMatchMode) {
        case CanvasScaler::ScreenMatchMode::Shrink:
            keepWidth = keepHeight = false;
            break;
        case CanvasScaler::ScreenMatchMode::Expand:
            keepWidth = keepHeight = true;
            break;
        case CanvasScaler::ScreenMatchMode::MatchWidthOrHeight:
            // Only the two ends of the match slider keep a side; a value in between keeps neither.
            keepWidth = s->matchWidthOrHeight == 0;
            keepHeight = s->matchWidthOrHeight == 1;
            break;
    }
}

void SafeAreaController::OnValidate() {
    // The anchors are fractions of the parent's rectangle, so a root placed deeper would be fitted
    // to the wrong area; it is dropped instead.
    if (uiRoot && uiRoot->Parent() != GetTransform()) {
        Platform::Log::Error("uiRoot is not directly child.", this);
        uiRoot = nullptr;
    }
    tracker.Clear();
    isDirty = true;
}

void SafeAreaController::OnEnable() {
    UIBehaviour::OnEnable();
    isDirty = true;
    Apply();
}

void SafeAreaController::OnDisable() {
    UIBehaviour::OnDisable();
    // Only the driven mark is removed; the root keeps its last layout.
    tracker.Clear();
}

void SafeAreaController::Update() {
    UIBehaviour::Update();
    Apply();
}

PLATFORM_REGISTER_COMPONENT(SafeAreaController)

}  // namespace Orvane::SafeAreaUtility
