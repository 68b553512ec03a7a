#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
PLATFORM_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace)

// The root of a UI tree. A root canvas in screen-space overlay (or in camera space without a
// camera) covers the screen: its rectangle is the screen size divided by the scale factor, its
// pivot point at the screen centre, one world unit per screen pixel after scaling. A root canvas
// in camera space fills its camera's view at `planeDistance` in front of it, facing it: the same
// rectangle over the camera's pixels, scaled to the view's height there (2 x orthographic size,
// or 2 x distance x tan(fov / 2)). Draw and hit order: see DrawOrder.h.
class Canvas : public UIBehaviour {
public:
    ~Canvas() override;
    // The enabled canvases, in the order they were enabled (nested ones too).
    static const std::vector<Canvas*>& EnabledCanvases();

    RenderMode GetRenderMode() const { return renderMode; }
    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // The canvas whose sort order applies (this one, or the nearest overriding or root one above).
    const Canvas* SortingCanvas() const;
    float ScaleFactor() const { return scaleFactor; }
    void SetScaleFactor(float f);
    Camera* WorldCamera() const { return worldCamera.Get(); }
    // Places a root screen-space canvas over the screen or its camera's view (on enable, each
    // frame by the scaler, and before the canvas is drawn or hit tested).
    void FitToScreen();
    // Whether the canvas is drawn over the screen with world units as pixels.
    bool IsScreenOverlay() const;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName = "Default";
    bool overrideSorting = false;
    float planeDistance = 100;
    float scaleFactor = 1;
    Ref<Camera> worldCamera;

    template <class V>
    void Reflect(V& v) {
        v("m_RenderMode", renderMode);
        v("m_SortingOrder", sortingOrder);
        v("m_SortingLayerName", sortingLayerName);
        v("m_OverrideSorting", overrideSorting);
        v("m_PlaneDistance", planeDistance);
        v("m_Camera", worldCamera);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToCamera(const Camera& camera);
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
