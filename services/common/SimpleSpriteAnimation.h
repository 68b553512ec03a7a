#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/device/Jobs.h"
#include "platform/serial/FieldCopy.h"
#include "platform/ui/SpriteRenderer.h"

namespace Tovasi {

// One looping flip-book on a sprite object. Its handler runs it; the fields below keep the
// start state only. Authored content names the frames by sprite resource path and the
// renderer by object path.
class SimpleSpriteAnimation : public Platform::Behaviour {
public:
    std::vector<std::shared_ptr<Platform::Sprite>> sprites;
    float fps = 3;
    Platform::Ref<Platform::SpriteRenderer> renderer;
    // The authored frames, loaded into `sprites` on creation when none were given directly.
    std::vector<std::string> spritePaths;

    int CurrentIndex = 0;
    float TimeCount = 0;
    float TargetDelta = 0;

    int SpriteSheetLength() const { return static_cast<int>(sprites.size()); }

    template <class V>
    void Reflect(V& v) {
        // Copies share the loaded frames; authored content and saved copies name the paths.
        if constexpr (std::is_same_v<V, Platform::detail::FieldCollector> ||
                      std::is_same_v<V, Platform::detail::FieldAssigner>) {
            v("sprites", sprites);
        }
        v("sprites", spritePaths);
        v("fps", fps);
        v("renderer", renderer);
    }

protected:
    void Awake() override;
};

// The value record handed to the job: plain arrays indexed by flip-book.
struct SpriteLoopJob {
    int* CurrentIndices = nullptr;
    float* TimeCounts = nullptr;
    const int* SpriteSheetLength = nullptr;
    const float* TargetDelta = nullptr;
    float DeltaTime = 0;

    void Execute(int i) const {
        TimeCounts[i] += DeltaTime;
        if (TimeCounts[i] > TargetDelta[i]) {
            TimeCounts[i] = 0;
            CurrentIndices[i] = CurrentIndices[i] + 1 >= SpriteSheetLength[i] ? 0 : CurrentIndices[i] + 1;
        }
    }
};

// Advances every flip-book below its object in one parallel job per frame; the frame shown
// is the one the job of the frame before computed.
class SimpleSpriteAnimationsHandler : public Platform::Behaviour {
public:
    int Count() const { return static_cast<int>(m_animations.size()); }
    // The job scheduled this frame (empty before the first).
    const Platform::JobHandle& PendingJob() const { return m_handle; }
    // The running state of flip-book i (for inspection).
    int IndexAt(int i) const { return m_currentIndices[static_cast<std::size_t>(i)]; }
    float TimeAt(int i) const { return m_timeCounts[static_cast<std::size_t>(i)]; }
    bool JobPending() const { return m_jobPending; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CompleteJob();

    std::vector<Platform::Ref<SimpleSpriteAnimation>> m_animations;
    bool m_jobPending = false;
    Platform::JobHandle m_handle;
    SpriteLoopJob m_job;
    std::vector<int> m_currentIndices;
    std::vector<float> m_timeCounts;
    std::vector<float> m_targetDeltas;
    std::vector<int> m_sheetLengths;
};

}  // namespace Tovasi
