#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

// An operation that completes on a later frame, polled by the engine in the frame's
// loading pass. Routines can wait for it; completion callbacks run once, in the order added
// (one added after completion runs at once).
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool IsDone() const { return m_done; }
    float Progress() const { return m_progress; }
    // Scene loads stop at 0.9 until activation is allowed.
    bool allowSceneActivation = true;
    int priority = 0;

    void OnCompleted(std::function<void(AsyncOperation&)> fn);

    // Queues the operation with the engine; it is advanced once per frame from the next frame.
    static void Schedule(const std::shared_ptr<AsyncOperation>& op);

    // Called once per frame by the engine until it reports done.
    virtual bool Advance() { return true; }

    // Engine internals.
    void Finish();
    uint64_t StartFrame() const { return m_startFrame; }
    void SetStartFrame(uint64_t frame) { m_startFrame = frame; }

protected:
    void SetProgress(float p) { m_progress = p; }

private:
    bool m_done = false;
    float m_progress = 0;
    uint64_t m_startFrame = 0;
    std::vector<std::function<void(AsyncOperation&)>> m_completed;
};

// An operation that is already complete (for example a load served from the cache).
class CompletedOperation : public AsyncOperation {
public:
    CompletedOperation();
};

}  // namespace Platform
