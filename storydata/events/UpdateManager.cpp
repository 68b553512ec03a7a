#include "storydata/events/UpdateManager.h"

namespace Tovasi {

namespace {
const UpdateManager::Callback& NoOp() {
    static const UpdateManager::Callback noop = UpdateManager::Callback::Lambda([] {});
    return noop;
}
}  // namespace

void UpdateManager::Awake() {
    SceneSingleton::Awake();
    m_updates = std::make_shared<std::vector<Callback>>(std::vector<Callback>{NoOp()});
    m_lateUpdates = std::make_shared<std::vector<Callback>>(std::vector<Callback>{NoOp()});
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

namespace {
// The list to edit: the same one unless a frame's walk still holds it.
std::vector<UpdateManager::Callback>& Writable(std::shared_ptr<std::vector<UpdateManager::Callback>>& list) {
    if (!list)
        list = std::make_shared<std::vector<UpdateManager::Callback>>();
    else if (list.use_count() > 1)
        list = std::make_shared<std::vector<UpdateManager::Callback>>(*list);
    return *list;
}
}  // namespace

void UpdateManager::Append(List& list, const Callback& action) {
    if (action) Writable(list).push_back(action);
}

void UpdateManager::RemoveLast(List& list, const Callback& action) {
    if (!list) return;
    for (size_t i = list->size(); i-- > 0;)
        if ((*list)[i] == action) {
            auto& next = Writable(list);
            next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void UpdateManager::RegisterUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) Append(m->m_updates, action);
}
void UpdateManager::UnregisterUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) RemoveLast(m->m_updates, action);
}
void UpdateManager::RegisterLateUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) Append(m->m_lateUpdates, action);
}
void UpdateManager::UnregisterLateUpdate(const Callback& action) {
    if (UpdateManager* m = Existing()) RemoveLast(m->m_lateUpdates, action);
}

void UpdateManager::Call(const std::vector<Callback>& list) {
    // Nothing is caught: a failing callback ends this frame's pass and reaches the frame loop.
    // A callback whose owner has been destroyed is never called.
    for (const auto& cb : list)
        if (cb.Callable()) cb();
}

void UpdateManager::Update() {
    List taken = m_updates;
    ++m_currentTick;
    if (taken) Call(*taken);
}

void UpdateManager::LateUpdate() {
    // Taken first: a callback that registers or unregisters replaces m_lateUpdates.
    List taken = m_lateUpdates;
    if (taken) Call(*taken);
}

}  // namespace Tovasi
