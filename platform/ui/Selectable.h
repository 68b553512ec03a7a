#pragma once

#include "platform/core/Delegate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Platform {

// Base of interactive controls: interactable flag (and canvas groups above), target graphic.
class Selectable : public UIBehaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    // Interactable itself and through every canvas group above.
    bool IsInteractable() const;

    template <class V>
    void Reflect(V& v) {
        v("m_Interactable", interactable);
        v("m_TargetGraphic", targetGraphic);
    }
};

// A button: the event system calls Press (pointer click); onClick runs when interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void Press();
    // A tap (primary button) presses the button.
    void OnPointerClick(PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v("m_OnClick", onClick);
    }
    static void Bind(BindTable& b) { b("Press", &Button::Press); }
};

class ToggleGroup;

// An on/off switch; onValueChanged runs on each change. `graphic` (the check mark) shows when on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    // Sets the value without running onValueChanged.
    void SetIsOnWithoutNotify(bool on);
    void Press();
    // A tap (primary button) flips the toggle.
    void OnPointerClick(PointerEventData& e) override;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v("m_IsOn", m_isOn);
        v("graphic", graphic);
        v("m_Group", group);
        v("onValueChanged", onValueChanged);
    }
    static void Bind(BindTable& b) { b("SetIsOn", &Toggle::SetIsOn); }

private:
    void Apply(bool on, bool notify);
    bool m_isOn = true;
};

// At most one toggle of the group is on.
class ToggleGroup : public UIBehaviour {
public:
    bool allowSwitchOff = false;
    void NotifyToggleOn(Toggle* toggle);
    std::vector<Toggle*> Toggles() const;
    bool AnyTogglesOn() const;

    template <class V>
    void Reflect(V& v) {
        v("m_AllowSwitchOff", allowSwitchOff);
    }
};

}  // namespace Platform
