#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "services/util/TweenParam.h"
#include "storydata/records/AudioEvent.h"
#include "ui/ending/EndingPage.h"
#include "ui/overlays/MaskHandler.h"

namespace Tovasi::UI {

// The ending of the main story: illustrated pages over the ending theme, a rolling credits list
// with a skip button, then a thank-you card; it ends once, in black.
class EndingHandler : public Platform::Behaviour {
public:
    static constexpr float s_defaultHeight = 1080;

    Platform::Ref<MaskHandler> m_mask;
    std::vector<Platform::Ref<EndingPage>> m_pages;
    Platform::Ref<Platform::Transform> m_rollRoot;
    Platform::Ref<Platform::Image> m_rollBg;
    Platform::Ref<Platform::SceneObject> m_trigger;
    Platform::Ref<Platform::CanvasGroup> m_thank;
    TweenParamNoDelay m_tweenThank;
    float m_timeCountDown = 20;
    std::string m_keySkip;
    Platform::Ref<Platform::Image> m_skipImage;
    // The skip button's tap area: taps reach the button only while it is enabled.
    Platform::Ref<Platform::Behaviour> m_skipCollider;
    EndingPageParam m_param;
    std::string m_audioTheme = "BGM/Ending/Theme";
    Audio::CrossAudioParam m_audioIn{1.0f, 1.0f};
    float m_audioOut = 5;
    std::string m_triggerEndAchievement;

    std::function<void()> CompletedEvent;

    void Init(std::function<void()> fnCompleted);
    void Show(std::function<void()> fnCompleted);
    // Bound in the template: the skip button, and the credits reaching their end.
    void TriggerSkip();
    void TriggerRollStop();
    // Ends the ending; a second call does nothing but run its own completion.
    void TriggerEnd(std::function<void()> fnCompleted = {});

    bool IsRolling() const { return m_isRolling; }
    bool IsEnd() const { return m_isEnd; }
    float Offset() const { return m_offset; }
    int Pointer() const { return m_pointer; }
    EndingPage* Current() const { return m_current.Get(); }
    EndingPage* NextPage() const { return m_next.Get(); }

    template <class V>
    void Reflect(V& v) {
        v("m_mask", m_mask);
        v("m_pages", m_pages);
        v("m_rollRoot", m_rollRoot);
        v("m_rollBg", m_rollBg);
        v("m_trigger", m_trigger);
        v("m_thank", m_thank);
        v("m_tweenThank", m_tweenThank);
        v("m_timeCountDown", m_timeCountDown);
        v("m_keySkip", m_keySkip);
        v("m_skipImage", m_skipImage);
        v("m_skipCollider", m_skipCollider);
        v("m_param", m_param);
        v("m_audioTheme", m_audioTheme);
        v("m_audioIn", m_audioIn);
        v("m_audioOut", m_audioOut);
        v("m_triggerEndAchievement", m_triggerEndAchievement);
    }
    static void Bind(Platform::BindTable& b) {
        b("TriggerSkip", &EndingHandler::TriggerSkip);
        b("TriggerRollStop", &EndingHandler::TriggerRollStop);
    }

protected:
    void OnDestroy() override;

private:
    void Next();
    Platform::Routine Credits();
    Platform::Routine CountDown();
    void Roll();
    void SetRolling(bool isRolling);
    void SetSkipArea(bool enabled);
    // The reference height of the credits background's canvas scaler, 1080 without one.
    float ReferenceHeight() const;

    Platform::Ref<EndingPage> m_current;
    Platform::Ref<EndingPage> m_next;
    int m_pointer = 0;
    bool m_isRolling = false;
    float m_offset = 1;
    bool m_isFirstPage = true;
    bool m_isEnd = false;
    bool m_isRegistered = false;
    Platform::RoutineHandle m_countDown;
    Platform::TweenPtr m_skipFade;
};

}  // namespace Tovasi::UI
