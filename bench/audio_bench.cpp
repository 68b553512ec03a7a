#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/resources/Resources.h"
#include "services/audio/ZEBAudioManager.h"

using namespace Tovasi::Audio;

// One frame of the audio facility and the fade tweens with 50 tracks playing, each re-fading
// (a channel volume change re-fades every track of the channel).
static void BM_AudioStepFiftyFadingTracks(benchmark::State& state) {
    Platform::Reset();
    Platform::Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    ZEBAudioManager* m = ZEBAudioManager::I();
    m->Init();
    std::vector<ZEBAudioTrack*> tracks;
    for (int i = 0; i < 25; ++i) tracks.push_back(m->PlaySoundLoop("Brush"));
    for (int i = 0; i < 25; ++i) tracks.push_back(m->PlayAmbience("Rain", 0.5f, 2.0f));
    Platform::Engine::Step(0.016f);
    float v = 0.5f;
    for (auto _ : state) {
        v = v > 0.9f ? 0.2f : v + 0.05f;
        m->SoundVolume(v);
        m->AmbienceVolume(v);
        Platform::Engine::Step(0.016f);
    }
    benchmark::DoNotOptimize(tracks.data());
    Platform::Reset();
}
BENCHMARK(BM_AudioStepFiftyFadingTracks);
