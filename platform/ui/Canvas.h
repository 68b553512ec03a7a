#pragma once

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
PLATFORM_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

// The root of a UI tree. A root canvas in screen-space overlay covers the screen: its rectangle is
// the screen size divided by the scale factor, its pivot point at the screen centre, one world
// unit per screen pixel after scaling. Draw order: canvases by sort order (nested canvases only
// with override sorting), then graphics in hierarchy order (later on top).
class Canvas : public UIBehaviour {
public:
    RenderMode GetRenderMode() const { return renderMode; }
    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // The canvas whose sort order applies (this one, or the nearest overriding or root one above).
    const Canvas* SortingCanvas() const;
    float ScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float f);
    Camera* WorldCamera() const { return worldCamera.Get(); }
    // Places a root overlay canvas over the screen (done each frame by the scaler and on enable).
    void FitToScreen();

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    bool overrideSorting = false;
    float planeDistance = 100;
    float scaleFactor = 1;
    Ref<Camera> worldCamera;

    template <class V>
    void Reflect(V& v) {
        v("m_RenderMode", renderMode);
        v("m_SortingOrder", sortingOrder);
        v("m_OverrideSorting", overrideSorting);
        v("m_PlaneDistance", planeDistance);
        v("m_Camera", worldCamera);
    }

protected:
    void OnEnable() override;
};

// Scales a root canvas with the screen: constant pixel size, or scale with screen size against a
// reference resolution (match width/height by `matchWidthOrHeight`, or expand / shrink).
class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    // The factor for a screen size.
    float ComputeScale(float screenWidth, float screenHeight) const;
    // Applies the factor to the canvas on the same object.
    void Handle();

    template <class V>
    void Reflect(V& v) {
        v("m_UiScaleMode", uiScaleMode);
        v("m_ScreenMatchMode", screenMatchMode);
        v("m_ReferenceResolution", referenceResolution);
        v("m_MatchWidthOrHeight", matchWidthOrHeight);
        v("m_ScaleFactor", scaleFactor);
    }

protected:
    void OnEnable() override;
    void Update() override;
};
PLATFORM_ENUM(CanvasScaler::ScaleMode, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize)
PLATFORM_ENUM(CanvasScaler::ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

// Alpha and interaction of a branch. Effective values multiply (alpha) or combine (flags) with
// the groups above, up to and including the first group that ignores its parents.
class CanvasGroup : public UIBehaviour {
public:
    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Mathf::Clamp01(a); }
    float alpha() const { return m_alpha; }

    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of this object's groups and those above it.
    static float EffectiveAlpha(const SceneObject* obj);
    static bool EffectiveInteractable(const SceneObject* obj);
    static bool EffectiveBlocksRaycasts(const SceneObject* obj);

    template <class V>
    void Reflect(V& v) {
        v("m_Alpha", m_alpha);
        v("m_Interactable", interactable);
        v("m_BlocksRaycasts", blocksRaycasts);
        v("m_IgnoreParentGroups", ignoreParentGroups);
    }

private:
    float m_alpha = 1;
};

}  // namespace Platform
