#pragma once

#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"
#include "platform/ui/RectTransform.h"

namespace UiTests {

// A new object with a rect of `size`, placed at its parent's origin.
inline Platform::RectTransform* Node(const char* name, Platform::RectTransform* parent, Platform::Vector2 size) {
    Platform::SceneObject* o = Platform::SceneObject::Create(name);
    Platform::RectTransform* rt = Platform::RectTransform::Ensure(o);
    if (parent) rt->SetParent(parent, false);
    rt->SetSizeDelta(size);
    rt->SetLocalPosition({});
    return rt;
}

}  // namespace UiTests
