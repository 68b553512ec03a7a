#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Object.h"

namespace Platform {

template <class Sig>
class Delegate;

// A callable with an identity: owner and function for a bound member function, the
// function for a free function, or a unique id (shared by copies) for a lambda. Two
// delegates are equal when their identities are. The owner's liveness is observable,
// so listener lists can skip or drop entries whose owner is gone.
template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // Bound member function of a trackable owner.
    template <class T, class U>
    Delegate(T* owner, R (U::*fn)(A...)) {
        static_assert(std::is_base_of_v<Trackable, T>, "delegate owners must be Trackable");
        static_assert(sizeof(fn) <= sizeof(m_key), "member pointer too large");
        m_owner = static_cast<const void*>(owner);
        m_life = owner->Life();
        m_hasLife = true;
        std::memcpy(m_key.data(), &fn, sizeof(fn));
        m_fnType = &typeid(fn);
        m_fn = std::make_shared<const std::function<R(A...)>>(
            [owner, fn](A... args) -> R { return (owner->*fn)(std::forward<A>(args)...); });
    }

    // Free function.
    Delegate(R (*fn)(A...)) {
        if (!fn) return;
        std::memcpy(m_key.data(), &fn, sizeof(fn));
        m_fnType = &typeid(fn);
        m_fn = std::make_shared<const std::function<R(A...)>>(fn);
    }

    // A lambda or other callable; its identity is unique and shared by copies of this delegate.
    // With an owner, the delegate lives as long as that owner does.
    template <class F>
    static Delegate Lambda(F&& f, const Trackable* owner = nullptr) {
        Delegate d;
        d.m_lambdaId = NextLambdaId();
        d.m_fn = std::make_shared<const std::function<R(A...)>>(std::forward<F>(f));
        if (owner) {
            d.m_owner = owner;
            d.m_life = owner->Life();
            d.m_hasLife = true;
        }
        return d;
    }

    explicit operator bool() const { return static_cast<bool>(m_fn); }
    R operator()(A... args) const { return (*m_fn)(std::forward<A>(args)...); }

    bool operator==(const Delegate& o) const {
        if (!m_fn || !o.m_fn) return !m_fn && !o.m_fn;
        if (m_lambdaId || o.m_lambdaId) return m_lambdaId == o.m_lambdaId;
        return m_owner == o.m_owner && m_fnType && o.m_fnType && *m_fnType == *o.m_fnType && m_key == o.m_key;
    }

    // Has an owner (bound member or owned lambda).
    bool HasOwner() const { return m_hasLife; }
    // The owner is still alive (false for a delegate without owner).
    bool OwnerAlive() const {
        if (!m_hasLife) return false;
        auto life = m_life.lock();
        return life && life->alive;
    }
    // Safe to call: owned delegates need a live owner; ownerless ones always are.
    bool Callable() const { return m_fn && (!m_hasLife || OwnerAlive()); }
    const void* Owner() const { return m_owner; }

private:
    static uint64_t NextLambdaId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }

    const void* m_owner = nullptr;
    std::weak_ptr<LifeToken> m_life;
    bool m_hasLife = false;
    std::array<unsigned char, 16> m_key{};
    const std::type_info* m_fnType = nullptr;
    uint64_t m_lambdaId = 0;
    // Shared so that copying a delegate (into a raise's listener list) allocates nothing.
    std::shared_ptr<const std::function<R(A...)>> m_fn;
};

// An event list in the engine's manner, in two parts:
// - authored entries (target object by path, operation by name, optional argument), read with
//   the scene or template that holds the event and copied with it by Instantiate;
// - run-time listeners, added and removed by code.
// A raise calls the authored entries first, in their listed order, then the run-time listeners
// in the order added, as the engine does. Authored entries take their own argument, never the
// raise's. Remove takes out the last equal run-time entry; a raise walks both lists as they
// stood when it began. Entries whose owner or target has been destroyed are skipped.
template <class... A>
class Event {
public:
    using Listener = Delegate<void(A...)>;

    void Add(Listener l) {
        if (l) m_list.push_back(std::move(l));
    }
    template <class F>
    Listener AddLambda(F&& f, const Trackable* owner = nullptr) {
        Listener l = Listener::Lambda(std::forward<F>(f), owner);
        m_list.push_back(l);
        return l;
    }
    void Remove(const Listener& l) {
        for (auto it = m_list.rbegin(); it != m_list.rend(); ++it)
            if (*it == l) {
                m_list.erase(std::next(it).base());
                return;
            }
    }
    // Removes the run-time listeners; authored entries stay, as the engine keeps them.
    void Clear() { m_list.clear(); }
    bool Empty() const { return m_list.empty() && AuthoredCount() == 0; }
    // Run-time listeners and authored entries together.
    size_t Count() const { return m_list.size() + AuthoredCount(); }

    void SetAuthoredCalls(std::vector<AuthoredCall> calls) {
        if (calls.empty())
            m_authored.reset();
        else
            m_authored = std::make_shared<const std::vector<AuthoredCall>>(std::move(calls));
    }
    const std::vector<AuthoredCall>& AuthoredCalls() const {
        static const std::vector<AuthoredCall> none;
        return m_authored ? *m_authored : none;
    }
    size_t AuthoredCount() const { return m_authored ? m_authored->size() : 0; }

    void Invoke(A... args) const {
        // Both lists are taken before anything runs: a call may destroy the owner of this event.
        std::shared_ptr<const std::vector<AuthoredCall>> authored = m_authored;
        if (m_list.empty()) {
            RunAuthored(authored);
            return;
        }
        if (m_list.size() == 1) {
            Listener only = m_list.front();
            RunAuthored(authored);
            if (only.Callable()) only(args...);
            return;
        }
        std::vector<Listener> snapshot = m_list;
        RunAuthored(authored);
        for (const auto& l : snapshot)
            if (l.Callable()) l(args...);
    }
    void operator()(A... args) const { Invoke(args...); }

private:
    static void RunAuthored(const std::shared_ptr<const std::vector<AuthoredCall>>& authored) {
        if (authored)
            for (const auto& c : *authored) c.Call();
    }

    std::vector<Listener> m_list;
    // Shared between copies until one is given a new list; never changed in place.
    std::shared_ptr<const std::vector<AuthoredCall>> m_authored;
};

template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<Event<A...>> : std::true_type {};

}  // namespace Platform
