/*
 * Declares the component that chooses between two text lines and remembers the last choice.
 * Callers name a layer only when showing; the later calls follow m_layer.
 */
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Reflect.h"
#include "services/util/TweenTextFade.h"

namespace Tovasi::UI {

enum class OSLayer { Lower = 0, Upper = 1 };
PLATFORM_ENUM(OSLayer, Lower, Upper)

// The two inner-monologue lines; fades act on the line used last.
class OSManager : public Platform::Behaviour {
public:
    Platform::Ref<TweenTextFade> m_lower;
    Platform::Ref<TweenTextFade> m_upper;

    OSLayer Layer() const { return m_layer; }
    TextFadeState State() const;
    // Any value other than Upper gives the lower line. The result is null when that line is not
    // set, so callers test it.
    TweenTextFade* Line(OSLayer layer) const { return layer == OSLayer::Upper ? m_upper.Get() : m_lower.Get(); }

    // Hides both lines at once.
    void Init();
    // A delay of 0 or less shows the text within the call; a positive one starts DelayShow.
    void Show(const std::string& text, OSLayer layer, float osTime, float delay, std::function<void()> fnFadeIn,
              std::function<void()> fnCompleted);
    void FadeOut();
    void Hidden();

    template <class V>
    void Reflect(V& v) {
        v("m_lower", m_lower);
        v("m_upper", m_upper);
    }

private:
    Platform::Routine DelayShow(Platform::Ref<TweenTextFade> line, std::string text, float osTime, float delay,
                                std::function<void()> fnFadeIn, std::function<void()> fnCompleted);
    // Starts at Lower, so State reports the lower line until the first Show.
    OSLayer m_layer = OSLayer::Lower;
};

}  // namespace Tovasi::UI
