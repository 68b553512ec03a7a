#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

namespace Tovasi::UI {

// Base of every UI mode root: the canvas of its object, found on first use.
class UIBase : public Platform::Behaviour {
public:
    Platform::Canvas* Canvas() {
        if (!m_canvas) m_canvas = GetComponent<Platform::Canvas>();
        return m_canvas.Get();
    }

protected:
    Platform::Ref<Platform::Canvas> m_canvas;
};

}  // namespace Tovasi::UI
