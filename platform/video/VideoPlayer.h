#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/serial/Reflect.h"
#include "platform/video/VideoClip.h"

namespace Platform {

enum class VideoSource { VideoClip = 0, Url = 1 };
PLATFORM_ENUM(VideoSource, VideoClip, Url)

// A video player as timed state. Prepare reads the clip (or the clip a URL names) and is
// done PREPARE_FRAMES frames later; while playing, the clock moves with the frame loop's
// unscaled time in the clock pass, before any behaviour's frame hook. Frames are counted from
// 0; the loop point is reached at the clip's loop time, where a looping player starts again
// and any other stops at the end of the clip. Nothing is decoded or drawn.
class VideoPlayer : public Behaviour {
public:
    static constexpr int PREPARE_FRAMES = 3;

    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    VideoSource Source() const { return source; }
    void SetSource(VideoSource s);
    const std::shared_ptr<VideoClip>& Clip() const { return m_clip; }
    void SetClip(std::shared_ptr<VideoClip> clip);
    const std::string& Url() const { return url; }
    // A URL names a clip among the content's resources (a relative path without ".."); any
    // other address fails to prepare with an error.
    void SetUrl(std::string address);

    bool IsLooping() const { return isLooping; }
    void SetLooping(bool loop) { isLooping = loop; }
    bool SendFrameReadyEvents() const { return sendFrameReadyEvents; }
    void SetSendFrameReadyEvents(bool on) { sendFrameReadyEvents = on; }
    Camera* TargetCamera() const { return m_targetCamera.Get(); }
    void SetTargetCamera(Camera* camera) { m_targetCamera = camera; }
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return m_targetTexture; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { m_targetTexture = std::move(texture); }

    // Starts preparing; a player that is prepared or preparing goes on as it is.
    void Prepare();
    bool IsPrepared() const { return m_prepared; }
    bool IsPreparing() const { return m_preparing; }
    // Plays; an unprepared player prepares first and plays once it is prepared.
    void Play();
    void Pause();
    // Stops and forgets the preparation: time 0, no frame.
    void Stop();
    bool IsPlaying() const { return m_playing; }
    bool IsPaused() const { return m_paused; }

    // Seconds of presentation time.
    double Time() const { return m_time; }
    // Seeks; the seek is reported on the next frame.
    void SetTime(double seconds);
    // The frame shown (counted from 0), -1 before the first.
    int64_t Frame() const { return m_frame; }
    uint64_t FrameCount() const { return m_playable ? m_playable->FrameCount() : 0; }
    double FrameRate() const { return m_playable ? m_playable->FrameRate() : 0; }
    double Length() const { return m_playable ? m_playable->Length() : 0; }
    // The clip being played (the URL's clip for a URL source); null until prepared.
    const std::shared_ptr<VideoClip>& PreparedClip() const { return m_playable; }

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*> seekCompleted;
    Event<VideoPlayer*, std::string> errorReceived;
    Event<VideoPlayer*, int64_t> frameReady;

    std::unique_ptr<Component> CloneComponent(const std::function<Object*(Object*)>& remap) const override;

    template <class V>
    void Reflect(V& v) {
        v("source", source);
        v("clip", m_clip);
        v("url", url);
        v("isLooping", isLooping);
        v("playOnAwake", playOnAwake);
        v("sendFrameReadyEvents", sendFrameReadyEvents);
        v("targetCamera", m_targetCamera);
    }

    VideoSource source = VideoSource::VideoClip;
    std::string url;
    bool isLooping = false;
    bool playOnAwake = false;
    bool sendFrameReadyEvents = false;

    // Engine internals: moves every player by `dt` seconds.
    static void AdvanceAll(double dt);

protected:
    void Start() override;
    void OnDisable() override;

private:
    void Advance(double dt);
    void FinishPreparing();
    void Fail(const std::string& message);
    void UpdateFrame(bool report);

    std::shared_ptr<VideoClip> m_clip;
    Ref<Camera> m_targetCamera;
    std::shared_ptr<RenderTexture> m_targetTexture;
    std::shared_ptr<VideoClip> m_playable;
    bool m_preparing = false;
    bool m_prepared = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_playWhenPrepared = false;
    bool m_seekPending = false;
    int m_prepareFramesLeft = 0;
    double m_time = 0;
    int64_t m_frame = -1;
};

}  // namespace Platform
