/*
 * Keeps the list of ambiences now playing, each under the key its environment gives. Join starts a
 * track through the audio manager and records it, and Leave finds it by key and fades it out.
 * Joins are not counted, so a single Leave ends an ambience however often it was joined.
 */
#include "services/audio/AmbientManager.h"

#include <algorithm>

#include "services/audio/ZEBAudioManager.h"
#include "storydata/records/AudioText.h"

namespace Tovasi::Audio {

bool AmbientManager::IsActive(const std::string& key) const {
    return std::any_of(m_activeEnvs.begin(), m_activeEnvs.end(), [&](const auto& e) { return e.first == key; });
}

void AmbientManager::Join(const AmbientEnv& env) {
    std::string k = env.GetKey();
    if (IsActive(k)) {
        Platform::Log::Warning("Join enviroment '" + env.Sound + "' is duplicated", this);
        return;
    }
    ZEBAudioManager* manager = ZEBAudioManager::I();
    ZEBAudioTrack* track = manager ? manager->PlayAmbience(env.Sound, env.Volume, env.FadeTime) : nullptr;
    // Recorded even when no track was obtained, so the key counts as active and a later Leave
    // finds it.
    m_activeEnvs.emplace_back(k, Platform::Ref<ZEBAudioTrack>(track));
}

void AmbientManager::Leave(const AmbientEnv& env) {
    std::string k = env.GetKey();
    auto it = std::find_if(m_activeEnvs.begin(), m_activeEnvs.end(), [&](const auto& e) { return e.first == k; });
    if (it == m_activeEnvs.end()) {
        Platform::Log::Warning("Try to leave enviroment '" + k + "' is not exist", this);
        return;
    }
    // The reference is copied out because erasing the entry destroys it.
    Platform::Ref<ZEBAudioTrack> track = it->second;
    m_activeEnvs.erase(it);
    if (ZEBAudioManager::HasCreated())
        if (ZEBAudioManager* manager = ZEBAudioManager::I()) manager->StopAmbience(track.Get(), env.FadeTime);
}

void AmbientManager::Clear(float fadeTime) {
    auto envs = std::move(m_activeEnvs);
    m_activeEnvs.clear();
    if (!ZEBAudioManager::HasCreated()) return;
    ZEBAudioManager* manager = ZEBAudioManager::I();
    if (!manager) return;
    // Zero or less means the default, so Clear(0) fades over 1 s while Clear(0.3) takes 0.3 s.
    for (auto& [key, track] : envs) manager->StopAmbience(track.Get(), fadeTime > 0.0f ? fadeTime : DEFAULT_FADE_TIME);
}

void AmbientManager::Change(const AmbientEnv& env) {
    // Clearing comes first, or Join would refuse an environment that is already active.
    Clear(env.FadeTime);
    Join(env);
}

}  // namespace Tovasi::Audio
