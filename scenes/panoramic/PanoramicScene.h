#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "scenes/memory/MemorySequence.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/settings/AmbientRecords.h"
#include "storydata/settings/PanoramicSetting.h"

namespace Tovasi::Panoramics {

struct StartOrientationPair {
    std::string PrevScene;  // a panoramic key
    Platform::Quaternion StartOrientation;
    template <class V>
    void Reflect(V& v) {
        v("PrevScene", PrevScene);
        v("StartOrientation", StartOrientation);
    }
};

// The root of a panoramic scene: registers it, plays its start, entry and transfer content,
// joins its ambience, places the camera and switches its decoration with the light state.
class PanoramicScene : public Platform::Behaviour {
public:
    std::string Scene;  // the panoramic key
    Platform::Ref<Platform::SceneObject> EditorCamera;
    Platform::Quaternion CameraStartOrientation;
    std::vector<StartOrientationPair> OverrideStartOrientations;

    // The entering fade of this scene has ended.
    void OnFadeSequence();
    // The story has a transfer step into this scene: plays its transfer timeline, then reports it.
    void OnTransfer();
    void Change(PanoramicState state);
    // Runs the action after `time` seconds (at once when <= 0); stops with the scene.
    void DelayCall(float time, std::function<void()> action);
    std::vector<std::string> GetMusicEvents() const;
    static bool IsSequencePlayable(const MemorySequence* sequence) { return sequence && sequence->HasActions(); }
    // The ambience this scene joined, if any.
    const std::optional<Audio::AmbientEnv>& JoinedAmbience() const { return m_joinedAmbience; }
    bool IsRegistered() const { return m_registered; }
    // The panorama sphere's materials with light on and off. Materials are not content files on
    // this platform, so they are given in code rather than authored with the scene.
    void SetLightMaterials(std::shared_ptr<Platform::Material> on, std::shared_ptr<Platform::Material> off) {
        m_lightOnPanoramic = std::move(on);
        m_lightOffPanoramic = std::move(off);
    }

    template <class V>
    void Reflect(V& v) {
        v("Scene", Scene);
        v("EditorCamera", EditorCamera);
        v("CameraStartOrientation", CameraStartOrientation);
        v("OverrideStartOrientations", OverrideStartOrientations);
        v("m_decoRoot", m_decoRoot);
        v("m_onStart", m_onStart);
        v("m_onFadeIn", m_onFadeIn);
        v("m_onStartSeq", m_onStartSeq);
        v("m_onFadeInSeq", m_onFadeInSeq);
        v("m_onTransferSeq", m_onTransferSeq);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RaiseDelayed(const std::vector<GameFlow::DelayActionEvent>& events);
    void JoinAmbience();
    void LeaveAmbience();

    std::shared_ptr<Platform::Material> m_lightOnPanoramic;
    std::shared_ptr<Platform::Material> m_lightOffPanoramic;
    Platform::Ref<Platform::SceneObject> m_decoRoot;
    std::vector<GameFlow::DelayActionEvent> m_onStart;
    std::vector<GameFlow::DelayActionEvent> m_onFadeIn;
    MemorySequence m_onStartSeq;
    MemorySequence m_onFadeInSeq;
    MemorySequence m_onTransferSeq;
    std::optional<Audio::AmbientEnv> m_joinedAmbience;
    bool m_registered = false;
};

}  // namespace Tovasi::Panoramics
