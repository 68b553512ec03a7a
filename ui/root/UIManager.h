#pragma once

#include <functional>
#include <string>

#include "framework/core/SceneSingleton.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "ui/ingame/IngameUI.h"
#include "ui/root/CommonUI.h"
#include "ui/root/DebugGameFlowUI.h"
#include "ui/root/OutgameUI.h"

namespace Tovasi::UI {

// Owns the UI camera and root and loads and unloads the four UI modes (Common, Outgame, Ingame,
// Debug) through the loading queue; the one way the rest of the game reaches the UI.
class UIManager : public Orvane::SceneSingleton<UIManager> {
public:
    std::string m_pathCommon;
    std::string m_pathOutgame;
    std::string m_pathIngame;
    std::string m_pathDebug;
    Platform::Ref<Platform::Camera> m_camera;
    Platform::Ref<Platform::SceneObject> m_root;

    Platform::Ref<OutgameUI> Outgame;
    Platform::Ref<IngameUI> Ingame;
    Platform::Ref<DebugGameFlowUI> DebugUI;
    Platform::Ref<Tovasi::UI::CommonUI> CommonUI;
    bool IsOutgame = false;

    Platform::Camera* Camera() const { return m_camera.Get(); }
    // Shortcuts to the Common UI's overlays (none while it is not loaded).
    DialogHandler* Dialog() const;
    LoadingHandler* Loading() const;
    LetterBoxHandler* LetterBox() const;

    // Each loads its mode's template on a later frame, places it under the root and calls
    // fnCompleted once its root component is in place; a path without a template places nothing.
    void LoadCommon(std::function<void()> fnCompleted = {});
    void LoadOutgame(std::function<void()> fnCompleted = {});
    void LoadIngame(std::function<void()> fnCompleted = {});
    void LoadDebug(std::function<void()> fnCompleted = {});
    // Destroy the mode when it is loaded and release what nothing uses any more.
    void UnloadOutgame();
    void UnloadIngame();
    void UnloadDebug();

    template <class V>
    void Reflect(V& v) {
        v("m_pathCommon", m_pathCommon);
        v("m_pathOutgame", m_pathOutgame);
        v("m_pathIngame", m_pathIngame);
        v("m_pathDebug", m_pathDebug);
        v("m_camera", m_camera);
        v("m_root", m_root);
    }

private:
    template <class T>
    void Load(const std::string& path, Platform::Ref<T> UIManager::*field, std::function<void()> fnCompleted);
    template <class T>
    void Unload(Platform::Ref<T> UIManager::*field);
};

}  // namespace Tovasi::UI
