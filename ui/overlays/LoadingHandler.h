#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "services/util/TweenParam.h"

namespace Tovasi::UI {

// The loading overlay: a percentage that climbs by random steps towards the progress reported
// with SetRatio, and calls back once when it reaches 100.
class LoadingHandler : public Platform::Behaviour {
public:
    static constexpr int MAX_NUMBER = 100;

    Platform::Ref<Platform::Text> m_number;
    int m_minSpeed = 10;
    int m_maxSpeed = 20;
    Platform::Ref<Platform::CanvasGroup> m_canvas;
    TweenParam m_tweenIn;
    TweenParam m_tweenOut;

    std::function<void()> CompleteEvent = [] {};

    float FadeOutTime() const { return m_tweenOut.Time; }
    int Current() const { return m_current; }
    int Target() const { return m_target; }
    bool IsEnable() const { return m_isEnable; }

    void Show(bool isTween, float delay, std::function<void()> fnCompleted);
    void Hidden(bool isTween);
    // progress 0..1; the nearest whole percent, ties to even, at most 100.
    void SetRatio(float progress);
    void Progress(int n);

    template <class V>
    void Reflect(V& v) {
        v("m_number", m_number);
        v("m_minSpeed", m_minSpeed);
        v("m_maxSpeed", m_maxSpeed);
        v("m_canvas", m_canvas);
        v("m_tweenIn", m_tweenIn);
        v("m_tweenOut", m_tweenOut);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    int m_current = 0;
    int m_target = 0;
    bool m_isEnable = false;
};

}  // namespace Tovasi::UI
