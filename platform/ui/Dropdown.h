#pragma once

#include <string>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/serial/Reflect.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class Text;

// A drop-down list: a list of options and the index of the chosen one, shown in the caption text.
// The value stays inside the list (0 for an empty list); onValueChanged runs with the new index
// whenever it changes.
class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;

        template <class V>
        void Reflect(V& v) {
            v("m_Text", text);
        }
    };
    struct OptionDataList {
        std::vector<OptionData> options;

        template <class V>
        void Reflect(V& v) {
            v("m_Options", options);
        }
    };

    Ref<Text> captionText;
    Event<int> onValueChanged;

    const std::vector<OptionData>& Options() const { return m_options.options; }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    int Value() const { return Clamp(m_value); }
    void SetValue(int v) { Apply(v, true); }
    void SetValueWithoutNotify(int v) { Apply(v, false); }
    // The chosen option's text; empty for an empty list.
    std::string CaptionText() const;
    // Shows the chosen option in the caption.
    void RefreshShownValue();

    template <class V>
    void Reflect(V& v) {
        Selectable::Reflect(v);
        v("m_CaptionText", captionText);
        v("m_Value", m_value);
        v("m_Options", m_options);
        v("m_OnValueChanged", onValueChanged);
    }
    static void Bind(BindTable& b) { b("SetValue", &Dropdown::SetValue); }

protected:
    void OnEnable() override { RefreshShownValue(); }

private:
    int Clamp(int v) const;
    void Apply(int v, bool notify);
    int m_value = 0;
    OptionDataList m_options;
};

}  // namespace Platform
