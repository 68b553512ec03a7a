/*
 * Drives the platform's video player by its events: a prepare call sets the source and starts
 * preparing, the prepared event starts playback, and the last frame or an error ends in Finish,
 * which reports once and destroys the owner object. Awake must have hooked the events before a
 * prepare, or none of the later steps follows. The camera player adds a skip button whose clicks
 * are only passed on.
 */
#include "framework/player/VideoPlayers.h"

#include <cstdint>

#include "framework/view/TextHelper.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"

namespace Orvane::Video {

void BaseVideoPlayer::Awake() {
    Behaviour::Awake();
    // The reference is read once here: a player given through SetPlayers after Awake gets no
    // handlers.
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    if (!player) {
        Platform::Log::Warning("[BaseVideoPlayer] " + ObjectName() + " has no video player");
        return;
    }
    player->prepareCompleted.Add({this, &BaseVideoPlayer::OnPrepareCompleted});
    player->loopPointReached.Add({this, &BaseVideoPlayer::OnLoopPointReached});
    player->seekCompleted.Add({this, &BaseVideoPlayer::OnSeekCompleted});
    player->errorReceived.Add({this, &BaseVideoPlayer::OnErrorReceived});
}

void BaseVideoPlayer::OnDestroy() {
    Behaviour::OnDestroy();
    if (Platform::VideoPlayer* player = m_videoPlayer.Get()) {
        // The same pairs of object and method as in Awake, so the player keeps no handler into a
        // destroyed object.
        player->prepareCompleted.Remove({this, &BaseVideoPlayer::OnPrepareCompleted});
        player->loopPointReached.Remove({this, &BaseVideoPlayer::OnLoopPointReached});
        player->seekCompleted.Remove({this, &BaseVideoPlayer::OnSeekCompleted});
        player->errorReceived.Remove({this, &BaseVideoPlayer::OnErrorReceived});
    }
}

void BaseVideoPlayer::PrepareByUrl(const std::string& url) {
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    if (!player) return;
    player->SetSource(Platform::VideoSource::Url);
    player->SetUrl(url);
    StartPreparing();
}

void BaseVideoPlayer::PrepareByClip(const std::string& path) {
    PrepareByClip(Platform::Resources::Load<Platform::VideoClip>(path));
}

void BaseVideoPlayer::PrepareByClip(std::shared_ptr<Platform::VideoClip> clip) {
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    if (!player) return;
    player->SetSource(Platform::VideoSource::VideoClip);
    player->SetClip(std::move(clip));
    StartPreparing();
}

// Callers have checked that the player is set. Clearing m_finished lets the end of a newly
// prepared video be reported again.
void BaseVideoPlayer::StartPreparing() {
    m_finished = false;
    m_videoPlayer->Prepare();
}

void BaseVideoPlayer::Play() {
    if (auto* player = m_videoPlayer.Get()) player->Play();
    if (auto* audio = m_audioSource.Get()) audio->Play();
    // Records the last request, not the state of the platform's player.
    m_isPlaying = true;
}

void BaseVideoPlayer::Pause() {
    if (auto* player = m_videoPlayer.Get()) player->Pause();
    if (auto* audio = m_audioSource.Get()) audio->Pause();
    m_isPlaying = false;
}

void BaseVideoPlayer::Stop() {
    if (auto* player = m_videoPlayer.Get()) player->Stop();
    if (auto* audio = m_audioSource.Get()) audio->Stop();
    m_isPlaying = false;
}

std::string BaseVideoPlayer::NowTime() const {
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    return StringHelper::GetMinuteSecondTime(player ? static_cast<float>(player->Time()) : 0.0f);
}

float BaseVideoPlayer::Progress() const {
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    // A frame count of 0 would divide by zero. Frame 50 of 200 gives 0.25, and the last frame,
    // 199, gives 0.995 rather than 1.
    if (!player || player->FrameCount() == 0) return 0;
    return static_cast<float>(player->Frame()) / static_cast<float>(player->FrameCount());
}

void BaseVideoPlayer::OnPrepareCompleted(Platform::VideoPlayer* player) {
    Play();
    // 300 frames at 30 per second give 10 seconds; a rate of 0 gives a length of 0.
    double length = player->FrameRate() > 0 ? static_cast<double>(player->FrameCount()) / player->FrameRate() : 0;
    m_totalTimeString = StringHelper::GetMinuteSecondTime(static_cast<float>(length));
    if (m_isDebug) {
        Platform::Log::Info("OnPrepareCompleted");
        Platform::Log::Info("FrameRate: " + std::to_string(player->FrameRate()));
        Platform::Log::Info("FrameCount: " + std::to_string(player->FrameCount()));
        Platform::Log::Info("Time: " + std::to_string(length));
    }
}

void BaseVideoPlayer::OnLoopPointReached(Platform::VideoPlayer* player) {
    auto frame = static_cast<int32_t>(player->Frame());
    auto count = static_cast<int32_t>(player->FrameCount());
    if (m_isDebug) Platform::Log::Info("OnLoopPointReached: " + std::to_string(frame) + "/" + std::to_string(count));
    // Frames are counted from 0: the video has ended when its last frame is shown.
    if (count > 0 && frame == count - 1) Finish({});
}

void BaseVideoPlayer::OnSeekCompleted(Platform::VideoPlayer* player) {
    if (m_isDebug) Platform::Log::Info("OnSeekCompleted: " + std::to_string(player->Frame()));
}

void BaseVideoPlayer::OnErrorReceived(Platform::VideoPlayer*, std::string message) {
    if (m_isDebug) Platform::Log::Info("OnErrorReceived: " + message);
    // Cleared before Finish, so the callback already sees IsPlaying() as false.
    m_isPlaying = false;
    // The owner hears of the failure; a silent disappearance would leave it waiting.
    Finish({true, message});
}

void BaseVideoPlayer::Finish(const VideoResult& result) {
    if (m_finished) return;
    // Set before the callback runs, so a second end event, even one raised from inside the
    // callback, does not report or destroy again.
    m_finished = true;
    if (m_finishedCallback) m_finishedCallback(result);
    if (Owner()) Platform::Object::Destroy(Owner());
}

void CameraVideoPlayer::Awake() {
    if (auto* button = m_skipButton.Get()) button->SetActive(true);
    // The base call hooks the player's events; without it the video would not start by itself once
    // prepared.
    BaseVideoPlayer::Awake();
}

void CameraVideoPlayer::Initialize(Platform::Camera* camera) {
    if (auto* player = Player()) player->SetTargetCamera(camera);
}

// Playback is not touched here: what a skip does is up to the clicked callback.
void CameraVideoPlayer::OnClicked(Platform::SceneObject*) {
    if (m_clickedCallback) m_clickedCallback();
}

}  // namespace Orvane::Video

PLATFORM_REGISTER_COMPONENT(Orvane::Video::CameraVideoPlayer)
PLATFORM_REGISTER_COMPONENT(Orvane::Video::TextureVideoPlayer)
