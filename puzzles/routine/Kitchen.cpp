/*
 * Turns cooking time into a value on a material, reads that value when food is let go, and shows
 * the matching breakfast. KitchenTimerTrigger writes the value, KitchenItem samples it into its
 * parameter on pointer up, and PuzzleDayKitchen rounds it to a level and packs the egg and toast
 * levels into one integer. The popup state unpacks them into PuzzleDayBreakfast, whose completion
 * callback leads to the Complete state after a wait. PuzzleKitchenAchievement stands apart and
 * counts play time towards an achievement.
 */
#include "puzzles/routine/Kitchen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "puzzles/drag/PuzzleTrigger.h"

namespace Tovasi::Puzzles {

// ---- kitchen item ----

KitchenParameter& KitchenItem::EnsureParam() {
    if (!m_parameter) m_parameter = std::make_unique<KitchenParameter>();
    return *m_parameter;
}

void KitchenItem::OnPointerDown(Platform::PointerEventData& e) {
    EnsureParam();
    PuzzleDragableItem::OnPointerDown(e);
}

void KitchenItem::OnPointerUp(Platform::PointerEventData& e) {
    // ReleaseItem reads FloatParam, so the value is sampled before the base class handles the
    // release. Without a linked object or property name the parameter keeps its last value.
    if (m_relativeMaterial.Get() && !m_relativePropertyName.empty())
        EnsureParam().FloatParam = GetPropertyValue(m_relativeMaterial.Get(), m_relativePropertyName);
    PuzzleDragableItem::OnPointerUp(e);
}

float KitchenItem::GetPropertyValue(Platform::SceneObject* target, const std::string& propertyName) {
    if (!target) return 0;
    // A renderer wins over a graphic and is read through its property block, the same place
    // UpdateRenderValue writes to. If neither is found the result is 0, which counts as level 0.
    if (auto* renderer = target->GetComponent<Platform::Renderer>()) return renderer->PropertyBlock().GetFloat(propertyName);
    if (auto* graphic = target->GetComponent<Platform::Graphic>())
        if (const auto& material = graphic->GetMaterial()) return material->GetFloat(propertyName);
    return 0;
}

// ---- cooking timer ----

void KitchenTimerTrigger::Awake() {
    TimerTrigger::Awake();
    // This trigger draws into its own copy, never into the material other graphics share.
    if (Platform::Graphic* graphic = m_graphic.Get())
        if (const auto& material = graphic->GetMaterial()) {
            m_materialCache = std::make_shared<Platform::Material>(*material);
            graphic->SetMaterial(m_materialCache);
        }
}

void KitchenTimerTrigger::UpdateInternal() {
    TimerTrigger::UpdateInternal();
    // A trigger driven through SetRelativeValue no longer computes its own value, and one that
    // timed out stays at its final value.
    if (m_isRelated || m_timedOut) return;
    const float t = Timer();
    if (t < DragableTime) {
        Value = std::clamp(t / DragableTime, 0.0f, 1.0f) * DragableLerpValue;
    } else if (t < TimeOutTime) {
        // The value climbs in two straight pieces that meet at DragableTime. With times 4 and 10
        // and values 0.5 and 1, t = 2 gives 0.25 and t = 7 gives 0.5 + 0.5 * 0.5 = 0.75. This
        // branch needs DragableTime <= t < TimeOutTime, so the divisor is above zero.
        Value = DragableLerpValue + std::clamp((t - DragableTime) / (TimeOutTime - DragableTime), 0.0f, 1.0f) *
                                        (TimeOutLerpValue - DragableLerpValue);
    } else {
        // Burnt: the value ends at its end value and stays there.
        Value = TimeOutLerpValue;
        m_timedOut = true;
    }
    Changed();
}

void KitchenTimerTrigger::Changed() {
    UpdateRenderValue();
    for (auto& ref : m_relativeTimeTrigger)
        if (KitchenTimerTrigger* other = ref.Get()) other->Value = Value;
}

void KitchenTimerTrigger::SetRelativeValue(float value) {
    // The first outside value takes control for good: the own timer is paused and UpdateInternal
    // stops writing, otherwise the two sources would overwrite each other.
    if (!m_isRelated) {
        m_isRelated = true;
        PauseTimer();
    }
    Value = value;
    UpdateRenderValue();
}

void KitchenTimerTrigger::UpdateRenderValue() {
    if (Platform::Renderer* renderer = m_renderer.Get()) {
        // The current block is fetched before one float is changed, so the renderer's other
        // overrides survive the write back.
        renderer->GetPropertyBlock(m_matPropBlock);
        m_matPropBlock.SetFloat(PropertyName, Value);
        renderer->SetPropertyBlock(m_matPropBlock);
    } else if (m_materialCache) {
        m_materialCache->SetFloat(PropertyName, Value);
    }
}

// ---- breakfast ----

bool PuzzleDayBreakfast::IsWash() const {
    return std::find(m_showMaskChapters.begin(), m_showMaskChapters.end(), Chapter) != m_showMaskChapters.end();
}

void PuzzleDayBreakfast::Init(GameFlow::Chapter chapter, std::function<void()> onComplete) {
    Chapter = chapter;
    if (Platform::Animator* animator = m_stateMachine.Get()) {
        if (!m_eggKey.empty()) animator->SetInteger(m_eggKey, 1);
        if (!m_toastKey.empty()) animator->SetInteger(m_toastKey, 1);
    }
    // Results are compared here, so SetResults has to be called before Init. Each entry whose
    // value matches fires, not just the first.
    for (const ValueEvent& e : m_eggEvent)
        if (e._equal == m_eggResult) e._event.Invoke();
    for (const ValueEvent& e : m_toastEvent)
        if (e._equal == m_toastResult) e._event.Invoke();
    if (onComplete) m_completeCallback.push_back(std::move(onComplete));
}

void PuzzleDayBreakfast::TriggerComplete() {
    // Testing for equality completes the breakfast on exactly one call: with a count of 3 the
    // third call does it, and a fourth only raises the counter.
    if (++m_endCount == m_endEventCount) OnCompleted();
}

void PuzzleDayBreakfast::OnCompleted() {
    if (m_autoRun.IsRunning()) StopRoutine(m_autoRun);
    if (IsWash())
        if (Platform::Image* mask = m_washingDishMask.Get()) {
            mask->Owner()->SetActive(true);
            // The mask takes two seconds to fade in and the washing event follows it, but the
            // completion callbacks below do not wait for the fade. OnPopupEnter picks a separate
            // wait for chapters with washing.
            auto fade = Platform::DOFade(mask, 1, 2);
            fade->SetEase(Platform::Ease::InCubic)->SetDelay(0)->SetLink(this);
            fade->OnComplete([this] { m_onWashingDishes.Invoke(); });
        }
    // The loop runs over a copy, so a callback that adds another one cannot invalidate the
    // iteration.
    auto callbacks = m_completeCallback;
    for (auto& callback : callbacks) callback();
}

void PuzzleDayBreakfast::StartAutoRun() { m_autoRun = StartRoutine(AutoRun()); }

Platform::Routine PuzzleDayBreakfast::AutoRun() {
    // One click is sent per interval until OnCompleted stops the routine.
    for (int i = 0; i < HUGENUM; ++i) {
        SetAnimatorTrigger(m_stateMachine.Get(), "Click");
        co_await Platform::WaitForSeconds{m_interval};
    }
}

// ---- kitchen ----

int PuzzleDayKitchen::CookedLevel(float value) {
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(value * 2));
}

void PuzzleDayKitchen::ReleaseItem(PuzzleDragableItem* item, std::function<void()> onAnimComplete) {
    PuzzleRoutineBase::ReleaseItem(item, std::move(onAnimComplete));
    PuzzleTrigger* zone = ActiveTrigger();
    auto* kitchenItem = dynamic_cast<KitchenItem*>(item);
    // The drop counts only on a zone that wants this item's tag, and only if the item has a
    // parameter, which its first pointer down creates.
    if (!zone || !item || zone->TargetItemTag != item->ItemTag() || !kitchenItem || !kitchenItem->Param()) return;
    KitchenParameter& param = *kitchenItem->Param();
    // A value of 0.25 doubles to 0.5 and rounds to level 0, 0.5 gives level 1, and 0.75 doubles to
    // 1.5 and rounds to level 2.
    int level = CookedLevel(param.FloatParam);
    if (item->ItemTag() == PANEGG_TAG)
        m_cookedValue |= level * 16;
    else if (item->ItemTag() == TOASTER_TAG)
        m_cookedValue |= level;
    zone->OnTrigger(&param);
}

void PuzzleDayKitchen::ShowClosingPicture() {
    if (PuzzleDayBreakfast* breakfast = m_breakfast.Get()) breakfast->Owner()->SetActive(true);
}

void PuzzleDayKitchen::OnPopupEnter() {
    PuzzleDayBreakfast* breakfast = m_breakfast.Get();
    if (!breakfast) {
        // With no breakfast to show, nothing would ever call back, so the routine moves on by
        // itself.
        Transit(RoutineState::Complete);
        return;
    }
    breakfast->Owner()->SetActive(true);
    // The breakfast shows what was cooked: egg level in the high bits, toast in the low.
    breakfast->SetResults(m_cookedValue >> 4, m_cookedValue & 15);
    // The wait is chosen when the breakfast completes, and the Complete state follows only after
    // it.
    breakfast->Init(Chapter, Guarded([this] {
                        PuzzleDayBreakfast* b = m_breakfast.Get();
                        float wait = b && b->IsWash() ? m_timeWashDish : m_timeNoWash;
                        DelayCall(wait, [this] { Transit(RoutineState::Complete); });
                    }));
    ShowOS(m_eatOS.GetKey(Chapter).Start);
    // When the popup is all there is to play, the breakfast sends its own clicks.
    if (Define().IsOnlyPopup()) breakfast->StartAutoRun();
}

void PuzzleDayKitchen::OnCompleteEnter() {
    ShowOS(OS_End());
    OnCompleted();
}

// ---- kitchen time achievement ----

void PuzzleKitchenAchievement::StartTimeCount() {
    m_timeCounting = true;
    // The flag keeps repeated starts from registering the tick twice. The total is not reset here
    // or in EndTimeCount, so separate stretches add up.
    if (!m_registered) UpdateManager::RegisterUpdate(Tick());
    m_registered = true;
}

void PuzzleKitchenAchievement::EndTimeCount() {
    m_timeCounting = false;
    if (m_registered) UpdateManager::UnregisterUpdate(Tick());
    m_registered = false;
}

void PuzzleKitchenAchievement::OnDestroy() {
    // The tick is unregistered before the object goes, so the update manager is not left calling a
    // destroyed component.
    EndTimeCount();
    Behaviour::OnDestroy();
}

void PuzzleKitchenAchievement::Step() {
    if (!m_timeCounting) return;
    m_timeCount += Platform::Time::DeltaTime();
    // The total must exceed the limit: at a limit of 60, exactly 60 seconds does nothing and the
    // first step above it triggers. The flag then keeps later steps from sending the achievement
    // again.
    if (m_achievementTriggered || m_timeCount <= m_getAchievementTime) return;
    m_achievementTriggered = true;
    SetPuzzleAchievement(m_achievementKey);
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::KitchenItem)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::KitchenTimerTrigger)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayBreakfast)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayKitchen)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleKitchenAchievement)
