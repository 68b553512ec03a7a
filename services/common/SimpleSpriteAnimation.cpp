/*
 * Plays sprite flip-books from a single handler. Each SimpleSpriteAnimation loads its frames and
 * picks a start frame in Awake; the handler gathers them, copies their start state into parallel
 * arrays in Start, and from then on works on the arrays alone. Each Update completes the previous
 * job, shows its result and schedules the next, so the main thread touches the arrays just while
 * no job is running.
 */
#include "services/common/SimpleSpriteAnimation.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"

namespace Tovasi {

void SimpleSpriteAnimation::Awake() {
    Behaviour::Awake();
    // Frames given directly win over the paths.
    if (sprites.empty() && !spritePaths.empty()) {
        sprites.reserve(spritePaths.size());
        for (const std::string& path : spritePaths) {
            std::shared_ptr<Platform::Sprite> sprite = Platform::Resources::Load<Platform::Sprite>(path);
            if (!sprite) {
                Platform::Log::Warning("[SimpleSpriteAnimation] Missing sprite '" + path + "'", this);
                // A missing frame is left out, so later frames move up and the loop gets shorter.
                continue;
            }
            sprites.push_back(std::move(sprite));
        }
    }
    // Seconds per frame: 3 fps gives about 0.333.
    TargetDelta = 1.0f / fps;
    // The last frame is never the start frame; a one-sprite sheet starts at 0.
    CurrentIndex = std::max(0, Platform::Random::Range(0, SpriteSheetLength() - 1));
}

void SimpleSpriteAnimationsHandler::Awake() {
    Behaviour::Awake();
    for (SimpleSpriteAnimation* a : GetComponentsInChildren<SimpleSpriteAnimation>(true)) m_animations.emplace_back(a);
}

void SimpleSpriteAnimationsHandler::Start() {
    Behaviour::Start();
    // Sized once: flip-books added later are not animated by this handler.
    std::size_t n = m_animations.size();
    m_currentIndices.assign(n, 0);
    m_timeCounts.assign(n, 0);
    m_targetDeltas.assign(n, 0);
    m_sheetLengths.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // A flip-book that is already gone keeps its zeros, so its slot still exists and the
        // indices stay aligned with m_animations.
        if (SimpleSpriteAnimation* a = m_animations[i].Get()) {
            m_currentIndices[i] = a->CurrentIndex;
            m_timeCounts[i] = a->TimeCount;
            m_targetDeltas[i] = a->TargetDelta;
            m_sheetLengths[i] = a->SpriteSheetLength();
        }
    }
}

void SimpleSpriteAnimationsHandler::CompleteJob() {
    if (!m_jobPending) return;
    m_handle.Complete();
    m_jobPending = false;
}

void SimpleSpriteAnimationsHandler::Update() {
    Behaviour::Update();
    if (m_jobPending) {
        // The job writes the indices read below, so it has to finish first.
        CompleteJob();
        for (std::size_t i = 0; i < m_animations.size(); ++i) {
            SimpleSpriteAnimation* a = m_animations[i].Get();
            if (!a || a->sprites.empty()) continue;
            Platform::SpriteRenderer* r = a->renderer.Get();
            // The modulo keeps the index in range if the sprite list has shrunk since Start
            // recorded its length.
            if (r) r->SetSprite(a->sprites[static_cast<std::size_t>(m_currentIndices[i]) % a->sprites.size()]);
        }
    }
    m_job.CurrentIndices = m_currentIndices.data();
    m_job.TimeCounts = m_timeCounts.data();
    m_job.SpriteSheetLength = m_sheetLengths.data();
    m_job.TargetDelta = m_targetDeltas.data();
    m_job.DeltaTime = Platform::Time::DeltaTime();
    // The job reads the handler's own record, which lives until the job is completed (at the
    // latest when the handler is destroyed); a pointer keeps the callable small.
    const SpriteLoopJob* job = &m_job;
    // Each call touches just the entries of its own index, so calls can run in parallel without a
    // lock. In a sheet of 3 frames, index 2 wraps to 0.
    m_handle = Platform::Jobs::Schedule(static_cast<int>(m_animations.size()), 1, [job](int i) { job->Execute(i); });
    m_jobPending = true;
}

void SimpleSpriteAnimationsHandler::OnDestroy() {
    Behaviour::OnDestroy();
    // Must come before the clears, since a running job still holds pointers into these arrays.
    CompleteJob();
    m_currentIndices.clear();
    m_timeCounts.clear();
    m_targetDeltas.clear();
    m_sheetLengths.clear();
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::SimpleSpriteAnimation)
PLATFORM_REGISTER_COMPONENT(Tovasi::SimpleSpriteAnimationsHandler)
