#include "platform/device/Jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace Platform {

struct JobState {
    std::function<void(int)> fn;
    int count = 0;
    int batch = 1;
    int batches = 0;
    std::atomic<int> nextBatch{0};
    std::atomic<int> doneBatches{0};
    std::mutex m;
    std::condition_variable cv;
    std::exception_ptr error;

    // Runs batches until none is left to claim; true when this call ran the last one.
    void Work() {
        while (true) {
            int b = nextBatch.fetch_add(1);
            if (b >= batches) return;
            int begin = b * batch, end = std::min(count, begin + batch);
            try {
                for (int i = begin; i < end; ++i) fn(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m);
                if (!error) error = std::current_exception();
            }
            if (doneBatches.fetch_add(1) + 1 == batches) {
                std::lock_guard<std::mutex> lock(m);
                cv.notify_all();
            }
        }
    }
    bool Done() const { return doneBatches.load() >= batches; }
};

namespace {

class Pool {
public:
    Pool() { Start(DefaultWorkers()); }
    ~Pool() { Stop(); }

    static int DefaultWorkers() {
        int hw = static_cast<int>(std::thread::hardware_concurrency());
        return std::clamp(hw - 1, 1, 7);
    }

    void Start(int workers) {
        m_stop = false;
        for (int k = 0; k < workers; ++k) m_threads.emplace_back([this] { Loop(); });
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_m);
            m_stop = true;
        }
        m_cv.notify_all();
        for (auto& t : m_threads) t.join();
        m_threads.clear();
    }
    int Workers() const { return static_cast<int>(m_threads.size()); }

    // A job of one batch has nothing to share: no worker is woken for it, and it runs on the
    // thread that completes it (at the latest the end of the frame).
    void Push(const std::shared_ptr<JobState>& job) {
        const bool share = job->batches > 1;
        {
            std::lock_guard<std::mutex> lock(m_m);
            if (share) m_jobs.push_back(job);
            m_pending.push_back(job);
        }
        if (share) m_cv.notify_all();
    }

    // A job record that nothing else holds any more, made ready for a new job, or a new one.
    // Records are reused so that a job scheduled every frame allocates nothing once warm.
    std::shared_ptr<JobState> Acquire() {
        std::lock_guard<std::mutex> lock(m_m);
        for (auto& j : m_made)
            if (j.use_count() == 1) {
                j->nextBatch.store(0);
                j->doneBatches.store(0);
                j->error = nullptr;
                return j;
            }
        m_made.push_back(std::make_shared<JobState>());
        return m_made.back();
    }

    // Moves the jobs not yet completed into `out` (which keeps its storage between frames).
    void TakePending(std::vector<std::shared_ptr<JobState>>& out) {
        std::lock_guard<std::mutex> lock(m_m);
        for (auto& w : m_pending)
            if (auto j = w.lock()) out.push_back(std::move(j));
        m_pending.clear();
    }

private:
    void Loop() {
        while (true) {
            std::shared_ptr<JobState> job;
            {
                std::unique_lock<std::mutex> lock(m_m);
                m_cv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop) return;
                job = m_jobs.front();
                if (job->nextBatch.load() >= job->batches) {
                    // Few jobs wait at once: a vector's front is cheap to drop and keeps its storage.
                    m_jobs.erase(m_jobs.begin());
                    continue;
                }
            }
            job->Work();
        }
    }

    std::mutex m_m;
    std::condition_variable m_cv;
    std::vector<std::shared_ptr<JobState>> m_jobs;
    std::vector<std::shared_ptr<JobState>> m_made;
    std::vector<std::weak_ptr<JobState>> m_pending;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

Pool& ThePool() {
    static Pool pool;
    static bool hooked = [] {
        Engine::AddPhaseHook(FramePhase::EndOfFrame, [] { Jobs::CompleteAll(); });
        return true;
    }();
    (void)hooked;
    return pool;
}

}  // namespace

static void Wait(JobState& job) {
    job.Work();
    std::unique_lock<std::mutex> lock(job.m);
    job.cv.wait(lock, [&job] { return job.Done(); });
}

void JobHandle::Complete() {
    if (!m_state) return;
    Wait(*m_state);
    std::exception_ptr error = m_state->error;
    m_state->error = nullptr;
    if (error) std::rethrow_exception(error);
}

bool JobHandle::IsCompleted() const { return !m_state || m_state->Done(); }

JobHandle Jobs::Schedule(int count, int batch, std::function<void(int)> fn) {
    Pool& pool = ThePool();
    std::shared_ptr<JobState> job = pool.Acquire();
    job->fn = std::move(fn);
    job->count = std::max(0, count);
    job->batch = std::max(1, batch);
    job->batches = (job->count + job->batch - 1) / job->batch;
    if (job->batches > 0 && pool.Workers() > 0) pool.Push(job);
    return JobHandle(job);
}

void Jobs::ParallelFor(int count, int batch, const std::function<void(int)>& fn) {
    if (count <= std::max(1, batch)) {
        // One batch: run here, with no job record and no worker woken.
        for (int i = 0; i < count; ++i) fn(i);
        return;
    }
    Schedule(count, batch, fn).Complete();
}

void Jobs::CompleteAll() {
    // An element's exception stays with the job for whoever completes its handle.
    // Main thread only (the end of each frame); the list keeps its storage between frames.
    static std::vector<std::shared_ptr<JobState>> taken;
    taken.clear();
    ThePool().TakePending(taken);
    for (auto& job : taken) Wait(*job);
    taken.clear();
}

int Jobs::WorkerCount() { return ThePool().Workers(); }

void Jobs::SetWorkerCount(int workers) {
    Pool& pool = ThePool();
    CompleteAll();
    pool.Stop();
    pool.Start(std::max(0, workers));
}

}  // namespace Platform
