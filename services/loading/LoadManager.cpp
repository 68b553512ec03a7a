/*
 * Load requests wait in a queue, and a coroutine serves them one at a time. Enqueue appends and
 * calls Next, Next starts the front request if no load is in flight, and the routine calls Next
 * again when it is through. The m_loading flag is the gate between them, so the routine has to
 * reach its last two lines for the queue to move on; exceptions from callbacks are caught for that
 * reason.
 */
#include "services/loading/LoadManager.h"

#include <charconv>

#include "platform/core/Reset.h"
#include "platform/core/Time.h"
#include "platform/core/TypeName.h"
#include "platform/log/Log.h"
#include "platform/serial/Reflect.h"
#include "storydata/events/LogReporter.h"

namespace Tovasi {

namespace {

const std::function<void(const std::shared_ptr<Platform::Object>&)>& NoOp() {
    static const std::function<void(const std::shared_ptr<Platform::Object>&)> noop =
        [](const std::shared_ptr<Platform::Object>&) {};
    return noop;
}

// A fresh run has no chapter provider until its start-up sets one.
[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] { LoadManager::CurrentChapter = nullptr; });
    return true;
}();

// A failure callback that throws is logged; the queue goes on.
void CallFailed(const LoadInfo& info) {
    if (!info.FailedEvent) return;
    try {
        info.FailedEvent();
    } catch (...) {
        Platform::Log::Error("[LoadManager] the failure callback of " + info.Path + " failed");
    }
}

}  // namespace

void LoadManager::Enqueue(const std::string& path, std::function<std::shared_ptr<Platform::ResourceRequest>()> start,
                          std::function<void(const std::shared_ptr<Platform::Object>&)> fnCompleted,
                          std::function<void()> fnFailed) {
    auto info = std::make_shared<LoadInfo>();
    info->Path = path;
    info->Start = std::move(start);
    info->CompletedEvent.push_back(NoOp());
    if (fnCompleted) info->CompletedEvent.push_back(std::move(fnCompleted));
    info->FailedEvent = std::move(fnFailed);
    m_queue.push_back(std::move(info));
    // Starts the request at once when the queue is idle. During a load this returns without
    // effect, and the end of that load picks the request up.
    Next();
}

void LoadManager::Next() {
    if (m_loading || m_queue.empty()) return;
    std::shared_ptr<LoadInfo> info = m_queue.front();
    m_queue.pop_front();
    StartRoutine(LoadRoutine(std::move(info)));
}

// The info is taken by value: it has already left the queue, and the coroutine's own pointer keeps
// it alive across the waits.
Platform::Routine LoadManager::LoadRoutine(std::shared_ptr<LoadInfo> info) {
    if (info->Path.empty()) {
        Platform::Log::Error("下載路徑錯誤: " + info->Path);
        CallFailed(*info);
    } else {
        m_loading = true;
        std::shared_ptr<Platform::ResourceRequest> request = info->Start();
        std::int64_t started = Platform::Time::WallClockMillis();
        while (!request->IsDone()) co_await Platform::WaitForEndOfFrame{};
        std::shared_ptr<Platform::Object> asset = request->asset;
        if (!asset) {
            Platform::Log::Error("下載失敗: " + info->Path);
            CallFailed(*info);
        } else {
            double seconds = double(Platform::Time::WallClockMillis() - started) / 1000.0;
            GameFlow::Chapter chapter = CurrentChapter ? CurrentChapter() : GameFlow::Chapter::Unknown;
            char secs[64];
            // to_chars writes the shortest form, independent of locale and without a terminating
            // null, so the string is built up to `end`: 2500 ms becomes "2.5".
            auto end = std::to_chars(secs, secs + sizeof secs, seconds).ptr;
            LogReporter::Add("# Download End: " + Platform::EnumToString(chapter) + ", " +
                             Platform::ShortNameOf(Platform::DottedName(typeid(*asset))) + ", " + info->Path + ", " +
                             std::string(secs, end));
            // A callback that throws ends its own load only: the queue goes on with the next.
            try {
                // m_loading is still set here, so a Load made from inside a callback only queues.
                // A throw also skips the callbacks after it in this list.
                for (auto& cb : info->CompletedEvent) cb(asset);
            } catch (const std::exception& e) {
                Platform::Log::Error("[LoadManager] the callback of " + info->Path + " failed: " + e.what());
            } catch (...) {
                Platform::Log::Error("[LoadManager] the callback of " + info->Path + " failed");
            }
        }
    }
    // Cleared before Next, which would otherwise return at once and leave the waiting requests
    // unserved.
    m_loading = false;
    Next();
}

}  // namespace Tovasi
