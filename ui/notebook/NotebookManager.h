#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Book.h"
#include "platform/ui/Graphic.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/ItemSetting.h"
#include "ui/notebook/NotebookParam.h"
#include "ui/notebook/NotebookTypes.h"

namespace Platform {
class Sprite;
}

namespace Tovasi::UI {

class AutoFlip_Tovasi;
class JackBrushHandler;
class NotebookPage;
class NotebookPuzzlePageBase;
class NotebookTab;

// What the notebook asks of the UI around it and of the story driver; the in-game UI and the
// driver install these when they start (each may stay empty: the notebook then skips the call).
struct NotebookHooks {
    std::function<void(std::function<void()> onClick)> ShowBlockMask;
    std::function<void()> HiddenBlockMask;
    // The in-game upper mask turned opaque black at once (after the brush reward).
    std::function<void()> ShowUpperMaskBlack;
    // The back-to-menu dialog of the story driver.
    std::function<void()> GoHome;
};

// The in-game notebook: a book in the lower right corner that holds the player's items on its
// pages, moves between hidden, icon, open and getting, presents gained items through the item
// pages and hosts puzzle pages.
class NotebookManager : public Platform::Behaviour {
public:
    using FnVoid = std::function<void()>;

    static inline NotebookHooks Hooks;

    // Callbacks the in-game UI connects to the item pages.
    std::function<void(const ItemInfo&, FnVoid fnClose, FnVoid fnMoveStart, FnVoid fnMoveEnd)> GetItemEvent;
    std::function<void(const ItemInfo&, FnVoid fnClose)> ClickItemEvent;
    // What the close button does next (none: close the book).
    FnVoid ClickEvent;
    // Called when the icon is tapped.
    FnVoid OpenNotebookAction;
    // Hears every sound key the notebook plays (after it is played).
    std::function<void(const std::string&)> SoundPlayed;
    // Queued completions of item deliveries.
    std::vector<FnVoid> CloseEvents;

    // ---- set-up and items ----
    void Init();
    // Takes the game record's list of owned item keys as its own list (the same object).
    void InitItems(std::shared_ptr<std::vector<std::string>> items);
    void AddItem(const std::string& key, FnVoid fnCloseEvent = {});
    void AddItem(const std::vector<std::string>& keys, FnVoid fnCloseEvent = {});
    void RemoveItem(const std::vector<std::string>& keys);
    bool HasItem(const std::string& key) const;
    const ItemInfo* GetItemInfo(const std::string& key);
    std::shared_ptr<Platform::Sprite> GetItemSubImage(const std::string& key);
    const std::shared_ptr<std::vector<std::string>>& Items() const { return m_items; }

    // ---- state ----
    void SwitchState(NotebookState state, bool isTween, FnVoid fnTriggerEvent = {});
    // The story's own request (a step that starts): it wins over the close of an item delivery
    // still under way, which would otherwise move the notebook over the new step.
    void SwitchStateForStory(NotebookState state, bool isTween);
    void SwitchState(NotebookState state, bool isTween, bool isLock, FnVoid fnTriggerEvent);
    void PlayBookEffect(bool isShine, FnVoid fnCompleteEvent = {});
    void FocusPoint(Platform::Transform* target, FnVoid fnCompleted = {});
    void ResetFocus();
    void SetButtonMode(NotebookButton mode, bool isTween);

    // ---- puzzle pages and notebook puzzles ----
    void PuzzleStart(NotebookPuzzlePageBase* page);
    void TriggerAutoPuzzle(NotebookPuzzlePageBase* page);
    void TweenToOpenCompleted();
    void PuzzleStart(Platform::SceneObject* puzzle, bool isLeaveHalfway, FnVoid fnClick);
    void PuzzleEnd(Platform::SceneObject* puzzle, bool isLeaveHalfway,
                   const std::vector<GameFlow::ActionEvent>& events = {});

    // ---- pages ----
    void GotoPage(int page, bool isTween);
    // Shows or hides the mark of a page's tab with the moving tweens.
    void TweenMark(int page, bool isMark, bool isTween, FnVoid fnCompleted = {});
    void OpenMark(int page, bool isTween, FnVoid fnCompleted = {});
    float CloseMark(int page, bool isTween, FnVoid fnCompleted = {});

    // ---- taps bound in the template ----
    void TriggerToOpen();
    void TriggerPointerDown_Book();
    void TriggerPointerUp_Book();
    void TriggerClick_CloseButton();
    void TriggerClick_GoHome();
    void TriggerToIcon();
    void TriggerDragLeftPage();
    void TriggerDragRightPage();
    void TriggerDragRelease();
    void ClickGotoPage(int page);
    void TriggerGettingJackBrush();
    void OnBoarderMaskClick();

    // ---- read-only ----
    bool IsLock() const { return m_isLock; }
    // Sets the lock; releasing it runs the callbacks of moves asked meanwhile.
    void SetIsLock(bool lock);
    bool IsTriggerOpen() const { return m_state != NotebookState::Open && !m_isLock; }
    bool IsOpening() const { return m_state == NotebookState::Open; }
    bool IsHidden() const { return m_state == NotebookState::Hidden; }
    bool IsBookDragging() const;
    Platform::Vector3 GettingPoint() const;
    NotebookState State() const { return m_state; }
    NotebookButton ButtonMode() const { return m_btnMode; }
    GameFlow::FlowMode Mode() const { return m_mode; }
    int CurrentTab() const { return m_currentTab; }
    int MaxPageNumber() const { return m_maxPageNumber; }
    bool IsMovePlaying() const;
    NotebookPage* PageAt(int number) const;
    NotebookTab* TabAt(int number) const;
    Platform::Book* GetBook() const { return m_book.Get(); }
    NotebookParam& Param() { return m_param; }

    template <class V>
    void Reflect(V& v) {
        v("m_mode", m_mode);
        v("m_param", m_param);
        v("m_centerPoint", m_centerPoint);
        v("m_rightBottomPoint", m_rightBottomPoint);
        v("m_moveRoot", m_moveRoot);
        v("m_bookRoot", m_bookRoot);
        v("m_closeButton", m_closeButton);
        v("m_homeButton", m_homeButton);
        v("m_trigger", m_trigger);
        v("m_book", m_book);
        v("m_flipper", m_flipper);
        v("m_gettingPoint", m_gettingPoint);
        v("m_coverTop", m_coverTop);
        v("m_coverClose", m_coverClose);
        v("m_coverOpen", m_coverOpen);
        v("m_tabList", m_tabList);
        v("m_imgShine", m_imgShine);
        v("m_colorsPage", m_colorsPage);
        v("m_sunFlowerPage", m_sunFlowerPage);
        v("m_missingCatPage", m_missingCatPage);
        v("m_amberPicturePage", m_amberPicturePage);
        v("m_familiarPaintingPage", m_familiarPaintingPage);
        v("m_puzzleRoot", m_puzzleRoot);
        v("m_maskCollider", m_maskCollider);
        v("m_maskPosZ", m_maskPosZ);
        v("m_pathBrush", m_pathBrush);
        v("m_rootBrush", m_rootBrush);
    }
    static void Bind(Platform::BindTable& b) {
        b("TriggerToOpen", &NotebookManager::TriggerToOpen);
        b("TriggerPointerDown_Book", &NotebookManager::TriggerPointerDown_Book);
        b("TriggerPointerUp_Book", &NotebookManager::TriggerPointerUp_Book);
        b("TriggerClick_CloseButton", &NotebookManager::TriggerClick_CloseButton);
        b("TriggerClick_GoHome", &NotebookManager::TriggerClick_GoHome);
        b("TriggerToIcon", &NotebookManager::TriggerToIcon);
        b("TriggerDragLeftPage", &NotebookManager::TriggerDragLeftPage);
        b("TriggerDragRightPage", &NotebookManager::TriggerDragRightPage);
        b("TriggerDragRelease", &NotebookManager::TriggerDragRelease);
        b("ClickGotoPage", &NotebookManager::ClickGotoPage);
        b("TriggerGettingJackBrush", &NotebookManager::TriggerGettingJackBrush);
    }

protected:
    void OnDestroy() override;

private:
    void InitPage(Platform::SceneObject* pageObject, int number);
    void BuildInfos();
    void ShowGettingItem(const std::string& key, FnVoid fnMoveStart, FnVoid fnMoveEnd);
    void ShowClickItem(const std::string& key);
    void ActiveHotSpot();
    void RunCloseEvents();
    void SetBlur(bool show);
    void PlaySound(const std::string& key);

    // The moves of the state table.
    void Move(NotebookState to, bool isTween, FnVoid done);
    void MoveUntweened(NotebookState from, NotebookState to, const FnVoid& done);
    void AppendHiddenToIcon(const Platform::SequencePtr& seq);
    void AppendIconToOpen(const Platform::SequencePtr& seq, FnVoid done);
    void AppendOpenToIcon(const Platform::SequencePtr& seq);
    void AppendGettingToIcon(const Platform::SequencePtr& seq);
    void AppendIconToHidden(const Platform::SequencePtr& seq);
    void AppendIconToGetting(const Platform::SequencePtr& seq);
    void PlaceCover(const Platform::Vector3& worldPos, bool active);
    void PlaceMoveRoot(const Platform::Vector3& worldPos);
    void SetIconActive(bool active);
    void SetBookRootActive(bool active);

    GameFlow::FlowMode m_mode = GameFlow::FlowMode::Ingame;
    NotebookParam m_param;
    Platform::Ref<Platform::Transform> m_centerPoint, m_rightBottomPoint, m_moveRoot;
    Platform::Ref<Platform::SceneObject> m_bookRoot;
    Platform::Ref<Platform::Image> m_closeButton, m_homeButton;
    Platform::Ref<Platform::SceneObject> m_trigger;
    Platform::Vector3 m_hiddenPos, m_iconPos;
    Platform::Ref<Platform::Book> m_book;
    Platform::Ref<AutoFlip_Tovasi> m_flipper;
    Platform::Ref<Platform::Transform> m_gettingPoint;
    Platform::Ref<Platform::Transform> m_coverTop, m_coverClose, m_coverOpen;
    Platform::Vector3 m_coverClosePos, m_coverOpenPos;
    std::vector<Platform::Ref<NotebookTab>> m_tabList;
    std::map<int, Platform::Ref<NotebookTab>> m_tabs;
    int m_currentTab = -1;
    Platform::Ref<Platform::Image> m_imgShine;
    float m_alphaShine = 0.4f;
    Platform::Ref<Platform::SceneObject> m_colorsPage;
    Platform::Ref<NotebookPuzzlePageBase> m_sunFlowerPage, m_missingCatPage, m_amberPicturePage, m_familiarPaintingPage;
    Platform::Ref<Platform::Transform> m_puzzleRoot;
    Platform::Ref<Platform::BoxCollider2D> m_maskCollider;
    float m_maskPosZ = -3;
    Platform::Ref<Platform::Transform> m_defaultParent;
    std::string m_pathBrush;
    Platform::Ref<Platform::Transform> m_rootBrush;
    Platform::Ref<JackBrushHandler> m_brush;
    NotebookState m_state = NotebookState::Open;
    std::map<std::string, std::vector<Platform::Ref<NotebookPage>>> m_itemPages;
    std::map<int, Platform::Ref<NotebookPage>> m_numberPages;
    int m_maxPageNumber = 1;
    bool m_isLock = false;
    // The story's requests so far and the last state it asked for.
    uint64_t m_storyRequests = 0;
    NotebookState m_storyState = NotebookState::Hidden;
    bool m_infosBuilt = false;
    std::map<std::string, ItemInfo> m_infos;
    std::shared_ptr<std::vector<std::string>> m_items = std::make_shared<std::vector<std::string>>();
    Platform::Ref<NotebookPuzzlePageBase> m_autoPuzzle;
    NotebookButton m_btnMode = NotebookButton::Close;
    Platform::SequencePtr m_sequence;
    Platform::SequencePtr m_effect;
    // Callbacks of moves asked while locked: run when the lock is released.
    std::vector<FnVoid> m_waitingLock;
};

}  // namespace Tovasi::UI
