#include "scenes/panoramic/PanoramicHooks.h"

#include "platform/core/Reset.h"
#include "storydata/save/DeviceCacher.h"

namespace Tovasi::Panoramics {

PanoramicHooks& PanoramicHooks::Get() {
    static PanoramicHooks* hooks = [] {
        auto* h = new PanoramicHooks();
        // Assigning a fresh value in place drops the installed calls but keeps the address, so
        // references from Get stay valid.
        Platform::RegisterReset([h] { *h = PanoramicHooks(); });
        return h;
    }();
    return *hooks;
}

GameFlow::FlowMode PanoramicHooks::Mode() {
    auto& h = Get();
    return h.CurrentMode ? h.CurrentMode() : GameFlow::FlowMode::Ingame;
}

GameFlow::Chapter PanoramicHooks::SavedChapter() {
    GameFlow::FlowMode mode = Mode();
    // Only these two modes have a saved chapter looked up; the others answer Unknown.
    if (mode != GameFlow::FlowMode::Ingame && mode != GameFlow::FlowMode::DLC) return GameFlow::Chapter::Unknown;
    return GameFlow::DeviceCacher::GetChapter(mode);
}

GameFlow::Chapter PanoramicHooks::FlowChapter() {
    auto& h = Get();
    return h.CurrentFlowChapter ? h.CurrentFlowChapter() : SavedChapter();
}

bool PanoramicHooks::DriverAlive() {
    auto& h = Get();
    return !h.IsDriverAlive || h.IsDriverAlive();
}

}  // namespace Tovasi::Panoramics
