#pragma once

#include <functional>
#include <memory>

namespace Platform {

struct JobState;

// A scheduled parallel job. Complete() waits for it (the calling thread helps with the
// remaining batches) and rethrows the first exception an element threw.
class JobHandle {
public:
    JobHandle() = default;
    void Complete();
    bool IsCompleted() const;
    bool Valid() const { return m_state != nullptr; }

private:
    friend struct Jobs;
    explicit JobHandle(std::shared_ptr<JobState> s) : m_state(std::move(s)) {}
    std::shared_ptr<JobState> m_state;
};

// Jobs over plain arrays on a small thread pool. Each element must touch only its own slots;
// the result is then the same whatever the number of workers. Every job still running at
// the end of a frame is completed there, so jobs always finish within the frame.
struct Jobs {
    // Runs fn(i) for i in [0, count) in batches of `batch` elements on the workers. A job of one
    // batch wakes no worker: it runs on the thread that completes it (at the latest, the end of
    // the frame).
    static JobHandle Schedule(int count, int batch, std::function<void(int)> fn);
    // Schedule and Complete in one; a job of one batch runs in the call.
    static void ParallelFor(int count, int batch, const std::function<void(int)>& fn);
    static void CompleteAll();
    static int WorkerCount();
    // 0 runs every job on the completing thread (for debugging); the default is the
    // hardware concurrency less one, at most 7.
    static void SetWorkerCount(int workers);
};

}  // namespace Platform
