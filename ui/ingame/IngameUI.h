#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Ease.h"
#include "scenes/cinema/CinemaDynamicText.h"
#include "services/util/TweenParam.h"
#include "services/util/TweenTextFade.h"
#include "storydata/records/StoryTypes.h"
#include "ui/ingame/ChapterTitleHandler.h"
#include "ui/ingame/OSManager.h"
#include "ui/ingame/TutorialHandler.h"
#include "ui/overlays/BackHandler.h"
#include "ui/overlays/MaskHandler.h"
#include "ui/root/UIBase.h"

namespace Tovasi::UI {
class ItemPageHandler;
class NotebookManager;
}  // namespace Tovasi::UI

namespace Tovasi::UI {

// Root of the in-game UI: everything drawn over the story while it is played.
class IngameUI : public UIBase {
public:
    Platform::Ref<MaskHandler> m_lowerMask;  // transparent tap catcher below the notebook
    Platform::Ref<MaskHandler> m_upperMask;  // black overlay
    Platform::Ref<ChapterTitleHandler> m_chapterTitle;
    Platform::Ref<TutorialHandler> m_tutorial;
    Platform::Ref<Platform::SceneObject> m_notebookRoot;
    std::string m_notebookIngamePath;
    std::string m_notebookDLCPath;
    float m_gameOverMaskDuration = 1;
    TweenParam m_tweenGameOver;
    Platform::Ref<TweenTextFade> m_quote;
    Platform::Ref<OSManager> m_os;
    Platform::Ref<BackHandler> m_backHandler;
    Platform::Ref<Cinemas::CinemaDynamicText> m_dynamicText;  // picture texts of cut-scenes
    std::string m_itemPagePath = "UI/Notebook/ItemPages";

    // The notebook of the story being played, placed under the notebook root by Init; none
    // before, or when its template could not be loaded.
    Platform::Ref<NotebookManager> Notebook;
    Platform::Ref<ItemPageHandler> ItemPage;
    // Switches the puzzle camera's full-screen effect off at the end of a story; installed by
    // the puzzles (none: nothing to switch).
    static inline std::function<void()> DisablePuzzleCameraEffect;

    MaskHandler* Mask() const { return m_upperMask.Get(); }
    MaskHandler* LowerMask() const { return m_lowerMask.Get(); }
    TutorialHandler* Tutorial() const { return m_tutorial.Get(); }
    BackHandler* Back() const { return m_backHandler.Get(); }
    ChapterTitleHandler* ChapterTitle() const { return m_chapterTitle.Get(); }
    TextFadeState OSState() const;
    bool IsRunningItemPage() const;
    const std::string& NotebookPath(GameFlow::FlowMode mode) const {
        return mode == GameFlow::FlowMode::DLC ? m_notebookDLCPath : m_notebookIngamePath;
    }

    // Clears both masks, initialises the lines and tutorials, loads the notebook of the mode (in
    // place of one loaded before) with its item pages and calls back once the notebook is
    // initialised. A notebook that cannot be loaded is logged; the call back still comes.
    void Init(GameFlow::FlowMode mode, std::function<void()> fnCompleted = {});

    void ShowOS(const std::string& key, OSLayer layer, float delay, std::function<void()> fnCompleted = {});
    // Shows a cut-scene's picture text on the picture-text component (nothing without one).
    void ShowDynamicText(const DynamicTextInfo& info);
    void FadeOutOS();
    void HiddenOS();

    void PlayQuote(const std::string& key, std::function<void()> fnCompleted = {});
    void FadeQuote(bool isShow, float duration, float delay, Platform::Ease ease, std::function<void()> fnCompleted);
    void PlayChapterTitle(GameFlow::Chapter chapter, std::function<void()> fnCompleted = {});
    void FadeChapterTitle(bool isShow, float duration, float delay, Platform::Ease ease,
                          std::function<void()> fnCompleted);

    void GameOver(std::function<void()> fnCompleted = {});
    // Shows or hides the notebook root.
    void ShowUI(bool show);
    void ShowBlockMask(std::function<void()> fnPointerClick = {});
    void HiddenBlockMask();

    template <class V>
    void Reflect(V& v) {
        v("m_lowerMask", m_lowerMask);
        v("m_upperMask", m_upperMask);
        v("m_chapterTitle", m_chapterTitle);
        v("m_tutorial", m_tutorial);
        v("m_notebookRoot", m_notebookRoot);
        v("m_notebookIngamePath", m_notebookIngamePath);
        v("m_notebookDLCPath", m_notebookDLCPath);
        v("m_gameOverMaskDuration", m_gameOverMaskDuration);
        v("m_tweenGameOver", m_tweenGameOver);
        v("m_quote", m_quote);
        v("m_os", m_os);
        v("m_backHandler", m_backHandler);
        v("m_dynamicText", m_dynamicText);
        v("m_itemPagePath", m_itemPagePath);
    }

protected:
    void OnDestroy() override;

private:
    void LoadNotebook(GameFlow::FlowMode mode, std::function<void()> fnCompleted);
    void ConnectNotebook();

public:
    static void Bind(Platform::BindTable& b) {
        b("ShowUI", &IngameUI::ShowUI);
        b("HiddenBlockMask", &IngameUI::HiddenBlockMask);
        b("FadeOutOS", &IngameUI::FadeOutOS);
    }
};

}  // namespace Tovasi::UI
