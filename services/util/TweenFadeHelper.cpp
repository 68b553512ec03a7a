/*
 * Runs alpha fades on canvas groups and images through one shared template. The two public
 * overloads differ only in the alpha setter they hand to FadeAny, which either starts a tween and
 * finishes the work in its completion handler, or applies the end state at once.
 */
#include "services/util/TweenFadeHelper.h"

#include "platform/ui/UITweens.h"
#include "services/util/UIHepler.h"

namespace Tovasi {

using namespace Platform;

namespace {
template <class T, class SetAlpha>
TweenPtr FadeAny(T* target, bool isShow, float from, float to, float time, std::function<void()> fnCallback,
                 SetAlpha setAlpha) {
    // Leaving here skips the callback too, and keeps a missing canvas group from reaching the
    // setter that logs an error.
    if (!IsLive(target)) return nullptr;
    if (time > 0) {
        // The active check is off because a fade-in from alpha 0 would otherwise deactivate the
        // object it is about to show.
        setAlpha(target, from, false);
        UIHepler::SetActive(target, true);
        // The handler runs later, so it holds a Ref instead of the raw pointer.
        Ref<T> ref(target);
        auto tween = DOFade(target, to, time);
        tween->OnComplete([ref, isShow, fnCallback] {
            if (!isShow) UIHepler::SetActive(ref.Get(), false);
            if (fnCallback) fnCallback();
        });
        return tween;
    }
    // Here the end alpha alone decides the active state; isShow is not consulted.
    setAlpha(target, to, true);
    if (fnCallback) fnCallback();
    return nullptr;
}
}  // namespace

TweenPtr TweenFadeHelper::Fade(CanvasGroup* canvasGroup, bool isShow, float from, float to, float time,
                               std::function<void()> fnCallback) {
    return FadeAny(canvasGroup, isShow, from, to, time, std::move(fnCallback),
                   [](CanvasGroup* g, float a, bool check) { UIHepler::SetCanvasGroupAlpha(g, a, check); });
}

TweenPtr TweenFadeHelper::Fade(Image* image, bool isShow, float from, float to, float time,
                               std::function<void()> fnCallback) {
    return FadeAny(image, isShow, from, to, time, std::move(fnCallback),
                   [](Image* i, float a, bool check) { UIHepler::SetImageAlpha(i, a, check); });
}

}  // namespace Tovasi
