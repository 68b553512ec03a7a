/*
 * Keeps a chosen index within a list of options and shows its text in the caption, with value
 * changes going through Apply.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/serial/Register.h"
#include "platform/ui/Text.h"

namespace Platform {

int Dropdown::Clamp(int v) const {
    int count = static_cast<int>(m_options.options.size());
    // std::clamp needs its low bound not above its high one, so an empty list is answered first.
    return count == 0 ? 0 : std::clamp(v, 0, count - 1);
}

void Dropdown::ClearOptions() {
    m_options.options.clear();
    m_value = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) m_options.options.push_back({t});
    RefreshShownValue();
}

void Dropdown::Apply(int v, bool notify) {
    // Compared as clamped: a stored 7 among three options already reads as 2, so setting 2
    // notifies nobody.
    int old = Value();
    m_value = Clamp(v);
    // Shown before the event runs, so listeners find the caption up to date.
    RefreshShownValue();
    if (notify && m_value != old) onValueChanged.Invoke(m_value);
}

std::string Dropdown::CaptionText() const {
    if (m_options.options.empty()) return {};
    return m_options.options[static_cast<size_t>(Value())].text;
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.Get()) caption->SetText(CaptionText());
}

PLATFORM_REGISTER_COMPONENT(Dropdown)

}  // namespace Platform
