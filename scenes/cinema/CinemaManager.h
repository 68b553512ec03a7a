#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "platform/core/Delegate.h"
#include "platform/render/RenderTexture.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Graphic.h"
#include "platform/video/VideoPlayer.h"
#include "storydata/settings/CinemaSetting.h"

namespace Tovasi::Cinemas {

enum class CinemaStatus { NotLoad = 0, Loading = 1, Loaded = 2 };

// A clip of a cut-scene, loaded or on its way, with what waits for it.
struct Cinema {
    std::shared_ptr<Platform::VideoClip> Clip;
    CinemaStatus Status = CinemaStatus::NotLoad;
    std::vector<std::function<void()>> OnLoaded;
};

// Where a cut-scene's lines and picture texts are shown: the in-game UI installs these when it
// starts. Without them a line is only logged and a picture text goes to the first picture-text
// component of the loaded scenes.
struct CinemaUI {
    static inline std::function<void(const std::string& key)> ShowOS;
    static inline std::function<void(const DynamicTextInfo& info)> ShowDynamicText;
};

// Plays the story's video cut-scenes: loads their clips through the loading queue, prepares the
// video player (one request at a time, in the order asked), plays, fires the cut-scene's timed
// lines, picture texts, music hooks and sounds on the video clock, and reports the end to the
// story early enough for the exit fade to end with the video.
class CinemaManager : public Orvane::SceneSingleton<CinemaManager> {
public:
    using Callback = std::function<void()>;

    // Makes sure the clip of `key` is loaded, then calls `onLoaded`. A clip that arrives while a
    // video plays calls back when that video ends, or when the player is next reset.
    void Load(const std::string& key, Callback onLoaded);
    // Loads if need be, then prepares the player with the clip and calls `onPrepared` once.
    // Requests made while one is served wait their turn. A cut-scene that cannot be shown (an
    // unknown key, a video that does not load or prepare) is logged and calls `onFailed` instead.
    void Prepare(const std::string& key, Callback onPrepared, Callback onFailed = {});
    // Plays the clip of `key` (preparing it first unless the player holds exactly that clip),
    // arms its timed events and its end: Cinema_End, or Cinema_Pigment for a pigment cut-scene,
    // raised `fadeOutDuration` seconds before the video ends (at its end for 0), then fnComplete.
    void Play(const std::string& key, bool isPigment, float fadeOutDuration, Callback fnComplete);
    // The cinema view's fade. `delay` and `ease` are not used.
    void ShowCinema(bool isShow, float duration, float delay, Platform::Ease ease, Callback onComplete);
    void UnloadVideo(const std::string& key);
    void PreloadCinemaSounds(const std::string& key);
    // The cut-scene's sounds, or null (logged) for an unknown key.
    const std::vector<CinemaSoundInfo>* GetCinemaSounds(const std::string& key);

    Platform::VideoPlayer* Player() const { return m_videoPlayer.Get(); }
    // For building the cinema view in code (tests, tools); content authors it.
    void SetRawImage(Platform::RawImage* raw);
    const Cinema* FindVideo(const std::string& key) const;
    size_t PendingPrepares() const { return m_prepares.size(); }

    bool IS_DEBUG = false;

    template <class V>
    void Reflect(V& v) {
        v("IS_DEBUG", IS_DEBUG);
        v("m_videoPlayer", m_videoPlayer);
        v("m_rawImage", m_rawImage);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct PrepareRequest {
        std::string Key;
        Callback OnPrepared;
        Callback OnFailed;
    };
    // Drops the front request that cannot be shown and tells its caller.
    void FailFrontPrepare();
    // A one-shot event on the video clock.
    struct TimedEvent {
        double Time = 0;
        Callback Fire;
        bool Done = false;
    };

    const CinemaInfo* Info(const std::string& key);
    void OnClipLoaded(const std::string& key, std::shared_ptr<Platform::VideoClip> clip);
    void ServePrepares();
    void FinishPrepare();
    void ResetPlayer();
    void RunAfterVideo();
    void StartPlaying(const std::string& key, bool isPigment, float fadeOutDuration, Callback fnComplete,
                      uint64_t session);
    void FireEnd(uint64_t session, const std::string& key, bool isPigment, const Callback& fnComplete);
    void WatchClock();
    void StartWatching();
    void DisposeSubscriptions();

    void OnPlayerPrepared(Platform::VideoPlayer*);
    void OnPlayerLoopPoint(Platform::VideoPlayer*);
    void OnPlayerFrameReady(Platform::VideoPlayer*, int64_t);
    void OnPlayerError(Platform::VideoPlayer*, std::string message);

    Platform::Ref<Platform::VideoPlayer> m_videoPlayer;
    Platform::Ref<Platform::RawImage> m_rawImage;
    std::shared_ptr<Platform::RenderTexture> m_renderTexture;

    bool m_infoBuilt = false;
    std::map<std::string, CinemaInfo> m_info;
    std::map<std::string, Cinema> m_videos;

    Platform::Event<> m_onPrepared;
    Platform::Event<> m_onVideoEnd;
    Platform::Event<> m_frameReady;
    // Load callbacks that arrived while a video played: they run at its end or at a reset.
    std::vector<Callback> m_afterVideo;

    std::deque<PrepareRequest> m_prepares;
    bool m_prepareBusy = false;

    std::vector<TimedEvent> m_subscribes;
    bool m_endArmed = false;
    double m_endAt = 0;
    Callback m_endFire;
    bool m_watching = false;
    bool m_hasClock = false;
    double m_lastClock = 0;
    // Each Play starts a session; what an older one armed never fires.
    uint64_t m_session = 0;
    uint64_t m_endedSession = 0;
};

}  // namespace Tovasi::Cinemas
