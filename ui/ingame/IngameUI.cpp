#include "ui/ingame/IngameUI.h"

#include "platform/serial/Register.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/InputManager.h"
#include "services/localisation/LanguageManager.h"

namespace Tovasi::UI {

using namespace Platform;
using Inputs::InputManager;
using Inputs::LockType;
using Languages::LanguageManager;

PLATFORM_REGISTER_COMPONENT(IngameUI)

namespace {

// Taps and pinches stop while the block mask is up.
const LockType kBlockLock = LockType::Click | LockType::Zoom;

}  // namespace

TextFadeState IngameUI::OSState() const {
    OSManager* os = m_os.Get();
    return os ? os->State() : TextFadeState::NoContent;
}

void IngameUI::Init(GameFlow::FlowMode mode, std::function<void()> fnCompleted) {
    if (MaskHandler* mask = m_lowerMask.Get()) mask->OnColor(false, Color::Black());
    if (MaskHandler* mask = m_upperMask.Get()) mask->OnColor(false, Color::Black());
    if (OSManager* os = m_os.Get()) os->Init();
    if (TutorialHandler* tutorial = m_tutorial.Get()) tutorial->Init();
    if (LoadNotebook)
        LoadNotebook(mode, std::move(fnCompleted));
    else if (fnCompleted)
        fnCompleted();
}

void IngameUI::ShowOS(const std::string& key, OSLayer layer, float delay, std::function<void()> fnCompleted) {
    LanguageManager& language = *LanguageManager::I();
    std::string text = language.GetMessage(key);
    OSManager* os = m_os.Get();
    if (text.empty() || !os) {
        if (fnCompleted) fnCompleted();
        return;
    }
    if (!os->Owner()->ActiveSelf()) os->Owner()->SetActive(true);
    // The voice starts with the request, also when the text waits for its delay.
    if (std::optional<std::string> voice = language.GetVoiceKey(key); voice && !voice->empty())
        if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlayVoice(*voice);
    float osTime = language.GetOSTime(key);
    os->Show(text, layer, osTime, delay, {}, std::move(fnCompleted));
}

void IngameUI::FadeOutOS() {
    if (OSManager* os = m_os.Get()) os->FadeOut();
}

void IngameUI::HiddenOS() {
    if (OSManager* os = m_os.Get()) os->Hidden();
}

void IngameUI::PlayQuote(const std::string& key, std::function<void()> fnCompleted) {
    LanguageManager& language = *LanguageManager::I();
    std::string text = language.GetMessage(key);
    TweenTextFade* quote = m_quote.Get();
    if (!quote) {
        if (fnCompleted) fnCompleted();
        return;
    }
    quote->Show(text, language.GetOSTime(key), std::move(fnCompleted), {});
}

void IngameUI::FadeQuote(bool isShow, float duration, float delay, Ease ease, std::function<void()> fnCompleted) {
    if (MaskHandler* mask = m_upperMask.Get())
        mask->OnEaseColor(isShow, Color::Black(), duration, delay, ease, std::move(fnCompleted));
    else if (fnCompleted)
        fnCompleted();
}

void IngameUI::PlayChapterTitle(GameFlow::Chapter chapter, std::function<void()> fnCompleted) {
    if (ChapterTitleHandler* title = m_chapterTitle.Get())
        title->Show(chapter, std::move(fnCompleted));
    else if (fnCompleted)
        fnCompleted();
}

void IngameUI::FadeChapterTitle(bool isShow, float duration, float delay, Ease ease,
                                std::function<void()> fnCompleted) {
    FadeQuote(isShow, duration, delay, ease, std::move(fnCompleted));
}

void IngameUI::GameOver(std::function<void()> fnCompleted) {
    auto end = [fnCompleted] {
        if (DisablePuzzleCameraEffect) DisablePuzzleCameraEffect();
        if (fnCompleted) fnCompleted();
    };
    if (MaskHandler* mask = m_upperMask.Get())
        mask->OnEaseColor(true, Color::Black(), m_gameOverMaskDuration, 0, Ease::Linear, end);
    else
        end();
}

void IngameUI::ShowUI(bool show) {
    if (m_notebookRoot) m_notebookRoot->SetActive(show);
}

void IngameUI::ShowBlockMask(std::function<void()> fnPointerClick) {
    if (auto* input = InputManager::I()) input->AddLock(kBlockLock);
    if (MaskHandler* mask = m_lowerMask.Get()) mask->OnColor(true, Color::Clear(), std::move(fnPointerClick));
}

void IngameUI::HiddenBlockMask() {
    if (MaskHandler* mask = m_lowerMask.Get()) mask->OnColor(false, Color::Black());
    if (auto* input = InputManager::I()) input->RemoveLock(kBlockLock);
}

}  // namespace Tovasi::UI
