#include "platform/log/Log.h"
#include "story/driver/Main.h"

namespace Tovasi::GameFlow {

namespace {
void NotBuilt(const char* what) { Platform::Log::Warning(std::string("Main: ") + what + " is not built yet"); }
}  // namespace

void Main::InitGame(FlowMode, std::shared_ptr<FlowData>, Callback) { NotBuilt("InitGame"); }
std::string Main::GetCurrentPanoramic(const FlowData&) const {
    NotBuilt("GetCurrentPanoramic");
    return "";
}
void Main::LoadGameData(std::shared_ptr<FlowData>, Callback) { NotBuilt("LoadGameData"); }
void Main::EnterGame() { NotBuilt("EnterGame"); }
void Main::NextFlow() { NotBuilt("NextFlow"); }
void Main::TriggerPassEvents(const std::vector<Audio::AudioEvent>&) { NotBuilt("TriggerPassEvents"); }
std::vector<Audio::AudioEvent> Main::FilterEvents(const std::vector<Audio::AudioEvent>&) {
    NotBuilt("FilterEvents");
    return {};
}

}  // namespace Tovasi::GameFlow
