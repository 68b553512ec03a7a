/*
 * Schedules delayed calls as Timer components on the manager's own object and files them in a map
 * under the owner's life token. The Invoke variants share one order: NewTimer makes the timer and
 * ties it to the owner, the timer is started, and AddInvoker lists it. Cancelling takes the
 * owner's entry out of the map before its timers are cleared. A timer that ends by itself leaves
 * through ForgetTimer.
 */
#include "framework/core/InvokeManager.h"

#include "platform/log/Log.h"

namespace Orvane {

Timer* InvokeManager::NewTimer(const Platform::Trackable* obj) {
    if (!obj) {
        Platform::Log::Error("[InvokeManager] - A delayed call needs an owner; nothing is scheduled.", this);
        return nullptr;
    }
    Timer* timer = Owner()->AddComponent<Timer>();
    timer->m_manager = this;
    timer->m_ownerLife = obj->Life();
    return timer;
}

void InvokeManager::Invoke(const Platform::Trackable* obj, std::function<void()> callback, float time) {
    if (Timer* timer = NewTimer(obj)) {
        timer->Invoke(std::move(callback), time);
        AddInvoker(obj->Life(), timer);
    }
}

void InvokeManager::Invoke(const Platform::Trackable* obj, ParamsCallback callback, float time, Params parms) {
    if (Timer* timer = NewTimer(obj)) {
        timer->Invoke(std::move(callback), time, std::move(parms));
        AddInvoker(obj->Life(), timer);
    }
}

void InvokeManager::InvokeRepeating(const Platform::Trackable* obj, std::function<void()> callback, float time,
                                    float repeatRate) {
    if (Timer* timer = NewTimer(obj)) {
        timer->InvokeRepeating(std::move(callback), time, repeatRate);
        AddInvoker(obj->Life(), timer);
    }
}

void InvokeManager::InvokeRepeating(const Platform::Trackable* obj, ParamsCallback callback, float time,
                                    float repeatRate, Params parms) {
    if (Timer* timer = NewTimer(obj)) {
        timer->InvokeRepeating(std::move(callback), time, repeatRate, std::move(parms));
        AddInvoker(obj->Life(), timer);
    }
}

void InvokeManager::AddInvoker(const OwnerLife& life, Timer* timer) {
    // The lookup inserts an empty entry for a new owner, told apart by its null invoker. The entry
    // then stores the token, which keeps the key's address from being reused while it is listed.
    Entry& entry = m_invokers[life.get()];
    if (!entry.invoker) {
        entry.life = life;
        entry.invoker = std::make_unique<Invoker>();
    }
    entry.invoker->Add(timer);
}

void InvokeManager::Cancel(const Platform::Trackable* obj) {
    if (!obj) return;
    if (InvokeManager* manager = I()) manager->CancelInvoke(obj->Life().get());
}

void InvokeManager::CancelInvoke(const Platform::LifeToken* life) {
    auto it = m_invokers.find(life);
    if (it == m_invokers.end()) return;
    // The entry is moved out and erased before clearing, so a ForgetTimer call made meanwhile
    // finds nothing and cannot delete the Invoker that is still looping.
    Entry entry = std::move(it->second);
    m_invokers.erase(it);
    entry.invoker->Clear();
}

void InvokeManager::RemoveObjects(const std::vector<Platform::Object*>& objects) {
    for (Platform::Object* o : objects)
        if (Platform::IsLive(o)) Platform::Object::Destroy(o);
}

void InvokeManager::Clear() {
    auto invokers = std::move(m_invokers);
    // A moved-from map has no guaranteed content, so it is emptied explicitly. Calls scheduled
    // while the old timers are being cleared land in this map and survive.
    m_invokers.clear();
    for (auto& [life, entry] : invokers) entry.invoker->Clear();
}

int InvokeManager::TimerCount(const Platform::Trackable* obj) const {
    // A null owner is treated like an unlisted one and counts 0.
    auto it = obj ? m_invokers.find(obj->Life().get()) : m_invokers.end();
    return it == m_invokers.end() ? 0 : static_cast<int>(it->second.invoker->Timers.size());
}

void InvokeManager::ForgetTimer(const Platform::LifeToken* life, const Timer* timer) {
    auto it = m_invokers.find(life);
    if (it == m_invokers.end()) return;
    it->second.invoker->Remove(timer);
    // With two timers listed, the first removal leaves the entry in place; the second empties the
    // list, and the erase also releases the held token.
    if (it->second.invoker->Empty()) m_invokers.erase(it);
}

}  // namespace Orvane
