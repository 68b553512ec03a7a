/*
 * Declares the title menu, its tween timings and the hooks through which it reaches the story
 * driver. Scene objects and texts come in through the reflected fields, and page items call the
 * trigger methods by their bound names. Each trigger works on the current state and the lock, then
 * passes a game start on through an event given to Init or through a driver hook. The normal order
 * is Init, FadeIn, the player's choices, and FadeOut_Mask on leaving.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "services/audio/SoundComponents.h"
#include "services/components/BlurMask.h"
#include "services/util/TweenParam.h"
#include "storydata/records/BuildSetting.h"
#include "storydata/records/StoryTypes.h"
#include "ui/menu/MenuPageTweener.h"
#include "ui/menu/MenuPages.h"
#include "ui/overlays/BackHandler.h"
#include "ui/overlays/MaskHandler.h"

namespace Tovasi::UI {

// Tween timings of the title menu.
class MenuTweenParamater : public Platform::Behaviour {
public:
    // Time and curve for opening the black mask. The time is also how long the chapter page stays
    // locked by its timer when it is opened.
    TweenParam MenuFadeIn;
    TweenParam MenuFadeOut;
    TweenParam LogoFadeIn;
    TweenParam LogoFadeOut;
    // Used twice for one tap on another chapter: as the length of the title change and as the time
    // the menu stays locked.
    float ChangeChapterTime = 0.2f;
    TweenParam TitleFadeIn;
    TweenParam TitleFadeOut;
    // Has no delay of its own, so the blur starts together with the state change; BlurFadeOut can
    // wait.
    TweenParamNoDelay BlurFadeIn;
    TweenParam BlurFadeOut;
    // The menu grows to this multiple of its size while the screen darkens, then is set back to 1.
    float EnterGameScale = 2;
    // Handed to the new-chapter event along with the chapter; the menu itself does not wait for
    // it.
    float EnterGameDelay = 1;

    // Visits the fields by name. A timing missing from this list keeps its default whatever the
    // visitor holds, and renaming a key breaks the link to data stored under the old one.
    template <class V>
    void Reflect(V& v) {
        v("MenuFadeIn", MenuFadeIn);
        v("MenuFadeOut", MenuFadeOut);
        v("LogoFadeIn", LogoFadeIn);
        v("LogoFadeOut", LogoFadeOut);
        v("ChangeChapterTime", ChangeChapterTime);
        v("TitleFadeIn", TitleFadeIn);
        v("TitleFadeOut", TitleFadeOut);
        v("BlurFadeIn", BlurFadeIn);
        v("BlurFadeOut", BlurFadeOut);
        v("EnterGameScale", EnterGameScale);
        v("EnterGameDelay", EnterGameDelay);
    }
};

// What the title menu asks of the story driver. The driver fills these at start-up; a missing
// one is answered from the saved records (chapter start), or skipped.
struct MenuDriverHooks {
    // Whether the story stands at the first step of the chapter.
    std::function<bool(GameFlow::Chapter)> IsChapterStart;
    // The second story's start with its own dialogs; fnCancel runs when the player declines.
    std::function<void(float delay, std::function<void()> fnCancel)> TriggerDLCStart;
    // The quit confirmation.
    std::function<void()> ExitGame;
    // The store's rating popup.
    std::function<void()> RateMe;
};

// The title menu: its page state machine, the page moves, the back key while it is shown, the
// restart dialog, and every game start handed to the driver.
class MenuHandler : public Platform::Behaviour {
public:
    // The page the menu stands on. During a move it can still name the page being left, so the
    // lock has to be asked as well to know whether input is accepted.
    enum class MenuState {
        PressToStart = 0,
        Option = 1,
        Chapter = 2,
        Setting = 3,
        Language = 4,
        About = 5,
        // The value before the first Init. It differs from every real page, so the first
        // SwitchState always takes effect.
        Unknown = 6
    };

    // Shared by all menus and independent of any instance, so it can be filled before a menu
    // exists. Each hook is tested before it is called.
    static inline MenuDriverHooks Driver;

    // May stay empty; the default timings are used then.
    Platform::Ref<MenuTweenParamater> m_param;
    Platform::Ref<Platform::CanvasGroup> m_canvasGroup;
    Platform::Ref<Platform::Text> m_version;
    Platform::Ref<MaskHandler> m_maskUI;
    Platform::Ref<Platform::Image> m_logo;
    Platform::Ref<BackHandler> m_back;
    Platform::Ref<Platform::SceneObject> m_chapterTrigger;
    // The item for continuing a saved game, hidden when FadeIn is told that the game is new.
    Platform::Ref<Platform::SceneObject> m_optionCintinue;
    Platform::Ref<MenuPressToStartHandler> m_startPage;
    Platform::Ref<MenuPageTweener> m_optionPage;
    Platform::Ref<MenuChapterHandler> m_chapterPage;
    Platform::Ref<BlurMask> m_maskPage;
    Platform::Ref<MenuSettingHandler> m_settingPage;
    Platform::Ref<MenuLanguageHandler> m_languagePage;
    Platform::Ref<MenuPageTweener> m_aboutPage;
    // A message key, not the text itself; it is looked up in the current language when the dialog
    // opens.
    std::string m_dialogNewGame = "Outgame/Dialog/Confirm/Restart/NewGame";
    std::string m_dialogNewDLC = "Outgame/Dialog/Confirm/Restart/NewDLC";
    std::string m_urlFB;
    std::string m_urlDiscord;
    std::string m_urlTwitter;
    std::string m_urlMedium;
    std::string m_urlIG;
    std::string m_urlMail;
    // Left empty, a new chapter starts without a sound.
    std::string m_triggerGameStartSound;
    Platform::Ref<Audio::UIAmbience> m_ambience;
    Platform::Ref<MenuDLCOptionHandler> m_dlc;

    // Both events start as functions that do nothing, so a start triggered before Init has no
    // missing function to call.
    std::function<void(GameFlow::Chapter, float)> GameStart_NewChapterEvent = [](GameFlow::Chapter, float) {};
    std::function<void()> GameStart_RecordEvent = [] {};

    void Init(GameFlow::Chapter chapter, std::function<void(GameFlow::Chapter, float)> fnNewChapter,
              std::function<void()> fnRecord);
    // With isTween false everything is in place when the call returns and fnMaskFadeEnd has
    // already run. With isTween true it runs when the mask has opened, which is not tied to the
    // logo or the start page being ready.
    void FadeIn(bool isTween, bool isNewGame, std::function<void()> fnMaskFadeEnd = {});
    // fnCompleted runs while the menu still exists and is still enlarged. If the menu is destroyed
    // before the fade ends, it is not called.
    void FadeOut_Mask(float delay, std::function<void()> fnCompleted = {});
    void HiddenBack();

    // The bare tween length. A tweened FadeIn also holds the black screen for 1 first, so with a
    // time of 0.5 the mask is open after about 1.5.
    float FadeInTime() const { return Param().MenuFadeIn.Time; }
    float FadeOutTime() const { return Param().MenuFadeOut.Time; }
    MenuSettingHandler* Setting() const { return m_settingPage.Get(); }
    GameFlow::Chapter SelectedChapter() const;
    MenuState State() const { return m_state; }
    // True while a move or a game start is under way. Code that calls triggers from outside can
    // use it to tell whether a call would be ignored.
    bool IsLock() const { return m_isLock; }
    const BuildSetting& Build() const { return m_buildSetting; }
    // Replaces the build data read in Awake and redraws the version label; whether the second
    // story is offered follows the new data from the next page change on.
    void SetBuild(const BuildSetting& build);

    // Bound to the page items of the template.
    void TriggerPage_Option();
    void TriggerPage_Chapter(MenuPageTweenItem* item);
    void TriggerPage_Setting(MenuPageTweenItem* item);
    void TriggerPage_About(MenuPageTweenItem* item);
    void TriggerPage_Language();
    // Does not test the lock itself, unlike TriggerAndroidBack, which does so before calling it.
    void TriggerPage_Previous();
    void TriggerGameStart_New(MenuPageTweenItem* item);
    void TriggerGameStart_Rocord(MenuPageTweenItem* item);
    void TriggerGameStart_Selected();
    void TriggerGameStart_DLC();
    void TriggerGameStart_Chapter(GameFlow::Chapter chapter);
    // Lets a template item pass a plain number. The cast checks no range, so the number must be
    // the value of an existing Chapter.
    void TriggerGameStart_ChapterNumber(int chapter) {
        TriggerGameStart_Chapter(static_cast<GameFlow::Chapter>(chapter));
    }
    void TriggerQuit();
    void TriggerUrl_FB() { OpenUrl(m_urlFB); }
    void TriggerUrl_Discord() { OpenUrl(m_urlDiscord); }
    void TriggerUrl_Twitter() { OpenUrl(m_urlTwitter); }
    void TriggerUrl_Medium() { OpenUrl(m_urlMedium); }
    void TriggerUrl_IG() { OpenUrl(m_urlIG); }
    void TriggerUrl_Mail();
    void TriggerAndroidBack();
    void TriggerChangeChapter(GameFlow::Chapter chapter);
    void TriggerChangeLanguage(const std::string& key);

    bool IsShowDLC() const;

    template <class V>
    void Reflect(V& v) {
        v("m_param", m_param);
        v("m_canvasGroup", m_canvasGroup);
        v("m_version", m_version);
        v("m_maskUI", m_maskUI);
        v("m_logo", m_logo);
        v("m_back", m_back);
        v("m_chapterTrigger", m_chapterTrigger);
        v("m_optionCintinue", m_optionCintinue);
        v("m_startPage", m_startPage);
        v("m_optionPage", m_optionPage);
        v("m_chapterPage", m_chapterPage);
        v("m_maskPage", m_maskPage);
        v("m_settingPage", m_settingPage);
        v("m_languagePage", m_languagePage);
        v("m_aboutPage", m_aboutPage);
        v("m_dialogNewGame", m_dialogNewGame);
        v("m_dialogNewDLC", m_dialogNewDLC);
        v("m_urlFB", m_urlFB);
        v("m_urlDiscord", m_urlDiscord);
        v("m_urlTwitter", m_urlTwitter);
        v("m_urlMedium", m_urlMedium);
        v("m_urlIG", m_urlIG);
        v("m_urlMail", m_urlMail);
        v("m_triggerGameStartSound", m_triggerGameStartSound);
        v("m_ambience", m_ambience);
        v("m_dlc", m_dlc);
    }
    // Template items find methods by these strings, so they must keep their spelling, even where
    // it is unusual, as in TriggerGameStart_Rocord.
    static void Bind(Platform::BindTable& b) {
        b("TriggerPage_Option", &MenuHandler::TriggerPage_Option);
        b("TriggerPage_Chapter", &MenuHandler::TriggerPage_Chapter);
        b("TriggerPage_Setting", &MenuHandler::TriggerPage_Setting);
        b("TriggerPage_About", &MenuHandler::TriggerPage_About);
        b("TriggerPage_Language", &MenuHandler::TriggerPage_Language);
        b("TriggerPage_Previous", &MenuHandler::TriggerPage_Previous);
        b("TriggerGameStart_New", &MenuHandler::TriggerGameStart_New);
        b("TriggerGameStart_Rocord", &MenuHandler::TriggerGameStart_Rocord);
        b("TriggerGameStart_Selected", &MenuHandler::TriggerGameStart_Selected);
        b("TriggerGameStart_DLC", &MenuHandler::TriggerGameStart_DLC);
        // The bound name leads to the variant taking an int, not to the method of the same name.
        b("TriggerGameStart_Chapter", &MenuHandler::TriggerGameStart_ChapterNumber);
        b("TriggerQuit", &MenuHandler::TriggerQuit);
        b("TriggerUrl_FB", &MenuHandler::TriggerUrl_FB);
        b("TriggerUrl_Discord", &MenuHandler::TriggerUrl_Discord);
        b("TriggerUrl_Twitter", &MenuHandler::TriggerUrl_Twitter);
        b("TriggerUrl_Medium", &MenuHandler::TriggerUrl_Medium);
        b("TriggerUrl_IG", &MenuHandler::TriggerUrl_IG);
        b("TriggerUrl_Mail", &MenuHandler::TriggerUrl_Mail);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    const MenuTweenParamater& Param() const;
    // Fades the logo; a logo already at the asked alpha (or none) completes at once.
    void FadeLogo(bool isShow, bool isTween, std::function<void()> fnCompleted = {});
    void SwitchState(MenuState state);
    void ShowBack(std::function<void()> fnAnimationEnd);
    void ShowDLC();
    // Back to the option page from a page above it: the page moves in, then the menu stands there.
    void OptionPageBack();
    void HideDLC();
    // Takes the lock and frees it by timer, so it must not be called after a game start has locked
    // the menu for good.
    void SetChapterChangers(GameFlow::Chapter chapter, const TweenParam& param);
    void CheckRateMeExperience();
    void ShowDialog_NewIngame(GameFlow::Chapter chapter, std::function<void()> fnConfirm);
    void ShowDialog_SwitchChapter(GameFlow::Chapter chapter, std::function<void()> fnConfirm);
    // Writes the save without asking; the two dialog methods decide beforehand whether consent is
    // needed.
    void AllowGameStart_Chapter(GameFlow::Chapter chapter);
    void ChangeAmbience(GameFlow::Chapter chapter);
    void RefreshVersion();
    void CopyBuild(const BuildSetting& build);
    void RegisterBack();
    static void OpenUrl(const std::string& url);
    // Runs fn when the menu still exists.
    std::function<void()> Guard(std::function<void()> fn);

    BuildSetting m_buildSetting;
    // The chapter given to Init. Browsing does not change it, which lets the chapter page return
    // to it when the player goes back.
    GameFlow::Chapter m_recordChapter = GameFlow::Chapter::Unknown;
    MenuState m_state = MenuState::Unknown;
    bool m_isLock = false;
    // The timer that ends a chapter switch's lock. It is kept so that a later switch, a game start
    // or destruction can stop it.
    Platform::TweenPtr m_unlockWait;
};

}  // namespace Tovasi::UI
