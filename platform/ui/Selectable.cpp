/*
 * Turns clicks and direct calls into button presses and toggle changes, and applies the switch-off
 * rules of toggle groups. Both Press methods need an active, enabled and interactable control,
 * while the SetIsOn setters skip that test. Both setters go through Apply, which may refuse the
 * change or ask the group to switch its other toggles off, and that re-enters Apply on each of
 * those.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/ui/Canvas.h"

namespace Platform {

bool Selectable::IsInteractable() const {
    if (!interactable || !Owner()) return false;
    return CanvasGroup::EffectiveInteractable(Owner());
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Press();
}

void Toggle::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Press();
}

void Toggle::SetIsOn(bool on) { Apply(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Apply(on, false); }

void Toggle::Apply(bool on, bool notify) {
    if (on == m_isOn) return;
    // With A on and B off in the group, switching A off returns before state, alpha or event is
    // touched.
    if (!on && group && !group->allowSwitchOff && m_isOn) {
        // The last toggle on in a group stays on.
        bool other = false;
        for (Toggle* t : group->Toggles())
            if (t != this && t->m_isOn) other = true;
        if (!other) return;
    }
    // Stored before the group is told, so this toggle already counts as on while the others go
    // off. Their onValueChanged runs before this toggle's own, even when this one was set without
    // notifying.
    m_isOn = on;
    if (Graphic* g = graphic.Get()) g->SetColor(g->GetColor().WithAlpha(on ? 1.0f : 0.0f));
    if (on && group) group->NotifyToggleOn(this);
    if (notify) onValueChanged.Invoke(on);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    // Toggles name their group; search the group's own tree and its root.
    if (!Owner()) return out;
    SceneObject* root = Owner();
    while (root->Parent()) root = root->Parent();
    for (Toggle* t : root->GetComponentsInChildren<Toggle>(true))
        if (t->group.Get() == this) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    for (Toggle* t : Toggles())
        if (t != toggle && t->IsOn()) {
            bool allow = allowSwitchOff;
            // While this is raised, Apply skips its last-toggle test for t.
            allowSwitchOff = true;
            t->SetIsOn(false);
            allowSwitchOff = allow;
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return true;
    return false;
}

PLATFORM_REGISTER_COMPONENT(Button)
PLATFORM_REGISTER_COMPONENT(Toggle)
PLATFORM_REGISTER_COMPONENT(ToggleGroup)

}  // namespace Platform
