/*
 * Runs one owner's delayed or repeating call: an Invoke overload stores the callback and schedules
 * a lambda that enters the matching trigger. The triggers first check through OwnerAlive that the
 * owner still exists. One-shot triggers then call back, clear the timer and detach it from the
 * manager's list, while repeating ones leave the schedule in place.
 */
#include "framework/core/Timer.h"

#include "framework/core/InvokeManager.h"

namespace Orvane {

void Timer::Invoke(std::function<void()> callback, float time) {
    m_callback = std::move(callback);
    Behaviour::Invoke([this] { InvokeTrigger(); }, time);
}

void Timer::Invoke(ParamsCallback callback, float time, Params obj) {
    m_callbackParams = std::move(callback);
    m_params = std::move(obj);
    Behaviour::Invoke([this] { InvokeTriggerParams(); }, time);
}

void Timer::InvokeRepeating(std::function<void()> callback, float time, float repeatRate) {
    m_callback = std::move(callback);
    Behaviour::InvokeRepeating([this] { InvokeRepeatingTrigger(); }, time, repeatRate);
}

void Timer::InvokeRepeating(ParamsCallback callback, float time, float repeatRate, Params obj) {
    m_callbackParams = std::move(callback);
    m_params = std::move(obj);
    Behaviour::InvokeRepeating([this] { InvokeRepeatingTriggerParams(); }, time, repeatRate);
}

// Cancels the owner's calls through the manager, then clears and detaches this timer itself, which
// also covers a manager that is already gone.
bool Timer::OwnerAlive() {
    if (m_ownerLife && m_ownerLife->alive) return true;
    if (InvokeManager* manager = m_manager.Get()) manager->CancelInvoke(m_ownerLife.get());
    Clear();
    Detach();
    return false;
}

void Timer::InvokeTrigger() {
    if (!OwnerAlive()) return;
    Platform::Ref<Timer> self(this);
    if (m_callback) m_callback();
    // The callback may have destroyed this timer, and then no member may be touched.
    if (!self) return;
    Clear();
    // A fired one-shot call is done: its owner no longer lists it.
    Detach();
}

void Timer::InvokeTriggerParams() {
    if (!OwnerAlive()) return;
    Platform::Ref<Timer> self(this);
    if (m_callbackParams) m_callbackParams(m_params);
    if (!self) return;
    Clear();
    Detach();
}

void Timer::InvokeRepeatingTrigger() {
    if (OwnerAlive() && m_callback) m_callback();
}

void Timer::InvokeRepeatingTriggerParams() {
    if (OwnerAlive() && m_callbackParams) m_callbackParams(m_params);
}

void Timer::Clear() {
    if (m_isClear) return;
    CancelInvoke();
    Platform::Object::Destroy(this);
    m_isClear = true;
}

void Timer::OnDestroy() {
    Behaviour::OnDestroy();
    Detach();
}

void Timer::Detach() {
    if (m_detached) return;
    // Set before the call so that a re-entrant or later Detach, such as the one from OnDestroy,
    // does nothing.
    m_detached = true;
    if (InvokeManager* manager = m_manager.Get()) manager->ForgetTimer(m_ownerLife.get(), this);
}

}  // namespace Orvane
