#pragma once

#include <memory>
#include <string>

namespace Tovasi {

// Makes sure the main scene, which holds the driver, is present: a scene started on its own
// loads "_Main" beside it.
class MainScene {
public:
    static constexpr const char* MAIN_SCENE_STRING = "_Main";
    // Whether the game was started from the main scene.
    static bool IsRunningbyMain;

    static void Init();
    static MainScene& Instance();
    static bool Loaded() { return s_loaded; }

    MainScene();
    ~MainScene();
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

private:
    static void ResetState();
    static const bool s_registered;
    static std::unique_ptr<MainScene> s_instance;
    static bool s_loaded;
};

}  // namespace Tovasi
