#pragma once

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace Orvane {

class InvokeManager;

// One delayed or repeating call, as a component on the InvokeManager's object; scheduled
// with the behaviour's own delayed calls, in game time.
class Timer : public Platform::Behaviour {
public:
    using Params = std::vector<std::any>;
    // Receives the timer's own array: every call of a repeating timer sees the same one.
    using ParamsCallback = std::function<void(Params&)>;

    void Invoke(std::function<void()> callback, float time);
    void Invoke(ParamsCallback callback, float time, Params obj);
    void InvokeRepeating(std::function<void()> callback, float time, float repeatRate);
    void InvokeRepeating(ParamsCallback callback, float time, float repeatRate, Params obj);

    // Cancels what is scheduled and destroys this component; a second call does nothing.
    void Clear();
    bool IsClear() const { return m_isClear; }

protected:
    void OnDestroy() override;

private:
    friend class InvokeManager;

    void InvokeTrigger();
    void InvokeTriggerParams();
    void InvokeRepeatingTrigger();
    void InvokeRepeatingTriggerParams();
    // Leaves the owner's list in the manager, once.
    void Detach();
    // False once the owner has been destroyed: then every call of that owner is cancelled.
    bool OwnerAlive();

    std::function<void()> m_callback;
    ParamsCallback m_callbackParams;
    Params m_params;
    bool m_isClear = false;

    // Where the manager lists this timer.
    Platform::Ref<InvokeManager> m_manager;
    std::shared_ptr<Platform::LifeToken> m_ownerLife;
    bool m_detached = false;
};

}  // namespace Orvane
