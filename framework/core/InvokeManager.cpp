#include "framework/core/InvokeManager.h"

namespace Orvane {

Timer* InvokeManager::NewTimer(const void* obj) {
    Timer* timer = Owner()->AddComponent<Timer>();
    timer->m_manager = this;
    timer->m_ownerKey = obj;
    return timer;
}

void InvokeManager::Invoke(const void* obj, std::function<void()> callback, float time) {
    Timer* timer = NewTimer(obj);
    timer->Invoke(std::move(callback), time);
    AddInvoker(obj, timer);
}

void InvokeManager::Invoke(const void* obj, ParamsCallback callback, float time, Params parms) {
    Timer* timer = NewTimer(obj);
    timer->Invoke(std::move(callback), time, std::move(parms));
    AddInvoker(obj, timer);
}

void InvokeManager::InvokeRepeating(const void* obj, std::function<void()> callback, float time, float repeatRate) {
    Timer* timer = NewTimer(obj);
    timer->InvokeRepeating(std::move(callback), time, repeatRate);
    AddInvoker(obj, timer);
}

void InvokeManager::InvokeRepeating(const void* obj, ParamsCallback callback, float time, float repeatRate,
                                    Params parms) {
    Timer* timer = NewTimer(obj);
    timer->InvokeRepeating(std::move(callback), time, repeatRate, std::move(parms));
    AddInvoker(obj, timer);
}

void InvokeManager::AddInvoker(const void* obj, Timer* timer) {
    auto& invoker = m_invokers[obj];
    if (!invoker) invoker = std::make_unique<Invoker>();
    invoker->Add(timer);
}

void InvokeManager::Cancel(const void* obj) {
    if (InvokeManager* manager = I()) manager->CancelInvoke(obj);
}

void InvokeManager::CancelInvoke(const void* obj) {
    auto it = m_invokers.find(obj);
    if (it == m_invokers.end()) return;
    std::unique_ptr<Invoker> invoker = std::move(it->second);
    m_invokers.erase(it);
    invoker->Clear();
}

void InvokeManager::RemoveObjects(const std::vector<Platform::Object*>& objects) {
    for (Platform::Object* o : objects)
        if (Platform::IsLive(o)) Platform::Object::Destroy(o);
}

void InvokeManager::Clear() {
    auto invokers = std::move(m_invokers);
    m_invokers.clear();
    for (auto& [obj, invoker] : invokers) invoker->Clear();
}

int InvokeManager::TimerCount(const void* obj) const {
    auto it = m_invokers.find(obj);
    return it == m_invokers.end() ? 0 : static_cast<int>(it->second->Timers.size());
}

void InvokeManager::ForgetTimer(const void* obj, const Timer* timer) {
    auto it = m_invokers.find(obj);
    if (it == m_invokers.end()) return;
    it->second->Remove(timer);
    if (it->second->Empty()) m_invokers.erase(it);
}

}  // namespace Orvane
