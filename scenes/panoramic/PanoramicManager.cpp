/*
 * Switches the game between panoramic scenes and keeps the table of those now alive. A switch
 * looks the key up in the settings read at start, moves the current key into the previous one,
 * then unloads the old scene and loads the new one additively, either at once or through a
 * coroutine. The new scene reports back by registering itself, which is also when a light state
 * requested too early is handed to it. The first scene to register installs the back key handler,
 * and the last to leave removes it. Delayed work holds a reference to the manager and looks it up
 * again before using it.
 */
#include "scenes/panoramic/PanoramicManager.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "scenes/panoramic/PanoramicHooks.h"
#include "scenes/panoramic/PanoramicScene.h"
#include "services/input/BackController.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/LogReporter.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Panoramics {

PanoramicManager* PanoramicManager::Existing() { return applicationIsQuitting ? nullptr : instance.Get(); }

void PanoramicManager::Awake() {
    SceneSingleton::Awake();
    // emplace keeps the first entry when two infos share a key. The table is filled only here, so
    // the pointers Info hands out stay valid while the manager lives.
    for (const auto& info : SettingManager::I()->PanoramicInfos()) m_panoramicSceneDict.emplace(info.Key, info);
    m_panoramicPostEffect = std::make_unique<PanoramicPostEffect>();
}

void PanoramicManager::OnDestroy() {
    // Destroying the effect unregisters its chapter listener, so it handles no chapter change once
    // the manager starts to go.
    m_panoramicPostEffect.reset();
    SceneSingleton::OnDestroy();
}

const PanoramicInfo* PanoramicManager::Info(const std::string& key) const {
    auto it = m_panoramicSceneDict.find(key);
    return it == m_panoramicSceneDict.end() ? nullptr : &it->second;
}

// Null both for a key that is not registered and for an entry whose reference no longer resolves.
// RegisterPanoramicScene relies on this to let a new scene take over a dead entry.
PanoramicScene* PanoramicManager::GetScene(const std::string& key) const {
    auto it = m_panoramicDict.find(key);
    return it == m_panoramicDict.end() ? nullptr : it->second.Get();
}

PanoramicScene* PanoramicManager::CurrentScene() const { return GetScene(Current); }

PanoramicType PanoramicManager::GetType(const std::string& key) const {
    const PanoramicInfo* info = Info(key);
    return info ? info->Type : PanoramicType::Unknown;
}

// A key without settings counts as showing the UI.
bool PanoramicManager::IsShowUI(const std::string& key) const {
    const PanoramicInfo* info = Info(key);
    return info ? info->IsShowUI : true;
}

std::string PanoramicManager::GetPanoramic(GameFlow::Chapter chapter) const {
    auto info = SettingManager::I()->GetChapterInfo(chapter);
    if (!info || info->PanoramicPostEffectSettings.empty()) return {};
    return info->PanoramicPostEffectSettings.front().Panoramic;
}

// A DelayCall hook, when set, receives every call, zero and negative delays included. Without one,
// such delays run the action before this method returns, and longer ones go through Invoke.
void PanoramicManager::DelayCall(float seconds, std::function<void()> action) {
    auto& hooks = PanoramicHooks::Get();
    if (hooks.DelayCall) {
        hooks.DelayCall(seconds, std::move(action));
    } else if (seconds <= 0) {
        action();
    } else {
        Invoke(std::move(action), seconds);
    }
}

bool PanoramicManager::SwitchPanoramic(bool sync, const std::string& next, std::function<void()> onSwitchComplete,
                                       float delay) {
    const PanoramicInfo* info = Info(next);
    if (!info) {
        // The story step cannot go on, but the scene being played stays and the run goes on.
        Platform::Log::Error(std::string(ERROR_NOT_SET_UP) + " (" + next + ")");
        return false;
    }
    // Done before the test for the current key, so switching to the scene already shown still
    // refreshes the UI.
    if (auto& show = PanoramicHooks::Get().ShowUI) show(IsShowUI(next));
    // Nothing is loaded here, so Previous keeps its value, and neither the log line nor the post
    // effect update happens.
    if (next == Current) {
        if (onSwitchComplete) onSwitchComplete();
        return true;
    }
    // Both keys move before any loading starts. Going from A to B, a light state set during the
    // load is filed under B, and the new scene's Start finds A in Previous when it picks its
    // camera orientation.
    Previous = Current;
    Current = next;
    int64_t started = Platform::Time::WallClockMillis();
    // The completion may run long after this call returns, so it holds its own copy of the key
    // rather than the caller's reference.
    std::string key = next;
    Platform::Ref<PanoramicManager> self(this);
    auto completion = [self, key, started, done = std::move(onSwitchComplete)] {
        double seconds = double(Platform::Time::WallClockMillis() - started) / 1000.0;
        char secs[64];
        // to_chars writes no terminating zero, so the string below is built from the end pointer.
        // A switch of 1500 ms gives 1.5.
        auto end = std::to_chars(secs, secs + sizeof secs, seconds).ptr;
        LogReporter::Add("# Download End: " + Platform::EnumToString(PanoramicHooks::SavedChapter()) + ", Panoramic, " +
                         key + ", " + std::string(secs, end));
        // The effect is updated before the caller's callback, which therefore sees the new look.
        // The log entry and the callback do not need the manager and run even if it is gone.
        if (auto* m = self.Get()) m->m_panoramicPostEffect->UpdatePostEffectBy(key);
        if (done) done();
    };
    std::string scene = info->Scene.sceneName;
    if (!sync) {
        AsyncSwitch(Previous, scene, std::move(completion), delay);
    } else if (delay <= 0) {
        SyncSwitch(Previous, scene, completion);
    } else {
        // Copied now, because another switch could change Previous before the delay ends. Current
        // already names the new scene during the wait.
        std::string previous = Previous;
        DelayCall(delay, [self, previous, scene, completion] {
            if (auto* m = self.Get()) m->SyncSwitch(previous, scene, completion);
        });
    }
    return true;
}

// Takes a panoramic key, not a scene name, and looks the name up itself. The unload is
// asynchronous, so the root object is also deactivated to take the old scene out of view at once.
// `logMissing` decides whether an unregistered key is reported.
void PanoramicManager::HideAndUnload(const std::string& key, bool logMissing) {
    PanoramicScene* scene = GetScene(key);
    if (!scene && logMissing) Platform::Log::Error("not contain panoramic component in unloading scene!");
    if (const PanoramicInfo* info = Info(key); info && !info->Scene.sceneName.empty())
        Platform::SceneManager::UnloadSceneAsync(info->Scene.sceneName);
    if (scene && scene->Owner()) scene->Owner()->SetActive(false);
}

// `previous` is a panoramic key while `nextScene` is the name of a scene to load. The completion
// runs even when the load fails, so the story is not left waiting.
void PanoramicManager::SyncSwitch(const std::string& previous, const std::string& nextScene,
                                  const std::function<void()>& completion) {
    if (!previous.empty()) HideAndUnload(previous, true);
    if (!nextScene.empty() && !Platform::SceneManager::LoadScene(nextScene, Platform::LoadSceneMode::Additive))
        Platform::Log::Error("[PanoramicManager] cannot load scene " + nextScene);
    completion();
}

// The delayed unload and the load start together, so the delay is not counted twice. With a delay
// of 2 s the old scene goes after 2 s, and the new one may activate from 2 s on, or later if
// loading takes longer.
void PanoramicManager::AsyncSwitch(const std::string& previous, const std::string& nextScene,
                                   std::function<void()> completion, float delay) {
    if (!previous.empty()) {
        Platform::Ref<PanoramicManager> self(this);
        DelayCall(delay, [self, previous] {
            if (auto* m = self.Get()) m->HideAndUnload(previous, false);
        });
    }
    StartRoutine(LoadRoutine(nextScene, std::move(completion), delay));
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's strings could dangle.
Platform::Routine PanoramicManager::LoadRoutine(std::string nextScene, std::function<void()> completion, float delay) {
    double loadStart = Platform::Time::GameTime();
    auto op = nextScene.empty() ? nullptr
                                : Platform::SceneManager::LoadSceneAsync(nextScene, Platform::LoadSceneMode::Additive);
    if (!op) {
        // Nothing to wait for: the story is not held up by a scene that cannot be read.
        Platform::Log::Error("[PanoramicManager] cannot load scene " + nextScene);
        completion();
        co_return;
    }
    // Activation is held back so that a fast load cannot show the new scene before the delay is
    // over. For the same reason the loop below stops at ACTIVATION_PROGRESS instead of waiting
    // only for the operation to be done.
    op->allowSceneActivation = false;
    auto& hooks = PanoramicHooks::Get();
    while (!op->IsDone() && op->Progress() < ACTIVATION_PROGRESS) {
        if (hooks.SetLoadingRatio) hooks.SetLoadingRatio(op->Progress());
        co_await Platform::WaitForEndOfFrame{};
    }
    if (hooks.SetLoadingRatio) hooks.SetLoadingRatio(1);
    // The time spent loading counts towards the delay. With a delay of 2 s and a load of 0.5 s,
    // 1.5 s are still waited; after a load of 3 s the result is -1 and the scene activates without
    // a wait.
    double remaining = delay - (Platform::Time::GameTime() - loadStart);
    if (remaining >= 0) {
        remaining = std::min<double>(remaining, delay);
        if (remaining > 0) co_await Platform::WaitForSeconds{static_cast<float>(remaining)};
    }
    op->allowSceneActivation = true;
    op->OnCompleted([completion](Platform::AsyncOperation&) { completion(); });
}

void PanoramicManager::Change(PanoramicState state) {
    if (PanoramicScene* scene = CurrentScene()) {
        scene->Change(state);
        return;
    }
    // A later state for the same scene replaces the one still waiting.
    m_panoramicLightDict[Current] = state;
}

// The pointer goes into the waiting table and is valid only until the scene of that key registers,
// which erases the entry.
const PanoramicState* PanoramicManager::PendingLightState(const std::string& key) const {
    auto it = m_panoramicLightDict.find(key);
    return it == m_panoramicLightDict.end() ? nullptr : &it->second;
}

void PanoramicManager::UnloadCurrentScene() {
    if (!Current.empty()) {
        if (const PanoramicInfo* info = Info(Current); info && !info->Scene.sceneName.empty())
            Platform::SceneManager::UnloadSceneAsync(info->Scene.sceneName);
    }
    // With no current key, the next switch has no previous scene to hide, and the next scene to
    // register becomes current by itself. The registry entry is left for the scene to remove when
    // it is destroyed.
    Current.clear();
    Platform::Resources::UnloadUnusedAssets();
}

bool PanoramicManager::RegisterPanoramicScene(PanoramicScene* scene) {
    if (!scene) return false;
    const std::string& key = scene->Scene;
    if (GetScene(key)) {
        Platform::Log::Error("Error Occurs: Instantiating PanoramicScene " + key + " is already exist.");
        return false;
    }
    // This covers a scene that was opened without SwitchPanoramic.
    if (Current.empty()) Current = key;
    m_panoramicDict[key] = Platform::Ref<PanoramicScene>(scene);
    if (auto it = m_panoramicLightDict.find(key); it != m_panoramicLightDict.end()) {
        // Copied out first, because erasing the entry invalidates the iterator. Scenes register
        // from their Awake, so the state is in place before their Start.
        PanoramicState state = it->second;
        m_panoramicLightDict.erase(it);
        scene->Change(state);
    }
    // While two scenes overlap during a switch the count goes from 1 to 2 and back to 1, so the
    // back handler stays installed throughout.
    if (m_panoramicDict.size() == 1) RegisterBackToMenuBtn();
    return true;
}

void PanoramicManager::UnregisterPanoramicHandler(const std::string& key, const PanoramicScene* scene) {
    auto it = m_panoramicDict.find(key);
    if (it == m_panoramicDict.end()) {
        Platform::Log::Error("Error : Trying to unregister not registered panoramic: " + key);
        return;
    }
    // A refused duplicate leaves the live scene of its key registered.
    PanoramicScene* held = it->second.Get();
    if (held && held != scene) return;
    m_panoramicDict.erase(it);
    if (m_panoramicDict.empty()) UnregisterBackToMenuBtn();
}

void PanoramicManager::OnPanoramicChanged(const std::string& key) {
    m_panoramicPostEffect->UpdatePostEffect(key, PanoramicHooks::FlowChapter());
}

void PanoramicManager::RegisterBackToMenuBtn() {
    if (auto* back = Inputs::BackController::I())
        back->Register(Inputs::BackPriority::Panoramic, [] {
            // The manager is looked up when the key is pressed instead of being captured, so a
            // handler that outlives it does nothing.
            if (auto* m = PanoramicManager::Existing()) m->OnBackToMenu();
        });
}

void PanoramicManager::UnregisterBackToMenuBtn() {
    if (!Inputs::BackController::HasCreated()) return;
    if (auto* back = Inputs::BackController::I()) back->Unregister(Inputs::BackPriority::Panoramic);
}

void PanoramicManager::OnBackToMenu() {
    auto* views = ViewManager::I();
    // Remembered so that the answer removes the blur only if this question put it there.
    bool wasBlurred = views && views->IsDualBlur(ViewLayer::Panoramic);
    if (views && !wasBlurred) views->FadeInDualBlur(ViewLayer::Panoramic, 0.5f);
    // The question holds its own lock and gives back only that: what others locked meanwhile (a
    // passage that ends while the question is up) is theirs to release.
    static const auto QUESTION_LOCK = Inputs::LockType::Click | Inputs::LockType::Drag | Inputs::LockType::Motion;
    // Being static, the lock and its owner name can be used by the restore callback after this
    // method has returned, without being captured.
    static const std::string QUESTION_OWNER = "BackToMenuQuestion";
    if (auto* input = Inputs::InputManager::I()) input->AddLock(QUESTION_LOCK, QUESTION_OWNER);
    auto restore = [wasBlurred] {
        if (!wasBlurred)
            if (auto* v = ViewManager::I()) v->FadeOutDualBlur(ViewLayer::Panoramic, 0.5f);
        if (auto* in = Inputs::InputManager::I()) in->RemoveLock(QUESTION_LOCK, QUESTION_OWNER);
    };
    // Confirming first gives back the blur and the lock, then puts an empty handler in place of
    // the question.
    auto onConfirm = [restore] {
        restore();
        // The back key does nothing at this level while the game returns to the title.
        if (auto* back = Inputs::BackController::I()) back->Register(Inputs::BackPriority::Panoramic, [] {});
    };
    // The hook gets one callback for each answer. Without a hook nobody could answer, so the blur
    // and the lock are given back immediately.
    auto& goHome = PanoramicHooks::Get().GoHome;
    if (goHome)
        goHome(onConfirm, restore);
    else
        restore();
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::PanoramicManager)
