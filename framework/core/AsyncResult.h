#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Delegate.h"

namespace Orvane {

// A value that may arrive later: subscribe for it, or ask whether it is there and read it.
template <class T>
class IAsyncResult {
public:
    using Listener = Platform::Delegate<void(T)>;
    virtual ~IAsyncResult() = default;
    virtual void AddOnComplete(const Listener& listener) = 0;
    virtual void RemoveOnComplete(const Listener& listener) = 0;
    virtual bool IsCompleted() const = 0;
    virtual T Result() const = 0;
};

// A result that can also be waited for, blocking until the value is there.
template <class T>
class ISyncableAsyncResult : public IAsyncResult<T> {
public:
    virtual T Wait() = 0;
};

// A producer completed by a call. Listeners may subscribe from several threads.
template <class T>
class CallbackResult : public IAsyncResult<T> {
public:
    using Listener = typename IAsyncResult<T>::Listener;

    void AddOnComplete(const Listener& listener) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto next = std::make_shared<std::vector<Listener>>(m_listeners ? *m_listeners : std::vector<Listener>{});
        next->push_back(listener);
        m_listeners = std::move(next);
    }
    void RemoveOnComplete(const Listener& listener) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_listeners) return;
        auto next = std::make_shared<std::vector<Listener>>(*m_listeners);
        for (auto it = next->begin(); it != next->end(); ++it)
            if (*it == listener) {
                next->erase(it);
                break;
            }
        m_listeners = std::move(next);
    }
    bool IsCompleted() const override { return m_isCompleted; }
    T Result() const override { return m_result; }

    // Delivers the value once; later calls are ignored.
    void Complete(T result) {
        if (m_isCompleted) return;
        m_isCompleted = true;
        m_result = result;
        std::shared_ptr<const std::vector<Listener>> listeners;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            listeners = m_listeners;
        }
        if (!listeners) return;
        for (const auto& l : *listeners)
            if (l.Callable()) l(result);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<const std::vector<Listener>> m_listeners;
    bool m_isCompleted = false;
    T m_result{};
};

// Either an immediate value or a pending source, under one type. `Interface` is the result
// interface it implements, `Self` the concrete class that OnCompleted hands back.
template <class T, class Interface, class Self>
class BasicValueResult : public Interface {
public:
    using Listener = typename IAsyncResult<T>::Listener;

    BasicValueResult(T result) : m_result(std::move(result)) {}
    explicit BasicValueResult(std::shared_ptr<Interface> asyncResult) : m_asyncResult(std::move(asyncResult)) {}

    void AddOnComplete(const Listener& listener) override {
        if (m_asyncResult) m_asyncResult->AddOnComplete(listener);
    }
    void RemoveOnComplete(const Listener& listener) override {
        if (m_asyncResult) m_asyncResult->RemoveOnComplete(listener);
    }
    // An immediate value is there already, so it counts as completed.
    bool IsCompleted() const override { return m_asyncResult ? m_asyncResult->IsCompleted() : true; }
    T Result() const override { return m_asyncResult ? m_asyncResult->Result() : m_result; }

    // Calls `onComplete` now when the value is there, else when it arrives.
    Self OnCompleted(const Listener& onComplete) const {
        if (m_asyncResult && !m_asyncResult->IsCompleted())
            m_asyncResult->AddOnComplete(onComplete);
        else
            onComplete(Result());
        return static_cast<const Self&>(*this);
    }

protected:
    std::shared_ptr<Interface> m_asyncResult;
    T m_result{};
};

template <class T>
class ValueResult : public BasicValueResult<T, IAsyncResult<T>, ValueResult<T>> {
public:
    using BasicValueResult<T, IAsyncResult<T>, ValueResult<T>>::BasicValueResult;
};

template <class T>
class SyncableValueResult : public BasicValueResult<T, ISyncableAsyncResult<T>, SyncableValueResult<T>> {
public:
    using BasicValueResult<T, ISyncableAsyncResult<T>, SyncableValueResult<T>>::BasicValueResult;

    T Wait() override { return this->m_asyncResult ? this->m_asyncResult->Wait() : this->m_result; }
};

struct AsyncOperationHelper {
    template <class T>
    static SyncableValueResult<T> AsValueResult(std::shared_ptr<ISyncableAsyncResult<T>> asyncResult) {
        return SyncableValueResult<T>(std::move(asyncResult));
    }
    template <class T>
    static ValueResult<T> AsValueResult(std::shared_ptr<IAsyncResult<T>> asyncResult) {
        return ValueResult<T>(std::move(asyncResult));
    }
    // Calls `onComplete` now when the result is there, else subscribes it; returns the result.
    template <class R, class F>
    static std::shared_ptr<R> OnCompleted(std::shared_ptr<R> asyncResult, F&& onComplete) {
        using T = decltype(asyncResult->Result());
        using L = typename IAsyncResult<T>::Listener;
        L l = L::Lambda(std::forward<F>(onComplete));
        if (asyncResult->IsCompleted())
            l(asyncResult->Result());
        else
            asyncResult->AddOnComplete(l);
        return asyncResult;
    }
};

}  // namespace Orvane
