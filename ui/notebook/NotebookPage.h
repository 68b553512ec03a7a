#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Graphic.h"
#include "ui/notebook/NotebookTypes.h"

namespace Tovasi::UI {

class NotebookTab;

// One item picture on a notebook page.
class NotebookItem : public Platform::Behaviour {
public:
    std::string Key;
    // Authored reactions to the item being received the first time, and to the picture being
    // shown as received.
    Platform::Event<> GetItemFirstEvent;
    Platform::Event<> GetItemEvent;
    // Called with the key when the picture is tapped.
    std::function<void(const std::string&)> ClickEvent;

    void Show();
    void Hidden();
    void Getting(bool isGetting);
    void TriggerClick();

    // The sub-image source of the current language; installed by the notebook.
    static inline std::function<std::shared_ptr<Platform::Sprite>(const std::string&)> SubImageSource;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("GetItemFirstEvent", GetItemFirstEvent);
        v("GetItemEvent", GetItemEvent);
        v("m_subImage", m_subImage);
    }
    static void Bind(Platform::BindTable& b) { b("TriggerClick", &NotebookItem::TriggerClick); }

private:
    // The child that carries the item's writing in the current language (optional).
    Platform::Ref<Platform::Image> m_subImage;
};

// Optional companion of an item picture: shakes it before its item events are raised.
class NotebookChipShakeItem : public Platform::Behaviour {
public:
    Platform::Ease m_curve = Platform::Ease::OutBounce;
    float m_duration = 0.5f;
    float m_delay = 0;
    float m_strength = 10;
    std::string Key;  // line shown when the shake starts
    std::string m_onShake;

    void Shake(std::function<void()> fnStart, std::function<void()> fnComplete);
    void ShowOS();

    template <class V>
    void Reflect(V& v) {
        v("m_curve", m_curve);
        v("m_duration", m_duration);
        v("m_delay", m_delay);
        v("m_strength", m_strength);
        v("Key", Key);
        v("m_onShake", m_onShake);
    }
};

// A page of the notebook's book; carries item pictures, each shown once its item is owned.
class NotebookPage : public Platform::Behaviour {
public:
    int PageNumber = 0;

    // Numbers the page, hides its tab and every picture below it, and files them by key.
    const std::map<std::string, std::vector<Platform::Ref<NotebookItem>>>& Init(int number);
    bool CheckItem(const std::string& key, bool isGetting);
    bool UsingItem(const std::string& key);

    NotebookPageType PageType() const { return m_type; }
    bool IsUnlock() const { return m_itemCount > 0; }
    int ItemCount() const { return m_itemCount; }
    void SetIsFlip(bool flip);
    bool IsFlip() const;
    NotebookTab* Tab() const { return m_tab.Get(); }

    template <class V>
    void Reflect(V& v) {
        v("m_type", m_type);
        v("m_tab", m_tab);
        v("m_flipCollider", m_flipCollider);
    }

private:
    NotebookPageType m_type = NotebookPageType::LeftPage;
    Platform::Ref<NotebookTab> m_tab;
    Platform::Ref<Platform::Collider2D> m_flipCollider;
    int m_itemCount = 0;
    std::map<std::string, std::vector<Platform::Ref<NotebookItem>>> m_items;
};

}  // namespace Tovasi::UI
