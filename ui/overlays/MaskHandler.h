#pragma once

#include <functional>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/tween/Ease.h"
#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::UI {

// A full-screen colour image: shown or hidden at once or faded, and optionally a one-shot tap
// catcher.
class MaskHandler : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    Platform::Ref<Platform::Image> m_mask;

    bool IsActive() const;
    float Alpha() const;
    Platform::Image* Image() const { return m_mask.Get(); }

    // Colour (alpha 0 when hidden) and active exactly when shown; stores the one-shot tap callback.
    void OnColor(bool isShow, Platform::Color color, std::function<void()> fnPointerClick = {});
    void OnEaseColor(bool isShow, Platform::Color color, float time, float delay, Platform::Ease ease,
                     std::function<void()> fnCompleted = {});
    // No curve means the straight line.
    void OnCurveColor(bool isShow, Platform::Color color, float time, float delay,
                      std::optional<Platform::EaseCurve> curve, std::function<void()> fnCompleted = {});

    void OnBlack(bool isShow) { OnColor(isShow, Platform::Color::Black()); }
    void OnEaseBlack(bool isShow, float time, float delay, Platform::Ease ease,
                     std::function<void()> fnCompleted = {}) {
        OnEaseColor(isShow, Platform::Color::Black(), time, delay, ease, std::move(fnCompleted));
    }
    void OnEaseWhite(bool isShow, float time, float delay, Platform::Ease ease,
                     std::function<void()> fnCompleted = {}) {
        OnEaseColor(isShow, Platform::Color::White(), time, delay, ease, std::move(fnCompleted));
    }
    void OnCurveBlack(bool isShow, float time, float delay, std::optional<Platform::EaseCurve> curve,
                      std::function<void()> fnCompleted = {}) {
        OnCurveColor(isShow, Platform::Color::Black(), time, delay, std::move(curve), std::move(fnCompleted));
    }

    void OnPointerClick(Platform::PointerEventData& e) override;

    template <class V>
    void Reflect(V& v) {
        v("m_mask", m_mask);
    }
    static void Bind(Platform::BindTable& b) { b("OnBlack", &MaskHandler::OnBlack); }

private:
    // Starts the fade; the tween (none when it completed at once) takes the caller's ease.
    Platform::TweenPtr Fade(bool isShow, Platform::Color color, float time, float delay,
                            std::function<void()> fnCompleted);
    std::function<void()> m_fnPointerClick;
};

}  // namespace Tovasi::UI
