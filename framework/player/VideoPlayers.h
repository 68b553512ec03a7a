#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/video/VideoPlayer.h"

namespace Orvane::Video {

// Play, pause and stop of something that shows a video.
class IVideoController {
public:
    virtual ~IVideoController() = default;
    virtual bool IsPlaying() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
};

// How a video ended: played to its last frame, or failed with the platform's message.
struct VideoResult {
    bool Failed = false;
    std::string Error;
};

// Prepares a video (clip, resource path or URL), plays it once prepared and removes its own
// object when the video has played to its last frame or has failed; either way the finished
// callback hears how it ended.
class BaseVideoPlayer : public Platform::Behaviour, public IVideoController {
public:
    using FinishedCallback = std::function<void(const VideoResult&)>;

    void PrepareByUrl(const std::string& url);
    // Loads the clip from the game's resources by path; a path without a clip fails to prepare.
    void PrepareByClip(const std::string& path);
    void PrepareByClip(std::shared_ptr<Platform::VideoClip> clip);

    bool IsPlaying() const override { return m_isPlaying; }
    void Play() override;
    void Pause() override;
    void Stop() override;

    void SetFinishedCallack(FinishedCallback callback) { m_finishedCallback = std::move(callback); }
    void SetClickedCallack(std::function<void()> callback) { m_clickedCallback = std::move(callback); }

    const std::string& TotalTime() const { return m_totalTimeString; }
    std::string NowTime() const;
    float Progress() const;

    Platform::VideoPlayer* Player() const { return m_videoPlayer.Get(); }
    // For building a player in code (tests, tools); content authors these.
    void SetPlayers(Platform::VideoPlayer* player, Platform::AudioSource* audio) {
        m_videoPlayer = player;
        m_audioSource = audio;
    }

    template <class V>
    void Reflect(V& v) {
        v("m_videoPlayer", m_videoPlayer);
        v("m_audioSource", m_audioSource);
        v("m_isDebug", m_isDebug);
    }

    bool m_isDebug = false;

protected:
    void Awake() override;
    void OnDestroy() override;

    std::function<void()> m_clickedCallback;

private:
    void OnPrepareCompleted(Platform::VideoPlayer* player);
    void OnLoopPointReached(Platform::VideoPlayer* player);
    void OnSeekCompleted(Platform::VideoPlayer* player);
    void OnErrorReceived(Platform::VideoPlayer* player, std::string message);
    void StartPreparing();
    // Calls the finished callback once and removes the player's object.
    void Finish(const VideoResult& result);

    Platform::Ref<Platform::VideoPlayer> m_videoPlayer;
    Platform::Ref<Platform::AudioSource> m_audioSource;
    bool m_isPlaying = false;
    bool m_finished = false;
    std::string m_totalTimeString;
    FinishedCallback m_finishedCallback;
};

// A video drawn by a camera, with a skip button that reports clicks.
class CameraVideoPlayer : public BaseVideoPlayer {
public:
    void Initialize(Platform::Camera* camera);
    // The skip button's handler.
    void OnClicked(Platform::SceneObject* caller);
    void OnSkipClicked() { OnClicked(nullptr); }

    static void Bind(Platform::BindTable& b) { b("OnClicked", &CameraVideoPlayer::OnSkipClicked); }

    template <class V>
    void Reflect(V& v) {
        BaseVideoPlayer::Reflect(v);
        v("m_skipButton", m_skipButton);
    }

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::SceneObject> m_skipButton;
};

// A video drawn into a texture (its player is authored with the target texture).
class TextureVideoPlayer : public BaseVideoPlayer {};

}  // namespace Orvane::Video
