/*
 * Runs two drawer locks in which a grid of toggle buttons must match a set pattern. A tap flips a
 * button, which raises its pressed or popped event for the sound and then ClickEvent, which leads
 * to CheckAnswers in the shared ButtonGridLock. A full match goes to Finished, which locks the
 * buttons, switches on the item getters and starts the zoom-out whose end triggers the drawer's
 * animation. Missing-cat buttons also hand their alpha changes to a PuzzleLockBtnFade found among
 * their parents and take no tap until that fade calls back.
 */
#include "puzzles/locks/ButtonGridLocks.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Jobs.h"
#include "platform/serial/Register.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "puzzles/drag/PuzzleTweenGroup.h"

namespace Tovasi::Puzzles {

// ---- button fades ----

void LockBtnFadeJob::Execute(int index) const {
    const LockBtnFadeData& d = Datas[index];
    float t = (CurrentTime - d.StartTime - d.Delay) / d.Duration;
    // A zero duration gives 0/0 at the exact moment the delay ends. The NaN would pass through the
    // clamp and never equal EndValue, so counting it as 1 lets Step finish the fade.
    if (std::isnan(t)) t = 1;
    // During the delay t is negative and the clamp holds the alpha at StartValue. With delay 0.3
    // and duration 0.4, 0.5 s after the start gives t = 0.5, and the fade ends at 0.7 s.
    t = std::clamp(t, 0.0f, 1.0f);
    CurrentAlpha[index] = d.StartValue + (d.EndValue - d.StartValue) * t;
}

void PuzzleLockBtnFade::Awake() {
    Behaviour::Awake();
    UpdateManager::RegisterUpdate(Tick());
    m_registered = true;
}

void PuzzleLockBtnFade::OnDestroy() {
    // The flag pairs this with Awake, so an object destroyed before Awake ran does not unregister
    // a callback it never registered.
    if (m_registered) UpdateManager::UnregisterUpdate(Tick());
    m_registered = false;
    Behaviour::OnDestroy();
}

// Queues a fade whose delay counts from the current game time. Equal start and end values complete
// it on the next Step, whatever the delay.
void PuzzleLockBtnFade::AddFadeEvent(Platform::Image* targetImage, float start, float end, float duration, float delay,
                                     std::function<void()> onCompleted) {
    LockBtnFadeAction action;
    action.ButtonData = {static_cast<float>(Platform::Time::GameTime()), delay, duration, start, end};
    action.TargetImage = targetImage;
    action.OnCompleted = std::move(onCompleted);
    m_lockFadeBtn.push_back(std::move(action));
}

void PuzzleLockBtnFade::Step() {
    const int count = static_cast<int>(m_lockFadeBtn.size());
    std::vector<LockBtnFadeData> datas(count);
    for (int i = 0; i < count; ++i) datas[i] = m_lockFadeBtn[i].ButtonData;
    std::vector<float> alphas(count, 0.0f);
    LockBtnFadeJob job{datas.data(), static_cast<float>(Platform::Time::GameTime()), alphas.data()};
    // Each call reads and writes just its own index, so the parallel calls need no lock between
    // them.
    Platform::Jobs::ParallelFor(count, 1, [&job](int i) { job.Execute(i); });
    // Completions may add new fades: they go after the ones of this frame.
    for (int i = 0; i < count; ++i) {
        SetGraphicAlpha(m_lockFadeBtn[i].TargetImage.Get(), alphas[i]);
        if (alphas[i] == datas[i].EndValue) {
            m_lockFadeBtn[i].IsCompleted = true;
            // The callback is moved out before it runs because it may call AddFadeEvent, whose
            // push_back can reallocate the list and destroy a function still stored in it. For the
            // same reason the loop indexes the list afresh and keeps the old count.
            if (auto done = std::move(m_lockFadeBtn[i].OnCompleted)) done();
        }
    }
    // Erasing waits for the end of the loop, since alphas and datas match the list by index.
    std::erase_if(m_lockFadeBtn, [](const LockBtnFadeAction& a) { return a.IsCompleted; });
}

// ---- missing-cat button ----

void PuzzleDayMissingCatLockItem::Awake() {
    Behaviour::Awake();
    m_collider = GetComponent<Platform::Collider2D>();
    // The back's own sprite must be kept before Display runs, because Display writes m_colorCommon
    // back to the image.
    if (Platform::Image* back = m_back.Get()) m_colorCommon = back->GetSprite();
    Display(m_isClick, false);
    Platform::Transform* t = GetTransform();
    // The search starts at the parent and stops at the nearest fade driver. Without one, Display
    // applies the final look at once.
    for (Platform::Transform* p = t ? t->Parent() : nullptr; p && !m_lockFadeBtnHandler.Get(); p = p->Parent())
        m_lockFadeBtnHandler = p->Owner()->GetComponent<PuzzleLockBtnFade>();
}

void PuzzleDayMissingCatLockItem::SetClickable(bool clickable) {
    m_clickable = clickable;
    // The collider needs both flags. When a last tap solves the grid, the lock arrives while that
    // button still fades, and the fade's later SetClickable(true) must leave the collider off.
    if (auto* c = m_collider.Get()) c->SetEnabled(clickable && !m_locked);
}

void PuzzleDayMissingCatLockItem::IsLock(bool isLock) {
    m_locked = isLock;
    if (auto* c = m_collider.Get()) c->SetEnabled(!isLock && m_clickable);
}

void PuzzleDayMissingCatLockItem::Click() {
    if (!IsTappable()) return;
    // Display stores the new state before the events go out, so CheckAnswers, called from
    // ClickEvent, already counts this tap.
    Display(!m_isClick, true);
    if (m_isClick)
        PressedEvent.Invoke();
    else
        PopedEvent.Invoke();
    ClickEvent.Invoke();
}

void PuzzleDayMissingCatLockItem::Display(bool isClick, bool isTween) {
    Platform::Image* back = m_back.Get();
    Platform::Image* front = m_front.Get();
    m_isClick = isClick;
    if (!isTween) {
        if (back) back->SetSprite(m_colorCommon);
        if (front) {
            front->SetSprite(m_whiteCommon);
            front->Owner()->SetActive(isClick);
        }
        return;
    }
    // This has to come before the fade is handed over: with no fade driver, done runs inside this
    // call and makes the button clickable again.
    SetClickable(false);
    // The callback runs frames later, when the button may be gone, so it holds a Ref and checks it
    // instead of capturing this.
    Platform::Ref<PuzzleDayMissingCatLockItem> self(this);
    std::function<void()> done;
    if (isClick) {
        if (back) back->SetSprite(m_colorShadow);
        SetGraphicAlpha(front, 0);
        if (front) {
            front->SetSprite(m_whiteCommon);
            front->Owner()->SetActive(true);
        }
        done = [self] {
            PuzzleDayMissingCatLockItem* me = self.Get();
            if (!me) return;
            me->SetClickable(true);
            if (Platform::Image* b = me->m_back.Get()) b->SetSprite(me->m_colorCommon);
        };
    } else {
        if (back) back->SetSprite(m_colorCommon);
        if (front) {
            front->SetSprite(m_whiteShadow);
            SetGraphicAlpha(front, 1);
            front->Owner()->SetActive(true);
        }
        done = [self] {
            PuzzleDayMissingCatLockItem* me = self.Get();
            if (!me) return;
            me->SetClickable(true);
            if (Platform::Image* f = me->m_front.Get()) f->Owner()->SetActive(false);
        };
    }
    // A press fades the front from 0 to 1 and a release from 1 to 0, so the target is 1 - from in
    // both cases.
    float from = isClick ? 0.0f : 1.0f;
    if (PuzzleLockBtnFade* fades = m_lockFadeBtnHandler.Get()) {
        fades->AddFadeEvent(front, from, 1 - from, FADE_TIME, FADE_DELAY, std::move(done));
    } else {
        SetGraphicAlpha(front, 1 - from);
        done();
    }
}

// ---- sunflower button ----

void PuzzleLockItem::Awake() {
    Behaviour::Awake();
    m_collider = GetComponent<Platform::Collider2D>();
    m_target = GetComponent<Platform::Button>();
    if (Platform::Button* b = m_target.Get()) b->onClick.AddLambda([this] { OnClick(); }, this);
    m_isClick = m_defaultClicked;
    Display();
}

void PuzzleLockItem::IsLock(bool isLock) {
    if (auto* c = m_collider.Get()) c->SetEnabled(!isLock);
    if (Platform::Button* b = m_target.Get()) b->interactable = !isLock;
}

void PuzzleLockItem::Display() {
    if (auto* image = GetComponent<Platform::Image>()) image->SetEnabled(!m_isClick);
}

void PuzzleLockItem::OnClick() {
    m_isClick = !m_isClick;
    Display();
    if (m_isClick)
        PressedEvent.Invoke();
    else
        PopedEvent.Invoke();
    // A button now in the wrong state rules out a full match, so the grid is checked only after a
    // tap that puts its button right.
    if (IsCorrect()) ClickEvent.Invoke();
}

// ---- the grid locks ----

template <class Item>
void ButtonGridLock<Item>::Awake() {
    PuzzleBase::Awake();
    if (Platform::Transform* root = m_itemRoot.Get()) {
        for (Item* item : root->Owner()->GetComponentsInChildren<Item>(true)) m_items.push_back(item);
        m_gettings = root->Owner()->GetComponentsInChildren<PuzzleItemGetter>(true);
    }
    // Collected first, so the drawer's items cannot be taken before it opens.
    SwitchGettings(false);
    for (Item* item : m_items) {
        item->ClickEvent.AddLambda([this] { CheckAnswers(); }, this);
        item->PressedEvent.AddLambda([this] { PlayPressSound(); }, this);
        item->PopedEvent.AddLambda([this] { PlayPopSound(); }, this);
    }
    if (PuzzleTweenGroup* zoom = m_zoomOutHandler.Get())
        zoom->SetTaget(GetTransform())->OnComplete([this] { SetAnimatorTrigger(Drawer(), "Play"); });
}

template <class Item>
void ButtonGridLock<Item>::InitView() {
    PuzzleBase::InitView();
    // Buttons answer only while the puzzle is the current one and not yet solved.
    LockItem(m_isFinished || EnterState() != PuzzleState::Current);
}

template <class Item>
void ButtonGridLock<Item>::OnInteractableClick() {
    PuzzleBase::OnInteractableClick();
    if (EnterState() == PuzzleState::Before || EnterState() == PuzzleState::After) m_onPreviewClicked.Invoke();
}

template <class Item>
void ButtonGridLock<Item>::CheckAnswers() {
    // With no buttons, 0 correct of 0 would count as solved.
    if (m_items.empty()) return;
    int correct = 0, pressed = 0;
    for (Item* item : m_items) {
        // Correct means pressed for an answer and released for the rest: with 9 buttons and 4
        // answers, those 4 must be down and the other 5 up.
        correct += item->IsCorrect();
        pressed += item->IsClick();
    }
    if (correct == static_cast<int>(m_items.size())) Finished();
    if (CountsAllPressed() && pressed == static_cast<int>(m_items.size())) OnAllClicked();
}

template <class Item>
void ButtonGridLock<Item>::Finished() {
    // The flag outlasts this visit, so a later InitView locks the buttons again.
    m_isFinished = true;
    LockItem(true);
    SwitchGettings(true);
    if (PuzzleTweenGroup* zoom = m_zoomOutHandler.Get()) zoom->PlayAll();
    PlayPuzzleSound(m_drawerUnlock);
}

template <class Item>
void ButtonGridLock<Item>::GetAllItemsCompleted() {
    ShowOS(OS_End());
    OnCompleted();
}

template <class Item>
void ButtonGridLock<Item>::LockItem(bool isLock) {
    for (Item* item : m_items) item->IsLock(isLock);
}

template <class Item>
void ButtonGridLock<Item>::SwitchGettings(bool isShow) {
    for (PuzzleItemGetter* getter : m_gettings) SwitchGetter(getter, isShow);
}

template <class Item>
void ButtonGridLock<Item>::PlayPressSound() {
    PlayPuzzleSound(m_buttonPress);
}

template <class Item>
void ButtonGridLock<Item>::PlayPopSound() {
    PlayPuzzleSound(m_buttonPop);
}

// The template's bodies live in this source file, so each item type used by a lock needs its
// instantiation here to link.
template class ButtonGridLock<PuzzleDayMissingCatLockItem>;
template class ButtonGridLock<PuzzleLockItem>;

// The final-step line shows as soon as the grid is solved, ahead of the zoom-out; the sunflower
// lock shows its own in OnDrawerOpenEnd.
void PuzzleDayMissingCatLock::Finished() {
    ShowOS(OS_FinalStep());
    ButtonGridLock::Finished();
}

void PuzzleDayMissingCatLock::GetAllItemsCompleted() {
    ButtonGridLock::GetAllItemsCompleted();
    m_musicAction.Trigger(ITEM_COLLECTED);
}

// Runs whenever a check finds every button down, whether or not that is the solution, and can run
// again if a button is released and pressed before the lock is solved.
void PuzzleDayMissingCatLock::OnAllClicked() {
    SetPuzzleAchievement(m_allClickedAchievement);
}

void PuzzleDayMissingCatLock::PlayPullOutStartSound() { PlayPuzzleSound(m_drawerPullOutStart); }
void PuzzleDayMissingCatLock::PlayPullOutEndSound() { PlayPuzzleSound(m_drawerPullOutEnd); }

void PuzzleDaySunFlowerLock::OnDrawerOpenStart() { PlayPuzzleSound(m_drawerPullOutStart); }

void PuzzleDaySunFlowerLock::OnDrawerOpenEnd() {
    PlayPuzzleSound(m_drawerPullOutEnd);
    ShowOS(OS_FinalStep());
}

}  // namespace Tovasi::Puzzles

// The concrete classes are registered; ButtonGridLock itself is abstract, as Drawer has no body
// there.
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleLockBtnFade)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayMissingCatLockItem)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleLockItem)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayMissingCatLock)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDaySunFlowerLock)
