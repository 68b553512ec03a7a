#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeName.h"

namespace Platform {

// A music clip set ("PATH.json"): one clip whose part after the intro boundary repeats for
// ever, and the volume to play it at.
class IntroLoopAudio : public Asset {
public:
    float Volume = 1.0f;
    // Seconds from the clip start to the start of the loop section.
    float IntroBoundary = 0.0f;
    // Resource path of the clip ("Audio/Music/Title").
    std::string ClipPath;

    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    void SetClip(std::shared_ptr<AudioClip> clip) { m_clip = std::move(clip); }

    void OnLoaded() override;
    template <class V>
    void Reflect(V& v) {
        v("Volume", Volume);
        v("IntroBoundary", IntroBoundary);
        v("Clip", ClipPath);
    }

private:
    std::shared_ptr<AudioClip> m_clip;
};

// The intro-and-loop music player: two sources that cross-fade, a template source whose
// settings (mixer group, mute) every source copies, and a playhead that returns to the loop
// start after the clip's end. Fades are linear and move with the frame loop's unscaled time.
class IntroLoopPlayer : public Behaviour {
public:
    IntroLoopPlayer();
    ~IntroLoopPlayer() override;

    // Starts `audio` at `startSeconds`, fading it in and whatever plays out over `fadeSeconds`.
    void Play(const std::shared_ptr<IntroLoopAudio>& audio, float fadeSeconds, float startSeconds = 0.0f);
    void Stop(float fadeSeconds);
    void Preload(const std::shared_ptr<IntroLoopAudio>& audio);
    // The current piece plays (and is not fading out to a stop).
    bool IsPlaying() const;
    int64_t GetPlayheadSamples() const;
    double GetPlayheadSeconds() const;
    // Takes up a changed volume of the playing clip set.
    void ApplyVolumeChange();
    void SetMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    const std::shared_ptr<IntroLoopAudio>& CurrentAudio() const;
    AudioSource* TemplateSource() const { return m_template.Get(); }
    // The template source and the playing sources.
    std::vector<AudioSource*> Sources() const;
    // The source of the current piece.
    AudioSource* CurrentSource() const;

    static void AdvanceAll(float dt);

protected:
    void Awake() override;

private:
    struct Deck {
        Ref<AudioSource> source;
        std::shared_ptr<IntroLoopAudio> audio;
        float from = 0, to = 0, duration = 0;
        double elapsed = 0;
        bool fading = false;
        bool stopAtEnd = false;
    };
    void EnsureSources();
    void Fade(Deck& d, float to, float duration, bool stopAtEnd);
    void Advance(float dt);

    Ref<AudioSource> m_template;
    Deck m_decks[2];
    int m_current = 0;
};

// Single-instance access to a player type: the one in the loaded scenes, or a new one on a
// persistent object; none while the application quits.
template <class T>
class IntroLoopPlayerInstance : public IntroLoopPlayer {
public:
    static T* Instance() {
        if (Engine::IsQuitting()) return nullptr;
        static bool registered = [] {
            RegisterReset([] { s_instance.Reset(); });
            return true;
        }();
        (void)registered;
        if (!s_instance) s_instance = FindObjectOfType<T>(true);
        if (!s_instance) {
            SceneObject* obj = SceneObject::Create(TypeShortName<T>());
            SceneManager::DontDestroyOnLoad(obj);
            s_instance = obj->AddComponent<T>();
        }
        return s_instance.Get();
    }
    static bool Exists() { return static_cast<bool>(s_instance); }

private:
    static inline Ref<T> s_instance;
};

}  // namespace Platform
