/*
 * Runs the title menu from the press-to-start page up to a game start. Init puts the pages out of
 * sight and leaves the object inactive, FadeIn shows it, and the page triggers then chain logo,
 * page and back-button animations through callbacks, changing the state along the way. Transitions
 * share one lock flag, taken when they begin and dropped by a callback or a timer. A new chapter
 * start rewrites the saved flow before calling the event given to Init, and the next Init clears
 * the lock again.
 */
#include "ui/menu/MenuHandler.h"

#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/BackController.h"
#include "services/localisation/LanguageManager.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "ui/root/UIManager.h"

namespace Tovasi::UI {

using namespace Platform;
using GameFlow::Chapter;
using GameFlow::DeviceCacher;
using GameFlow::FlowMode;

PLATFORM_REGISTER_COMPONENT(MenuTweenParamater)
PLATFORM_REGISTER_COMPONENT(MenuHandler)

namespace {

const char* EnvironmentName(BuildEnvironment environment) {
    switch (environment) {
        case BuildEnvironment::Release:
            return "Release";
        case BuildEnvironment::Test:
            return "Test";
        case BuildEnvironment::Develop:
            return "Develop";
        case BuildEnvironment::Demo:
            return "Demo";
        case BuildEnvironment::Strovi:
            return "Strovi";
    }
    return "";
}

}  // namespace

// Falls back to one shared set of default timings when no parameter component is linked, so
// callers can use the result without a null test. With the defaults a chapter change takes 0.2 and
// entering a game is delayed by 1.
const MenuTweenParamater& MenuHandler::Param() const {
    static const MenuTweenParamater defaults;
    const MenuTweenParamater* p = m_param.Get();
    return p ? *p : defaults;
}

// The wrapped functions capture a bare this, so the Ref has to be tested when the call arrives,
// not when it is made. If the menu is gone by then, fn is dropped, together with any caller's
// callback inside it. An empty fn still gives a callable function that does nothing.
std::function<void()> MenuHandler::Guard(std::function<void()> fn) {
    Ref<MenuHandler> self(this);
    return [self, fn = std::move(fn)] {
        if (self && fn) fn();
    };
}

void MenuHandler::Awake() {
    Behaviour::Awake();
    if (DebuggerSetting* debugger = SettingManager::I()->Debugger())
        if (BuildSetting* build = debugger->GetBuildSetting()) CopyBuild(*build);
    // The page callbacks hold a Ref instead of this, because a page could call back after the menu
    // is destroyed.
    Ref<MenuHandler> self(this);
    if (MenuChapterHandler* chapter = m_chapterPage.Get()) {
        chapter->Init();
        chapter->ChangeChapterEvent = [self](Chapter c) {
            if (MenuHandler* menu = self.Get()) menu->TriggerChangeChapter(c);
        };
    }
    if (MenuLanguageHandler* language = m_languagePage.Get()) {
        language->Init();
        language->ChangeLanguageEvent = [self](const std::string& key) {
            if (MenuHandler* menu = self.Get()) menu->TriggerChangeLanguage(key);
        };
    }
    RefreshVersion();
    if (MenuDLCOptionHandler* dlc = m_dlc.Get()) dlc->Hidden(false);
}

void MenuHandler::OnDestroy() {
    // The controller is touched only if it exists already. Leaving the entry registered would keep
    // a dead menu's handler at menu priority.
    if (Inputs::BackController::HasCreated()) Inputs::BackController::I()->Unregister(Inputs::BackPriority::Menu);
    if (m_unlockWait) m_unlockWait->Kill();
    Behaviour::OnDestroy();
}

void MenuHandler::SetBuild(const BuildSetting& build) {
    CopyBuild(build);
    RefreshVersion();
}

// Copies field by field, so a further setting the menu should follow has to be added here. It
// leaves the label alone; SetBuild refreshes it right after, and Awake does so once the pages are
// wired.
void MenuHandler::CopyBuild(const BuildSetting& build) {
    m_buildSetting.Environment = build.Environment;
    m_buildSetting.VersionText = build.VersionText;
    m_buildSetting.IsShowDLC = build.IsShowDLC;
}

void MenuHandler::RefreshVersion() {
    Text* text = m_version.Get();
    if (!text) return;
    // With application version 1.2.0, version text b7 and the Test environment the label reads
    // v1.2.0_b7_Test; a Release build stops at v1.2.0_b7.
    std::string label = "v" + Application::Version() + "_" + m_buildSetting.VersionText;
    if (m_buildSetting.Environment != BuildEnvironment::Release)
        label += std::string("_") + EnvironmentName(m_buildSetting.Environment);
    text->SetText(label);
}

// Looks for a chapter in three places, the most recent choice first: the one the chapter page
// stands on, then the one given to Init, then the saved one. Unknown counts as no answer in the
// first two.
Chapter MenuHandler::SelectedChapter() const {
    if (const MenuChapterHandler* page = m_chapterPage.Get(); page && page->Current() != Chapter::Unknown)
        return page->Current();
    if (m_recordChapter != Chapter::Unknown) return m_recordChapter;
    return DeviceCacher::IngameChapter();
}

// The entry needs both its component and the build flag. Test and Develop builds then show it at
// once, while Release, Demo and Strovi wait until Ch5 is passed. ShowDLC and HideDLC rely on the
// first test here before they use m_dlc.
bool MenuHandler::IsShowDLC() const {
    if (!m_dlc || !m_buildSetting.IsShowDLC) return false;
    BuildEnvironment env = m_buildSetting.Environment;
    return env == BuildEnvironment::Test || env == BuildEnvironment::Develop ||
           DeviceCacher::GetPassChapter(Chapter::Ch5);
}

void MenuHandler::ShowDLC() {
    if (IsShowDLC()) m_dlc->Show(m_recordChapter);
}

void MenuHandler::HideDLC() {
    if (IsShowDLC()) m_dlc->Hidden(true);
}

void MenuHandler::ChangeAmbience(Chapter chapter) {
    if (Audio::UIAmbience* ambience = m_ambience.Get()) ambience->ChangerChapter(chapter);
}

void MenuHandler::RegisterBack() {
    Ref<MenuHandler> self(this);
    Inputs::BackController::I()->Register(Inputs::BackPriority::Menu, [self] {
        if (MenuHandler* menu = self.Get()) menu->TriggerAndroidBack();
    });
}

// Resets the menu for a new showing and must come before FadeIn. Everything is set without tweens,
// since the object is switched off at the end and nothing would be seen.
void MenuHandler::Init(Chapter chapter, std::function<void(Chapter, float)> fnNewChapter,
                       std::function<void()> fnRecord) {
    m_isLock = false;
    m_recordChapter = chapter;
    // Empty callbacks become functions that do nothing, because the game starts call both events
    // without testing them.
    GameStart_NewChapterEvent = fnNewChapter ? std::move(fnNewChapter) : [](Chapter, float) {};
    GameStart_RecordEvent = fnRecord ? std::move(fnRecord) : [] {};
    ChangeAmbience(m_recordChapter);
    if (auto* page = m_startPage.Get()) page->FadeOut(false);
    if (auto* page = m_optionPage.Get()) page->MoveOut(nullptr, false);
    if (auto* page = m_chapterPage.Get()) page->MoveOut(nullptr, false);
    if (auto* page = m_settingPage.Get()) page->FadeOut(false);
    if (auto* page = m_languagePage.Get()) page->FadeOut(false);
    if (auto* page = m_aboutPage.Get()) page->FadeOut(false);
    HiddenBack();
    FadeLogo(false, false);
    // On the first Init the state is still Unknown, so this counts as a change and also sets the
    // chapter trigger and the blur.
    SwitchState(MenuState::PressToStart);
    Owner()->SetActive(false);
}

void MenuHandler::FadeIn(bool isTween, bool isNewGame, std::function<void()> fnMaskFadeEnd) {
    // Without a story under way there is nothing to continue, so the item is hidden for a new
    // game.
    if (SceneObject* item = m_optionCintinue.Get()) item->SetActive(!isNewGame);
    Owner()->SetActive(true);
    MaskHandler* mask = m_maskUI.Get();
    if (isTween) {
        const TweenParam& in = Param().MenuFadeIn;
        if (mask) {
            // The screen is made fully black first and opens only after a delay of 1, so the menu
            // is already active behind it. Without a mask the end is reported at once.
            mask->OnBlack(true);
            mask->OnCurveBlack(false, in.Time, 1.0f, in.Curve, fnMaskFadeEnd);
        } else if (fnMaskFadeEnd) {
            fnMaskFadeEnd();
        }
        // The start page and the back key wait for the logo, so a back press during the logo fade
        // does not reach this menu.
        FadeLogo(true, true, Guard([this] {
                     if (auto* page = m_startPage.Get()) page->FadeIn(true);
                     RegisterBack();
                 }));
        return;
    }
    RegisterBack();
    if (mask) mask->OnBlack(false);
    FadeLogo(true, false);
    if (auto* page = m_startPage.Get()) page->FadeIn(false);
    if (fnMaskFadeEnd) fnMaskFadeEnd();
}

// Closes the menu on the way into a game: the back key is released first, then the menu grows
// while the screen turns black, both after the same delay.
void MenuHandler::FadeOut_Mask(float delay, std::function<void()> fnCompleted) {
    if (Inputs::BackController::HasCreated()) Inputs::BackController::I()->Unregister(Inputs::BackPriority::Menu);
    const MenuTweenParamater& p = Param();
    if (auto t = DOScale(GetTransform(), p.EnterGameScale, p.MenuFadeOut.Time)) t->SetDelay(delay);
    // The caller's work runs before the scale returns to 1, so the next showing starts at normal
    // size. Under the mask this happens once the screen is black, where the jump is not seen.
    auto end = Guard([this, fnCompleted] {
        if (fnCompleted) fnCompleted();
        if (Transform* t = GetTransform()) t->SetLocalScale(Vector3{1, 1, 1});
    });
    if (MaskHandler* mask = m_maskUI.Get())
        mask->OnCurveBlack(true, p.MenuFadeOut.Time, delay, p.MenuFadeOut.Curve, end);
    else
        end();
}

void MenuHandler::HiddenBack() {
    if (BackHandler* back = m_back.Get()) back->Hidden();
}

void MenuHandler::ShowBack(std::function<void()> fnAnimationEnd) {
    BackHandler* back = m_back.Get();
    // Without an animator no appearance ends, so the end is now.
    if (!back || !back->m_animator) {
        if (back) back->Show({});
        if (fnAnimationEnd) fnAnimationEnd();
        return;
    }
    back->Show({}, std::move(fnAnimationEnd));
}

// fnCompleted belongs to tweened fades; an untweened call changes the logo before it returns and
// does not run it.
void MenuHandler::FadeLogo(bool isShow, bool isTween, std::function<void()> fnCompleted) {
    Image* logo = m_logo.Get();
    const float target = isShow ? 1.0f : 0.0f;
    // Nothing to fade: say so at once, or a transition waiting on the logo would hold the lock.
    if (!logo || logo->GetColor().a == target) {
        if (isTween && fnCompleted) fnCompleted();
        return;
    }
    if (!isTween) {
        logo->SetColor(logo->GetColor().WithAlpha(target));
        logo->Owner()->SetActive(target > 0);
        return;
    }
    // The fade starts from the opposite end whatever the current alpha is. Showing a logo that
    // stands at 0.4 sets it to 0 first and then runs to 1.
    logo->SetColor(logo->GetColor().WithAlpha(1 - target));
    logo->Owner()->SetActive(true);
    const TweenParam& p = isShow ? Param().LogoFadeIn : Param().LogoFadeOut;
    Ref<Image> image(logo);
    auto t = DOFade(logo, target, p.Time);
    t->SetEase(p.Curve.AsEase())->SetDelay(p.Delay);
    t->OnComplete([image, isShow, fnCompleted] {
        // A faded-out logo is deactivated only at the end, before the callback, so the next page
        // starts with it gone. A logo fading in stays active.
        if (Image* l = image.Get(); l && !isShow) l->Owner()->SetActive(false);
        if (fnCompleted) fnCompleted();
    });
}

// Records which page the menu stands on and adjusts what depends on it: the chapter trigger is
// active only in Chapter, and the background is blurred only in Setting and Language. Asking for
// the current state does nothing, so repeated calls do not restart the blur. Callers move the
// pages themselves.
void MenuHandler::SwitchState(MenuState state) {
    if (state == m_state) return;
    if (SceneObject* trigger = m_chapterTrigger.Get()) trigger->SetActive(state == MenuState::Chapter);
    if (BlurMask* blur = m_maskPage.Get()) {
        const MenuTweenParamater& p = Param();
        if (state == MenuState::Setting || state == MenuState::Language)
            blur->OnBlur(true, p.BlurFadeIn.Time, 0, p.BlurFadeIn.Curve.AsEase());
        else
            blur->OnBlur(false, p.BlurFadeOut.Time, p.BlurFadeOut.Delay, p.BlurFadeOut.Curve.AsEase());
    }
    m_state = state;
}

// Switches the chapter page and locks the menu for param.Time; the delay in param plays no part
// here. With the default change time, further taps are ignored for 0.2.
void MenuHandler::SetChapterChangers(Chapter chapter, const TweenParam& param) {
    m_isLock = true;
    if (MenuChapterHandler* page = m_chapterPage.Get()) page->SwitchChapter(chapter);
    // A timer still running from an earlier switch is stopped. Left alone, it would open the lock
    // before the new switch has had its full time.
    if (m_unlockWait) m_unlockWait->Kill();
    Ref<MenuHandler> self(this);
    SequencePtr wait = Sequence::Create();
    wait->AppendInterval(param.Time)->AppendCallback([self] {
        if (MenuHandler* menu = self.Get()) menu->m_isLock = false;
    });
    wait->SetLink(this);
    m_unlockWait = wait;
}

// Asks for a rating once per device, and only after the main story has been passed. The flag is
// saved before the popup opens, so closing the game while it is up does not bring it back.
void MenuHandler::CheckRateMeExperience() {
    if (!DeviceCacher::IsPass(FlowMode::Ingame)) return;
    GameFlow::DeviceData& device = DeviceCacher::DeviceData();
    if (device.HasRated) return;
    device.HasRated = true;
    DeviceCacher::SaveDeviceData(device);
    if (Driver.RateMe) Driver.RateMe();
}

void MenuHandler::OptionPageBack() {
    auto in = Guard([this] {
        ShowDLC();
        SwitchState(MenuState::Option);
    });
    if (auto* page = m_optionPage.Get())
        page->MoveIn(true, in);
    else
        in();
}

// Leaves the press-to-start page. The lock is held until the option page has moved in, so a second
// tap cannot start the same move again.
void MenuHandler::TriggerPage_Option() {
    if (m_isLock) return;
    m_isLock = true;
    if (auto* page = m_startPage.Get()) page->FadeEffect();
    auto done = Guard([this] {
        ShowDLC();
        CheckRateMeExperience();
        SwitchState(MenuState::Option);
        m_isLock = false;
    });
    if (auto* page = m_optionPage.Get())
        page->MoveIn(true, done);
    else
        done();
}

void MenuHandler::TriggerPage_Chapter(MenuPageTweenItem* item) {
    if (m_isLock) return;
    m_isLock = true;
    // The page opens on the saved chapter, which also decides the title and the ambience below.
    const Chapter chapter = DeviceCacher::IngameChapter();
    if (auto* page = m_optionPage.Get()) page->MoveOut(item, true);
    HideDLC();
    SetChapterChangers(chapter, Param().MenuFadeIn);
    // The steps follow one another: the logo fades out, the chapters move in, then the back button
    // appears. A missing page or logo skips its step without breaking the chain.
    FadeLogo(false, true, Guard([this] {
                 auto shown = Guard([this] { ShowBack(Guard([this] { m_isLock = false; })); });
                 if (auto* page = m_chapterPage.Get())
                     page->ChapterMoveIn(shown);
                 else
                     shown();
             }));
    if (auto* page = m_chapterPage.Get()) {
        page->ShowItem();
        page->ShowTitle(chapter, Param().TitleFadeIn);
    }
    if (auto* page = m_optionPage.Get())
        page->FadeOut(true, Guard([this] { SwitchState(MenuState::Chapter); }));
    else
        SwitchState(MenuState::Chapter);
    ChangeAmbience(chapter);
}

void MenuHandler::TriggerPage_Setting(MenuPageTweenItem* item) {
    if (m_isLock) return;
    m_isLock = true;
    if (auto* page = m_optionPage.Get()) page->MoveOut(item, true);
    HideDLC();
    // The settings wait for the logo to leave. The state changes as soon as their move starts, so
    // the blur comes in along with the page; the lock opens only after the back button has
    // appeared.
    FadeLogo(false, true, Guard([this] {
                 if (auto* page = m_optionPage.Get()) page->FadeOut(true);
                 auto in = Guard([this] { ShowBack(Guard([this] { m_isLock = false; })); });
                 if (auto* page = m_settingPage.Get())
                     page->MoveIn(true, in);
                 else
                     in();
                 SwitchState(MenuState::Setting);
             }));
}

void MenuHandler::TriggerPage_About(MenuPageTweenItem* item) {
    if (m_isLock) return;
    m_isLock = true;
    if (auto* page = m_optionPage.Get()) page->MoveOut(item, true);
    HideDLC();
    FadeLogo(false, true, Guard([this] {
                 // The state, the back button and the unlock are bundled into one callback so that
                 // they also run when there is no about page. Otherwise the menu would stay
                 // locked.
                 auto start = Guard([this] {
                     SwitchState(MenuState::About);
                     ShowBack(Guard([this] { m_isLock = false; }));
                 });
                 if (auto* page = m_aboutPage.Get())
                     page->FadeIn(true, {}, start);
                 else
                     start();
                 if (auto* page = m_optionPage.Get()) page->FadeOut(true);
             }));
}

// Opens from the settings page, whose back button stays in place, so neither the logo nor the
// button is animated here. The current language is handed over once the page has moved in.
void MenuHandler::TriggerPage_Language() {
    if (m_isLock) return;
    m_isLock = true;
    if (auto* page = m_settingPage.Get()) page->MoveOut(nullptr, true);
    auto in = Guard([this] {
        if (auto* page = m_languagePage.Get()) page->Show(true, Languages::LanguageManager::I()->Language());
        SwitchState(MenuState::Language);
        m_isLock = false;
    });
    if (auto* page = m_languagePage.Get())
        page->MoveIn(true, in);
    else
        in();
}

// Returns one page up, chosen by the current state: Language goes to Setting, and Chapter, Setting
// and About go to Option. The press-to-start and option pages have nothing above them and are left
// alone.
void MenuHandler::TriggerPage_Previous() {
    switch (m_state) {
        case MenuState::Chapter: {
            HiddenBack();
            FadeLogo(true, true);
            auto out = Guard([this] {
                // Browsing without starting is undone once the page is out of sight. If Init gave
                // Ch2 and the player looked at Ch4, the page and the ambience return to Ch2.
                SetChapterChangers(m_recordChapter, TweenParam(Param().ChangeChapterTime));
                ChangeAmbience(m_recordChapter);
            });
            if (auto* page = m_chapterPage.Get()) {
                page->HideTitle(Param().TitleFadeOut);
                page->ChapterMoveOut(out);
            } else {
                out();
            }
            OptionPageBack();
            break;
        }
        case MenuState::Setting: {
            HiddenBack();
            // Here the state follows the settings page moving out, not the option page moving in,
            // which is why OptionPageBack is not used.
            auto out = Guard([this] {
                SwitchState(MenuState::Option);
                if (auto* page = m_settingPage.Get()) page->SendDirtyAnalytics();
            });
            if (auto* page = m_settingPage.Get()) {
                // The values are stored before the page starts to leave, so they are kept even if
                // the menu is destroyed during the move.
                page->SaveSettings();
                page->MoveOut(nullptr, true, out);
            } else {
                out();
            }
            FadeLogo(true, true);
            if (auto* page = m_optionPage.Get()) page->MoveIn(true, Guard([this] { ShowDLC(); }));
            break;
        }
        case MenuState::Language: {
            // The button is shared by both pages and stays visible, so it is locked for the length
            // of the move instead of hidden.
            if (BackHandler* back = m_back.Get()) back->IsLock = true;
            if (auto* page = m_languagePage.Get()) page->MoveOut(nullptr, true);
            auto in = Guard([this] {
                if (BackHandler* back = m_back.Get()) back->IsLock = false;
                SwitchState(MenuState::Setting);
            });
            if (auto* page = m_settingPage.Get()) {
                // The layout is refreshed before the move because the language may have changed
                // the length of the texts.
                page->RefrashSizeFitter();
                page->MoveIn(true, in);
            } else {
                in();
            }
            break;
        }
        case MenuState::About: {
            HiddenBack();
            auto before = Guard([this] {
                FadeLogo(true, true);
                OptionPageBack();
            });
            if (auto* page = m_aboutPage.Get())
                page->FadeOut(true, before);
            else
                before();
            break;
        }
        default:
            break;
    }
}

// Sends the back key to the same path as the back button, but ignores it while a transition holds
// the lock. On the two top pages there is no way further back, so it asks to leave the game.
void MenuHandler::TriggerAndroidBack() {
    if (m_isLock) return;
    switch (m_state) {
        case MenuState::Chapter:
        case MenuState::Setting:
        case MenuState::About:
            HiddenBack();
            TriggerPage_Previous();
            break;
        case MenuState::Language:
            TriggerPage_Previous();
            break;
        case MenuState::PressToStart:
        case MenuState::Option:
            if (Driver.ExitGame) Driver.ExitGame();
            break;
        default:
            break;
    }
}

void MenuHandler::TriggerChangeChapter(Chapter chapter) {
    if (m_isLock) return;
    // Tapping another chapter only selects it; tapping the selected one starts it. With Ch2
    // selected, a tap on Ch3 moves the page there and a second tap on Ch3 begins the game.
    if (chapter == SelectedChapter()) {
        ShowDialog_SwitchChapter(chapter, {});
        return;
    }
    const TweenParam param(Param().ChangeChapterTime);
    SetChapterChangers(chapter, param);
    if (auto* page = m_chapterPage.Get()) page->ShowTitle(chapter, param);
    ChangeAmbience(chapter);
}

void MenuHandler::TriggerChangeLanguage(const std::string& key) {
    Languages::LanguageManager* language = Languages::LanguageManager::I();
    language->ChangeLanguage(key);
    // The voice is read after the change, so the audio follows the language just chosen.
    if (auto* audio = Audio::ZEBAudioManager::I()) audio->ChangeVoiceAssetsRefs(language->Voice());
}

void MenuHandler::ShowDialog_NewIngame(Chapter chapter, std::function<void()> fnConfirm) {
    // Confirming wipes the saves of both stories, so the question is skipped only when neither has
    // been begun.
    const bool isNew = DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData()->IsNewGame(FlowMode::Ingame) &&
                       DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->IsNewGame(FlowMode::DLC);
    if (isNew) {
        AllowGameStart_Chapter(chapter);
        if (fnConfirm) fnConfirm();
        return;
    }
    DialogHandler* dialog = UIManager::HasCreated() ? UIManager::I()->Dialog() : nullptr;
    if (!dialog) {
        // Without the dialog nothing may be wiped: the player could not have agreed.
        Log::Warning("[MenuHandler] no dialog to confirm the restart; kept the saved progress");
        return;
    }
    Ref<DialogHandler> dialogRef(dialog);
    dialog->All(Languages::LanguageManager::I()->GetMessage(m_dialogNewGame),
                Guard([this, dialogRef, chapter, fnConfirm] {
                    if (DialogHandler* d = dialogRef.Get()) d->Hidden(true);
                    // The wipe has to come before the start, which writes the chosen chapter into
                    // the save. In the other order that entry would be lost.
                    DeviceCacher::ResetAllDatas();
                    AllowGameStart_Chapter(chapter);
                    if (fnConfirm) fnConfirm();
                }),
                [dialogRef] {
                    if (DialogHandler* d = dialogRef.Get()) d->Hidden(true);
                });
}

// A chapter the player already stands at the beginning of starts without a question, since no
// progress in it can be lost. Any other case goes through ShowDialog_NewIngame, and there the page
// effect plays after the start has been accepted.
void MenuHandler::ShowDialog_SwitchChapter(Chapter chapter, std::function<void()> fnConfirm) {
    const bool isStart = Driver.IsChapterStart ? Driver.IsChapterStart(chapter) : [chapter] {
        const GameFlow::FlowData& flow = *DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData();
        // Without a driver the save decides. A save at Ch3 with the default step and no passed
        // groups is a start of Ch3; one passed group makes it a game in progress.
        return flow.Chapter == chapter && flow.Step == GameFlow::FlowData::DEFAULT_STEP && flow.PassGroups.empty();
    }();
    if (!isStart) {
        ShowDialog_NewIngame(chapter, Guard([this, chapter, fnConfirm] {
                                 if (auto* page = m_chapterPage.Get())
                                     page->ShowEffect(chapter, fnConfirm);
                                 else if (fnConfirm)
                                     fnConfirm();
                             }));
        return;
    }
    auto start = Guard([this, chapter, fnConfirm] {
        AllowGameStart_Chapter(chapter);
        if (fnConfirm) fnConfirm();
    });
    if (m_state == MenuState::Chapter && m_chapterPage)
        m_chapterPage->ShowEffect(chapter, start);
    else
        start();
}

// The common end of every new chapter start. It keeps the menu locked and stops the pending
// unlock, because a chapter switch moments earlier would otherwise open the menu while the game is
// being entered. The save is reset before the event, so whoever handles it finds the chapter at
// its first step.
void MenuHandler::AllowGameStart_Chapter(Chapter chapter) {
    m_isLock = true;
    if (m_unlockWait) m_unlockWait->Kill();
    DeviceCacher::ResetData(FlowMode::Ingame, GameFlow::FlowData(chapter, GameFlow::FlowData::DEFAULT_STEP));
    GameStart_NewChapterEvent(chapter, Param().EnterGameDelay);
    if (!m_triggerGameStartSound.empty())
        if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(m_triggerGameStartSound);
}

// Takes no lock itself: the player may still decline, and the start sets it after consent. The
// option page therefore moves out only on acceptance, with the item held by Ref because the dialog
// may stay open for long.
void MenuHandler::TriggerGameStart_New(MenuPageTweenItem* item) {
    if (m_isLock) return;
    Ref<MenuPageTweenItem> target(item);
    ShowDialog_NewIngame(Chapter::Ch1, Guard([this, target] {
                             if (auto* page = m_optionPage.Get()) page->MoveOut(target.Get(), true);
                         }));
}

// Continues from the save without changing it. The lock is not released here; the next Init does
// that.
void MenuHandler::TriggerGameStart_Rocord(MenuPageTweenItem* item) {
    if (m_isLock) return;
    m_isLock = true;
    auto done = Guard([this] { GameStart_RecordEvent(); });
    if (auto* page = m_optionPage.Get())
        page->MoveOut(item, true, done);
    else
        done();
}

void MenuHandler::TriggerGameStart_Selected() {
    if (m_isLock) return;
    ShowDialog_SwitchChapter(SelectedChapter(), {});
}

// Skips both the lock test and the restart dialog, so the saved main story is replaced at once.
// Callers must have settled that with the player.
void MenuHandler::TriggerGameStart_Chapter(Chapter chapter) { AllowGameStart_Chapter(chapter); }

void MenuHandler::TriggerGameStart_DLC() {
    if (m_isLock || !m_dlc) return;
    m_isLock = true;
    if (!Driver.TriggerDLCStart) {
        Log::Warning("[MenuHandler] no driver to start the second story");
        m_isLock = false;
        return;
    }
    // The lock opens again only if the player declines; an accepted start leaves it closed.
    Driver.TriggerDLCStart(0, Guard([this] { m_isLock = false; }));
}

void MenuHandler::TriggerQuit() {
    if (Driver.ExitGame) Driver.ExitGame();
}

void MenuHandler::TriggerUrl_Mail() {
    if (m_urlMail.empty()) return;
    // The prefix is added only when it is missing, so the field may hold a plain address or a
    // complete mail link.
    OpenUrl(m_urlMail.rfind("mailto:", 0) == 0 ? m_urlMail : "mailto:" + m_urlMail);
}

void MenuHandler::OpenUrl(const std::string& url) {
    if (!url.empty()) Application::OpenURL(url);
}

}  // namespace Tovasi::UI
