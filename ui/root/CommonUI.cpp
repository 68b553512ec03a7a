/*
 * Places the opening and ending sequences from prefabs, plays them and cleans up after them. Place
 * loads a template and returns the handler on its root; ShowOpening and ShowEnding keep that
 * handler in a member while it plays. At the end they run the caller's callback, destroy the
 * placed object, clear the member and unload unused assets, in that order.
 */
#include "ui/root/CommonUI.h"

#include "framework/util/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(CommonUI)

void CommonUI::Awake() {
    UIBase::Awake();
    if (DialogHandler* dialog = m_dialog.Get()) dialog->Init();
}

template <class T>
T* CommonUI::Place(const std::string& path, const char* what) {
    std::shared_ptr<Prefab> prefab = path.empty() ? nullptr : Resources::Load<Prefab>(path);
    if (!prefab || !prefab->Root()) {
        Log::Error(std::string("[CommonUI] no ") + what + " template at '" + path + "'");
        return nullptr;
    }
    Transform* parent = m_root ? m_root->GetTransform() : GetTransform();
    SceneObject* placed = ::AddChild(parent, prefab->Root());
    T* handler = placed ? placed->GetComponent<T>() : nullptr;
    if (!handler) {
        Log::Error(std::string("[CommonUI] the ") + what + " template at '" + path + "' has no handler on its root");
        // The caller gets null and could not remove the placed copy, so it is destroyed here.
        if (placed) Object::Destroy(placed);
        return nullptr;
    }
    return handler;
}

void CommonUI::ShowOpening(std::function<void()> fnCompleted) {
    OpeningHandler* opening = Place<OpeningHandler>(m_pathOpening, "opening");
    if (!opening) {
        if (fnCompleted) fnCompleted();
        return;
    }
    m_opening = opening;
    opening->Init();
    Ref<CommonUI> self(this);
    Ref<OpeningHandler> played(opening);
    opening->Show([self, played, fnCompleted] {
        if (fnCompleted) fnCompleted();
        if (played) Object::Destroy(played->Owner());
        // fnCompleted may already have placed another opening; comparing with played leaves that
        // newer one in the member.
        if (self && self->m_opening == played) self->m_opening = nullptr;
        Resources::UnloadUnusedAssets();
    });
}

void CommonUI::ShowEnding(std::function<void()> fnLoadEnd, std::function<void()> fnCompleted) {
    EndingHandler* ending = Place<EndingHandler>(m_pathEnding, "ending");
    if (!ending) {
        if (fnLoadEnd) fnLoadEnd();
        if (fnCompleted) fnCompleted();
        return;
    }
    m_ending = ending;
    Ref<CommonUI> self(this);
    Ref<EndingHandler> played(ending);
    ending->Init([self, played, fnCompleted] {
        // The ending may be gone by the time Init calls back; then nothing is shown and
        // fnCompleted does not run.
        if (!played) return;
        played->Show([self, played, fnCompleted] {
            if (fnCompleted) fnCompleted();
            if (played) Object::Destroy(played->Owner());
            if (self && self->m_ending == played) self->m_ending = nullptr;
            Resources::UnloadUnusedAssets();
        });
    });
    // Runs once Init has returned, whether or not its callback has been called.
    if (fnLoadEnd) fnLoadEnd();
}

}  // namespace Tovasi::UI
