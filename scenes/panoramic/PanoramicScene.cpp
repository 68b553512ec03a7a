/*
 * Runs one panoramic scene from creation to removal. Awake makes sure the main scene is there,
 * strips the scene's own camera and registers with the manager. Start then raises the opening
 * events, plays the opening sequence, joins the ambience and turns the camera. Later the fade,
 * transfer and light calls play or switch the authored content. OnDestroy undoes the registration
 * and the ambience.
 */
#include "scenes/panoramic/PanoramicScene.h"

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "platform/ui/EventSystem.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/memory/MemoryPlayable.h"
#include "scenes/panoramic/DecoActiveChanger.h"
#include "scenes/panoramic/PanoramicHooks.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/audio/AmbientManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Panoramics {

void PanoramicScene::Awake() {
    Behaviour::Awake();
    if (auto& ensure = PanoramicHooks::Get().EnsureMainScene) ensure();
    // The main scene's camera is the only camera in play.
    if (Platform::SceneObject* editor = EditorCamera.Get()) {
        if (auto* raycaster = editor->GetComponent<Platform::PhysicsRaycaster>()) Platform::Object::Destroy(raycaster);
        if (auto* camera = editor->GetComponent<Platform::Camera>()) Platform::Object::Destroy(camera);
        EditorCamera = nullptr;
    }
    // Registering may call Change on this scene straight away if a light state was waiting for it.
    // The result is false when another live scene already holds the key.
    if (auto* manager = PanoramicManager::I()) m_registered = manager->RegisterPanoramicScene(this);
}

void PanoramicScene::Start() {
    Behaviour::Start();
    RaiseDelayed(m_onStart);
    if (IsSequencePlayable(&m_onStartSeq)) m_onStartSeq.Play();
    JoinAmbience();
    if (auto* camera = Controllers::CameraController::I()) {
        camera->ForceOrientation(CameraStartOrientation);
        auto* manager = PanoramicManager::Existing();
        std::string previous = manager ? manager->Previous : std::string();
        // The loop does not stop at a match, so the last pair for the previous panoramic wins over
        // earlier ones and over the default set above.
        for (const auto& pair : OverrideStartOrientations)
            if (pair.PrevScene == previous) camera->ForceOrientation(pair.StartOrientation);
        camera->ResetFOV();
    }
}

void PanoramicScene::OnDestroy() {
    // Passing this scene along lets the manager ignore the call when the key belongs to another
    // live scene.
    if (auto* manager = PanoramicManager::Existing()) manager->UnregisterPanoramicHandler(Scene, this);
    LeaveAmbience();
    Platform::Resources::UnloadUnusedAssets();
    Behaviour::OnDestroy();
}

// Entries without a delay are raised inside the loop, in list order. With delays of 0, 2 and 0 the
// first and third go out now and the second follows two seconds later.
void PanoramicScene::RaiseDelayed(const std::vector<GameFlow::DelayActionEvent>& events) {
    for (const auto& entry : events) {
        GameFlow::ActionEvent evt = entry.Event;
        DelayCall(entry.Delay, [evt] { DomainEvents::Raise(evt); });
    }
}

void PanoramicScene::DelayCall(float time, std::function<void()> action) {
    if (!action) return;
    if (time <= 0) {
        action();
        return;
    }
    Invoke(std::move(action), time);
}

// Joins at most one ambience, the first entry whose chapter mask covers the saved chapter. Order
// therefore matters when masks overlap.
void PanoramicScene::JoinAmbience() {
    const PanoramicInfo* info = SettingManager::I()->PanoramicSetting()->GetInfo(Scene);
    if (!info) return;
    GameFlow::Chapter chapter = PanoramicHooks::SavedChapter();
    for (const auto& entry : info->Ambience) {
        if (!GameFlow::ChapterHelper::IsMasked(entry.Chapter, chapter)) continue;
        if (auto* ambience = Audio::AmbientManager::I()) ambience->Join(entry.Enviroment);
        // Remembered as joined: leaving takes out this loop even when the chapter changes meanwhile.
        m_joinedAmbience = entry.Enviroment;
        if (auto* audio = Audio::ZEBAudioManager::I()) {
            // A mixer given by name takes precedence over the one in OverrideMixer.
            if (!entry.OverrideMixerName.empty())
                audio->SetSoundMixer(entry.OverrideMixerName);
            else
                audio->SetSoundMixer(entry.OverrideMixer);
        }
        return;
    }
}

void PanoramicScene::LeaveAmbience() {
    if (!m_joinedAmbience || !PanoramicHooks::DriverAlive()) return;
    // Taken as a copy, because the reset on the next line destroys the stored value. Clearing it
    // also makes a second call do nothing.
    Audio::AmbientEnv env = *m_joinedAmbience;
    m_joinedAmbience.reset();
    if (!Audio::AmbientManager::HasCreated()) return;
    if (auto* ambience = Audio::AmbientManager::I()) ambience->Leave(env);
}

void PanoramicScene::OnFadeSequence() {
    RaiseDelayed(m_onFadeIn);
    if (IsSequencePlayable(&m_onFadeInSeq)) m_onFadeInSeq.Play();
}

void PanoramicScene::OnTransfer() {
    if (!IsSequencePlayable(&m_onTransferSeq)) return;
    // The callback runs when the sequence reports back, so it carries its own copy of the key
    // instead of reading it from the scene.
    std::string key = Scene;
    m_onTransferSeq.Play(
        [key] { DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::Transfer_EnterPanoramic_End, key)); });
}

void PanoramicScene::Change(PanoramicState state) {
    if (Platform::SceneObject* root = m_decoRoot.Get())
        for (auto* changer : root->GetComponentsInChildren<DecoActiveChanger>(true)) changer->Change(state);
    // The material is swapped only when both have been given; otherwise the light state affects
    // the decoration alone.
    if (m_lightOnPanoramic && m_lightOffPanoramic) {
        if (auto* renderer = GetComponent<Platform::MeshRenderer>()) {
            // Every state other than LightTurnOff selects the lit material.
            auto& wanted = state == PanoramicState::LightTurnOff ? m_lightOffPanoramic : m_lightOnPanoramic;
            if (renderer->sharedMaterial != wanted) renderer->sharedMaterial = wanted;
        }
    }
}

std::vector<std::string> PanoramicScene::GetMusicEvents() const {
    if (const PanoramicInfo* info = SettingManager::I()->PanoramicSetting()->GetInfo(Scene))
        return info->MusicEventKeys;
    return {};
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::PanoramicScene)
