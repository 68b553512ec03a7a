#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Puzzles {

// An image whose picture is picked from a list by index; the pictures are named by resource path.
struct ReplaceableImage {
    std::string Key;
    Platform::Ref<Platform::Image> Renderer;
    std::vector<std::string> Sprites;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Renderer", Renderer);
        v("Sprites", Sprites);
    }
};

// A panel that fades in and out over the puzzle, with pictures the puzzle can swap.
class PuzzlePopUp : public Platform::Behaviour {
public:
    void IninView(bool isShow);
    Platform::TweenPtr ShowPopUp(bool isShow, float duration, float delay, std::function<void()> onComplete);
    void SetReplaceable(const std::string& key, int index);

    void SetCanvasGroup(Platform::CanvasGroup* group) { m_popUpCanvas = group; }
    std::vector<ReplaceableImage>& Replaceables() { return m_replaceables; }
    Platform::Event<>& OnPopUp() { return m_onPopUp; }

    template <class V>
    void Reflect(V& v) {
        v("m_popUpCanvas", m_popUpCanvas);
        v("m_replaceables", m_replaceables);
        v("m_onPopUp", m_onPopUp);
    }

private:
    Platform::Ref<Platform::CanvasGroup> m_popUpCanvas;
    std::vector<ReplaceableImage> m_replaceables;
    Platform::Event<> m_onPopUp;
};

// The pop-up of one chapter.
struct PopUpInfo {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    Platform::Ref<PuzzlePopUp> Handler;

    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("Handler", Handler);
    }
};

// Pop-ups by chapter; a chapter without its own falls back to the one of chapter Unknown.
struct PopUpGroup {
    std::vector<PopUpInfo> Info;

    const PopUpInfo* GetInfo(GameFlow::Chapter chapter) const;

    template <class V>
    void Reflect(V& v) {
        v("Info", Info);
    }
};

}  // namespace Tovasi::Puzzles
