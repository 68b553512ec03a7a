#include "platform/log/Log.h"
#include "story/driver/Main.h"

namespace Tovasi::GameFlow {

namespace {
void NotBuilt(const char* what) { Platform::Log::Warning(std::string("Main: ") + what + " is not built yet"); }
}  // namespace

Platform::TweenPtr Main::LookAtNPC(const std::string&) {
    NotBuilt("LookAtNPC");
    return nullptr;
}
void Main::OnTransferEnd(const std::string&) { NotBuilt("OnTransferEnd"); }
void Main::OnTransferStart(const ActionEvent&) { NotBuilt("OnTransferStart"); }

}  // namespace Tovasi::GameFlow
