/*
 * Writes page copies to disk as PNG files, either at once on the calling thread or through a
 * background thread. Write sends a small copy straight to WriteFiles when the writer is idle, and
 * pushes the rest onto the queue that Loop empties one job at a time. The queue, the running flag
 * and the list of failures share one mutex, which is released while files are written. Failures
 * wait in that list until Drain logs them, from the frame hook, at a reset or in WaitForWrites.
 */
#include "puzzles/canvas/PageCopyWriter.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextureIO.h"
#include "platform/serial/Gzip.h"

namespace Tovasi::Canvas {

namespace {

// Encodes and writes the files, then removes the stale ones; the first error, or empty.
std::string WriteFiles(const std::vector<PageCopyWriter::File>& files, const std::vector<std::string>& stale) {
    for (const auto& f : files) {
        std::shared_ptr<const Platform::Texture2D> image = f.image;
        // Resampling needs both sizes above zero and at least one that differs from the image, so
        // a file left at 0 by 0 is encoded as it is.
        if (f.width > 0 && f.height > 0 && (f.width != image->Width() || f.height != image->Height())) {
            // The source is shared and const, so the resized pixels go into a new texture.
            auto resized = std::make_shared<Platform::Texture2D>(f.width, f.height);
            Platform::ResampleInto(*image, *resized);
            image = std::move(resized);
        }
        std::vector<std::uint8_t> png = Platform::TextureIO::EncodeToPNG(*image);
        std::string error;
        // An early return skips the files that follow and the removal below, so the older copies
        // stay on disk when a new one fails.
        if (png.empty()) return f.path + ": the image could not be encoded";
        if (!Platform::Gzip::WriteFileAtomic(f.path, png, error)) return error;
    }
    for (const auto& path : stale) {
        // The error code overload keeps a failed removal from throwing, and the result is not
        // reported.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return {};
}

void Report(const std::string& what, const std::string& error) {
    if (!error.empty()) Platform::Log::Error("Canvas: the copy of page " + what + " could not be written (" + error + ")");
}

// One thread writes the copies handed over, in the order they came, so a later copy of a page
// always lands after an earlier one.
class Writer {
public:
    ~Writer() {
        {
            // The flag is set under the mutex so that Loop cannot test it, miss the notification
            // and then sleep for good.
            std::unique_lock<std::mutex> lock(m_m);
            m_stop = true;
        }
        m_cv.notify_all();
        // The thread exists only if something was pushed. The join also keeps the members alive
        // until Loop has returned.
        if (m_thread.joinable()) m_thread.join();
    }

    void Push(std::vector<PageCopyWriter::File> files, std::vector<std::string> stale, std::string what) {
        {
            std::lock_guard<std::mutex> lock(m_m);
            // The thread starts with the first push, so a run that writes only small copies never
            // creates it.
            if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
            m_queue.push_back({std::move(files), std::move(stale), std::move(what)});
        }
        m_cv.notify_all();
    }

    // Logs the failures known so far; with `wait`, once the queue is empty.
    void Drain(bool wait) {
        std::vector<std::pair<std::string, std::string>> failed;
        {
            std::unique_lock<std::mutex> lock(m_m);
            // An empty queue is not enough: Loop pops a job before writing it, so m_running covers
            // the one still in progress.
            if (wait) m_idle.wait(lock, [this] { return m_queue.empty() && !m_running; });
            // Taking the whole list under the lock reports each failure once and lets the logging
            // below run without holding up the writer.
            failed.swap(m_failed);
        }
        for (const auto& [what, error] : failed) Report(what, error);
    }

    bool Busy() {
        std::lock_guard<std::mutex> lock(m_m);
        return !m_queue.empty() || m_running;
    }

private:
    struct Job {
        std::vector<PageCopyWriter::File> files;
        std::vector<std::string> stale;
        std::string what;
    };

    void Loop() {
        std::unique_lock<std::mutex> lock(m_m);
        while (true) {
            // Whatever was handed over is written before the thread ends.
            m_cv.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // With the queue empty the wait can only have ended because of m_stop.
            if (m_queue.empty()) return;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = true;
            // The lock is released during the slow work so Push, Busy and a Drain that does not
            // wait are not held up by the disk.
            lock.unlock();
            std::string error = WriteFiles(job.files, job.stale);
            lock.lock();
            m_running = false;
            // The failure is stored before waiters are notified and under the same lock, so a
            // waiting Drain picks up the last job's error too.
            if (!error.empty()) m_failed.emplace_back(std::move(job.what), std::move(error));
            if (m_queue.empty()) m_idle.notify_all();
        }
    }

    std::mutex m_m;
    std::condition_variable m_cv, m_idle;
    std::deque<Job> m_queue;
    std::vector<std::pair<std::string, std::string>> m_failed;
    bool m_running = false;
    bool m_stop = false;
    std::thread m_thread;
};

Writer& TheWriter() {
    static Writer writer;
    // The static initialiser registers both hooks once, on the first call.
    static bool hooked = [] {
        // Failures are looked at once a frame, so one is logged soon after it happens.
        Platform::Engine::AddPhaseHook(Platform::FramePhase::Finish, [] { TheWriter().Drain(false); });
        // A reset waits for the queue to empty before it continues.
        Platform::RegisterReset([] { TheWriter().Drain(true); });
        return true;
    }();
    (void)hooked;
    return writer;
}

}  // namespace

void PageCopyWriter::Write(std::vector<File> files, std::vector<std::string> stale, std::string what) {
    // Only the first file, the page, decides the route. A 64 by 64 page has 4096 texels and may be
    // written at once, while 65 by 64 has 4160 and is queued.
    const long texels = files.empty() ? 0 : static_cast<long>(files[0].image->Width()) * files[0].image->Height();
    Writer& writer = TheWriter();
    // A small copy also queues while the writer is busy; otherwise it could land before an older
    // copy of the same page, which would then overwrite it.
    if (texels <= INLINE_TEXELS && !writer.Busy()) {
        Report(what, WriteFiles(files, stale));
        return;
    }
    writer.Push(std::move(files), std::move(stale), std::move(what));
}

bool PageCopyWriter::Writing() { return TheWriter().Busy(); }

void PageCopyWriter::WaitForWrites() { TheWriter().Drain(true); }

}  // namespace Tovasi::Canvas
