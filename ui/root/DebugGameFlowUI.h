#pragma once

#include "platform/core/BoundOperation.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "ui/root/UIBase.h"

namespace Tovasi::UI {

// Root of the debug UI of development builds: the flow-jump panel.
class DebugGameFlowUI : public UIBase {
public:
    Platform::Ref<Platform::SceneObject> m_panel;

    // Shows the panel.
    void Show();
    void Hidden();

    template <class V>
    void Reflect(V& v) {
        v("m_panel", m_panel);
    }
    static void Bind(Platform::BindTable& b) {
        b("Show", &DebugGameFlowUI::Show);
        b("Hidden", &DebugGameFlowUI::Hidden);
    }
};

}  // namespace Tovasi::UI
