#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/core/SceneSingleton.h"
#include "platform/routines/Routine.h"
#include "scenes/panoramic/PanoramicPostEffect.h"
#include "storydata/settings/PanoramicSetting.h"

namespace Tovasi::Panoramics {

class PanoramicScene;

// The registry and loader of the panoramic scenes: one is current at a time, loaded additively
// beside the main scene in place of the one before. Scenes register themselves when created.
class PanoramicManager : public Orvane::SceneSingleton<PanoramicManager> {
public:
    static constexpr const char* ERROR_NOT_SET_UP = "Error : Target Paranomic is not set up yet!!";
    static constexpr float ACTIVATION_PROGRESS = 0.9f;

    std::string Previous;
    std::string Current;

    // The held manager, or none once it is gone; never creates one.
    static PanoramicManager* Existing();

    PanoramicScene* CurrentScene() const;
    PanoramicScene* GetScene(const std::string& key) const;
    int RegisteredCount() const { return static_cast<int>(m_panoramicDict.size()); }

    // Makes `next` current: asynchronously (`sync` false; the previous scene is hidden after
    // `delay` seconds and the new one activates no earlier than `delay` seconds after its load
    // began), at once (`sync`, `delay` <= 0) or after `delay` seconds. `onSwitchComplete` is
    // called once, when the new scene stands (at once when `next` is already current).
    // A key that is not set up is logged and refused (false): nothing changes, the current
    // scene goes on and the completion is not called.
    bool SwitchPanoramic(bool sync, const std::string& next, std::function<void()> onSwitchComplete = {},
                         float delay = 0);
    PanoramicType GetType(const std::string& key) const;
    bool IsShowUI(const std::string& key) const;
    bool IsSamePanoramic(const std::string& next) const { return next == Current; }
    // The chapter's entry panoramic: the first of its post-effect entries; empty when none.
    std::string GetPanoramic(GameFlow::Chapter chapter) const;
    // Applies a light state to the current scene, or keeps it until that scene registers.
    void Change(PanoramicState state);
    void UnloadCurrentScene();

    // Called by the scenes themselves. A second scene under a registered key is refused (false);
    // unregistering removes the entry only when it is that very scene.
    bool RegisterPanoramicScene(PanoramicScene* scene);
    void UnregisterPanoramicHandler(const std::string& key, const PanoramicScene* scene);

    void OnPanoramicChanged(const std::string& key);
    // The back key on a panoramic asks whether to return to the title menu; held while a scene is
    // registered.
    void RegisterBackToMenuBtn();
    void UnregisterBackToMenuBtn();
    PanoramicPostEffect* PostEffect() const { return m_panoramicPostEffect.get(); }
    // A light state waiting for its scene, if any.
    const PanoramicState* PendingLightState(const std::string& key) const;

    template <class V>
    void Reflect(V& v) {
        v("Previous", Previous);
        v("Current", Current);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    const PanoramicInfo* Info(const std::string& key) const;
    void DelayCall(float seconds, std::function<void()> action);
    void SyncSwitch(const std::string& previous, const std::string& nextScene, const std::function<void()>& completion);
    void AsyncSwitch(const std::string& previous, const std::string& nextScene, std::function<void()> completion,
                     float delay);
    Platform::Routine LoadRoutine(std::string nextScene, std::function<void()> completion, float delay);
    void HideAndUnload(const std::string& key, bool logMissing);
    void OnBackToMenu();

    std::map<std::string, Platform::Ref<PanoramicScene>> m_panoramicDict;
    std::map<std::string, PanoramicInfo> m_panoramicSceneDict;
    std::map<std::string, PanoramicState> m_panoramicLightDict;
    std::unique_ptr<PanoramicPostEffect> m_panoramicPostEffect;
};

}  // namespace Tovasi::Panoramics
