/*
 * Runs the notebook: moves it between its hidden, icon, getting and open states, adds and removes
 * the items on its pages, turns pages and hosts puzzles. A state change goes through SwitchState,
 * which takes m_isLock, then Move, which builds a sequence from the Append helpers or places the
 * parts at once; the done callback releases the lock and wakes the callbacks parked in
 * m_waitingLock. Gained items pass from AddItem to ShowGettingItem and out through GetItemEvent,
 * while the callers' callbacks wait in CloseEvents. Init must come before InitItems, which looks
 * items up in the page table that Init builds.
 */
#include "ui/notebook/NotebookManager.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UITweens.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/BackController.h"
#include "services/loading/LoadManager.h"
#include "services/localisation/LanguageManager.h"
#include "services/util/TweenFadeHelper.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "ui/notebook/AutoFlip_Tovasi.h"
#include "ui/notebook/JackBrushHandler.h"
#include "ui/notebook/NotebookPage.h"
#include "ui/notebook/NotebookPuzzlePageBase.h"
#include "ui/notebook/NotebookTab.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(NotebookManager)

namespace {

// The initialiser runs during static initialisation and registers a reset for the static members,
// which would otherwise keep callbacks into a notebook from an earlier run. The variable exists
// just to make that happen.
[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] {
        NotebookManager::Hooks = NotebookHooks{};
        NotebookItem::SubImageSource = nullptr;
    });
    return true;
}();

using Platform::Vector3;

// Returns the same tween so that it can be appended or linked in one expression. The delay is a
// separate argument because AppendOpenToIcon adds the time of the closing mark to the configured
// one.
template <class T>
std::shared_ptr<T> Eased(std::shared_ptr<T> tween, const TweenParamNoDelay& p, float delay) {
    tween->SetEase(p.Curve.AsEase());
    tween->SetDelay(delay);
    return tween;
}

void SetAlpha(Platform::Image* image, float alpha) {
    Platform::Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

}  // namespace

// ---------------------------------------------------------------- set-up

void NotebookManager::Init() {
    SetButtonMode(NotebookButton::Close, false);
    // Read before the shine is made transparent further down; PlayBookEffect fades up to this
    // value.
    if (Platform::Image* shine = m_imgShine.Get()) m_alphaShine = shine->GetColor().a;
    if (Platform::BoxCollider2D* mask = m_maskCollider.Get()) {
        mask->SetEnabled(false);
        Vector3 p = mask->GetTransform()->LocalPosition();
        p.z = m_maskPosZ;
        mask->GetTransform()->SetLocalPosition(p);
    }

    m_tabs.clear();
    for (const Platform::Ref<NotebookTab>& ref : m_tabList) {
        NotebookTab* tab = ref.Get();
        if (!tab) continue;
        // The first tab with a given page number wins. A later one is skipped before its Init, so
        // it gets no click handler either.
        if (m_tabs.count(tab->PageNumber())) {
            Platform::Log::Warning("Page number " + std::to_string(tab->PageNumber()) + " 重複", this);
            continue;
        }
        tab->Init(m_param.TweenMarkOpenAndClose, m_param.TweenMarkMoveIn, m_param.TweenMarkMoveOut,
                  m_param.TweenMarkFadeIn, m_param.TweenMarkFadeOut);
        Platform::Ref<NotebookManager> self(this);
        // A handler that is already on the tab is kept and runs before the page change.
        auto previous = tab->ClickEvent;
        tab->ClickEvent = [previous, self](int page) {
            if (previous) previous(page);
            if (self) self->ClickGotoPage(page);
        };
        Vector3 p = tab->GetTransform()->LocalPosition();
        // Puts the tabs one unit off the mask, at the same depth PuzzleStart gives a running
        // puzzle.
        p.z = m_maskPosZ - 1;
        tab->GetTransform()->SetLocalPosition(p);
        m_tabs[tab->PageNumber()] = tab;
    }

    if (m_coverClose && m_coverOpen) {
        // Each marker is expressed in the other one's space, which gives two opposite offsets.
        // With unrotated, unscaled markers at x = 5 (closed) and x = 2 (open), m_hiddenPos is -3
        // and m_iconPos is +3, so sliding out and back in cancel each other. They are used as
        // relative moves, unlike the two world positions stored after them.
        m_hiddenPos = m_coverClose->InverseTransformPoint(m_coverOpen->Position());
        m_iconPos = m_coverOpen->InverseTransformPoint(m_coverClose->Position());
        m_coverClosePos = m_coverClose->Position();
        m_coverOpenPos = m_coverOpen->Position();
    }

    if (m_mode == GameFlow::FlowMode::Ingame) {
        Platform::Ref<NotebookManager> self(this);
        for (NotebookPuzzlePageBase* page :
             {m_sunFlowerPage.Get(), m_missingCatPage.Get(), m_amberPicturePage.Get(), m_familiarPaintingPage.Get()}) {
            if (!page) continue;
            page->InitPage();
            page->PuzzleStartEvent = [self](NotebookPuzzlePageBase* p) {
                if (self) self->PuzzleStart(p);
            };
        }
    }

    if (Platform::Image* shine = m_imgShine.Get()) {
        SetAlpha(shine, 0);
        shine->Owner()->SetActive(false);
    }

    m_itemPages.clear();
    m_numberPages.clear();
    // Paper i carries page 2i - 1 on its front and 2i on its back: paper 0 has pages -1 and 0,
    // paper 1 has pages 1 and 2. Lying open between those two papers, the book shows pages 0 and
    // 1.
    if (Platform::Book* book = m_book.Get())
        for (int i = 0; i < book->PaperCount(); ++i) {
            InitPage(book->papers[i].Front.Get(), 2 * i - 1);
            InitPage(book->papers[i].Back.Get(), 2 * i);
        }

    Platform::Ref<NotebookManager> self(this);
    // Both hooks are static and can be called after this notebook is gone, so they hold a Ref that
    // is tested at each call; OnDestroy clears them.
    NotebookItem::SubImageSource = [self](const std::string& key) {
        return self ? self->GetItemSubImage(key) : nullptr;
    };
    PigmentCacher::HasItem = [self](const std::string& key) { return self && self->HasItem(key); };

    GotoPage(1, false);
    SwitchState(NotebookState::Hidden, false);
}

void NotebookManager::OnDestroy() {
    if (m_sequence) m_sequence->Kill();
    if (m_effect) m_effect->Kill();
    // Asks first whether the controller exists, so that tearing down does not call I() when there
    // is nothing to unregister from.
    if (Inputs::BackController::HasCreated())
        Inputs::BackController::I()->Unregister(Inputs::BackPriority::NotebookOpen);
    PigmentCacher::HasItem = nullptr;
    NotebookItem::SubImageSource = nullptr;
}

void NotebookManager::InitPage(Platform::SceneObject* pageObject, int number) {
    NotebookPage* page = pageObject ? pageObject->GetComponent<NotebookPage>() : nullptr;
    if (!page) return;
    Platform::Ref<NotebookManager> self(this);
    // The page reports its item keys with their pictures. A key may occur on several pages, so
    // m_itemPages keeps a list, in page order because Init walks the papers from front to back;
    // ShowGettingItem opens the last page of that list.
    for (const auto& [key, pictures] : page->Init(number)) {
        m_itemPages[key].emplace_back(page);
        for (const Platform::Ref<NotebookItem>& item : pictures) {
            if (!item) continue;
            // Adds the notebook's reaction behind a handler the picture already has, instead of
            // replacing it.
            auto previous = item->ClickEvent;
            item->ClickEvent = [previous, self](const std::string& k) {
                if (previous) previous(k);
                if (self) self->ShowClickItem(k);
            };
        }
    }
    m_numberPages.emplace(number, page);
    SetButtonMode(NotebookButton::Close, false);
}

// Copies the item table on first use. emplace keeps the first entry if a key occurs twice.
void NotebookManager::BuildInfos() {
    if (m_infosBuilt) return;
    m_infosBuilt = true;
    for (const ItemInfo& info : SettingManager::I()->ItemInfos()) m_infos.emplace(info.Key, info);
}

// ---------------------------------------------------------------- items

void NotebookManager::InitItems(std::shared_ptr<std::vector<std::string>> items) {
    BuildInfos();
    // The vector is shared and not copied, so AddItem and RemoveItem change the very list the
    // caller holds. A null pointer gives a fresh empty list.
    m_items = items ? std::move(items) : std::make_shared<std::vector<std::string>>();
    for (const std::string& key : *m_items) {
        auto it = m_itemPages.find(key);
        if (it == m_itemPages.end()) continue;
        for (const Platform::Ref<NotebookPage>& page : it->second) {
            if (!page) continue;
            page->CheckItem(key, false);
            m_maxPageNumber = std::max(m_maxPageNumber, page->PageNumber);
        }
    }
    // The book is left at the furthest page that holds an owned item. GotoPage may open that
    // page's mark, so it is closed again right away; AppendIconToOpen reopens it when the notebook
    // is opened.
    GotoPage(m_maxPageNumber, false);
    CloseMark(m_currentTab, false);
    if (m_mode == GameFlow::FlowMode::Ingame)
        for (NotebookPuzzlePageBase* page : {m_missingCatPage.Get(), m_amberPicturePage.Get()})
            if (page) page->LoadRecord();
    ActiveHotSpot();
}

bool NotebookManager::HasItem(const std::string& key) const {
    return std::find(m_items->begin(), m_items->end(), key) != m_items->end();
}

const ItemInfo* NotebookManager::GetItemInfo(const std::string& key) {
    BuildInfos();
    auto it = m_infos.find(key);
    return it == m_infos.end() ? nullptr : &it->second;
}

// Builds a sprite from the whole texture for the current language, or returns null if the item,
// the path or the texture is missing. ItemPageGroup reaches this through SubImageSource and then
// hides its second picture on null.
std::shared_ptr<Platform::Sprite> NotebookManager::GetItemSubImage(const std::string& key) {
    const ItemInfo* info = GetItemInfo(key);
    if (!info) return nullptr;
    const std::string path = info->GetSubImage(Languages::LanguageManager::I()->Language());
    if (path.empty()) return nullptr;
    std::shared_ptr<Platform::Texture2D> texture = Platform::Resources::Load<Platform::Texture2D>(path);
    if (!texture) return nullptr;
    return Platform::Sprite::Create(
        texture, Platform::Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())),
        {0, 0});
}

void NotebookManager::AddItem(const std::string& key, FnVoid fnCloseEvent) {
    AddItem(std::vector<std::string>{key}, std::move(fnCloseEvent));
}

// Records new items, presents those that have a page, and decides when the close events run. Keys
// already owned are skipped, so a repeated key in one call counts once; a key without a page is
// recorded but neither shown nor checked for a pigment.
void NotebookManager::AddItem(const std::vector<std::string>& keys, FnVoid fnCloseEvent) {
    // Nothing to present, so just this caller's callback runs; callbacks queued by earlier calls
    // stay queued.
    if (keys.empty()) {
        if (fnCloseEvent) fnCloseEvent();
        return;
    }
    BuildInfos();
    if (fnCloseEvent) CloseEvents.push_back(std::move(fnCloseEvent));
    Platform::Ref<NotebookManager> self(this);
    // Several items in one call may carry this callback. RunCloseEvents empties the queue, so with
    // two items that end on MoveEnd the first arrival runs the events and the second finds none.
    FnVoid runClose = [self] {
        if (self) self->RunCloseEvents();
    };
    bool heldBack = false;
    bool presented = false;
    for (const std::string& key : keys) {
        if (HasItem(key)) continue;
        m_items->push_back(key);
        if (!m_itemPages.count(key)) continue;
        const ItemInfo* info = GetItemInfo(key);
        if (!info) Platform::Log::Error("[Notebook] item \"" + key + "\" is not in the item table", this);
        const bool shows = info && info->GettingType != ItemGettingType::None;
        presented = presented || shows;
        const ItemEndType end = info ? info->EndType : ItemEndType::None;
        // Only a presented item reports the end of its move; an item that is not presented
        // never holds the close events back.
        if (end == ItemEndType::MoveStart && shows) {
            ShowGettingItem(key, runClose, {});
            heldBack = true;
        } else if (end == ItemEndType::MoveEnd && shows) {
            ShowGettingItem(key, {}, runClose);
            heldBack = true;
        } else {
            ShowGettingItem(key, {}, {});
        }
        const PigmentColor color = PigmentCacher::GetPigmentColor(key);
        if (color != PigmentColor::Unknown && m_mode != GameFlow::FlowMode::Unknown)
            GameFlow::DeviceCacher::SavePigmentData(m_mode, color, false);
    }
    // If no item took charge of the close events, they run now. For example, a call with one item
    // of end type None runs them here, while a presented MoveStart item leaves them to the start
    // of its flight.
    if (!heldBack || !presented) RunCloseEvents();
}

// The queue is moved out before the loop, so a callback that calls AddItem queues into a fresh
// list instead of changing the one being walked. The clear gives the moved-from vector a defined,
// empty state.
void NotebookManager::RunCloseEvents() {
    std::vector<FnVoid> events = std::move(CloseEvents);
    CloseEvents.clear();
    for (const FnVoid& fn : events)
        if (fn) fn();
}

// Puts the item on its pages, turns the book to the last of them, and, if the item has a
// presentation, brings the notebook to Getting and hands the item page a callback that decides
// what follows.
void NotebookManager::ShowGettingItem(const std::string& key, FnVoid fnMoveStart, FnVoid fnMoveEnd) {
    auto it = m_itemPages.find(key);
    if (it == m_itemPages.end()) return;
    // Iterates over a copy, so the loop does not depend on the map entry staying unchanged while
    // pages are updated and turned.
    const std::vector<Platform::Ref<NotebookPage>> pages = it->second;
    for (size_t i = 0; i < pages.size(); ++i) {
        NotebookPage* page = pages[i].Get();
        if (!page) continue;
        page->CheckItem(key, true);
        m_maxPageNumber = std::max(m_maxPageNumber, page->PageNumber);
        // The page is set without a flip, since a tweened GotoPage is refused unless the notebook
        // is open.
        if (i + 1 == pages.size()) GotoPage(page->PageNumber, false);
    }
    const ItemInfo* info = GetItemInfo(key);
    if (info && info->GettingType != ItemGettingType::None) {
        PlaySound(info->GetItemSound);
        SwitchState(NotebookState::Getting, true);
        // Has to follow the state switch: coming from Open, building the sequence calls
        // AppendOpenToIcon, which turns the blur off at once.
        SetBlur(true);
        Platform::Ref<NotebookManager> self(this);
        // A step the story started while the page was up decides where the notebook goes.
        const uint64_t asked = m_storyRequests;
        // Compares the request counter with its value when the item came up. If it was 4 and is
        // now 5, SwitchStateForStory was called in between, and its state is applied in place of
        // the item's own follow-up. The lambda uses self without a test, so its callers test it
        // first.
        auto storyWins = [self, asked] {
            if (self->m_storyRequests == asked) return false;
            self->SetBlur(false);
            self->SwitchState(self->m_storyState, true);
            return true;
        };
        FnVoid fnClose;
        switch (info->GettingType) {
            case ItemGettingType::OnlyIcon:
                fnClose = [self, storyWins] {
                    if (self && !storyWins()) self->SwitchState(NotebookState::Open, true);
                };
                break;
            case ItemGettingType::DescPage:
                // The description page sends the notebook back to the icon. The blur is switched
                // off here because the way from Getting to Icon, AppendGettingToIcon, does not
                // touch it.
                fnClose = [self, storyWins] {
                    if (!self || storyWins()) return;
                    self->TriggerToIcon();
                    self->SetBlur(false);
                };
                break;
            default:
                // This close uses the four-argument overload with isLock set, so the notebook
                // opens but stays locked afterwards. JackBrushHandler releases such a lock before
                // it hides the notebook.
                fnClose = [self, storyWins] {
                    if (self && !storyWins()) self->SwitchState(NotebookState::Open, true, true, {});
                };
                break;
        }
        if (GetItemEvent) GetItemEvent(*info, fnClose, fnMoveStart, fnMoveEnd);
    }
    ActiveHotSpot();
}

// Takes one entry per given key out of the list and tells the item's pages that it was used. The
// pages are told even if the key was not in the list, and m_maxPageNumber is not lowered, so pages
// reached earlier can still be turned to.
void NotebookManager::RemoveItem(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        auto found = std::find(m_items->begin(), m_items->end(), key);
        if (found != m_items->end()) m_items->erase(found);
        auto it = m_itemPages.find(key);
        if (it == m_itemPages.end()) continue;
        for (const Platform::Ref<NotebookPage>& page : it->second)
            if (page) page->UsingItem(key);
    }
}

// Reacts to a tap on a picture in the book. A description item goes out through ClickItemEvent and
// asks for Open again when its page closes; an OS item raises a story event with its description
// key. The sound follows in both cases, and for other click types too.
void NotebookManager::ShowClickItem(const std::string& key) {
    if (m_isLock) return;
    const ItemInfo* info = GetItemInfo(key);
    if (!info) return;
    if (info->ClickType == ItemClickType::DescPage) {
        Platform::Ref<NotebookManager> self(this);
        if (ClickItemEvent)
            ClickItemEvent(*info, [self] {
                if (self) self->SwitchState(NotebookState::Open, true);
            });
    } else if (info->ClickType == ItemClickType::OS) {
        const std::string desc = Languages::LanguageManager::GetItemDescKey(key);
        if (!desc.empty()) DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::OS_Lower, desc));
    }
    PlaySound(info->CheckItemSound);
}

// Limits turning to the pages reached so far. With m_maxPageNumber at 3, pages below 3 may flip,
// while page 3 may flip just if it is a left page; higher pages may not. It has to run again after
// the furthest page changes.
void NotebookManager::ActiveHotSpot() {
    for (const auto& [number, ref] : m_numberPages) {
        NotebookPage* page = ref.Get();
        if (!page) continue;
        page->SetIsFlip(number < m_maxPageNumber ||
                        (number == m_maxPageNumber && page->PageType() == NotebookPageType::LeftPage));
    }
}

// ---------------------------------------------------------------- lock and state

void NotebookManager::SetIsLock(bool lock) {
    if (m_isLock == lock) return;
    m_isLock = lock;
    if (lock) return;
    std::vector<FnVoid> waiting = std::move(m_waitingLock);
    m_waitingLock.clear();
    for (const FnVoid& fn : waiting)
        if (fn) fn();
}

bool NotebookManager::IsMovePlaying() const {
    return m_sequence && m_sequence->IsActive() && !m_sequence->IsComplete();
}

// The request is counted and remembered before the switch and even if the lock refuses it, so an
// item page that is up at the time can apply the state when it closes.
void NotebookManager::SwitchStateForStory(NotebookState state, bool isTween) {
    ++m_storyRequests;
    m_storyState = state;
    SwitchState(state, isTween);
}

// The interrupting form. While a sequence plays, asking for the current m_state just runs the
// callback; asking for another state kills the sequence and starts anew from the m_state reached
// so far.
void NotebookManager::SwitchState(NotebookState state, bool isTween, FnVoid fnTriggerEvent) {
    if (IsMovePlaying()) {
        if (state == m_state) {
            if (fnTriggerEvent) fnTriggerEvent();
            return;
        }
        m_sequence->Kill();
        m_sequence.reset();
        // The lock belongs to the killed move. Without this release the overload called below
        // would park the callback and refuse the new move.
        SetIsLock(false);
    }
    SwitchState(state, isTween, false, std::move(fnTriggerEvent));
}

// Takes the lock, then starts the move. With isLock true the lock stays on after arrival, until
// someone calls SetIsLock(false).
void NotebookManager::SwitchState(NotebookState state, bool isTween, bool isLock, FnVoid fnTriggerEvent) {
    if (m_isLock) {
        // The move is refused, but whoever waits on it goes on once the lock is released.
        if (fnTriggerEvent) m_waitingLock.push_back(std::move(fnTriggerEvent));
        return;
    }
    m_isLock = true;
    // Puzzle takes the lock and nothing else: no part moves, m_state stays as it is and the
    // callback is not run.
    if (state == NotebookState::Puzzle) return;
    // An empty notebook is not shown, so both targets turn into Hidden without a tween. The lock
    // just taken has to be released first, or the nested call would be refused by it.
    if ((state == NotebookState::Open || state == NotebookState::Icon) && m_items->empty()) {
        SetIsLock(false);
        SwitchState(NotebookState::Hidden, false, std::move(fnTriggerEvent));
        return;
    }
    Platform::Ref<NotebookManager> self(this);
    FnVoid done = [self, isLock, fn = std::move(fnTriggerEvent)] {
        if (!self) return;
        // The lock is settled before the callback runs, so with isLock false the callback may
        // start the next move itself.
        self->SetIsLock(isLock);
        if (fn) fn();
    };
    // The mask's taps are routed back here while the book is open. Getting changes nothing about
    // the mask, so it keeps whatever the previous state left.
    if (state == NotebookState::Open) {
        if (Hooks.ShowBlockMask)
            Hooks.ShowBlockMask([self] {
                if (self) self->OnBoarderMaskClick();
            });
    } else if (state == NotebookState::Icon || state == NotebookState::Hidden) {
        if (Hooks.HiddenBlockMask) Hooks.HiddenBlockMask();
    }
    Move(state, isTween, std::move(done));
}

void NotebookManager::PlaceCover(const Vector3& worldPos, bool active) {
    if (Platform::Transform* cover = m_coverTop.Get()) {
        cover->SetPosition(worldPos);
        cover->Owner()->SetActive(active);
    }
}

void NotebookManager::PlaceMoveRoot(const Vector3& worldPos) {
    if (Platform::Transform* root = m_moveRoot.Get()) root->SetPosition(worldPos);
}

void NotebookManager::SetIconActive(bool active) {
    if (Platform::SceneObject* icon = m_trigger.Get()) icon->SetActive(active);
}

void NotebookManager::SetBookRootActive(bool active) {
    if (Platform::SceneObject* book = m_bookRoot.Get()) book->SetActive(active);
}

// Builds the way from m_state to the target. The places are a chain, Hidden, Icon, then Open or
// Getting, so a move between its ends is put together from two legs. m_state is updated leg by
// leg, which lets an interrupting SwitchState start from the place that was reached.
void NotebookManager::Move(NotebookState to, bool isTween, FnVoid done) {
    const NotebookState from = m_state;
    // Already there: the callback runs before this returns, and no sequence is made.
    if (to == from) {
        done();
        return;
    }
    Platform::Ref<NotebookManager> self(this);
    // "First" steps of the target state.
    switch (to) {
        case NotebookState::Open:
            Inputs::BackController::I()->Register(Inputs::BackPriority::NotebookOpen, [self] {
                if (self) self->TriggerClick_CloseButton();
            });
            if (m_moveRoot) m_moveRoot->Owner()->SetActive(true);
            SetBookRootActive(true);
            SetIconActive(false);
            break;
        case NotebookState::Icon:
            // Set before the legs are chosen further down, which is why the old state was saved in
            // from at the top.
            m_state = NotebookState::Icon;
            Inputs::BackController::I()->Unregister(Inputs::BackPriority::NotebookOpen);
            if (m_moveRoot) m_moveRoot->Owner()->SetActive(true);
            break;
        case NotebookState::Hidden:
            Inputs::BackController::I()->Unregister(Inputs::BackPriority::NotebookOpen);
            SetIconActive(false);
            break;
        case NotebookState::Getting:
            if (m_moveRoot) m_moveRoot->Owner()->SetActive(true);
            SetIconActive(false);
            break;
        default:
            break;
    }
    if (!isTween) {
        MoveUntweened(from, to, done);
        return;
    }
    Platform::SequencePtr seq = Platform::Sequence::Create();
    seq->SetLink(this);
    m_sequence = seq;
    switch (to) {
        case NotebookState::Open:
            // The cover is already open in Getting, so the book just travels to the centre. The
            // mark is not opened on this way, and the blur is left as the item presentation set
            // it.
            if (from == NotebookState::Getting) {
                m_state = NotebookState::Open;
                if (m_moveRoot && m_centerPoint)
                    seq->Append(Eased(
                        Platform::DOMove(m_moveRoot.Get(), m_centerPoint->Position(), m_param.TweenIconToOpen.Time),
                        m_param.TweenIconToOpen, m_param.TweenIconToOpen.Delay));
                seq->AppendCallback([self, done] {
                    if (!self) return;
                    self->TweenToOpenCompleted();
                    done();
                });
                break;
            }
            if (from == NotebookState::Hidden) {
                m_state = NotebookState::Icon;
                AppendHiddenToIcon(seq);
            } else if (from != NotebookState::Icon) {
                // Whatever else: close to the icon first, then open.
                AppendOpenToIcon(seq);
            }
            // Placed between the two legs, so m_state still reads Icon while the book slides in or
            // shuts. Coming from Icon there is no first leg, and the state is set at once below.
            seq->AppendCallback([self] {
                if (self) self->m_state = NotebookState::Open;
            });
            if (from == NotebookState::Icon) m_state = NotebookState::Open;
            // Gets done as an argument, unlike the other legs, because the mark is to open after
            // done has run.
            AppendIconToOpen(seq, done);
            break;
        case NotebookState::Icon:
            if (from == NotebookState::Open)
                AppendOpenToIcon(seq);
            else if (from == NotebookState::Getting)
                AppendGettingToIcon(seq);
            else
                AppendHiddenToIcon(seq);
            // The tappable icon appears at the end of the move and the book behind it is switched
            // off, so the icon cannot be tapped on the way.
            seq->AppendCallback([self, done] {
                if (!self) return;
                self->SetIconActive(true);
                self->SetBookRootActive(false);
                done();
            });
            break;
        case NotebookState::Hidden:
            // Open and Getting first return to the icon's place, since the slide that follows is
            // relative and would end somewhere else if it began at the centre.
            if (from == NotebookState::Open) {
                m_state = NotebookState::Icon;
                AppendOpenToIcon(seq);
            } else if (from == NotebookState::Getting) {
                m_state = NotebookState::Icon;
                AppendGettingToIcon(seq);
            }
            seq->AppendCallback([self] {
                if (!self) return;
                self->SetBookRootActive(false);
                self->m_state = NotebookState::Hidden;
            });
            if (from == NotebookState::Icon) m_state = NotebookState::Hidden;
            AppendIconToHidden(seq);
            seq->AppendCallback(done);
            break;
        case NotebookState::Getting:
            if (from == NotebookState::Hidden) {
                m_state = NotebookState::Icon;
                AppendHiddenToIcon(seq);
            } else if (from == NotebookState::Open) {
                m_state = NotebookState::Icon;
                AppendOpenToIcon(seq);
            }
            seq->AppendCallback([self] {
                if (self) self->m_state = NotebookState::Getting;
            });
            if (from == NotebookState::Icon) m_state = NotebookState::Getting;
            AppendIconToGetting(seq);
            seq->AppendCallback(done);
            break;
        default:
            done();
            return;
    }
    seq->Play();
}

// Places the parts in the target pose at once, for set-up and for switches that nobody should see.
// A missing centre or corner marker counts as the origin.
void NotebookManager::MoveUntweened(NotebookState from, NotebookState to, const FnVoid& done) {
    const Vector3 center = m_centerPoint ? m_centerPoint->Position() : Vector3{};
    const Vector3 corner = m_rightBottomPoint ? m_rightBottomPoint->Position() : Vector3{};
    switch (to) {
        case NotebookState::Open:
            m_state = NotebookState::Open;
            SetBlur(true);
            PlaceCover(m_coverOpenPos, false);
            PlaceMoveRoot(center);
            // Runs before done, as in the tweened way, so a waiting puzzle is started while the
            // lock is still held.
            TweenToOpenCompleted();
            break;
        case NotebookState::Icon:
            SetBlur(false);
            SetBookRootActive(false);
            PlaceMoveRoot(corner);
            PlaceCover(m_coverClosePos, true);
            SetIconActive(true);
            break;
        case NotebookState::Hidden:
            // The hidden offset is added to the root's present position, so the root has to be at
            // the corner first. With the corner at x = 5 and an offset of -3, it ends at x = 2.
            if (from != NotebookState::Icon) {
                // Through the icon place first.
                CloseMark(m_currentTab, false);
                SetBlur(false);
                SetBookRootActive(false);
                PlaceMoveRoot(corner);
                PlaceCover(m_coverClosePos, true);
            }
            m_state = NotebookState::Hidden;
            if (m_moveRoot) m_moveRoot->SetPosition(m_moveRoot->Position() + m_hiddenPos);
            break;
        case NotebookState::Getting:
            m_state = NotebookState::Getting;
            SetBlur(false);
            SetBookRootActive(true);
            PlaceMoveRoot(corner);
            PlaceCover(m_coverOpenPos, true);
            break;
        default:
            break;
    }
    done();
}

// The reverse of AppendIconToHidden: the same timing with the opposite offset. Both are relative,
// so they rely on the root starting from the place the other one left it in.
void NotebookManager::AppendHiddenToIcon(const Platform::SequencePtr& seq) {
    if (!m_moveRoot) return;
    auto t = Platform::DOMove(m_moveRoot.Get(), m_iconPos, m_param.TweenHidden.Time);
    t->SetRelative(true);
    seq->Append(Eased(t, m_param.TweenHidden, m_param.TweenHidden.Delay));
}

void NotebookManager::AppendIconToHidden(const Platform::SequencePtr& seq) {
    if (!m_moveRoot) return;
    auto t = Platform::DOMove(m_moveRoot.Get(), m_hiddenPos, m_param.TweenHidden.Time);
    t->SetRelative(true);
    seq->Append(Eased(t, m_param.TweenHidden, m_param.TweenHidden.Delay));
}

// First the cover slides off the book, then the book travels to the centre, then the waiting
// puzzle, done and the mark follow in that order.
void NotebookManager::AppendIconToOpen(const Platform::SequencePtr& seq, FnVoid done) {
    Platform::Ref<NotebookManager> self(this);
    if (Platform::Transform* cover = m_coverTop.Get()) {
        auto t = Platform::DOMove(cover, m_coverOpenPos, m_param.TweenCoverOpen.Time);
        // Fixes the start explicitly, because the tween is built before the cover has been placed.
        // Blur and placing wait for OnStart, since this may be the second leg and must not show
        // while the first one runs.
        t->ChangeStartValue(m_coverClosePos);
        t->OnStart([self] {
            if (!self) return;
            self->SetBlur(true);
            self->PlaceCover(self->m_coverClosePos, true);
        });
        t->OnComplete([self] {
            if (self && self->m_coverTop) self->m_coverTop->Owner()->SetActive(false);
        });
        seq->Append(Eased(t, m_param.TweenCoverOpen, m_param.TweenCoverOpen.Delay));
    } else {
        seq->AppendCallback([self] {
            if (self) self->SetBlur(true);
        });
    }
    if (m_moveRoot && m_centerPoint)
        seq->Append(Eased(Platform::DOMove(m_moveRoot.Get(), m_centerPoint->Position(), m_param.TweenIconToOpen.Time),
                          m_param.TweenIconToOpen, m_param.TweenIconToOpen.Delay));
    seq->AppendCallback([self, done] {
        if (!self) return;
        self->TweenToOpenCompleted();
        done();
        // The Ref is tested a second time, because done runs the caller's callback, which may have
        // destroyed the notebook.
        if (self) self->OpenMark(self->m_currentTab, true);
    });
}

void NotebookManager::AppendOpenToIcon(const Platform::SequencePtr& seq) {
    Platform::Ref<NotebookManager> self(this);
    // The mark and the blur start to close while the sequence is being built, which fits because
    // this is the first leg wherever it is used. The returned time is added to the move's delay: a
    // mark that takes 0.2 seconds and a delay of 0.1 give a start after 0.3. With no open mark the
    // addition is 0.
    const float d = CloseMark(m_currentTab, true);
    SetBlur(false);
    if (m_moveRoot && m_rightBottomPoint)
        seq->Append(
            Eased(Platform::DOMove(m_moveRoot.Get(), m_rightBottomPoint->Position(), m_param.TweenOpenToIcon.Time),
                  m_param.TweenOpenToIcon, d + m_param.TweenOpenToIcon.Delay));
    if (Platform::Transform* cover = m_coverTop.Get()) {
        auto t = Platform::DOMove(cover, m_coverClosePos, m_param.TweenCoverClose.Time);
        t->ChangeStartValue(m_coverOpenPos);
        std::string sound = m_param.SoundCloseNotebook;
        // The sound waits for the cover to start closing, after the book has travelled to the
        // corner.
        t->OnStart([self, sound] {
            if (!self) return;
            self->PlaySound(sound);
            self->PlaceCover(self->m_coverOpenPos, true);
        });
        seq->Append(Eased(t, m_param.TweenCoverClose, m_param.TweenCoverClose.Delay));
    }
    seq->AppendCallback([self] {
        if (self) self->SetBookRootActive(false);
    });
}

// Just the cover moves, because in Getting the book lies at the corner already. The cover shuts
// with the timing it opened with, TweenCoverOpen.
void NotebookManager::AppendGettingToIcon(const Platform::SequencePtr& seq) {
    Platform::Transform* cover = m_coverTop.Get();
    if (!cover) return;
    Platform::Ref<NotebookManager> self(this);
    auto t = Platform::DOMove(cover, m_coverClosePos, m_param.TweenCoverOpen.Time);
    t->ChangeStartValue(m_coverOpenPos);
    t->OnStart([self] {
        if (self) self->PlaceCover(self->m_coverOpenPos, true);
    });
    seq->Append(Eased(t, m_param.TweenCoverOpen, m_param.TweenCoverOpen.Delay));
}

void NotebookManager::AppendIconToGetting(const Platform::SequencePtr& seq) {
    Platform::Ref<NotebookManager> self(this);
    Platform::Transform* cover = m_coverTop.Get();
    // Even without a cover to slide away the book itself has to become visible.
    if (!cover) {
        seq->AppendCallback([self] {
            if (self) self->SetBookRootActive(true);
        });
        return;
    }
    auto t = Platform::DOMove(cover, m_coverOpenPos, m_param.TweenCoverOpen.Time);
    t->ChangeStartValue(m_coverClosePos);
    t->OnStart([self] {
        if (!self) return;
        self->SetBookRootActive(true);
        self->PlaceCover(self->m_coverClosePos, true);
    });
    t->OnComplete([self] {
        if (self && self->m_coverTop) self->m_coverTop->Owner()->SetActive(false);
    });
    seq->Append(Eased(t, m_param.TweenCoverOpen, m_param.TweenCoverOpen.Delay));
}

// Blurs or clears the two layers behind the notebook. Opening uses the cover's closing time as
// well, so both directions take equally long.
void NotebookManager::SetBlur(bool show) {
    ViewManager* views = ViewManager::I();
    const float time = m_param.TweenCoverClose.Time;
    for (ViewLayer layer : {ViewLayer::Panoramic, ViewLayer::Puzzle}) {
        if (show)
            views->FadeInDualBlur(layer, time);
        else
            views->FadeOutDualBlur(layer, time);
    }
}

// An item or setting without a sound has an empty key, which is skipped and not reported to
// SoundPlayed either.
void NotebookManager::PlaySound(const std::string& key) {
    if (key.empty()) return;
    Audio::ZEBAudioManager::I()->PlaySoundOneShot(key);
    if (SoundPlayed) SoundPlayed(key);
}

// ---------------------------------------------------------------- effects and zoom

void NotebookManager::PlayBookEffect(bool isShine, FnVoid fnCompleteEvent) {
    const TweenPingPongParam& p = m_param.TweenShakeBook;
    // A new effect replaces the running one, so two scale tweens do not pull at the same root.
    if (m_effect) m_effect->Kill();
    Platform::SequencePtr seq = Platform::Sequence::Create();
    seq->SetLink(this);
    m_effect = seq;
    if (isShine)
        if (Platform::Image* shine = m_imgShine.Get()) {
            shine->Owner()->SetActive(true);
            SetAlpha(shine, 0);
            Platform::Ref<Platform::Image> ref(shine);
            Platform::SequencePtr glow = Platform::Sequence::Create();
            glow->Append(Platform::DOFade(shine, m_alphaShine, p.TimeIn)->SetEase(p.CurveIn.AsEase()));
            glow->AppendInterval(p.TimeWaiting);
            glow->Append(Platform::DOFade(shine, 0, p.TimeOut)->SetEase(p.CurveOut.AsEase()));
            glow->AppendCallback([ref] {
                if (ref) ref->Owner()->SetActive(false);
            });
            // Glow and bump are both inserted at time 0 and so run side by side. Each lasts TimeIn
            // + TimeWaiting + TimeOut, and the completion appended below comes after them; with
            // neither part present it is the sequence's sole step.
            seq->Insert(0, glow);
        }
    if (Platform::Transform* root = m_moveRoot.Get()) {
        const float s = m_param.ScaleShakeBook;
        Platform::SequencePtr bump = Platform::Sequence::Create();
        bump->Append(Platform::DOScale(root, Vector3{s, s, s}, p.TimeIn)->SetEase(p.CurveIn.AsEase()));
        bump->AppendInterval(p.TimeWaiting);
        bump->Append(Platform::DOScale(root, Vector3{1, 1, 1}, p.TimeOut)->SetEase(p.CurveOut.AsEase()));
        seq->Insert(0, bump);
    }
    seq->AppendCallback([fn = std::move(fnCompleteEvent)] {
        if (fn) fn();
    });
    seq->Play();
}

// Zooms in on a part of the book. If the root, the target or the centre marker is missing, there
// is nothing to animate and the completion runs at once.
void NotebookManager::FocusPoint(Platform::Transform* target, FnVoid fnCompleted) {
    Platform::Transform* root = m_moveRoot.Get();
    if (!root || !target || !m_centerPoint) {
        if (fnCompleted) fnCompleted();
        return;
    }
    const TweenParam& p = m_param.TweenFocusPoint;
    const float s = m_param.ScaleFocusPoint;
    Eased(Platform::DOScale(root, Vector3{s, s, 1}, p.Time), p, p.Delay)->SetLink(this);
    // Takes the centre as seen from the target and uses it as the root's new local position. With
    // an unscaled, unrotated target 2 units right of the centre this gives x = -2, which sends the
    // book to the left. The depth is fixed at 0.
    Vector3 local = target->InverseTransformPoint(m_centerPoint->Position());
    local.z = 0;
    auto move = Eased(Platform::DOLocalMove(root, local, p.Time), p, p.Delay);
    move->SetLink(this);
    move->OnComplete([fnCompleted] {
        if (fnCompleted) fnCompleted();
    });
}

// Undoes FocusPoint in one step, without a tween.
void NotebookManager::ResetFocus() {
    Platform::Transform* root = m_moveRoot.Get();
    if (!root) return;
    if (m_centerPoint) root->SetPosition(m_centerPoint->Position());
    root->SetLocalScale({1, 1, 1});
}

void NotebookManager::SetButtonMode(NotebookButton mode, bool isTween) {
    // The mode is stored even if there is no button object, because GotoPage, ClickGotoPage and
    // OnBoarderMaskClick decide by it. Close and PuzzleExit look the same here and differ just in
    // what a tap does.
    m_btnMode = mode;
    Platform::Image* button = m_closeButton.Get();
    if (!button) return;
    const float time = isTween ? m_param.FadeClickBtn.Time : 0;
    if (mode == NotebookButton::Hidden) {
        if (isTween)
            TweenFadeHelper::Fade(button, false, 1, 0, time);
        else
            button->Owner()->SetActive(false);
    } else {
        button->Owner()->SetActive(true);
        if (isTween)
            TweenFadeHelper::Fade(button, true, 0, 1, time);
        else
            SetAlpha(button, 1);
    }
}

// ---------------------------------------------------------------- puzzles

void NotebookManager::PuzzleStart(NotebookPuzzlePageBase* page) {
    if (m_isLock || !page) return;
    page->PuzzleStart();
}

// Remembers a puzzle that is to start by itself. If the notebook is open it starts now; otherwise
// TweenToOpenCompleted starts it when the book has arrived.
void NotebookManager::TriggerAutoPuzzle(NotebookPuzzlePageBase* page) {
    m_autoPuzzle = page;
    if (m_state == NotebookState::Open) TweenToOpenCompleted();
}

void NotebookManager::TweenToOpenCompleted() {
    NotebookPuzzlePageBase* page = m_autoPuzzle.Get();
    // Cleared before the start, so the puzzle starts once and not again at the next opening. The
    // page is called directly, because the overload that takes a page refuses while the lock is
    // held, and on arrival the lock is still on.
    m_autoPuzzle = nullptr;
    if (page) page->PuzzleStart();
}

// Lifts a puzzle out of its page: the mask goes up, the puzzle moves under the puzzle root one
// unit off the mask, and its parent is kept for PuzzleEnd. The button becomes an exit, or
// disappears if the puzzle cannot be left halfway.
void NotebookManager::PuzzleStart(Platform::SceneObject* puzzle, bool isLeaveHalfway, FnVoid fnClick) {
    if (Platform::BoxCollider2D* mask = m_maskCollider.Get()) mask->SetEnabled(true);
    if (puzzle) {
        Platform::Transform* t = puzzle->GetTransform();
        m_defaultParent = t->Parent();
        t->SetParent(m_puzzleRoot.Get(), false);
        Vector3 p = t->LocalPosition();
        p.z = m_maskPosZ - 1;
        t->SetLocalPosition(p);
    }
    SetButtonMode(isLeaveHalfway ? NotebookButton::PuzzleExit : NotebookButton::Hidden, true);
    // Replaces what the close button does; TriggerClick_CloseButton runs it once in place of
    // closing the notebook.
    ClickEvent = std::move(fnClick);
}

void NotebookManager::PuzzleEnd(Platform::SceneObject* puzzle, bool isLeaveHalfway,
                                const std::vector<GameFlow::ActionEvent>& events) {
    if (Platform::BoxCollider2D* mask = m_maskCollider.Get()) mask->SetEnabled(false);
    if (puzzle) puzzle->GetTransform()->SetParent(m_defaultParent.Get(), false);
    // Leaving halfway is done through the close button, whose handler sets the button back to
    // Close itself once the callback returns.
    if (isLeaveHalfway) return;
    if (!events.empty()) {
        Platform::Ref<NotebookManager> self(this);
        FnVoid previous = ClickEvent;
        // The story events are not raised now. They wait for the next tap on the close button,
        // which runs the earlier handler, starts the notebook towards the icon and then raises
        // them in order.
        ClickEvent = [previous, self, events] {
            if (previous) previous();
            if (self) self->TriggerToIcon();
            for (const GameFlow::ActionEvent& e : events) DomainEvents::Raise(e);
        };
    }
    SetButtonMode(NotebookButton::Close, true);
}

// ---------------------------------------------------------------- pages

void NotebookManager::GotoPage(int page, bool isTween) {
    if (page == m_currentTab) return;
    Platform::Book* book = m_book.Get();
    const int papers = book ? book->PaperCount() : 0;
    // Limits the page to what the papers can hold: 3 papers allow 0 to 5, and with no book at all
    // the result is 0.
    page = std::clamp(page, 0, std::max(0, 2 * papers - 1));
    const int target = NotebookPages::PaperOf(page);
    const int mark = NotebookPages::MarkOf(page);
    if (!isTween) {
        // Without a tween neither the state nor the lock is checked, so this also works while the
        // notebook is hidden, as in Init and InitItems.
        if (book) book->SetCurrentPaper(target);
        if (m_currentTab >= 0) TweenMark(m_currentTab, false, false);
        TweenMark(mark, true, false);
        return;
    }
    // A visible flip needs an open book and no puzzle in progress; the button mode is Close just
    // when no puzzle has changed it.
    if (m_state != NotebookState::Open || m_btnMode != NotebookButton::Close) return;
    AutoFlip_Tovasi* flipper = m_flipper.Get();
    if (!book || !flipper) return;
    // Keeps state changes and further taps out while the papers turn; the last callback handed to
    // the flipper releases it.
    SetIsLock(true);
    flipper->SetEnabled(true);
    if (m_currentTab >= 0) TweenMark(m_currentTab, false, true);
    // The sound is chosen by the number of papers turned: going from paper 1 to paper 4 asks for
    // the sound of 3. Staying on the same paper is silent, yet the marks still change.
    const int n = std::abs(book->CurrentPaper() - target);
    if (n != 0) PlaySound(m_param.TurnPageSound(n));
    Platform::Ref<NotebookManager> self(this);
    flipper->StartFlipping(
        target,
        [self, mark] {
            if (self) self->TweenMark(mark, true, true);
        },
        [self] {
            if (self) self->SetIsLock(false);
        });
}

// Moves the mark and is the place where m_currentTab changes, and just when a mark is set. A
// missing tab is logged and its callback still runs, while m_currentTab keeps its old value.
void NotebookManager::TweenMark(int page, bool isMark, bool isTween, FnVoid fnCompleted) {
    auto it = m_tabs.find(page);
    if (it == m_tabs.end() || !it->second) {
        Platform::Log::Error("Not contain tab : " + std::to_string(page), this);
        if (fnCompleted) fnCompleted();
        return;
    }
    it->second->Show(isMark, isTween, true, std::move(fnCompleted));
    if (isMark) m_currentTab = page;
}

void NotebookManager::OpenMark(int page, bool isTween, FnVoid fnCompleted) {
    auto it = m_tabs.find(page);
    if (it == m_tabs.end() || !it->second) {
        if (fnCompleted) fnCompleted();
        return;
    }
    it->second->Show(true, isTween, false, std::move(fnCompleted));
}

// Closes a mark and returns how many seconds that takes, so a caller can delay the next step; it
// is 0 without a tween or without a set mark. m_currentTab is left alone, so OpenMark can bring
// the same mark back later.
float NotebookManager::CloseMark(int page, bool isTween, FnVoid fnCompleted) {
    auto it = m_tabs.find(page);
    if (it == m_tabs.end() || !it->second || !it->second->IsMark) {
        if (fnCompleted) fnCompleted();
        return 0;
    }
    it->second->SetMark(false, isTween, false, std::move(fnCompleted));
    return isTween ? m_param.TweenMarkOpenAndClose.Time : 0;
}

NotebookPage* NotebookManager::PageAt(int number) const {
    auto it = m_numberPages.find(number);
    return it == m_numberPages.end() ? nullptr : it->second.Get();
}

NotebookTab* NotebookManager::TabAt(int number) const {
    auto it = m_tabs.find(number);
    return it == m_tabs.end() ? nullptr : it->second.Get();
}

bool NotebookManager::IsBookDragging() const { return m_book && m_book->IsPageDragging(); }

Vector3 NotebookManager::GettingPoint() const { return m_gettingPoint ? m_gettingPoint->Position() : Vector3{}; }

// ---------------------------------------------------------------- taps

void NotebookManager::TriggerToOpen() {
    if (m_isLock) return;
    PlaySound(m_param.SoundOpenNotebook);
    Platform::Ref<NotebookManager> self(this);
    // The switch waits for the shake to finish, while OpenNotebookAction below is called right
    // away, before the book has moved.
    PlayBookEffect(false, [self] {
        if (self) self->SwitchState(NotebookState::Open, true);
    });
    if (OpenNotebookAction) OpenNotebookAction();
}

void NotebookManager::TriggerPointerDown_Book() {
    const float s = m_param.ScaleShakeBook;
    if (m_moveRoot) m_moveRoot->SetLocalScale({s, s, 1});
}

void NotebookManager::TriggerPointerUp_Book() {
    if (m_moveRoot) m_moveRoot->SetLocalScale({1, 1, 1});
}

// Puts the notebook away, to the icon or out of sight if it holds no items, and lets the queued
// close events go on when it arrives. If the lock refuses the move, SwitchState parks the
// callback, so the events run at the release.
void NotebookManager::TriggerToIcon() {
    Platform::Ref<NotebookManager> self(this);
    SwitchState(m_items->empty() ? NotebookState::Hidden : NotebookState::Icon, true, [self] {
        if (self) self->RunCloseEvents();
    });
}

void NotebookManager::TriggerClick_CloseButton() {
    // A stored handler goes before closing the notebook and is used up by the tap. It is taken out
    // of the member before the call, and the button returns to Close afterwards, so the next tap
    // puts the notebook away.
    if (ClickEvent) {
        FnVoid fn = std::move(ClickEvent);
        ClickEvent = nullptr;
        fn();
        SetButtonMode(NotebookButton::Close, false);
        return;
    }
    TriggerToIcon();
}

void NotebookManager::OnBoarderMaskClick() {
    // While a puzzle hides the button, a tap beside the book must not close it. The mask is asked
    // for again with the same handler, so later taps still arrive here.
    if (m_btnMode == NotebookButton::Hidden) {
        Platform::Ref<NotebookManager> self(this);
        if (Hooks.ShowBlockMask)
            Hooks.ShowBlockMask([self] {
                if (self) self->OnBoarderMaskClick();
            });
        return;
    }
    TriggerClick_CloseButton();
}

void NotebookManager::TriggerClick_GoHome() {
    if (m_isLock) return;
    if (Hooks.GoHome) Hooks.GoHome();
}

void NotebookManager::ClickGotoPage(int page) {
    // With a puzzle that may be left, a tap on a tab counts as a tap on the exit: the puzzle ends
    // and the page stays.
    if (m_btnMode == NotebookButton::PuzzleExit) {
        TriggerClick_CloseButton();
        return;
    }
    if (m_isLock) return;
    GotoPage(page, true);
    PlaySound(m_param.SoundTab);
}

void NotebookManager::TriggerDragLeftPage() {
    if (m_book) m_book->DragLeftPageToPoint();
    PlaySound(m_param.SoundTurnPage_1);
}

void NotebookManager::TriggerDragRightPage() {
    if (m_book) m_book->DragRightPageToPoint();
    PlaySound(m_param.SoundTurnPage_1);
}

void NotebookManager::TriggerDragRelease() {
    Platform::Book* book = m_book.Get();
    if (!book) return;
    Platform::Ref<NotebookManager> self(this);
    book->ReleasePage(
        [self] {
            if (!self) return;
            if (self->m_currentTab >= 0) self->TweenMark(self->m_currentTab, false, true);
            self->PlaySound(self->m_param.SoundTurnPage_1);
        },
        [self] {
            // The paper number is read in this callback and not at the release, since whether the
            // page turned over or fell back decides which tab gets the mark.
            if (!self || !self->m_book) return;
            self->TweenMark(NotebookPages::MarkOf(NotebookPages::PageOfPaper(self->m_book->CurrentPaper())), true,
                            true);
        });
}

// Loads the brush reward, plays it and then lets the queued close events run. The notebook may be
// destroyed while the prefab loads or the reward plays, so both callbacks test their Ref.
void NotebookManager::TriggerGettingJackBrush() {
    Platform::Ref<NotebookManager> self(this);
    LoadManager::I()->Load<Platform::Prefab>(m_pathBrush, [self](const std::shared_ptr<Platform::Prefab>& prefab) {
        if (!self) return;
        Platform::SceneObject* made = prefab ? prefab->Instantiate(self->m_rootBrush.Get(), false) : nullptr;
        // The argument true asks for inactive children as well, so the handler is found even if
        // the prefab has it switched off.
        JackBrushHandler* brush = made ? made->GetComponentInChildren<JackBrushHandler>(true) : nullptr;
        if (!brush) {
            // Without the reward the story still has to go on.
            Platform::Log::Error("[Notebook] no brush reward at \"" + self->m_pathBrush + "\"", self.Get());
            if (made) Platform::Object::Destroy(made);
            self->RunCloseEvents();
            return;
        }
        self->m_brush = brush;
        // Set before Show, because the reward's routine uses it to unlock and hide this notebook.
        brush->Notebook = self.Get();
        Platform::Ref<Platform::SceneObject> root(made);
        brush->Show([self, root] {
            // The reward is destroyed before unused assets are unloaded, so that it no longer
            // counts as their user. This clean-up happens even if the notebook is gone; the close
            // events and the black mask need it to be there.
            if (root) Platform::Object::Destroy(root.Get());
            Platform::Resources::UnloadUnusedAssets();
            if (!self) return;
            self->m_brush = nullptr;
            self->RunCloseEvents();
            if (Hooks.ShowUpperMaskBlack) Hooks.ShowUpperMaskBlack();
        });
    });
}

}  // namespace Tovasi::UI
