/*
 * Players move through preparing, prepared and playing as flags on each object, with no thread of
 * their own. A hook on the clock phase calls AdvanceAll, which walks the shared list that
 * constructors and the destructor keep, and Advance does the timed work for one player. Play on an
 * unprepared player leaves a request that FinishPreparing picks up when the countdown ends. Stop
 * is the common way back to the empty state, used for changes of source, failures and disabling.
 * Listeners run in the middle of these steps and may call back in, so state is written before an
 * event and checked again after it.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Platform {

namespace {

// Built on first use, so the list exists whichever static initialiser or constructor asks for it
// first.
std::vector<VideoPlayer*>& Players() {
    static std::vector<VideoPlayer*> list;
    return list;
}

// The constant exists for its initialiser, which installs the clock hook once while statics are
// set up.
[[maybe_unused]] const bool s_clockHook = [] {
    Engine::AddPhaseHook(FramePhase::Clocks, [] { VideoPlayer::AdvanceAll(Time::UnscaledDeltaTime()); });
    return true;
}();

}  // namespace

VideoPlayer::VideoPlayer() { Players().push_back(this); }

// Copies settings, not playback: the copy starts unprepared at time 0 with no listeners, and must
// enter itself in the list or its clock would never move.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Behaviour(other),
      source(other.source),
      url(other.url),
      isLooping(other.isLooping),
      playOnAwake(other.playOnAwake),
      sendFrameReadyEvents(other.sendFrameReadyEvents),
      m_clip(other.m_clip),
      m_targetCamera(other.m_targetCamera),
      m_targetTexture(other.m_targetTexture) {
    Players().push_back(this);
}

VideoPlayer::~VideoPlayer() {
    auto& list = Players();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::unique_ptr<Component> VideoPlayer::CloneComponent(const std::function<Object*(Object*)>& remap) const {
    auto copy = std::unique_ptr<VideoPlayer>(new VideoPlayer(*this));
    // When remap gives nothing, the copy keeps the original's camera; an object that is not a
    // Camera leaves it null.
    if (Object* camera = remap(m_targetCamera.Get())) copy->m_targetCamera = dynamic_cast<Camera*>(camera);
    return copy;
}

void VideoPlayer::SetSource(VideoSource s) {
    if (s == source) return;
    Stop();
    source = s;
}

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
    if (clip == m_clip) return;
    // A new clip takes the place of the prepared one: it has to be prepared again.
    if (source == VideoSource::VideoClip) Stop();
    // With a URL source the clip is just stored, and playback goes on undisturbed.
    m_clip = std::move(clip);
}

void VideoPlayer::SetUrl(std::string address) {
    if (address == url) return;
    if (source == VideoSource::Url) Stop();
    url = std::move(address);
}

void VideoPlayer::Prepare() {
    if (m_prepared || m_preparing) return;
    m_preparing = true;
    // Advance counts this down once a frame: from 3 it goes 2, 1, 0, and the third call finishes
    // preparing.
    m_prepareFramesLeft = PREPARE_FRAMES;
}

void VideoPlayer::Play() {
    if (!m_prepared) {
        m_playWhenPrepared = true;
        Prepare();
        return;
    }
    m_playing = true;
    m_paused = false;
}

void VideoPlayer::Pause() {
    if (!m_playing) return;
    m_playing = false;
    m_paused = true;
}

void VideoPlayer::Stop() {
    m_preparing = false;
    m_prepared = false;
    m_playing = false;
    m_paused = false;
    m_playWhenPrepared = false;
    m_seekPending = false;
    m_playable.reset();
    m_time = 0;
    m_frame = -1;
}

void VideoPlayer::SetTime(double seconds) {
    // NaN, infinite and negative times all become 0.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (m_playable) seconds = std::min(seconds, m_playable->Length());
    m_time = seconds;
    m_seekPending = true;
    // The frame number moves at once but without frameReady; seekCompleted follows from the next
    // Advance.
    UpdateFrame(false);
}

void VideoPlayer::Start() {
    Behaviour::Start();
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Behaviour::OnDisable();
    Stop();
}

void VideoPlayer::Fail(const std::string& message) {
    // Stopping comes before the event, so a listener that prepares again is not undone by it.
    Stop();
    errorReceived.Invoke(this, message);
}

void VideoPlayer::FinishPreparing() {
    m_preparing = false;
    std::shared_ptr<VideoClip> clip;
    if (source == VideoSource::VideoClip) {
        if (!m_clip) return Fail("No clip is set to prepare.");
        clip = m_clip;
    } else {
        if (url.empty()) return Fail("No URL is set to prepare.");
        if (!Resources::IsSafePath(url)) return Fail("Cannot open '" + url + "': not a content path.");
        clip = Resources::Load<VideoClip>(url);
        if (!clip) return Fail("Cannot open '" + url + "'.");
    }
    if (!clip->IsPlayable()) return Fail("Cannot read '" + clip->Name() + "': it has no frames.");
    m_playable = std::move(clip);
    m_prepared = true;
    m_time = 0;
    m_frame = -1;
    // The request is taken and cleared before listeners run, so one left by a listener is not
    // mistaken for the old one.
    bool play = m_playWhenPrepared;
    m_playWhenPrepared = false;
    prepareCompleted.Invoke(this);
    // A listener may have stopped or replaced the clip meanwhile.
    if (play && m_prepared && !m_playing) Play();
}

void VideoPlayer::UpdateFrame(bool report) {
    if (!m_playable) {
        m_frame = -1;
        return;
    }
    int64_t last = static_cast<int64_t>(m_playable->FrameCount()) - 1;
    int64_t frame = static_cast<int64_t>(std::floor(m_time * m_playable->FrameRate()));
    // Time at the very end gives one frame too many: 10 s at 30 frames a second is 300, held to
    // 299 in a clip of 300 frames.
    frame = std::clamp<int64_t>(frame, 0, last);
    bool changed = frame != m_frame;
    m_frame = frame;
    if (report && changed && sendFrameReadyEvents) frameReady.Invoke(this, frame);
}

void VideoPlayer::Advance(double dt) {
    if (m_preparing) {
        if (--m_prepareFramesLeft <= 0) FinishPreparing();
        return;
    }
    if (m_seekPending) {
        // Cleared first, so a listener that seeks again gets its own report next frame.
        m_seekPending = false;
        seekCompleted.Invoke(this);
    }
    // Written as !(dt > 0) so that a NaN step is refused too.
    if (!m_playing || !m_playable || !(dt > 0)) return;
    // This share keeps the clip alive if a listener stops the player, and serves below to notice a
    // replaced clip.
    std::shared_ptr<VideoClip> clip = m_playable;
    double before = m_time;
    m_time += dt;
    double loopTime = clip->LoopTime();
    // A long frame may cross the loop point more than once; each crossing is reported.
    for (int crossings = 0; before < loopTime && m_time >= loopTime && crossings < 64; ++crossings) {
        if (isLooping) {
            double over = m_time - loopTime;
            // With a loop time of 2 s, a clock at 1.9 s moved by 0.3 s reaches 2.2 s and wraps to
            // 0.2 s.
            m_time = loopTime > 0 ? std::fmod(over, loopTime) : 0;
            before = -1;
        } else if (loopTime >= clip->Length()) {
            m_time = clip->Length();
            m_playing = false;
        }
        m_frame = clip->LoopFrame();
        loopPointReached.Invoke(this);
        if (m_playable != clip || !m_playing) return;
        // Without looping the clock stays past the loop point, so going round again would report
        // the same crossing repeatedly.
        if (!isLooping) break;
    }
    if (!isLooping && m_time >= clip->Length()) {
        m_time = clip->Length();
        m_playing = false;
    }
    UpdateFrame(true);
}

void VideoPlayer::AdvanceAll(double dt) {
    // Copied: a listener may make or destroy players.
    std::vector<VideoPlayer*> list = Players();
    for (VideoPlayer* p : list) {
        // The copy may hold pointers to players destroyed during this pass, so the live list is
        // searched before the pointer is used.
        if (std::find(Players().begin(), Players().end(), p) == Players().end()) continue;
        if (!p->IsAlive() || !p->IsActiveAndEnabled()) continue;
        Engine::Guard(p, "VideoPlayer", [&] { p->Advance(dt); });
    }
}

}  // namespace Platform

PLATFORM_REGISTER_COMPONENT(Platform::VideoPlayer)
