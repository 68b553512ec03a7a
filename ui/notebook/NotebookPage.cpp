/*
 * Shows and hides the item pictures on notebook pages and drives the page tab from how many are
 * visible. Init has to come first, because it files the pictures by key and CheckItem and
 * UsingItem find them only through that index. CheckItem reveals a key's pictures and passes the
 * news to the first one, which raises its item events at once or, with a shake companion, after
 * the shake. UsingItem hides them again, and both keep the count that decides whether the tab
 * stays up.
 */
#include "ui/notebook/NotebookPage.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "services/audio/ZEBAudioManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"
#include "ui/notebook/NotebookTab.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(NotebookItem)
PLATFORM_REGISTER_COMPONENT(NotebookChipShakeItem)
PLATFORM_REGISTER_COMPONENT(NotebookPage)

// ---- item pictures ----

void NotebookItem::Show() {
    Owner()->SetActive(true);
    if (Platform::Image* sub = m_subImage.Get()) {
        // With no source installed, or no sprite for this key, the sprite is null and the child is
        // switched off instead of showing an empty image.
        std::shared_ptr<Platform::Sprite> sprite = SubImageSource ? SubImageSource(Key) : nullptr;
        sub->SetSprite(sprite);
        sub->Owner()->SetActive(sprite != nullptr);
    }
}

void NotebookItem::Hidden() { Owner()->SetActive(false); }

void NotebookItem::Getting(bool isGetting) {
    // The companion is looked up only for a fresh receipt. With one present, both events wait for
    // the end of the shake; otherwise they are raised before this call returns.
    NotebookChipShakeItem* shake = isGetting ? Owner()->GetComponent<NotebookChipShakeItem>() : nullptr;
    if (shake) {
        // The callbacks run after this method has returned, so they hold Refs and test them
        // instead of keeping a bare this.
        Platform::Ref<NotebookItem> self(this);
        Platform::Ref<NotebookChipShakeItem> shaker(shake);
        shake->Shake(
            [shaker] {
                if (shaker) shaker->ShowOS();
            },
            [self] {
                if (!self) return;
                self->GetItemFirstEvent.Invoke();
                self->GetItemEvent.Invoke();
            });
        return;
    }
    if (isGetting) GetItemFirstEvent.Invoke();
    GetItemEvent.Invoke();
}

void NotebookItem::TriggerClick() {
    if (ClickEvent) ClickEvent(Key);
}

void NotebookChipShakeItem::Shake(std::function<void()> fnStart, std::function<void()> fnComplete) {
    Platform::Transform* t = GetTransform();
    t->SetAsLastSibling();
    // Copied so that the start callback does not have to read this component later.
    std::string sound = m_onShake;
    auto tween = Platform::DOShakePosition(t, m_duration, m_strength, 10, 90, true);
    tween->SetEase(m_curve)->SetDelay(m_delay)->SetLink(this);
    tween->OnStart([fnStart, sound] {
        if (fnStart) fnStart();
        if (!sound.empty()) Audio::ZEBAudioManager::I()->PlaySoundOneShot(sound);
    });
    tween->OnComplete([fnComplete] {
        if (fnComplete) fnComplete();
    });
}

void NotebookChipShakeItem::ShowOS() {
    if (!Key.empty()) DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::OS_Lower, Key));
}

// ---- pages ----

const std::map<std::string, std::vector<Platform::Ref<NotebookItem>>>& NotebookPage::Init(int number) {
    PageNumber = number;
    if (NotebookTab* tab = m_tab.Get()) tab->Owner()->SetActive(false);
    m_items.clear();
    m_itemCount = 0;
    for (NotebookItem* item : Owner()->GetComponentsInChildren<NotebookItem>(true)) {
        item->Hidden();
        // Several pictures may share a key, so each key holds a list in the order the children
        // were found.
        m_items[item->Key].emplace_back(item);
    }
    return m_items;
}

bool NotebookPage::CheckItem(const std::string& key, bool isGetting) {
    auto it = m_items.find(key);
    if (it == m_items.end() || it->second.empty()) return false;
    for (const Platform::Ref<NotebookItem>& item : it->second) {
        if (!item) continue;
        item->Show();
        // Counts pictures, not keys: a key with two live pictures adds 2 here, and UsingItem takes
        // the same 2 away.
        ++m_itemCount;
    }
    // Only the first picture reacts, so the item events are raised once even when the key has
    // several pictures.
    if (NotebookItem* first = it->second.front().Get()) first->Getting(isGetting);
    if (NotebookTab* tab = m_tab.Get()) tab->Owner()->SetActive(true);
    return true;
}

bool NotebookPage::UsingItem(const std::string& key) {
    auto it = m_items.find(key);
    if (it == m_items.end() || it->second.empty()) return false;
    for (const Platform::Ref<NotebookItem>& item : it->second) {
        if (!item) continue;
        item->Hidden();
        // Stops at zero, so hiding a picture that was never counted cannot make the count
        // negative.
        if (m_itemCount > 0) --m_itemCount;
    }
    // The tab stays while other pictures are left: with 3 counted and 2 hidden here, 1 remains and
    // the tab is still active.
    if (NotebookTab* tab = m_tab.Get()) tab->Owner()->SetActive(m_itemCount != 0);
    return true;
}

void NotebookPage::SetIsFlip(bool flip) {
    if (Platform::Collider2D* c = m_flipCollider.Get()) c->SetEnabled(flip);
}

// A page without a flip collider reports false, and SetIsFlip does nothing on it.
bool NotebookPage::IsFlip() const {
    const Platform::Collider2D* c = m_flipCollider.Get();
    return c && c->Enabled();
}

}  // namespace Tovasi::UI
