/*
 * Loads the main scene additively the first time an instance is built, unless it is already the
 * active one. Init creates the single instance and Instance goes through Init; a platform reset
 * destroys it, so the next Init checks again.
 */
#include "services/common/MainScene.h"

#include "platform/core/Reset.h"
#include "platform/core/Scene.h"

namespace Tovasi {

bool MainScene::IsRunningbyMain = true;
std::unique_ptr<MainScene> MainScene::s_instance;
bool MainScene::s_loaded = false;

// The comma expression registers the reset during static initialisation; the stored true has no
// other use.
const bool MainScene::s_registered = (Platform::RegisterReset(&MainScene::ResetState), true);

void MainScene::ResetState() {
    s_instance.reset();  // its finaliser clears the loaded flag
    s_loaded = false;
    IsRunningbyMain = true;
}

MainScene::MainScene() {
    if (!s_loaded) {
        Platform::Scene* active = Platform::SceneManager::GetActiveScene();
        // Having no active scene also counts as not started from the main scene.
        if (!active || active->Name() != MAIN_SCENE_STRING) {
            Platform::SceneManager::LoadScene(MAIN_SCENE_STRING, Platform::LoadSceneMode::Additive);
            IsRunningbyMain = false;
        }
    }
    s_loaded = true;
}

MainScene::~MainScene() { s_loaded = false; }

void MainScene::Init() {
    if (!s_instance) s_instance = std::make_unique<MainScene>();
}

MainScene& MainScene::Instance() {
    Init();
    return *s_instance;
}

}  // namespace Tovasi
