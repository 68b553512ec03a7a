#include "services/events/UpdateManager.h"

namespace Tovasi {

namespace {
const UpdateManager::Callback& NoOp() {
    static const UpdateManager::Callback noop = UpdateManager::Callback::Lambda([] {});
    return noop;
}
}  // namespace

void UpdateManager::Awake() {
    SceneSingleton::Awake();
    m_updates = std::make_shared<const std::vector<Callback>>(std::vector<Callback>{NoOp()});
    m_lateUpdates = m_updates;
}

UpdateManager* UpdateManager::Existing() {
    // While the application quits the registry is never created again.
    if (Platform::Engine::IsQuitting()) return nullptr;
    return I();
}

uint64_t UpdateManager::CurrentTick() {
    UpdateManager* m = Platform::Engine::IsQuitting() ? instance.Get() : I();
    return m ? m->m_currentTick : 0;
}

UpdateManager::List UpdateManager::Append(const List& list, const Callback& action) {
    auto next = list ? std::vector<Callback>(*list) : std::vector<Callback>{};
    if (action) next.push_back(action);
    return std::make_shared<const std::vector<Callback>>(std::move(next));
}

UpdateManager::List UpdateManager::RemoveLast(const List& list, const Callback& action) {
    if (!list) return list;
    for (size_t i = list->size(); i-- > 0;)
        if ((*list)[i] == action) {
            auto next = std::vector<Callback>(*list);
            next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
            return std::make_shared<const std::vector<Callback>>(std::move(next));
        }
    return list;
}

void UpdateManager::RegisterUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) m->m_updates = Append(m->m_updates, action);
}
void UpdateManager::UnregisterUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) m->m_updates = RemoveLast(m->m_updates, action);
}
void UpdateManager::RegisterLateUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) m->m_lateUpdates = Append(m->m_lateUpdates, action);
}
void UpdateManager::UnregisterLateUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) m->m_lateUpdates = RemoveLast(m->m_lateUpdates, action);
}

void UpdateManager::Call(const List& list) {
    if (!list) return;
    // Nothing is caught: a failing callback ends this frame's pass and reaches the frame loop.
    // A callback whose owner has been destroyed is never called.
    for (const auto& cb : *list)
        if (cb.Callable()) cb();
}

void UpdateManager::Update() {
    List taken = m_updates;
    ++m_currentTick;
    Call(taken);
}

void UpdateManager::LateUpdate() {
    // Taken first: a callback that registers or unregisters replaces m_lateUpdates.
    List taken = m_lateUpdates;
    Call(taken);
}

}  // namespace Tovasi
