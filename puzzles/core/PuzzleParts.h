#pragma once

// Small components that puzzle templates hold under their root.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/physics/Physics2D.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "puzzles/core/PuzzleState.h"
#include "services/util/HoverTypes.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Puzzles {

// Hands notebook items over when tapped; the owning puzzle counts the getters used.
class PuzzleItemGetter : public Platform::Behaviour, public Platform::IPointerClickHandler, public ICursorHoverable {
public:
    using GetItemAction = std::function<void(const std::vector<std::string>& keys, std::function<void()> completion)>;

    std::vector<std::string> Keys;
    Platform::Event<> OnNotebookClose;
    // Set up by the owning puzzle when it is created.
    GetItemAction ClickEvent = [](const std::vector<std::string>&, std::function<void()>) {};

    Platform::Collider2D* Collider() const { return m_collider.Get(); }
    void RegisterGetItem(const Platform::Event<>::Listener& listener) { OnNotebookClose.Add(listener); }
    void UnregisterGetItem(const Platform::Event<>::Listener& listener) { OnNotebookClose.Remove(listener); }
    void AddClickEvent(GetItemAction action);

    void OnPointerClick(Platform::PointerEventData& e) override;
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::PuzzleGrabItem; }

    template <class V>
    void Reflect(V& v) {
        v("Keys", Keys);
        v("OnNotebookClose", OnNotebookClose);
        v("m_image", m_image);
        v("m_collider", m_collider);
    }

private:
    Platform::Ref<Platform::Image> m_image;
    Platform::Ref<Platform::Collider2D> m_collider;
};

// Shows its object in the first three chapters by their flags; leaves it as authored later.
class PuzzleStateChanger : public Platform::Behaviour {
public:
    bool Chapter1 = false;
    bool Chapter2 = false;
    bool Chapter3 = false;
    void Show(GameFlow::Chapter chapter);

    template <class V>
    void Reflect(V& v) {
        v("Chapter1", Chapter1);
        v("Chapter2", Chapter2);
        v("Chapter3", Chapter3);
    }
};

// A tap area of a puzzle's preview: the puzzle, the background.
class PuzzlePreviewClickable : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    PuzzlePreviewType Type = PuzzlePreviewType::Unknown;
    std::vector<std::function<void(PuzzlePreviewType)>> OnClickAction;

    void InitAction(std::function<void(PuzzlePreviewType)> listener) {
        if (listener) OnClickAction.push_back(std::move(listener));
    }
    void Click();
    void OnPointerClick(Platform::PointerEventData&) override { Click(); }

    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
    }
    static void Bind(Platform::BindTable& b) { b("Click", &PuzzlePreviewClickable::Click); }
};

// Active exactly when the notebook holds the item (checked when it is created).
class NotebookItemActiveChecker : public Platform::Behaviour {
public:
    std::string ItemKey;

    template <class V>
    void Reflect(V& v) {
        v("ItemKey", ItemKey);
    }

protected:
    void Awake() override;
};

}  // namespace Tovasi::Puzzles
