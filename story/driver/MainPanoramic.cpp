#include "platform/log/Log.h"
#include "story/driver/Main.h"

namespace Tovasi::GameFlow {

namespace {
void NotBuilt(const char* what) { Platform::Log::Warning(std::string("Main: ") + what + " is not built yet"); }
}  // namespace

void Main::EnterPanoramic(const ActionEvent&, bool, bool) { NotBuilt("EnterPanoramic"); }
void Main::Transfer_EnterPanoramic(const std::string&) { NotBuilt("Transfer_EnterPanoramic"); }

}  // namespace Tovasi::GameFlow
