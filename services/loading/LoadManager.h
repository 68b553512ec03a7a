#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/core/SceneSingleton.h"
#include "platform/core/AsyncOperation.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi {

// One queued request: the resource path and what to call with the loaded object.
struct LoadInfo {
    std::string Path;
    // Starts the asynchronous load of Path as the requested type.
    std::function<std::shared_ptr<Platform::ResourceRequest>()> Start;
    // A shared no-op first, then the caller's callback (which may be empty).
    std::vector<std::function<void(const std::shared_ptr<Platform::Object>&)>> CompletedEvent;
    // Called instead when the load gives nothing (may be empty).
    std::function<void()> FailedEvent;
};

// The one-at-a-time loading queue: requests are served strictly in the order of their Load
// calls, with at most one asynchronous load in flight; a failed request never holds up the
// ones behind it.
class LoadManager : public Orvane::SceneSingleton<LoadManager> {
public:
    // Queues `path` to be loaded as T; `fnCompleted` gets the object once it has loaded.
    // `fnFailed`, when given, is called instead when nothing could be loaded.
    template <class T = Platform::Prefab>
    void Load(const std::string& path, std::type_identity_t<std::function<void(const std::shared_ptr<T>&)>> fnCompleted,
              std::function<void()> fnFailed = nullptr) {
        std::function<void(const std::shared_ptr<Platform::Object>&)> cb;
        if (fnCompleted)
            cb = [fn = std::move(fnCompleted)](const std::shared_ptr<Platform::Object>& o) {
                fn(std::dynamic_pointer_cast<T>(o));
            };
        Enqueue(
            path, [path] { return Platform::Resources::LoadAsync<T>(path); }, std::move(cb), std::move(fnFailed));
    }

    void Next();
    bool IsLoading() const { return m_loading; }
    std::size_t QueuedCount() const { return m_queue.size(); }

    // The chapter of the story mode being played, for the timing line of each load; set at
    // start-up (Unknown until it is).
    static inline std::function<GameFlow::Chapter()> CurrentChapter;

private:
    void Enqueue(const std::string& path, std::function<std::shared_ptr<Platform::ResourceRequest>()> start,
                 std::function<void(const std::shared_ptr<Platform::Object>&)> fnCompleted,
                 std::function<void()> fnFailed = nullptr);
    Platform::Routine LoadRoutine(std::shared_ptr<LoadInfo> info);

    std::deque<std::shared_ptr<LoadInfo>> m_queue;
    bool m_loading = false;
};

}  // namespace Tovasi
