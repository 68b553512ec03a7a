#pragma once

#include <functional>
#include <string>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "services/components/BlurMask.h"

namespace Tovasi::UI {

// The modal message dialog of the Common UI. Its buttons only call back; the caller closes it
// with Hidden. Calls made while the panel fades are dropped.
class DialogHandler : public Platform::Behaviour {
public:
    Platform::Ref<Platform::CanvasGroup> m_canvas;
    Platform::Ref<BlurMask> m_mask;
    Platform::Ref<Platform::Text> m_message;
    float m_timeFadeIn = 0.3f;
    float m_timeFadeOut = 0.3f;
    // The click areas of the three buttons (each on its button's object).
    Platform::Ref<Platform::Behaviour> m_cancel;
    Platform::Ref<Platform::Behaviour> m_confirm;
    Platform::Ref<Platform::Behaviour> m_refresh;

    std::function<void()> HiddenEvent = [] {};
    std::function<void()> CancelEvent = [] {};
    std::function<void()> ConfirmEvent = [] {};
    std::function<void()> RefreshEvent = [] {};

    bool IsShow() const;
    bool IsRunning() const { return m_isRunning; }

    void Confirm(const std::string& message, std::function<void()> fnConfirm);
    void Cancel(const std::string& message, std::function<void()> fnCancel);
    void All(const std::string& message, std::function<void()> fnConfirm, std::function<void()> fnCancel);
    void Refresh(const std::string& message, std::function<void()> fnRefresh);
    void Show(const std::string& message, std::function<void()> backEvent);
    void Hidden(bool isFadeMask, std::function<void()> fnFadeCanvasEnd = {}, std::function<void()> fnFadeMaskEnd = {});

    void TriggerConfirm();
    void TriggerCancel();
    void TriggerRefresh();
    // Blurs or clears the backdrop at once.
    void Mask(bool isBlur);
    // Clear backdrop and a hidden panel; run when the Common UI is created.
    void Init();

    template <class V>
    void Reflect(V& v) {
        v("m_canvas", m_canvas);
        v("m_mask", m_mask);
        v("m_message", m_message);
        v("m_timeFadeIn", m_timeFadeIn);
        v("m_timeFadeOut", m_timeFadeOut);
        v("m_cancel", m_cancel);
        v("m_confirm", m_confirm);
        v("m_refresh", m_refresh);
    }
    static void Bind(Platform::BindTable& b) {
        b("TriggerConfirm", &DialogHandler::TriggerConfirm);
        b("TriggerCancel", &DialogHandler::TriggerCancel);
        b("TriggerRefresh", &DialogHandler::TriggerRefresh);
    }

private:
    static void SetButton(Platform::Behaviour* area, bool isShow);
    void SetConfirm(bool isShow, std::function<void()> fn);
    void SetCancel(bool isShow, std::function<void()> fn);
    void SetRefresh(bool isShow, std::function<void()> fn);

    bool m_isRunning = false;
};

}  // namespace Tovasi::UI
