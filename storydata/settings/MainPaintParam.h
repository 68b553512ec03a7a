#pragma once

#include "platform/tween/EaseCurve.h"

namespace Tovasi {

// One authored timing of the main painting: time, easing curve and delay.
struct MainPaintTween {
    float Time = 1;
    Platform::EaseCurve Curve;
    float Delay = 0;

    template <class V>
    void Reflect(V& v) {
        v("Time", Time);
        v("Curve", Curve);
        v("Delay", Delay);
    }
};

// The four parts of wiping a wrong stroke away; they start together.
struct MainPaintErasingParam {
    MainPaintTween Erasing;
    MainPaintTween PaintFadeOut;
    MainPaintTween HideHand;
    MainPaintTween ShowHand;

    template <class V>
    void Reflect(V& v) {
        v("Erasing", Erasing);
        v("PaintFadeOut", PaintFadeOut);
        v("HideHand", HideHand);
        v("ShowHand", ShowHand);
    }
};

struct MainPaintSuccessFade {
    MainPaintTween PrerenderFadeIn;

    template <class V>
    void Reflect(V& v) {
        v("PrerenderFadeIn", PrerenderFadeIn);
    }
};

// The finished-region effect's pace: the overlay fade, or a cross-fade of the painting.
struct MainPaintFXPace {
    MainPaintTween PrerenderFadeIn;
    bool IsCrossFade = false;
    MainPaintTween CrossFade;

    template <class V>
    void Reflect(V& v) {
        v("PrerenderFadeIn", PrerenderFadeIn);
        v("IsCrossFade", IsCrossFade);
        v("CrossFade", CrossFade);
    }
};

// The tween pacing of the main painting puzzle.
struct MainPaintParam {
    MainPaintErasingParam ErasingParam;
    MainPaintSuccessFade SuccessParam;
    MainPaintFXPace FXParam;

    template <class V>
    void Reflect(V& v) {
        v("ErasingParam", ErasingParam);
        v("SuccessParam", SuccessParam);
        v("FXParam", FXParam);
    }
};

}  // namespace Tovasi
