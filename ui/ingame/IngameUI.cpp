/*
 * Connects the parts of the in-game UI and forwards story requests to the lines, masks, titles and
 * tutorials. Init resets the fixed parts and then loads the notebook for the flow mode; once it is
 * placed, ConnectNotebook links it with the item pages, the tutorial and the block mask through
 * callbacks. Those callbacks hold Refs and test them, because they can outlive the objects they
 * reach. Where a part needed for a request is not set, the request's own callback is run at once,
 * so a waiting story goes on.
 */
#include "ui/ingame/IngameUI.h"

#include "framework/util/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/InputManager.h"
#include "services/loading/LoadManager.h"
#include "services/localisation/LanguageManager.h"
#include "ui/notebook/ItemPageHandler.h"
#include "ui/notebook/NotebookManager.h"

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

// The notebook comes last because its load finishes later through callbacks, and fnCompleted
// travels with it. The masks, lines and tutorials are already reset by then.
void IngameUI::Init(GameFlow::FlowMode mode, std::function<void()> fnCompleted) {
    if (MaskHandler* mask = m_lowerMask.Get()) mask->OnColor(false, Color::Black());
    if (MaskHandler* mask = m_upperMask.Get()) mask->OnColor(false, Color::Black());
    if (OSManager* os = m_os.Get()) os->Init();
    if (TutorialHandler* tutorial = m_tutorial.Get()) tutorial->Init();
    LoadNotebook(mode, std::move(fnCompleted));
}

bool IngameUI::IsRunningItemPage() const { return ItemPage && ItemPage->IsRunning(); }

void IngameUI::LoadNotebook(GameFlow::FlowMode mode, std::function<void()> fnCompleted) {
    // The old notebook goes before the new load starts, so Notebook stays null until the new one
    // is placed.
    if (Notebook) {
        Object::Destroy(Notebook->Owner());
        Notebook = nullptr;
    }
    const std::string path = NotebookPath(mode);
    if (path.empty()) {
        Log::Error("[IngameUI] no notebook template for this story");
        if (fnCompleted) fnCompleted();
        return;
    }
    Ref<IngameUI> self(this);
    // Both load callbacks copy finish, so the completion function sits in one shared slot that all
    // copies see.
    auto done = std::make_shared<std::function<void()>>(std::move(fnCompleted));
    auto finish = [done] {
        // The slot is emptied before fn runs, so a second finish, even one made from inside fn,
        // finds nothing to call.
        if (auto fn = std::move(*done)) {
            *done = nullptr;
            fn();
        }
    };
    LoadManager::I()->Load<Prefab>(
        path,
        [self, path, finish](const std::shared_ptr<Prefab>& prefab) {
            // If this UI is gone when the load ends, nothing is placed and fnCompleted is not run.
            if (!self) return;
            Transform* parent = self->m_notebookRoot ? self->m_notebookRoot->GetTransform() : self->GetTransform();
            SceneObject* placed = prefab && prefab->Root() ? ::AddChild(parent, prefab->Root()) : nullptr;
            self->Notebook = placed ? placed->GetComponent<NotebookManager>() : nullptr;
            if (!self->Notebook) {
                Log::Error("[IngameUI] the notebook template '" + path + "' has no notebook at its root");
                // A template without a NotebookManager on its root object is removed again rather
                // than left in the scene.
                if (placed) Object::Destroy(placed);
            } else {
                self->ConnectNotebook();
            }
            finish();
        },
        [path, finish] {
            Log::Error("[IngameUI] the notebook template '" + path + "' could not be loaded");
            finish();
        });
}

void IngameUI::ConnectNotebook() {
    // The item pages are placed once and kept; a later notebook is connected to the same ones.
    if (!ItemPage && !m_itemPagePath.empty()) {
        if (auto prefab = Resources::Load<Prefab>(m_itemPagePath); prefab && prefab->Root())
            if (SceneObject* placed = ::AddChild(GetTransform(), prefab->Root()))
                ItemPage = placed->GetComponent<ItemPageHandler>();
        if (!ItemPage) Log::Error("[IngameUI] the item pages '" + m_itemPagePath + "' could not be placed");
    }
    Ref<IngameUI> self(this);
    // Hooks belongs to the NotebookManager class rather than to one notebook, so these assignments
    // replace those made for an earlier one.
    NotebookManager::Hooks.ShowBlockMask = [self](std::function<void()> onClick) {
        if (self) self->ShowBlockMask(std::move(onClick));
    };
    NotebookManager::Hooks.HiddenBlockMask = [self] {
        if (self) self->HiddenBlockMask();
    };
    NotebookManager::Hooks.ShowUpperMaskBlack = [self] {
        if (self && self->m_upperMask) self->m_upperMask->OnBlack(true);
    };
    NotebookManager* notebook = Notebook.Get();
    notebook->Init();
    if (ItemPageHandler* page = ItemPage.Get()) {
        page->Init();
        page->HiddenOS = [self] {
            if (self) self->HiddenOS();
        };
        page->SetTargetPosition(notebook->GettingPoint());
        Ref<NotebookManager> book(notebook);
        // If the notebook has been destroyed, fn is still run so that the item page's sequence can
        // continue.
        page->PlayEffectEvent = [book](bool shine, std::function<void()> fn) {
            if (book) {
                book->PlayBookEffect(shine, std::move(fn));
            } else if (fn) {
                fn();
            }
        };
        Ref<ItemPageHandler> pages(page);
        // These two events are set only when item pages exist, since they do nothing but forward
        // to them.
        notebook->GetItemEvent = [pages](const ItemInfo& info, std::function<void()> close,
                                         std::function<void()> moveStart, std::function<void()> moveEnd) {
            if (pages) pages->Get(info, std::move(close), std::move(moveStart), std::move(moveEnd));
        };
        notebook->ClickItemEvent = [pages](const ItemInfo& info, std::function<void()> close) {
            if (pages) pages->Click(info, std::move(close));
        };
    }
    if (TutorialHandler* tutorial = m_tutorial.Get()) {
        Ref<NotebookManager> book(notebook);
        // The tutorial knows only open or not open: true becomes NotebookState::Open and false
        // becomes NotebookState::Icon. Without a notebook, reached runs at once so the tutorial
        // moves on.
        tutorial->SwitchNotebook = [book](bool isOpen, std::function<void()> reached) {
            if (!book) {
                if (reached) reached();
                return;
            }
            book->SwitchState(isOpen ? NotebookState::Open : NotebookState::Icon, true, std::move(reached));
        };
    }
}

void IngameUI::ShowOS(const std::string& key, OSLayer layer, float delay, std::function<void()> fnCompleted) {
    LanguageManager& language = *LanguageManager::I();
    std::string text = language.GetMessage(key);
    OSManager* os = m_os.Get();
    // This test comes before the voice, so a key without text, or a UI without lines, plays no
    // voice either.
    if (text.empty() || !os) {
        if (fnCompleted) fnCompleted();
        return;
    }
    // The line manager must be active before Show, which may start a routine on it for the delay.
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
    // fnCompleted goes in the place where OSManager passes its fade-in callback, and the last
    // callback is left empty. Unlike ShowOS, an empty text is passed on as well.
    quote->Show(text, language.GetOSTime(key), std::move(fnCompleted), {});
}

// Fades the black upper mask, not the quote text itself: isShow true brings the black in. GameOver
// and the notebook's black hook use the same mask.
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
    // Titles and quotes share the upper mask, so a title fade also acts on whatever a quote fade
    // left there.
    FadeQuote(isShow, duration, delay, ease, std::move(fnCompleted));
}

void IngameUI::GameOver(std::function<void()> fnCompleted) {
    // Runs after the mask's fade, so the puzzle camera effect is switched off behind the black.
    // Without a mask it runs straight away.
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

// Blocks in two ways: the input lock stops taps and zoom, while the clear lower mask receives the
// pointer click and passes it to fnPointerClick. Each call needs a later HiddenBlockMask to
// release the lock.
void IngameUI::ShowBlockMask(std::function<void()> fnPointerClick) {
    if (auto* input = InputManager::I()) input->AddLock(kBlockLock, "BlockMask");
    if (MaskHandler* mask = m_lowerMask.Get()) mask->OnColor(true, Color::Clear(), std::move(fnPointerClick));
}

void IngameUI::HiddenBlockMask() {
    if (MaskHandler* mask = m_lowerMask.Get()) mask->OnColor(false, Color::Black());
    // Uses the same lock types and the same name as ShowBlockMask, so the two calls must be
    // changed together.
    if (auto* input = InputManager::I()) input->RemoveLock(kBlockLock, "BlockMask");
}

}  // namespace Tovasi::UI
