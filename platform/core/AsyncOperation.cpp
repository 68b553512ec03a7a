/*
 * Holds completion callbacks until Finish marks the operation done and runs them.
 */
#include "platform/core/AsyncOperation.h"

#include "platform/core/Engine.h"

namespace Platform {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (!fn) return;
    if (m_done) {
        fn(*this);
        return;
    }
    m_completed.push_back(std::move(fn));
}

void AsyncOperation::Schedule(const std::shared_ptr<AsyncOperation>& op) { Engine::ScheduleOperation(op); }

void AsyncOperation::Finish() {
    if (m_done) return;
    // Set before the callbacks run, so one added from inside another runs at once, and a nested
    // Finish returns without repeating them.
    m_done = true;
    m_progress = 1;
    auto callbacks = std::move(m_completed);
    m_completed.clear();
    for (auto& fn : callbacks) fn(*this);
}

CompletedOperation::CompletedOperation() { Finish(); }

}  // namespace Platform
