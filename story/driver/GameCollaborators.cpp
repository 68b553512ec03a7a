/*
 * Builds the set of callbacks through which the story flow reaches the panorama, notebook,
 * cinemas, puzzles, audio and view transitions. Each callback looks its manager up when called, so
 * the set can be built before those managers exist. Where a completion is passed in, it is still
 * called when the manager is absent, so the story does not stall.
 */
#include "story/driver/GameCollaborators.h"

#include "platform/log/Log.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/cinema/CinemaManager.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/views/TransitionHandler.h"
#include "services/views/ViewManager.h"
#include "storydata/pigments/PigmentCacher.h"
#include "ui/ingame/IngameUI.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/root/UIManager.h"

namespace Tovasi::GameFlow {

namespace {

UI::NotebookManager* Notebook() {
    auto* ui = UI::UIManager::I();
    UI::IngameUI* ingame = ui ? ui->Ingame.Get() : nullptr;
    return ingame ? ingame->Notebook.Get() : nullptr;
}

void PreloadCinema(const std::string& key) {
    auto* cinema = Cinemas::CinemaManager::I();
    if (!cinema) return;
    // The load may finish later, so the callback copies the key and looks the manager up again
    // instead of keeping the pointer.
    cinema->Load(key, [key] {
        if (auto* manager = Cinemas::CinemaManager::I()) manager->Prepare(key, nullptr);
    });
    cinema->PreloadCinemaSounds(key);
}

}  // namespace

FlowCollaborators GameCollaborators(std::function<FlowMode()> mode) {
    FlowCollaborators c;
    c.SwitchPanoramic = [](const std::string& scene, std::function<void()> done) {
        auto* panoramic = Panoramics::PanoramicManager::I();
        // The completion is copied, not moved, because it is still needed below if the switch is
        // refused; once accepted, calling it is left to the manager.
        if (panoramic && panoramic->SwitchPanoramic(false, scene, done, 0)) return;
        // An unknown scene is logged by the manager; the story goes on without the switch.
        if (done) done();
    };
    c.AddItems = [](const std::vector<std::string>& keys, std::function<void()> closed) {
        if (auto* notebook = Notebook()) {
            notebook->AddItem(keys, std::move(closed));
            return;
        }
        Platform::Log::Warning("No notebook to give items to; the story goes on");
        if (closed) closed();
    };
    c.RemoveItems = [](const std::vector<std::string>& keys) {
        if (auto* notebook = Notebook()) notebook->RemoveItem(keys);
    };
    c.PreloadCinema = &PreloadCinema;
    c.PreloadPuzzle = [mode](const std::string& key, bool isCreate) -> std::string {
        auto* puzzles = Puzzles::PuzzleManager::I();
        if (!puzzles) return "";
        // The load is requested before the pigment is asked for. An empty result means no puzzle
        // manager or an unknown colour, and a missing mode callback counts as Ingame.
        puzzles->Load(key, isCreate, {});
        const PigmentColor colour = puzzles->GetPigmentCinema(mode ? mode() : FlowMode::Ingame, key);
        return colour == PigmentColor::Unknown ? std::string() : PigmentCacher::GetCinema(colour);
    };
    c.PreloadAudio = [](const std::string& key) {
        if (auto* audio = Audio::ZEBAudioManager::I()) audio->PreloadAudio(key);
    };
    c.SetTransitionTail = [] {
        auto* views = ViewManager::I();
        // The handler is null until ViewManager::Init has run, so both pointers are checked.
        if (auto* transition = views ? views->Transition() : nullptr) transition->SetTransitionTail();
    };
    return c;
}

}  // namespace Tovasi::GameFlow
