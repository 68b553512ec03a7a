#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/core/Invoker.h"
#include "framework/core/SceneSingleton.h"
#include "framework/core/Timer.h"

namespace Orvane {

// Delayed and repeating calls grouped by an owner, so that all calls of one owner can be
// cancelled at once. An owner is any object, compared by identity: its address is the key
// (pass `this`), and it is never dereferenced.
class InvokeManager : public SceneSingleton<InvokeManager> {
public:
    using Params = Timer::Params;
    using ParamsCallback = Timer::ParamsCallback;

    // Calls `callback` once after `time` seconds of game time.
    void Invoke(const void* obj, std::function<void()> callback, float time);
    void Invoke(const void* obj, ParamsCallback callback, float time, Params parms);
    // Calls `callback` after `time` seconds and then every `repeatRate` seconds until cancelled.
    void InvokeRepeating(const void* obj, std::function<void()> callback, float time, float repeatRate);
    void InvokeRepeating(const void* obj, ParamsCallback callback, float time, float repeatRate, Params parms);

    // Cancels every call of `obj`; does nothing once the application is quitting.
    static void Cancel(const void* obj);
    // Destroys every object of the list.
    static void RemoveObjects(const std::vector<Platform::Object*>& objects);

    // Cancels every call of every owner.
    void Clear();

    // Whether `obj` has calls listed, and how many.
    bool HasInvoker(const void* obj) const { return m_invokers.count(obj) > 0; }
    int TimerCount(const void* obj) const;

private:
    friend class Timer;

    Timer* NewTimer(const void* obj);
    void AddInvoker(const void* obj, Timer* timer);
    void CancelInvoke(const void* obj);
    // A timer that fired for the last time or was destroyed leaves its owner's list; an
    // owner with no timers left leaves the map.
    void ForgetTimer(const void* obj, const Timer* timer);

    std::unordered_map<const void*, std::unique_ptr<Invoker>> m_invokers;
};

}  // namespace Orvane
