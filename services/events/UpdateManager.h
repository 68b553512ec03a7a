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
    // Each list is replaced, never edited, so a frame walks the list it took at its start.
    using List = std::shared_ptr<const std::vector<Callback>>;
    static UpdateManager* Existing();
    static List Append(const List& list, const Callback& action);
    static List RemoveLast(const List& list, const Callback& action);
    static void Call(const List& list);

    List m_updates;
    List m_lateUpdates;
    uint64_t m_currentTick = 0;
};

}  // namespace Tovasi
