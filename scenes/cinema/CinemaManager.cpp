/*
 * Loads, prepares and plays cut-scenes on a single video player that draws into one render
 * texture. Play goes straight to StartPlaying when the player already holds the clip, and
 * otherwise queues a Prepare, which loads the clip if needed. StartPlaying turns the cut-scene's
 * settings into timed events, WatchClock fires them against the video's clock, and FireEnd reports
 * the end and unloads the clip. m_session numbers each Play so that an earlier one's callbacks are
 * ignored, and m_prepareBusy holds the queue to one request at a time.
 */
#include "scenes/cinema/CinemaManager.h"

#include <utility>

#include "platform/core/Find.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "scenes/cinema/CinemaDynamicText.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/loading/LoadManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Cinemas {

namespace {

[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] {
        CinemaUI::ShowOS = nullptr;
        CinemaUI::ShowDynamicText = nullptr;
    });
    return true;
}();

void ShowLine(const std::string& key) {
    if (CinemaUI::ShowOS)
        CinemaUI::ShowOS(key);
    else
        Platform::Log::Info("[CinemaManager] no in-game UI to show the line " + key);
}

// The hook comes first, a component in the scene second. The search passes true to include
// inactive objects, since CinemaDynamicText switches its image's object off while idle.
void ShowPictureText(const DynamicTextInfo& info) {
    if (CinemaUI::ShowDynamicText) {
        CinemaUI::ShowDynamicText(info);
    } else if (auto* text = Platform::FindObjectOfType<CinemaDynamicText>(true)) {
        text->Show(info);
    } else {
        Platform::Log::Info("[CinemaManager] no picture-text component to show a picture text");
    }
}

}  // namespace

void CinemaManager::Awake() {
    SceneSingleton::Awake();
    if (!m_videoPlayer) m_videoPlayer = Owner()->AddComponent<Platform::VideoPlayer>();
    if (!m_renderTexture) m_renderTexture = std::make_shared<Platform::RenderTexture>(1920, 1080);
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    player->SetTargetTexture(m_renderTexture);
    if (auto* raw = m_rawImage.Get()) {
        raw->SetTexture(m_renderTexture);
        raw->Owner()->SetActive(false);
    }
    // Listened from creation: a prepare asked for before the first frame must be heard.
    player->prepareCompleted.Add({this, &CinemaManager::OnPlayerPrepared});
    player->loopPointReached.Add({this, &CinemaManager::OnPlayerLoopPoint});
    player->frameReady.Add({this, &CinemaManager::OnPlayerFrameReady});
    player->errorReceived.Add({this, &CinemaManager::OnPlayerError});
    player->SetSendFrameReadyEvents(true);
}

void CinemaManager::SetRawImage(Platform::RawImage* raw) {
    m_rawImage = raw;
    if (raw) raw->SetTexture(m_renderTexture);
}

void CinemaManager::Start() {
    SceneSingleton::Start();
    ShowCinema(false, 0, 0, Platform::Ease::Linear, nullptr);
    // A cut-scene asked for before the first frame keeps its player.
    if (m_prepares.empty() && !m_videoPlayer->IsPlaying()) ResetPlayer();
}

// Stops the player directly and not through ResetPlayer, which would run the waiting callbacks
// during destruction. DisposeSubscriptions takes WatchClock off the update list, so no update
// reaches a destroyed manager.
void CinemaManager::OnDestroy() {
    SceneSingleton::OnDestroy();
    DisposeSubscriptions();
    m_afterVideo.clear();
    if (auto* player = m_videoPlayer.Get()) player->Stop();
    if (m_renderTexture) m_renderTexture->Release();
}

// Builds the table on the first call and keeps it, so later changes to the settings are not seen.
// emplace leaves an existing key alone: of two entries with the same key the first wins. Null
// means an unknown key.
const CinemaInfo* CinemaManager::Info(const std::string& key) {
    if (!m_infoBuilt) {
        m_infoBuilt = true;
        for (const CinemaInfo& info : SettingManager::I()->CinemaInfos()) m_info.emplace(info.Key, info);
    }
    auto it = m_info.find(key);
    return it == m_info.end() ? nullptr : &it->second;
}

// A record alone does not mean a usable clip: it may still be loading, or be Loaded with a null
// Clip after a load that found nothing.
const Cinema* CinemaManager::FindVideo(const std::string& key) const {
    auto it = m_videos.find(key);
    return it == m_videos.end() ? nullptr : &it->second;
}

// An unknown key is logged and its callback dropped. A first request creates the record, later
// ones join its callback list while it loads, and for a loaded one the callback runs before Load
// returns, even while a video plays.
void CinemaManager::Load(const std::string& key, Callback onLoaded) {
    auto it = m_videos.find(key);
    if (it == m_videos.end()) {
        const CinemaInfo* info = Info(key);
        if (!info) {
            Platform::Log::Error("[CinemaManager] Cinema " + key + " is not exist!");
            return;
        }
        Cinema& cinema = m_videos[key];
        cinema.Status = CinemaStatus::Loading;
        if (onLoaded) cinema.OnLoaded.push_back(std::move(onLoaded));
        std::string path = info->Path;
        if (Platform::Resources::FindFile(path, {".video.json"}).empty()) {
            // The queue drops a load that finds nothing; the record still has to arrive.
            Platform::Log::Error("[CinemaManager] no video clip at '" + path + "' for " + key);
            OnClipLoaded(key, nullptr);
            return;
        }
        Platform::Ref<CinemaManager> self(this);
        LoadManager::I()->Load<Platform::VideoClip>(path,
                                                    [self, key](const std::shared_ptr<Platform::VideoClip>& clip) {
                                                        if (CinemaManager* m = self.Get()) m->OnClipLoaded(key, clip);
                                                    });
        return;
    }
    Cinema& cinema = it->second;
    switch (cinema.Status) {
        case CinemaStatus::Loaded:
            Platform::Log::Info("Is loaded, call on load method directly");
            if (onLoaded) onLoaded();
            break;
        case CinemaStatus::Loading:
            Platform::Log::Info("Is loading, call after load finshed");
            if (onLoaded) cinema.OnLoaded.push_back(std::move(onLoaded));
            break;
        case CinemaStatus::NotLoad:
            Platform::Log::Error("Error : not load cinema shouldn't goes here");
            break;
    }
}

// Sets Loaded for a null clip too, so waiting callers are answered either way. While a video
// plays, the callbacks move to m_afterVideo and run at its loop point or at the next ResetPlayer.
void CinemaManager::OnClipLoaded(const std::string& key, std::shared_ptr<Platform::VideoClip> clip) {
    auto it = m_videos.find(key);
    if (it == m_videos.end()) return;  // unloaded meanwhile
    Cinema& cinema = it->second;
    cinema.Clip = std::move(clip);
    cinema.Status = CinemaStatus::Loaded;
    // Taken out of the record first, because a callback may unload this key and destroy the
    // record.
    std::vector<Callback> callbacks = std::move(cinema.OnLoaded);
    cinema.OnLoaded.clear();
    if (m_videoPlayer && m_videoPlayer->IsPlaying()) {
        for (auto& cb : callbacks) m_afterVideo.push_back(std::move(cb));
    } else {
        for (auto& cb : callbacks)
            if (cb) cb();
    }
    if (IS_DEBUG) Platform::Log::Info("# Cinema Load1: Video x " + std::to_string(m_videos.size()));
}

void CinemaManager::Prepare(const std::string& key, Callback onPrepared, Callback onFailed) {
    m_prepares.push_back({key, std::move(onPrepared), std::move(onFailed)});
    ServePrepares();
}

// The queue must not be empty. The request leaves it before its callback runs, so a callback that
// calls Prepare finds the queue without it.
void CinemaManager::FailFrontPrepare() {
    Callback failed = std::move(m_prepares.front().OnFailed);
    m_prepares.pop_front();
    if (failed) failed();
}

// Works from the front of the queue until a request has to wait for a load or for the player.
// m_prepareBusy marks that wait, and a Prepare made meanwhile is just queued. After a load the
// callback enters this method again with the same request in front.
void CinemaManager::ServePrepares() {
    while (!m_prepareBusy && !m_prepares.empty()) {
        PrepareRequest& request = m_prepares.front();
        auto it = m_videos.find(request.Key);
        if (it == m_videos.end() || it->second.Status != CinemaStatus::Loaded) {
            bool known = Info(request.Key) != nullptr;
            if (!known || (it != m_videos.end() && it->second.Status == CinemaStatus::NotLoad)) {
                Load(request.Key, nullptr);  // logs why it cannot
                FailFrontPrepare();
                continue;
            }
            // Set before Load, which can call back at once when the file is missing; set
            // afterwards, it could stay true with nothing left to clear it.
            m_prepareBusy = true;
            Platform::Ref<CinemaManager> self(this);
            Load(request.Key, [self] {
                if (CinemaManager* m = self.Get()) {
                    m->m_prepareBusy = false;
                    m->ServePrepares();
                }
            });
            return;
        }
        std::shared_ptr<Platform::VideoClip> clip = it->second.Clip;
        Platform::VideoPlayer* player = m_videoPlayer.Get();
        m_onPrepared.Clear();
        m_frameReady.Clear();
        if (clip && player->IsPrepared() && player->PreparedClip() == clip &&
            player->Source() == Platform::VideoSource::VideoClip) {
            Callback done = std::move(request.OnPrepared);
            m_prepares.pop_front();
            if (done) done();
            continue;
        }
        // Set before ResetPlayer, whose waiting callbacks may call Prepare and would otherwise
        // start a second request on the same player.
        m_prepareBusy = true;
        ResetPlayer();
        player->SetSource(Platform::VideoSource::VideoClip);
        player->SetClip(clip);
        m_onPrepared.AddLambda([this] { FinishPrepare(); }, this);
        player->Prepare();
        return;
    }
}

// Removes the request and frees the queue before the callback, and serves the next request after
// it. That order lets a Play waiting in the callback start while the player still holds its clip.
void CinemaManager::FinishPrepare() {
    if (!m_prepareBusy || m_prepares.empty()) return;
    m_onPrepared.Clear();
    Callback done = std::move(m_prepares.front().OnPrepared);
    m_prepares.pop_front();
    m_prepareBusy = false;
    if (done) done();
    ServePrepares();
}

void CinemaManager::ResetPlayer() {
    if (auto* player = m_videoPlayer.Get()) player->Stop();
    if (m_renderTexture) m_renderTexture->Release();
    RunAfterVideo();
}

void CinemaManager::RunAfterVideo() {
    // The list is emptied first, so callbacks added while these run are kept for the next time.
    std::vector<Callback> waiting = std::move(m_afterVideo);
    m_afterVideo.clear();
    for (auto& cb : waiting)
        if (cb) cb();
}

void CinemaManager::OnPlayerPrepared(Platform::VideoPlayer*) { m_onPrepared.Invoke(); }

void CinemaManager::OnPlayerLoopPoint(Platform::VideoPlayer*) {
    m_onVideoEnd.Invoke();
    RunAfterVideo();
}

void CinemaManager::OnPlayerFrameReady(Platform::VideoPlayer*, int64_t) { m_frameReady.Invoke(); }

// An error outside a prepare is just logged. During one, the busy flag is cleared before the
// failure callback, so a Prepare made there can start at once.
void CinemaManager::OnPlayerError(Platform::VideoPlayer*, std::string message) {
    if (!m_prepareBusy || m_prepares.empty()) {
        Platform::Log::Error("[CinemaManager] video error: " + message);
        return;
    }
    // The clip cannot be shown: its request is dropped and the next one served.
    Platform::Log::Error("[CinemaManager] cannot prepare cut-scene " + m_prepares.front().Key + ": " + message);
    m_onPrepared.Clear();
    m_prepareBusy = false;
    FailFrontPrepare();
    ServePrepares();
}

// The new session number makes an earlier Play's callback do nothing when its clip gets ready. The
// player counts as ready only if it holds this very clip object, not just some prepared one.
void CinemaManager::Play(const std::string& key, bool isPigment, float fadeOutDuration, Callback fnComplete) {
    m_onVideoEnd.Clear();
    DisposeSubscriptions();
    uint64_t session = ++m_session;
    auto it = m_videos.find(key);
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    bool ready = it != m_videos.end() && it->second.Status == CinemaStatus::Loaded && it->second.Clip &&
                 player->IsPrepared() && player->PreparedClip() == it->second.Clip;
    if (ready) {
        StartPlaying(key, isPigment, fadeOutDuration, std::move(fnComplete), session);
        return;
    }
    // The player holds another clip, or none yet: this one is prepared in turn.
    Platform::Ref<CinemaManager> self(this);
    Prepare(key, [self, key, isPigment, fadeOutDuration, fnComplete, session] {
        if (CinemaManager* m = self.Get(); m && m->m_session == session)
            m->StartPlaying(key, isPigment, fadeOutDuration, fnComplete, session);
    });
}

// The timed events go into one list in the order static lines, picture texts, music, sounds, each
// with a time on the video's clock. Their callbacks carry copies of keys and texts, as they fire
// after this returns.
void CinemaManager::StartPlaying(const std::string& key, bool isPigment, float fadeOutDuration, Callback fnComplete,
                                 uint64_t session) {
    const CinemaInfo* info = Info(key);
    if (!info) return;
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    player->Play();

    for (const CinemaOSInfo& os : info->StaticOS)
        if (!os.Key.empty()) m_subscribes.push_back({os.Delay, [key = os.Key] { ShowLine(key); }});
    for (const DynamicTextInfo& text : info->DynamicOS)
        m_subscribes.push_back({text.Delay, [text] { ShowPictureText(text); }});
    for (const FlowAction& action : info->MusicEvent.Actions)
        if (!action.InFlowEvent.empty()) {
            Platform::Ref<CinemaManager> self(this);
            m_subscribes.push_back({action.Delay, [self, key, name = action.InFlowEvent] {
                                        CinemaManager* m = self.Get();
                                        if (!m) return;
                                        if (const CinemaInfo* i = m->Info(key)) i->MusicEvent.Trigger(name);
                                    }});
        }
    for (const CinemaSoundInfo& sound : info->Sounds)
        if (!sound.SoundKey.empty())
            m_subscribes.push_back({sound.Time, [name = sound.SoundKey] {
                                        if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(name);
                                    }});

    Callback end = [this, session, key, isPigment, fnComplete] { FireEnd(session, key, isPigment, fnComplete); };
    if (fadeOutDuration > 0) {
        m_endArmed = true;
        // A fade out of 2 seconds on a 30 second clip puts the end at 28, so the completion runs
        // while the video still plays. Without a fade the end waits for the loop point.
        m_endAt = player->Length() - fadeOutDuration;
        m_endFire = std::move(end);
    } else {
        m_onVideoEnd.AddLambda(std::move(end), this);
    }
    StartWatching();
}

// Runs at most once per session, and not at all once a newer Play has begun. Listeners and the
// completion run before the clip's record is dropped.
void CinemaManager::FireEnd(uint64_t session, const std::string& key, bool isPigment, const Callback& fnComplete) {
    if (session != m_session || m_endedSession == session) return;
    m_endedSession = session;
    m_endArmed = false;
    using GameFlow::ActionType;
    DomainEvents::Raise(GameFlow::ActionEvent(isPigment ? ActionType::Cinema_Pigment : ActionType::Cinema_End, key));
    if (fnComplete) fnComplete();
    UnloadVideo(key);
    // A new cut-scene started from the completion keeps what it armed.
    if (session == m_session) DisposeSubscriptions();
}

void CinemaManager::StartWatching() {
    // Forgetting the last clock makes the first reading count even if it equals the one the
    // previous video stopped at.
    m_hasClock = false;
    if (m_watching) return;
    m_watching = true;
    UpdateManager::RegisterUpdate({this, &CinemaManager::WatchClock});
}

void CinemaManager::DisposeSubscriptions() {
    m_subscribes.clear();
    m_endArmed = false;
    m_endFire = nullptr;
    m_hasClock = false;
    if (m_watching) {
        m_watching = false;
        UpdateManager::UnregisterUpdate({this, &CinemaManager::WatchClock});
    }
}

// Fires what is due in list order, not time order: if the clock jumps from 0.9 to 1.6, a line at
// 1.5 goes before a sound at 1.0. The armed end comes last, so events due at the same reading
// still fire before it clears the list.
void CinemaManager::WatchClock() {
    Platform::VideoPlayer* player = m_videoPlayer.Get();
    if (!player) return;
    double now = player->Time();
    if (m_hasClock && now == m_lastClock) return;  // only new clock values are reported
    m_hasClock = true;
    m_lastClock = now;
    uint64_t session = m_session;
    for (size_t i = 0; i < m_subscribes.size(); ++i) {
        if (m_subscribes[i].Done || now < m_subscribes[i].Time) continue;
        m_subscribes[i].Done = true;
        Callback fire = m_subscribes[i].Fire;  // firing may change the list
        fire();
        // The callback started another cut-scene or disposed the list, so i no longer fits it.
        if (session != m_session || !m_watching) return;
    }
    std::erase_if(m_subscribes, [](const TimedEvent& e) { return e.Done; });
    if (m_endArmed && now >= m_endAt) {
        m_endArmed = false;
        // Moved to a local because FireEnd leads to DisposeSubscriptions, which empties m_endFire;
        // the running callback must outlive that.
        Callback fire = std::move(m_endFire);
        m_endFire = nullptr;
        if (fire) fire();
    }
}

void CinemaManager::UnloadVideo(const std::string& key) {
    m_videos.erase(key);
    Platform::Resources::UnloadUnusedAssets();
    if (IS_DEBUG) Platform::Log::Info("# Cinema Unload: Video x " + std::to_string(m_videos.size()));
}

void CinemaManager::PreloadCinemaSounds(const std::string& key) {
    const std::vector<CinemaSoundInfo>* sounds = GetCinemaSounds(key);
    if (!sounds) return;
    auto* audio = Audio::ZEBAudioManager::I();
    if (!audio) return;
    for (const CinemaSoundInfo& sound : *sounds)
        if (!sound.SoundKey.empty()) audio->PreloadAudio(sound.SoundKey);
}

// Null means an unknown key, while a cut-scene without sounds gives an empty list. The pointer
// refers into the table built by Info, so the caller must not free it.
const std::vector<CinemaSoundInfo>* CinemaManager::GetCinemaSounds(const std::string& key) {
    const CinemaInfo* info = Info(key);
    if (!info) {
        Platform::Log::Error("Cinema " + key + " is not exist!");
        return nullptr;
    }
    return &info->Sounds;
}

// Showing switches the image on before the fade; hiding switches it off after the fade and after
// onComplete. The third and fourth parameters are ignored. When the view gives no tween,
// onComplete runs before this returns.
void CinemaManager::ShowCinema(bool isShow, float duration, float, Platform::Ease, Callback onComplete) {
    if (isShow)
        if (auto* raw = m_rawImage.Get()) raw->Owner()->SetActive(true);
    Platform::Ref<CinemaManager> self(this);
    auto done = [self, isShow, onComplete] {
        if (onComplete) onComplete();
        if (CinemaManager* m = self.Get(); m && !isShow)
            if (auto* raw = m->m_rawImage.Get()) raw->Owner()->SetActive(false);
    };
    View& view = ViewManager::I()->CinemaView();
    Platform::TweenPtr tween = view.DoFade(isShow ? 1.0f : 0.0f, duration);
    if (!tween) {
        // No view to fade (content without the views): the fade is over at once.
        view.SetAlpha(isShow ? 1.0f : 0.0f);
        done();
        return;
    }
    tween->OnComplete(done);
}

}  // namespace Tovasi::Cinemas

PLATFORM_REGISTER_COMPONENT(Tovasi::Cinemas::CinemaManager)
