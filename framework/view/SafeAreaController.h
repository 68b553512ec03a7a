#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace Orvane::SafeAreaUtility {

// Marks rectangle properties as driven by a component, so that nobody edits them by hand.
class DrivenRectTransformTracker {
public:
    struct Entry {
        const Platform::Object* driver = nullptr;
        Platform::Ref<Platform::RectTransform> rect;
        int properties = 0;
    };
    void Add(const Platform::Object* driver, Platform::RectTransform* rect, int properties) {
        m_entries.push_back({driver, Platform::Ref<Platform::RectTransform>(rect), properties});
    }
    void Clear() { m_entries.clear(); }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

// Keeps one UI root, a direct child of the root canvas, inside the screen's safe area; when the
// canvas is scaled against a reference resolution, shrinks the root uniformly instead of
// squeezing it, so a layout made for that resolution still fits.
class SafeAreaController : public Platform::UIBehaviour {
public:
    // Anchored position x and y, scale, anchors, size and pivot: all but position z and rotation.
    static constexpr int TrackingProperties = 65510;

    Platform::Ref<Platform::RectTransform> uiRoot;
    bool keepWidth = false;
    bool keepHeight = false;

    bool ResolutionKeepingEnabled();
    const Platform::Rect& SafeAreaScale() const { return safeAreaScale; }
    bool IsDirty() const { return isDirty; }
    const DrivenRectTransformTracker& Tracker() const { return tracker; }

    // Reads the safe area and refits the root when it changed.
    void Apply();
    void SetSafeAreaScale(Platform::Rect scale);
    // Derives what to keep from the scaler's screen-match mode.
    void Reset();
    // After an authored field changed.
    void OnValidate();

    template <class V>
    void Reflect(V& v) {
        v("uiRoot", uiRoot);
        v("keepWidth", keepWidth);
        v("keepHeight", keepHeight);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Platform::Canvas* GetCanvas();
    Platform::RectTransform* GetRect();
    Platform::CanvasScaler* GetScaler();

    Platform::Rect safeAreaScale{0, 0, 1, 1};
    bool isDirty = true;
    Platform::Ref<Platform::Canvas> canvas;
    Platform::Ref<Platform::RectTransform> rectTransform;
    Platform::Ref<Platform::CanvasScaler> canvasScaler;
    DrivenRectTransformTracker tracker;
};

}  // namespace Orvane::SafeAreaUtility
