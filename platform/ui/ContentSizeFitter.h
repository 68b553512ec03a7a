#pragma once

#include "platform/serial/Reflect.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

// Sizes its own rectangle to its content on the chosen axes. The preferred size comes from a text
// on the object (its preferred width / height), else from a row or column layout group (the
// children's sizes along the row plus spacing, the largest across it, plus padding), else from
// the largest child. The minimum size is the group's padding (texts and plain objects have none).
// Runs when enabled and once a frame after the per-frame hooks.
class ContentSizeFitter : public UIBehaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Applies the fit now.
    void SetLayout();
    // The content's preferred (or minimum) size on an axis (0 = width, 1 = height).
    float PreferredSize(int axis) const;
    float MinSize(int axis) const;

    template <class V>
    void Reflect(V& v) {
        v("m_HorizontalFit", horizontalFit);
        v("m_VerticalFit", verticalFit);
    }

protected:
    void OnEnable() override { SetLayout(); }
    void LateUpdate() override { SetLayout(); }
};
PLATFORM_ENUM(ContentSizeFitter::FitMode, Unconstrained, MinSize, PreferredSize)

}  // namespace Platform
