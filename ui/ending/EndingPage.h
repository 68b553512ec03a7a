#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::UI {

// Timing shared by the ending and all its pages.
struct EndingPageParam {
    // From (0, 0) to (1, 1) with flat ends.
    static Platform::EaseCurve Smooth() {
        Platform::EaseCurve curve;
        for (Platform::EaseCurve::Key& key : curve.keys) key.inTangent = key.outTangent = 0;
        return curve;
    }

    float DelayPageStart = 0.2f;
    float ScaleBgFrom = 1;
    float ScaleBgTo = 1.2f;
    float ScaleContentFrom = 0.9f;
    float ScaleContentTo = 1.2f;
    Platform::EaseCurve CurveScale = Smooth();
    float TimeFadeIn = 1;
    Platform::EaseCurve CurveFadeIn = Smooth();
    float TimeFadeOut = 1;
    Platform::EaseCurve CurveFadeOut = Smooth();
    float PercentRollPerSecond = 0.3f;
    float DelayRollStart = 2;
    float TimeFade_Skip = 1;
    float TimeFadeStart = 1.65f;
    float TimeFadeEnd = 5;

    template <class V>
    void Reflect(V& v) {
        v("DelayPageStart", DelayPageStart);
        v("ScaleBgFrom", ScaleBgFrom);
        v("ScaleBgTo", ScaleBgTo);
        v("ScaleContentFrom", ScaleContentFrom);
        v("ScaleContentTo", ScaleContentTo);
        v("CurveScale", CurveScale);
        v("TimeFadeIn", TimeFadeIn);
        v("CurveFadeIn", CurveFadeIn);
        v("TimeFadeOut", TimeFadeOut);
        v("CurveFadeOut", CurveFadeOut);
        v("PercentRollPerSecond", PercentRollPerSecond);
        v("DelayRollStart", DelayRollStart);
        v("TimeFade_Skip", TimeFade_Skip);
        v("TimeFadeStart", TimeFadeStart);
        v("TimeFadeEnd", TimeFadeEnd);
    }
};

// One illustrated page of the ending: a background (drawn among its siblings, outside the page),
// a picture and a text, zooming slowly while they fade in, hold and fade out.
class EndingPage : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> m_bg;
    Platform::Ref<Platform::Image> m_image;
    Platform::Ref<Platform::CanvasGroup> m_content;
    float TimeWaiting = 7.05f;

    // The background's place among its siblings (drawing order); -1 without one.
    int BgIndex() const;
    const EndingPageParam& Param() const { return m_param; }

    // Takes the shared timing; the page and its background are hidden.
    void Init(const EndingPageParam& param);
    // Plays the page; nextEvent runs when the text starts to fade out.
    void Show(bool isFadeBg, float delayContent, std::function<void()> nextEvent);
    void SetActiveBg(bool isShow);

    template <class V>
    void Reflect(V& v) {
        v("m_bg", m_bg);
        v("m_image", m_image);
        v("m_content", m_content);
        v("TimeWaiting", TimeWaiting);
    }

private:
    EndingPageParam m_param;
};

}  // namespace Tovasi::UI
