#pragma once

#include "services/util/TweenParam.h"

namespace Tovasi::UI {

// Timings of one title-menu page: the page fade, the item slide offsets and stagger, and the
// press feedback of its items.
struct MenuItemParamater {
    TweenParamNoDelay FadeIn;
    TweenParamNoDelay FadeOut;
    float MoveInOffsetX = 0;
    float MoveInOffsetY = 0;
    float MoveOutOffsetX = 0;
    float MoveOutOffsetY = 0;
    float DelayItem = 0.1f;
    TweenParam MoveIn;
    TweenParam MoveOut;
    float PressScale = 1;
    TweenParamNoDelay MouseDown;
    TweenParam MouseUp;

    template <class V>
    void Reflect(V& v) {
        v("FadeIn", FadeIn);
        v("FadeOut", FadeOut);
        v("MoveInOffsetX", MoveInOffsetX);
        v("MoveInOffsetY", MoveInOffsetY);
        v("MoveOutOffsetX", MoveOutOffsetX);
        v("MoveOutOffsetY", MoveOutOffsetY);
        v("DelayItem", DelayItem);
        v("MoveIn", MoveIn);
        v("MoveOut", MoveOut);
        v("PressScale", PressScale);
        v("MouseDown", MouseDown);
        v("MouseUp", MouseUp);
    }
};

}  // namespace Tovasi::UI
