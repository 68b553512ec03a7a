/*
 * Walks a camera effect's settings from one look to another in steps. OnEnable finds or adds the
 * effect on the puzzle camera and gives it a private settings object filled from From. Change then
 * advances m_ratio and writes the blended values into that same object, which the effect shares.
 * It ends in CheckPercentage, which fires the events whose share has been reached.
 */
#include "puzzles/paint/PostProcessTransfer.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"
#include "puzzles/core/PuzzleManager.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PostProcessTransfer)

namespace Tovasi::Puzzles {

namespace {

// Has no clamp of its own: t stays in range because Change keeps m_ratio between 0 and 1.
float Blend(float a, float b, float t) { return a + (b - a) * t; }

Platform::Color Blend(Platform::Color a, Platform::Color b, float t) {
    return {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t), Blend(a.a, b.a, t)};
}

// Blends in 0 to 1 and rounds back to a byte: 0 and 255 at t 0.5 give 127.5, stored as 128.
uint8_t Blend8(uint8_t a, uint8_t b, float t) {
    float v = Blend(a / 255.0f, b / 255.0f, t);
    return static_cast<uint8_t>(std::lround(Platform::Mathf::Clamp01(v) * 255.0f));
}

}  // namespace

void PostProcessTransfer::OnEnable() {
    Platform::Camera* camera = PuzzleManager::HasCreated() ? PuzzleManager::I()->PuzzleCamera() : nullptr;
    if (camera) {
        Platform::PostProcessEffect* effect = camera->Owner()->GetComponent<Platform::PostProcessEffect>();
        if (!effect) effect = camera->Owner()->AddComponent<Platform::PostProcessEffect>();
        m_postPuzzleCamera = effect;
    }
    m_settingCache = std::make_shared<Platform::PostProcessSettings>();
    // Copies just the values part, so Change never writes into the From object, which others may
    // share. Without From the cache keeps its defaults.
    if (From) static_cast<Platform::PostProcessValues&>(*m_settingCache) = *From;
    if (Platform::PostProcessEffect* effect = m_postPuzzleCamera.Get()) {
        effect->settings = m_settingCache;
        effect->SetEnabled(true);
    }
    // CheckPercentage stops at the first entry above the ratio, so the list must ascend. The
    // stable sort keeps events of equal share in their listed order.
    std::stable_sort(m_percentageEvents.begin(), m_percentageEvents.end(),
                     [](const PercentageEvent& a, const PercentageEvent& b) { return a.Percentage < b.Percentage; });
}

void PostProcessTransfer::OnDisable() {
    if (Platform::PostProcessEffect* effect = m_postPuzzleCamera.Get()) effect->SetEnabled(false);
}

void PostProcessTransfer::Change() {
    // A locked call is dropped, not saved up: the ratio does not move and no event fires.
    if (m_changeLock) return;
    // With 4 blend times the ratio goes 0.25, 0.5, 0.75, 1. Zero or a negative count makes the
    // whole change in one call.
    float step = m_blendTimes > 0 ? 1.0f / static_cast<float>(m_blendTimes) : 1.0f;
    m_ratio = Platform::Mathf::Clamp(m_ratio + step, 0.0f, 1.0f);
    // Ten steps of a tenth do not quite add to one in floats; the last step lands on it.
    if (std::fabs(1.0f - m_ratio) < 1e-4f) m_ratio = 1;
    // Without both looks the picture stays as it is, but the ratio and the events still advance.
    if (m_settingCache && From && To) {
        Platform::PostProcessSettings& s = *m_settingCache;
        const float t = m_ratio;
        s.bloomThreshold = Blend(From->bloomThreshold, To->bloomThreshold, t);
        s.bloomIntensity = Blend(From->bloomIntensity, To->bloomIntensity, t);
        s.bloomTint = Blend(From->bloomTint, To->bloomTint, t);
        s.colorize = {Blend8(From->colorize.r, To->colorize.r, t), Blend8(From->colorize.g, To->colorize.g, t),
                      Blend8(From->colorize.b, To->colorize.b, t), Blend8(From->colorize.a, To->colorize.a, t)};
        s.vignetteBeginRadius = Blend(From->vignetteBeginRadius, To->vignetteBeginRadius, t);
        s.vignetteExpandRadius = Blend(From->vignetteExpandRadius, To->vignetteExpandRadius, t);
        s.vignetteColor = Blend(From->vignetteColor, To->vignetteColor, t);
        s.contrast = Blend(From->contrast, To->contrast, t);
        s.brightness = Blend(From->brightness, To->brightness, t);
    }
    CheckPercentage();
}

void PostProcessTransfer::CheckPercentage() {
    // One step can pass several shares: with two blend times the first call reaches 0.5 and fires
    // events at 0.25 and 0.5, in that order.
    while (m_perEventPtr < static_cast<int>(m_percentageEvents.size()) &&
           m_percentageEvents[m_perEventPtr].Percentage <= m_ratio) {
        // The index moves on before the event is invoked, so a listener that calls Change does not
        // fire the same entry again.
        const PercentageEvent& e = m_percentageEvents[m_perEventPtr++];
        e.Event.Invoke();
    }
    if (m_ratio >= 1) m_onComplete.Invoke();
}

}  // namespace Tovasi::Puzzles
