#include "ui/root/CommonUI.h"

#include "platform/serial/Register.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(CommonUI)

void CommonUI::Awake() {
    UIBase::Awake();
    if (DialogHandler* dialog = m_dialog.Get()) dialog->Init();
}

}  // namespace Tovasi::UI
