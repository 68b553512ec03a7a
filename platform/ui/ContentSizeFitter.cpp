/*
 * Measures an object's content and resizes its rectangle to match on each axis that has a fit
 * mode. SetLayout asks MinSize or PreferredSize for the length and writes it only when it differs
 * noticeably, so running every frame does not keep changing a settled rectangle. Children are
 * measured at their present size, so one resized afterwards counts from the next call on.
 */
#include "platform/ui/ContentSizeFitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Platform {

namespace {

float AxisOf(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

float ContentSizeFitter::MinSize(int axis) const {
    if (auto* group = GetComponent<LayoutGroup>())
        return static_cast<float>(axis == 0 ? group->padding.Horizontal() : group->padding.Vertical());
    return 0;
}

float ContentSizeFitter::PreferredSize(int axis) const {
    if (auto* text = GetComponent<Text>()) return axis == 0 ? text->PreferredWidth() : text->PreferredHeight();
    if (auto* group = GetComponent<LayoutGroup>()) {
        auto children = group->RectChildren();
        auto* line = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(group);
        int mainAxis = dynamic_cast<VerticalLayoutGroup*>(group) ? 1 : 0;
        float size = 0;
        // In a row, widths 100, 50 and 80 with spacing 10 and padding 4 on each side give 230 + 20
        // + 8 = 258; across the row only the largest height counts.
        for (RectTransform* c : children) {
            float s = AxisOf(c->Size(), axis);
            size = line && axis == mainAxis ? size + s : std::max(size, s);
        }
        if (line && axis == mainAxis && children.size() > 1)
            size += line->spacing * static_cast<float>(children.size() - 1);
        return size + MinSize(axis);
    }
    float size = 0;
    for (Transform* child : Owner()->GetTransform()->Children())
        if (child->Owner()->ActiveInHierarchy())
            if (auto* rt = dynamic_cast<RectTransform*>(child)) size = std::max(size, AxisOf(rt->Size(), axis));
    return size;
}

void ContentSizeFitter::SetLayout() {
    if (!IsActiveAndEnabled()) return;
    RectTransform* rt = GetRectTransform();
    const FitMode fits[2] = {horizontalFit, verticalFit};
    // Width is applied before height is measured, so a text's preferred height is asked with the
    // new width in place.
    for (int axis = 0; axis < 2; ++axis) {
        if (fits[axis] == FitMode::Unconstrained) continue;
        float size = fits[axis] == FitMode::MinSize ? MinSize(axis) : PreferredSize(axis);
        if (std::fabs(AxisOf(rt->Size(), axis) - size) > 1e-4f)
            rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                          size);
    }
}

PLATFORM_REGISTER_COMPONENT(ContentSizeFitter)

}  // namespace Platform
