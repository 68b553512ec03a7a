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
// cancelled at once. An owner is any trackable object (pass `this`), known by its life token,
// never by its address: the calls of an owner that has been destroyed never run, and another
// object later made at the same address inherits none of them.
class InvokeManager : public SceneSingleton<InvokeManager> {
public:
    using Params = Timer::Params;
    using ParamsCallback = Timer::ParamsCallback;

    // Calls `callback` once after `time` seconds of game time.
    void Invoke(const Platform::Trackable* obj, std::function<void()> callback, float time);
    void Invoke(const Platform::Trackable* obj, ParamsCallback callback, float time, Params parms);
    // Calls `callback` after `time` seconds and then every `repeatRate` seconds until cancelled.
    void InvokeRepeating(const Platform::Trackable* obj, std::function<void()> callback, float time, float repeatRate);
    void InvokeRepeating(const Platform::Trackable* obj, ParamsCallback callback, float time, float repeatRate,
                         Params parms);

    // Cancels every call of `obj`; does nothing once the application is quitting.
    static void Cancel(const Platform::Trackable* obj);
    // Destroys every object of the list.
    static void RemoveObjects(const std::vector<Platform::Object*>& objects);

    // Cancels every call of every owner.
    void Clear();

    // Whether `obj` has calls listed, and how many.
    bool HasInvoker(const Platform::Trackable* obj) const { return obj && m_invokers.count(obj->Life().get()) > 0; }
    int TimerCount(const Platform::Trackable* obj) const;

private:
    friend class Timer;

    using OwnerLife = std::shared_ptr<Platform::LifeToken>;
    struct Entry {
        OwnerLife life;  // held, so that the token (the key) is never reused while listed
        std::unique_ptr<Invoker> invoker;
    };

    // Null, with an error, for a call without an owner.
    Timer* NewTimer(const Platform::Trackable* obj);
    void AddInvoker(const OwnerLife& life, Timer* timer);
    void CancelInvoke(const Platform::LifeToken* life);
    // A timer that fired for the last time or was destroyed leaves its owner's list; an
    // owner with no timers left leaves the map.
    void ForgetTimer(const Platform::LifeToken* life, const Timer* timer);

    std::unordered_map<const Platform::LifeToken*, Entry> m_invokers;
};

}  // namespace Orvane
