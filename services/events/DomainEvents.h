#pragma once

#include <concepts>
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

// Weakly held listener entries, in registration order; duplicates stay.
template <class Fn>
class WeakDelegate {
public:
    struct MethodTarget {
        const void* Owner;  // owner identity; null for an entry without owner
        bool HasOwner;
        Fn Method;
        bool Alive() const { return HasOwner && Method.OwnerAlive(); }
    };

    void Combine(const Fn& target) {
        if (!target) return;
        m_targets.push_back({target.Owner(), target.HasOwner(), target});
    }

    void Remove(const Fn& target) {
        if (!target) return;
        for (auto it = m_targets.begin(); it != m_targets.end(); ++it)
            if (it->Owner == target.Owner() && it->Method == target) {
                m_targets.erase(it);
                return;
            }
    }

    // The live listeners in order (into `out`), after dropping every dead entry.
    void Target(std::vector<Fn>& out) {
        out.clear();
        bool anyDead = false;
        for (auto& t : m_targets) {
            if (t.Alive())
                out.push_back(t.Method);
            else
                anyDead = true;
        }
        if (anyDead) std::erase_if(m_targets, [](const MethodTarget& t) { return !t.Alive(); });
    }

    // Replaces all entries by the given listeners.
    void SetTarget(const std::vector<Fn>& listeners) {
        m_targets.clear();
        for (auto& l : listeners) Combine(l);
    }

    const std::vector<MethodTarget>& Targets() const { return m_targets; }

private:
    std::vector<MethodTarget> m_targets;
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
        // Reused listener lists, one per nesting depth, so a raise allocates nothing once warm.
        std::vector<std::vector<DomainListener<T>>> m_scratch;
        size_t m_depth = 0;

        static Holder& Get() {
            static Holder* h = [] {
                auto* holder = new Holder();
                Platform::RegisterReset([holder] { *holder = Holder(); });
                return holder;
            }();
            return *h;
        }

        void Raise(const T& args) {
            if (m_scratch.size() <= m_depth) m_scratch.resize(m_depth + 1);
            std::vector<DomainListener<T>> live;
            live.swap(m_scratch[m_depth]);
            m_weakDelegate.Target(live);
            ++m_depth;
            struct Restore {
                Holder& h;
                std::vector<DomainListener<T>>& list;
                ~Restore() {
                    --h.m_depth;
                    list.clear();
                    if (h.m_scratch.size() > h.m_depth) h.m_scratch[h.m_depth].swap(list);
                }
            } restore{*this, live};
            // A listener may destroy a later listener's owner; that one is then skipped, never called.
            for (const auto& l : live)
                if (l.Callable()) l(args);
        }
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
