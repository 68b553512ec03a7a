#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = Owner() ? Owner()->Parent() : nullptr; o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() const {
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
    scaleFactor = f > 0 ? f : 1;
    FitToScreen();
}

void Canvas::FitToScreen() {
    if (!IsRootCanvas() || renderMode != RenderMode::ScreenSpaceOverlay || !Owner()) return;
    RectTransform* rt = GetRectTransform();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({w / scaleFactor, h / scaleFactor});
    rt->SetLocalScale({scaleFactor, scaleFactor, scaleFactor});
    if (!rt->Parent()) rt->SetLocalPosition({w * 0.5f, h * 0.5f, 0});
}

void Canvas::OnEnable() {
    UIBehaviour::OnEnable();
    FitToScreen();
}

float CanvasScaler::ComputeScale(float sw, float sh) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
        case ScaleMode::ConstantPhysicalSize:
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || sw <= 0 || sh <= 0) return 1;
            float rx = sw / referenceResolution.x, ry = sh / referenceResolution.y;
            switch (screenMatchMode) {
                case ScreenMatchMode::Expand:
                    return std::min(rx, ry);
                case ScreenMatchMode::Shrink:
                    return std::max(rx, ry);
                case ScreenMatchMode::MatchWidthOrHeight: {
                    float m = Mathf::Clamp01(matchWidthOrHeight);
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
            if (!g->Enabled()) continue;
            a *= g->m_alpha;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return a;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->Parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!g->blocksRaycasts) return false;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

PLATFORM_REGISTER_COMPONENT(Canvas)
PLATFORM_REGISTER_COMPONENT(CanvasScaler)
PLATFORM_REGISTER_COMPONENT(CanvasGroup)

}  // namespace Platform
