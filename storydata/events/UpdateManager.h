#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "platform/core/Delegate.h"

namespace Tovasi {

// The per-frame and late-frame callback registry, with the frame counter that the input
// layer keys its per-frame caches by.
class UpdateManager : public Orvane::SceneSingleton<UpdateManager> {
public:
    using Callback = Platform::Delegate<void()>;

    static uint64_t CurrentTick();
    static void RegisterUpdate(const Callback& action);
    static void UnregisterUpdate(const Callback& action);
    static void RegisterLateUpdate(const Callback& action);
    static void UnregisterLateUpdate(const Callback& action);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    // A frame walks the list it took at its start: a list held by a walk is copied before an
    // edit (once per frame at most), one held by nobody else is edited in place.
    using List = std::shared_ptr<std::vector<Callback>>;
    static UpdateManager* Existing();
    static void Append(List& list, const Callback& action);
    static void RemoveLast(List& list, const Callback& action);
    static void Call(const std::vector<Callback>& list);

    List m_updates;
    List m_lateUpdates;
    uint64_t m_currentTick = 0;
};

}  // namespace Tovasi
