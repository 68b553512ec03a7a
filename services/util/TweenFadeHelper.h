#pragma once

#include <functional>

#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace Tovasi {

// Fades of UI elements with a completion callback.
struct TweenFadeHelper {
    // With `time` > 0: alpha `from`, object active, tween to `to`; at the end the object is
    // deactivated unless `isShow`, then `fnCallback`. With `time` <= 0: alpha `to` (active exactly
    // when above 0) and `fnCallback` at once (null tween). A missing target does nothing.
    static Platform::TweenPtr Fade(Platform::CanvasGroup* canvasGroup, bool isShow, float from, float to, float time,
                                   std::function<void()> fnCallback = {});
    static Platform::TweenPtr Fade(Platform::Image* image, bool isShow, float from, float to, float time,
                                   std::function<void()> fnCallback = {});
};

}  // namespace Tovasi
