/*
 * Runs one sound channel on tracks borrowed from a pool that all channels share. A play call takes
 * a track, makes this channel its handler, routes it to the mixer group and starts it; Stop fades
 * it, resets it and returns it. While borrowed, a track is both listed in m_tracks and pointing
 * back at the channel, and the two must change together. Volume and mute changes are pushed to the
 * listed tracks, which multiply them by their own volume.
 */
#include "services/audio/ZEBAudioPlayer.h"

#include <algorithm>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "services/util/GameUtil.h"

namespace Tovasi::Audio {

ZEBAudioTrackPool* ZEBAudioPlayer::Pool() { return s_pool.get(); }

ZEBAudioPlayer* ZEBAudioPlayer::Generate(const std::string& name, Platform::Transform* root, bool genDefault,
                                         std::shared_ptr<Platform::AudioMixerGroup> group, float defaultTrackVolume) {
    // The static initializer runs once per process, so the hook that frees the shared pool is
    // registered a single time however many channels are made.
    static bool registered = [] {
        Platform::RegisterReset([] { s_pool.reset(); });
        return true;
    }();
    (void)registered;
    // The first channel builds the pool, and a later one rebuilds it if it can no longer spawn,
    // using a new track under root as the object to copy.
    if (!s_pool || !s_pool->CanSpawn()) {
        ZEBAudioTrack* asset = GameUtil::CreateSceneObject<ZEBAudioTrack>("audioTrack", root);
        s_pool = std::make_unique<ZEBAudioTrackPool>(asset, ZEBAudioTrackPool::DEFAULT_SPAWN_SIZE,
                                                     root ? root->Owner() : nullptr);
    }
    ZEBAudioPlayer* player = GameUtil::CreateSceneObject<ZEBAudioPlayer>(name, root);
    // The group must be set before the default track is made, because GenDefaultTrack copies
    // m_mixerGroup.
    player->SetMixerGroup(std::move(group));
    if (genDefault) player->GenDefaultTrack(defaultTrackVolume);
    return player;
}

ZEBAudioTrack* ZEBAudioPlayer::GetTrack() {
    ZEBAudioTrack* track = s_pool ? s_pool->Get() : nullptr;
    if (!track) return nullptr;
    m_tracks.emplace_back(track);
    // The handler must be set before any volume call, since the track reads the channel volume
    // through it.
    track->SetHandler(this);
    return track;
}

void ZEBAudioPlayer::GenDefaultTrack(float volume) {
    ZEBAudioTrack* track = GetTrack();
    if (!track) return;
    track->SetVolume(volume, 0.0f);
    track->SetMixerGroup(m_mixerGroup);
    track->Prepare();
    m_defaultTrack = track;
}

ZEBAudioTrack* ZEBAudioPlayer::PlayLoop(const std::shared_ptr<Platform::AudioClip>& clip, float fadeDuration,
                                        float targetVolume) {
    ZEBAudioTrack* track = GetTrack();
    if (!track) return nullptr;
    // A fresh or reset track has its source at volume 0, so the fade rises from silence. With
    // targetVolume 0.8 and a channel volume of 0.5 the source ends at 0.4.
    track->SetMixerGroup(m_mixerGroup)->SetLoop(true)->Play(clip)->SetVolume(targetVolume, fadeDuration);
    return track;
}

ZEBAudioTrack* ZEBAudioPlayer::PlayOnceWithSrc(const std::shared_ptr<Platform::AudioClip>& clip, float fadeDuration,
                                               float targetVolume) {
    ZEBAudioTrack* track = GetTrack();
    if (!track) return nullptr;
    // The end of the clip does not free the track; it stays in m_tracks until Stop is called for
    // it.
    track->SetMixerGroup(m_mixerGroup)->SetLoop(false)->Play(clip)->SetVolume(targetVolume, fadeDuration);
    return track;
}

void ZEBAudioPlayer::PlayOneShotDefault(const std::shared_ptr<Platform::AudioClip>& clip) {
    if (ZEBAudioTrack* t = DefaultTrack()) t->PlayOneShot(clip);
}

void ZEBAudioPlayer::PlayOneShotDefault(const std::shared_ptr<Platform::AudioClip>& clip, const AudioParam& param) {
    if (ZEBAudioTrack* t = DefaultTrack()) t->PlayOneShot(clip, param);
}

void ZEBAudioPlayer::RemoveTrack(ZEBAudioTrack* track) {
    if (!track) return;
    // The handler is cleared before Recycle, which refuses a track that still has one; in the
    // other order the track would never get back into the pool.
    track->SetHandler(nullptr);
    auto it = std::find_if(m_tracks.begin(), m_tracks.end(), [track](const auto& r) { return r.Get() == track; });
    if (it != m_tracks.end()) m_tracks.erase(it);
    // If the default track itself is stopped, later one-shots on this channel do nothing, as only
    // Generate makes a default track.
    if (m_defaultTrack.Get() == track) m_defaultTrack.Reset();
    if (s_pool) s_pool->Recycle(track);
}

bool ZEBAudioPlayer::Owns(const ZEBAudioTrack* track) const {
    return track && std::any_of(m_tracks.begin(), m_tracks.end(), [track](const auto& r) { return r.Get() == track; });
}

bool ZEBAudioPlayer::Stop(ZEBAudioTrack* track, float fadeDuration) {
    if (!Platform::IsLive(track)) return false;
    // Only the channel that took the track may give it back: a stale or foreign stop would
    // otherwise put a track in the pool twice, or take it from its next owner.
    if (!Owns(track)) {
        Platform::Log::Error("Stop a unhandling track", track);
        return false;
    }
    // A stop already fading out ends now; the track has then left, and leaves only once.
    track->ForceCompleteTweens();
    if (!Owns(track)) return false;
    // The fade may outlast the channel or the track, so the callback holds Refs that go empty
    // instead of raw pointers.
    Platform::Ref<ZEBAudioPlayer> self(this);
    Platform::Ref<ZEBAudioTrack> ref(track);
    // With a fade of 0 the callback runs inside this call, so the track may already be back in the
    // pool when Stop returns true.
    track->Stop(fadeDuration, [self, ref] {
        ZEBAudioTrack* t = ref.Get();
        if (!t) return;
        if (ZEBAudioPlayer* p = self.Get()) {
            if (p->Owns(t)) p->RemoveTrack(t);
        } else {
            // The channel is gone and its list with it, so the track goes straight to the pool.
            t->SetHandler(nullptr);
            if (s_pool) s_pool->Recycle(t);
        }
    });
    return true;
}

std::vector<ZEBAudioTrack*> ZEBAudioPlayer::Tracks() const {
    std::vector<ZEBAudioTrack*> out;
    for (const auto& r : m_tracks)
        if (ZEBAudioTrack* t = r.Get()) out.push_back(t);
    return out;
}

void ZEBAudioPlayer::UpdateTracks() {
    // A copy: finishing a fade can end a stop, which takes the track out of the list.
    std::vector<ZEBAudioTrack*> copy = Tracks();
    // Refs, because a callback run for one track could destroy another that is still waiting in
    // the copy.
    std::vector<Platform::Ref<ZEBAudioTrack>> refs(copy.begin(), copy.end());
    for (auto& r : refs)
        if (ZEBAudioTrack* t = r.Get()) t->SetVolume();
}

void ZEBAudioPlayer::SetVolume(float volume) {
    m_volume = volume;
    UpdateTracks();
}

void ZEBAudioPlayer::Mute() { SetIsMute(true); }
void ZEBAudioPlayer::Unmute() { SetIsMute(false); }

void ZEBAudioPlayer::SetIsMute(bool mute) {
    // m_volume is left alone, so unmuting brings the old level back, and a volume set while muted
    // is heard after the unmute.
    m_isMute = mute;
    UpdateTracks();
}

void ZEBAudioPlayer::SetMixerGroup(std::shared_ptr<Platform::AudioMixerGroup> group) {
    m_mixerGroup = std::move(group);
    for (ZEBAudioTrack* t : Tracks()) t->SetMixerGroup(m_mixerGroup);
}

void ZEBAudioPlayer::OnDestroy() {
    Behaviour::OnDestroy();
    if (ZEBAudioTrack* t = m_defaultTrack.Get()) {
        // Finishing a pending stop here may already recycle the track; the RemoveTrack that
        // follows is then harmless, since Recycle ignores a track that is idle.
        t->ForceCompleteTweens();
        RemoveTrack(t);
    }
}

}  // namespace Tovasi::Audio
