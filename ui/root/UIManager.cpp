/*
 * Places UI mode templates under a common root and takes them down again. The four public load
 * calls share one template that queues a prefab through LoadManager, instantiates it, stores its
 * root component in the matching field and then reports back. Unloading goes through the same
 * field, which is therefore the record of whether a mode is present.
 */
#include "ui/root/UIManager.h"

#include "framework/util/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "services/loading/LoadManager.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(UIManager)

DialogHandler* UIManager::Dialog() const { return CommonUI ? CommonUI->Dialog() : nullptr; }
LoadingHandler* UIManager::Loading() const { return CommonUI ? CommonUI->Loading() : nullptr; }
LetterBoxHandler* UIManager::LetterBox() const { return CommonUI ? CommonUI->LetterBox() : nullptr; }

// The member pointer lets one body serve all modes: LoadCommon passes &UIManager::CommonUI, and
// the component found at the template's root ends up there.
template <class T>
void UIManager::Load(const std::string& path, Ref<T> UIManager::*field, std::function<void()> fnCompleted) {
    Ref<UIManager> self(this);
    // A mode that cannot be placed is logged and the caller still hears back (its root stays
    // none), so start-up never waits for ever on a broken template.
    LoadManager::I()->Load<Prefab>(
        path,
        [self, path, field, fnCompleted](const std::shared_ptr<Prefab>& prefab) {
            // With the manager gone there is nowhere to place the mode, so fnCompleted is not
            // called; the failure callback below keeps the same rule.
            if (!self) return;
            if (!prefab || !prefab->Root()) {
                Log::Error("[UIManager] '" + path + "' is no object template");
                if (fnCompleted) fnCompleted();
                return;
            }
            Transform* parent = self->m_root ? self->m_root->GetTransform() : self->GetTransform();
            SceneObject* placed = ::AddChild(parent, prefab->Root());
            T* root = placed ? placed->GetComponent<T>() : nullptr;
            if (!root) {
                Log::Error("[UIManager] the template '" + path + "' has no " + TypeShortName<T>() + " at its root");
                // The copy is already in the scene at this point, so it has to be destroyed or it
                // would stay without any field referring to it.
                if (placed) Object::Destroy(placed);
                if (fnCompleted) fnCompleted();
                return;
            }
            (self.Get()->*field) = root;
            if (Platform::Canvas* canvas = root->Canvas()) canvas->worldCamera = self->m_camera;
            // Comes last so that the caller finds the field filled and the canvas camera assigned.
            if (fnCompleted) fnCompleted();
        },
        [self, path, fnCompleted] {
            Log::Error("[UIManager] '" + path + "' could not be loaded");
            if (self && fnCompleted) fnCompleted();
        });
}

template <class T>
void UIManager::Unload(Ref<T> UIManager::*field) {
    // A reference to the member itself, so clearing it below empties the manager's field.
    Ref<T>& held = this->*field;
    if (!held) return;
    // Destroys the whole object that carries the root component, not just the component.
    Object::Destroy(held->Owner());
    held = nullptr;
    Resources::UnloadUnusedAssets();
}

void UIManager::LoadCommon(std::function<void()> fnCompleted) {
    Load(m_pathCommon, &UIManager::CommonUI, std::move(fnCompleted));
}

void UIManager::LoadOutgame(std::function<void()> fnCompleted) {
    // Switches when the load is requested, so it already reads true while Outgame may still be
    // empty.
    IsOutgame = true;
    Load(m_pathOutgame, &UIManager::Outgame, std::move(fnCompleted));
}

void UIManager::LoadIngame(std::function<void()> fnCompleted) {
    IsOutgame = false;
    Load(m_pathIngame, &UIManager::Ingame, std::move(fnCompleted));
}

void UIManager::LoadDebug(std::function<void()> fnCompleted) {
    Load(m_pathDebug, &UIManager::DebugUI, std::move(fnCompleted));
}

void UIManager::UnloadOutgame() { Unload(&UIManager::Outgame); }
void UIManager::UnloadIngame() { Unload(&UIManager::Ingame); }
void UIManager::UnloadDebug() { Unload(&UIManager::DebugUI); }

}  // namespace Tovasi::UI
