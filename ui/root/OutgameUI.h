#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "storydata/records/StoryTypes.h"
#include "ui/overlays/MaskHandler.h"
#include "ui/root/UIBase.h"

namespace Tovasi::UI {

// Root of the out-of-game UI: the title menu and the full-screen mask of the title screens.
class OutgameUI : public UIBase {
public:
    Platform::Ref<MaskHandler> m_mask;
    std::string m_menuPath;

    MaskHandler* Mask() const { return m_mask.Get(); }
    // The placed title menu, once Init has loaded it.
    Platform::SceneObject* Menu() const { return m_menu.Get(); }

    // Clears the mask, places the title menu under this object and calls fnCompleted. The start
    // callbacks are kept for the menu.
    void Init(GameFlow::Chapter chapter, std::function<void(GameFlow::Chapter, float)> fnNewChapter,
              std::function<void()> fnRecord, std::function<void()> fnCompleted = {});

    GameFlow::Chapter StartChapter() const { return m_chapter; }
    const std::function<void(GameFlow::Chapter, float)>& NewChapterStart() const { return m_fnNewChapter; }
    const std::function<void()>& RecordStart() const { return m_fnRecord; }

    template <class V>
    void Reflect(V& v) {
        v("m_mask", m_mask);
        v("m_menuPath", m_menuPath);
    }

private:
    Platform::Ref<Platform::SceneObject> m_menu;
    GameFlow::Chapter m_chapter = GameFlow::Chapter::Unknown;
    std::function<void(GameFlow::Chapter, float)> m_fnNewChapter;
    std::function<void()> m_fnRecord;
};

}  // namespace Tovasi::UI
