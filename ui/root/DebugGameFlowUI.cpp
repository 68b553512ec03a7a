#include "ui/root/DebugGameFlowUI.h"

#include "platform/serial/Register.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(DebugGameFlowUI)

void DebugGameFlowUI::Show() {
    if (m_panel) m_panel->SetActive(true);
}

void DebugGameFlowUI::Hidden() {
    if (m_panel) m_panel->SetActive(false);
}

}  // namespace Tovasi::UI
