#include "platform/log/Log.h"
#include "story/driver/Main.h"

namespace Tovasi::GameFlow {

namespace {
void NotBuilt(const char* what) { Platform::Log::Warning(std::string("Main: ") + what + " is not built yet"); }
}  // namespace

void Main::AddEventListener() { NotBuilt("AddEventListener"); }
void Main::RemoveEventListener() { NotBuilt("RemoveEventListener"); }
void Main::OnAction(const ActionEvent&) { NotBuilt("OnAction"); }
void Main::OnActionCompleted(const ActionEvent&) { NotBuilt("OnActionCompleted"); }
void Main::UpdateNPCState_ActionCompleted(const ActionEvent&) { NotBuilt("UpdateNPCState_ActionCompleted"); }
void Main::TriggerMusicAction(const std::string&) { NotBuilt("TriggerMusicAction"); }
void Main::OnHint(ActionType) { NotBuilt("OnHint"); }

}  // namespace Tovasi::GameFlow
