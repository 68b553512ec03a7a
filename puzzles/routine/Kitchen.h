/*
 * Declares the cooking part of a day: draggable items, timers whose value feeds a material float,
 * the routine itself, a breakfast view and a time-based achievement. The routine inherits its
 * phases from PuzzleRoutineBase, so StartEatBreakfast only schedules the next phase and the
 * per-frame step enters it. Cooking progress is a float on the timers and a whole-number level on
 * the breakfast, with CookedLevel as the rule between the two. Reflect hands fields to a visitor
 * under string names, and Bind exposes methods by name for authored events.
 */
#pragma once

// The kitchen routine: cooking by drag and drop with timed cooking levels, then breakfast.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Delegate.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "puzzles/drag/PuzzleDragableItem.h"
#include "puzzles/drag/PuzzleTimedEvents.h"
#include "puzzles/routine/PuzzleRoutineBase.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Puzzles {

// Adds no fields of its own, so what it carries comes from Parameter.
struct KitchenParameter : Parameter {};

// A kitchen item remembers, when released, how far the food it shows has cooked.
class KitchenItem : public PuzzleDragableItem {
public:
    void OnPointerDown(Platform::PointerEventData& e) override;
    void OnPointerUp(Platform::PointerEventData& e) override;
    static float GetPropertyValue(Platform::SceneObject* target, const std::string& propertyName);
    // Null until a parameter has been created. The item keeps ownership, so the pointer must not
    // be deleted or kept longer than the item.
    KitchenParameter* Param() const { return m_parameter.get(); }
    // Returns a reference, so unlike Param() it leaves the caller no null case to check.
    KitchenParameter& EnsureParam();

    template <class V>
    void Reflect(V& v) {
        // The base fields go through the same visitor; without this call they would be left out.
        PuzzleDragableItem::Reflect(v);
        v("m_relativeMaterial", m_relativeMaterial);
        v("m_relativePropertyName", m_relativePropertyName);
    }

private:
    std::unique_ptr<KitchenParameter> m_parameter;
    Platform::Ref<Platform::SceneObject> m_relativeMaterial;
    std::string m_relativePropertyName;
};

// A cooking timer: its value climbs to the draggable level, then to the burnt level, and is
// drawn into a material float; other timers can follow it.
class KitchenTimerTrigger : public TimerTrigger {
public:
    float Value = 0;
    std::string PropertyName = "_ChangeA";
    // The defaults pair time 3 with level 0.5 and time 8 with level 1. Doubled by the rule of
    // CookedLevel, those levels become 1 and 2.
    float DragableTime = 3;
    float DragableLerpValue = 0.5f;
    float TimeOutTime = 8;
    float TimeOutLerpValue = 1;

    void SetRelativeValue(float value);
    void UpdateRenderValue();
    bool IsRelated() const { return m_isRelated; }

    template <class V>
    void Reflect(V& v) {
        TimerTrigger::Reflect(v);
        v("Value", Value);
        v("PropertyName", PropertyName);
        v("DragableTime", DragableTime);
        v("DragableLerpValue", DragableLerpValue);
        v("TimeOutTime", TimeOutTime);
        v("TimeOutLerpValue", TimeOutLerpValue);
        v("m_renderer", m_renderer);
        v("m_graphic", m_graphic);
        v("m_relativeTimeTrigger", m_relativeTimeTrigger);
    }

protected:
    void Awake() override;
    void UpdateInternal() override;

private:
    void Changed();

    Platform::Ref<Platform::Renderer> m_renderer;
    Platform::Ref<Platform::Graphic> m_graphic;
    std::vector<Platform::Ref<KitchenTimerTrigger>> m_relativeTimeTrigger;
    Platform::MaterialPropertyBlock m_matPropBlock;
    // Not reflected, so it starts false on a new timer whatever the authored data holds.
    bool m_isRelated = false;
    bool m_timedOut = false;
    std::shared_ptr<Platform::Material> m_materialCache;
};

// Pairs a whole number with an event. The breakfast holds one list of these for the egg and one
// for the toast.
struct ValueEvent {
    int _equal = 0;
    Platform::Event<> _event;
    template <class V>
    void Reflect(V& v) {
        v("_equal", _equal);
        v("_event", _event);
    }
};

class PuzzleDayBreakfast : public Platform::Behaviour {
public:
    static constexpr int HUGENUM = 100;

    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    bool IsWash() const;

    void Init(GameFlow::Chapter chapter, std::function<void()> onComplete);
    void TriggerComplete();
    void OnCompleted();
    void StartAutoRun();
    // The cooked levels the breakfast shows (egg and toast result events).
    void SetResults(int egg, int toast) {
        // Only the two numbers are stored; this call fires nothing from m_eggEvent or
        // m_toastEvent.
        m_eggResult = egg;
        m_toastResult = toast;
    }
    // Asks the routine handle itself, so there is no separate running flag to keep in step.
    bool IsAutoRunning() const { return m_autoRun.IsRunning(); }

    template <class V>
    void Reflect(V& v) {
        v("m_stateMachine", m_stateMachine);
        v("m_eggKey", m_eggKey);
        v("m_toastKey", m_toastKey);
        v("m_eggEvent", m_eggEvent);
        v("m_toastEvent", m_toastEvent);
        v("m_endEventCount", m_endEventCount);
        v("m_onWashingDishes", m_onWashingDishes);
        v("m_washingDishMask", m_washingDishMask);
        v("m_interval", m_interval);
        v("m_showMaskChapters", m_showMaskChapters);
        // The results are reflected too, so an authored value stands until SetResults overwrites
        // it.
        v("m_eggResult", m_eggResult);
        v("m_toastResult", m_toastResult);
    }
    static void Bind(Platform::BindTable& b) { b("TriggerComplete", &PuzzleDayBreakfast::TriggerComplete); }

private:
    Platform::Routine AutoRun();

    Platform::Ref<Platform::Animator> m_stateMachine;
    std::string m_eggKey, m_toastKey;
    std::vector<ValueEvent> m_eggEvent, m_toastEvent;
    // Authored data, unlike m_endCount, which starts at zero and is not reflected.
    int m_endEventCount = 2;
    Platform::Event<> m_onWashingDishes;
    Platform::Ref<Platform::Image> m_washingDishMask;
    float m_interval = 0.55f;
    std::vector<GameFlow::Chapter> m_showMaskChapters;
    Platform::RoutineHandle m_autoRun;
    int m_eggResult = 0, m_toastResult = 0;
    int m_endCount = 0;
    std::vector<std::function<void()>> m_completeCallback;
};

class PuzzleDayKitchen : public PuzzleRoutineBase {
public:
    // Being inline, these strings can be defined in a header that several source files include and
    // still exist once.
    static inline const std::string TOASTER_TAG = "Toaster";
    static inline const std::string PANEGG_TAG = "PanEgg";

    void ReleaseItem(PuzzleDragableItem* item, std::function<void()> onAnimComplete) override;
    // Skips the mess and action phases: a day with IsPopUp goes to Popup, any other to Complete.
    // The change happens on the next tick, not inside this call.
    void StartEatBreakfast() { Transit(GetState_AfterAction()); }
    int CookedValue() const { return m_cookedValue; }
    // A cooking float as a level: twice the float, to the nearest whole number, ties to even.
    static int CookedLevel(float value);

    template <class V>
    void Reflect(V& v) {
        PuzzleRoutineBase::Reflect(v);
        v("m_breakfast", m_breakfast);
        v("m_eatOS", m_eatOS);
        v("m_timeWashDish", m_timeWashDish);
        v("m_timeNoWash", m_timeNoWash);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleRoutineBase::Bind(b);
        b("StartEatBreakfast", &PuzzleDayKitchen::StartEatBreakfast);
    }

protected:
    // PuzzleRoutineBase::InitView calls this when the day starts in the pop-up phase, before the
    // default-view events.
    void ShowClosingPicture() override;
    // Overriding this replaces the inherited step straight to Complete, so the override is
    // responsible for moving the routine on.
    void OnPopupEnter() override;
    void OnCompleteEnter() override;

private:
    Platform::Ref<PuzzleDayBreakfast> m_breakfast;
    PuzzleOSInfo m_eatOS;
    float m_timeWashDish = 6;
    float m_timeNoWash = 2;
    int m_cookedValue = 0;
};

// Sets its achievement once the counted time (paused and resumed with the cooking) exceeds its limit.
class PuzzleKitchenAchievement : public Platform::Behaviour {
public:
    void StartTimeCount();
    // Clears the flag only; the time counted so far and the registration with the update manager
    // stay as they are.
    void PauseTimeCount() { m_timeCounting = false; }
    // Sets the flag only, so it does not register the step by itself.
    void ResumeTimeCount() { m_timeCounting = true; }
    void EndTimeCount();
    float TimeCount() const { return m_timeCount; }
    bool Triggered() const { return m_achievementTriggered; }

    template <class V>
    void Reflect(V& v) {
        v("m_getAchievementTime", m_getAchievementTime);
        v("m_achievementKey", m_achievementKey);
    }
    static void Bind(Platform::BindTable& b) {
        b("StartTimeCount", &PuzzleKitchenAchievement::StartTimeCount);
        b("PauseTimeCount", &PuzzleKitchenAchievement::PauseTimeCount);
        b("ResumeTimeCount", &PuzzleKitchenAchievement::ResumeTimeCount);
        b("EndTimeCount", &PuzzleKitchenAchievement::EndTimeCount);
    }

protected:
    void OnDestroy() override;

private:
    void Step();
    // Built anew on each call from this object and Step, so registering and unregistering name the
    // same pair without a stored callback.
    UpdateManager::Callback Tick() { return UpdateManager::Callback(this, &PuzzleKitchenAchievement::Step); }

    float m_getAchievementTime = 10;
    std::string m_achievementKey;
    bool m_timeCounting = false;
    float m_timeCount = 0;
    bool m_achievementTriggered = false;
    bool m_registered = false;
};

}  // namespace Tovasi::Puzzles
