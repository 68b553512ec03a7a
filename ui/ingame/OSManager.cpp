/*
 * Sends each text to the lower or upper line, at once or through a routine that waits first. Show
 * records the layer in m_layer, and State, FadeOut and Hidden then act on that line alone.
 */
#include "ui/ingame/OSManager.h"

#include "platform/serial/Register.h"

namespace Tovasi::UI {

using namespace Platform;

PLATFORM_REGISTER_COMPONENT(OSManager)

TextFadeState OSManager::State() const {
    TweenTextFade* line = Line(m_layer);
    return line ? line->State() : TextFadeState::NoContent;
}

void OSManager::Init() {
    if (TweenTextFade* line = m_lower.Get()) line->Hidden();
    if (TweenTextFade* line = m_upper.Get()) line->Hidden();
}

// Text and line are taken by value, since the routine goes on after the caller's arguments are
// gone. The line is tested again after the wait.
Routine OSManager::DelayShow(Ref<TweenTextFade> line, std::string text, float osTime, float delay,
                             std::function<void()> fnFadeIn, std::function<void()> fnCompleted) {
    co_await WaitForSeconds{delay};
    if (line) line->Show(text, osTime, std::move(fnFadeIn), std::move(fnCompleted));
}

void OSManager::Show(const std::string& text, OSLayer layer, float osTime, float delay, std::function<void()> fnFadeIn,
                     std::function<void()> fnCompleted) {
    // Set before any delay: with a delay of 2 s, FadeOut already addresses the new line during
    // those 2 s.
    m_layer = layer;
    TweenTextFade* line = Line(layer);
    if (!line) return;
    if (delay > 0)
        StartRoutine(
            DelayShow(Ref<TweenTextFade>(line), text, osTime, delay, std::move(fnFadeIn), std::move(fnCompleted)));
    else
        line->Show(text, osTime, std::move(fnFadeIn), std::move(fnCompleted));
}

void OSManager::FadeOut() {
    if (TweenTextFade* line = Line(m_layer)) line->TriggerFadeOut();
}

void OSManager::Hidden() {
    if (TweenTextFade* line = Line(m_layer)) line->TriggerHidden();
}

}  // namespace Tovasi::UI
