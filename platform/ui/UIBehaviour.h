#pragma once

#include "platform/core/Component.h"

namespace Platform {

class RectTransform;

// Base of UI components: the hook for rectangle size changes.
class UIBehaviour : public Behaviour {
public:
    // The object's rectangle transform, attached on demand.
    RectTransform* GetRectTransform() const;
    // Called when the object's rectangle changes size. An override calls its base first.
    virtual void OnRectTransformDimensionsChange() {}
};

}  // namespace Platform
