#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Reset.h"

namespace Tovasi {

// Marker of every record raised on the event bus.
struct IDomainEvent {};

template <class T>
concept DomainEvent = std::derived_from<T, IDomainEvent>;

// Records that are plain values (declare `static constexpr bool IS_VALUE_EVENT = true;`) are
// delivered through a strong list that defers edits made during a delivery; all others through
// a weak list that never calls, and drops, listeners whose owner is gone.
template <class T>
concept ValueDomainEvent = DomainEvent<T> && requires {
    T::IS_VALUE_EVENT;
} && T::IS_VALUE_EVENT;

template <class T>
using DomainListener = Platform::Delegate<void(const T&)>;

// Weakly held listener entries, in registration order; duplicates stay. A raise walks the
// entries in place: one added meanwhile waits for the next raise, one removed meanwhile is still
// called by the raises already running (each raise stamps its start on a clock, each removal
// its time), and removed or dead entries leave the list once no raise is running.
template <class Fn>
class WeakDelegate {
public:
    static constexpr uint64_t NOT_REMOVED = ~uint64_t{0};
    struct MethodTarget {
        const void* Owner;  // owner identity; null for an entry without owner
        bool HasOwner;
        Fn Method;
        uint64_t RemovedAt = NOT_REMOVED;
        bool Alive() const { return HasOwner && Method.OwnerAlive(); }
    };

    void Combine(const Fn& target) {
        if (!target) return;
        m_targets.push_back({target.Owner(), target.HasOwner(), target});
    }

    void Remove(const Fn& target) {
        if (!target) return;
        for (auto it = m_targets.begin(); it != m_targets.end(); ++it)
            if (it->RemovedAt == NOT_REMOVED && it->Owner == target.Owner() && it->Method == target) {
                if (m_raising > 0) {
                    it->RemovedAt = m_clock;
                    m_sweep = true;
                } else {
                    m_targets.erase(it);
                }
                return;
            }
    }

    // Calls every live listener in order; a listener whose owner goes during the raise is skipped.
    template <class... A>
    void Raise(A&&... args) {
        uint64_t start = ++m_clock;
        size_t n = m_targets.size();
        ++m_raising;
        struct Done {
            WeakDelegate& d;
            ~Done() {
                if (d.m_raising > 0 && --d.m_raising == 0 && d.m_sweep) d.Sweep();
            }
        } done{*this};
        // Bounded by the current size too: a reset during the raise empties the list.
        for (size_t i = 0; i < n && i < m_targets.size(); ++i) {
            const MethodTarget& t = m_targets[i];
            if (t.RemovedAt < start) continue;
            if (t.Alive())
                t.Method(args...);
            else
                m_sweep = true;
        }
    }

    // The live listeners in order (into `out`), after dropping every dead entry.
    void Target(std::vector<Fn>& out) {
        out.clear();
        for (auto& t : m_targets) {
            if (t.RemovedAt != NOT_REMOVED) continue;
            if (t.Alive())
                out.push_back(t.Method);
            else
                m_sweep = true;
        }
        if (m_raising == 0 && m_sweep) Sweep();
    }

    // Replaces all entries by the given listeners.
    void SetTarget(const std::vector<Fn>& listeners) {
        m_targets.clear();
        for (auto& l : listeners) Combine(l);
    }

    const std::vector<MethodTarget>& Targets() const { return m_targets; }

private:
    void Sweep() {
        m_sweep = false;
        std::erase_if(m_targets, [](const MethodTarget& t) { return t.RemovedAt != NOT_REMOVED || !t.Alive(); });
    }

    std::vector<MethodTarget> m_targets;
    uint64_t m_clock = 0;
    int m_raising = 0;
    bool m_sweep = false;
};

// The game's typed publish-and-subscribe channel. Listeners of one record type are called at
// once, in registration order; the bus catches nothing, so a failing listener ends that
// delivery and reaches the raiser.
class DomainEvents {
public:
    template <DomainEvent T>
    static void Register(const DomainListener<T>& callback) {
        if constexpr (ValueDomainEvent<T>)
            HolderValue<T>::Get().Register(callback);
        else
            Holder<T>::Get().m_weakDelegate.Combine(callback);
    }

    template <DomainEvent T>
    static void Unregister(const DomainListener<T>& callback) {
        if constexpr (ValueDomainEvent<T>)
            HolderValue<T>::Get().Unregister(callback);
        else
            Holder<T>::Get().m_weakDelegate.Remove(callback);
    }

    template <DomainEvent T>
    static void Raise(const T& args) {
        if constexpr (ValueDomainEvent<T>)
            HolderValue<T>::Get().Raise(args);
        else
            Holder<T>::Get().Raise(args);
    }

    // Holder of an object record type.
    template <class T>
    struct Holder {
        WeakDelegate<DomainListener<T>> m_weakDelegate;

        static Holder& Get() {
            static Holder* h = [] {
                auto* holder = new Holder();
                Platform::RegisterReset([holder] { *holder = Holder(); });
                return holder;
            }();
            return *h;
        }

        void Raise(const T& args) { m_weakDelegate.Raise(args); }
    };

    // Holder of a plain value record type.
    template <class T>
    struct HolderValue {
        enum class ModifyType { Add = 0, Remove = 1 };
        struct CallbackModify {
            ModifyType Type;
            DomainListener<T> Action;
        };

        std::vector<DomainListener<T>> m_actions;
        int m_invokeCount = 0;
        std::vector<CallbackModify> m_modifyActions;

        static HolderValue& Get() {
            static HolderValue* h = [] {
                auto* holder = new HolderValue();
                Platform::RegisterReset([holder] { *holder = HolderValue(); });
                return holder;
            }();
            return *h;
        }

        void Register(const DomainListener<T>& callback) {
            if (!callback) return;
            if (m_invokeCount < 1)
                m_actions.push_back(callback);
            else
                m_modifyActions.push_back({ModifyType::Add, callback});
        }

        void Unregister(const DomainListener<T>& callback) {
            if (!callback) return;
            if (m_invokeCount < 1)
                RemoveFirst(callback);
            else
                m_modifyActions.push_back({ModifyType::Remove, callback});
        }

        void Raise(const T& args) {
            ++m_invokeCount;
            std::exception_ptr failure;
            try {
                size_t n = m_actions.size();
                for (size_t i = 0; i < n; ++i) {
                    const auto& l = m_actions[i];
                    // A listener whose owner has been destroyed stays listed but is never called.
                    if (l.Callable()) l(args);
                }
            } catch (...) {
                failure = std::current_exception();
            }
            --m_invokeCount;
            if (m_invokeCount == 0 && !m_modifyActions.empty()) {
                auto edits = std::move(m_modifyActions);
                m_modifyActions.clear();
                for (auto& e : edits) {
                    if (e.Type == ModifyType::Add)
                        m_actions.push_back(e.Action);
                    else
                        RemoveFirst(e.Action);
                }
            }
            if (failure) std::rethrow_exception(failure);
        }

    private:
        void RemoveFirst(const DomainListener<T>& callback) {
            for (auto it = m_actions.begin(); it != m_actions.end(); ++it)
                if (*it == callback) {
                    m_actions.erase(it);
                    return;
                }
        }
    };
};

}  // namespace Tovasi
