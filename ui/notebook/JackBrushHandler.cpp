/*
 * Plays the brush reward as a timed chain: Show resets the masks and the brush, ShowRoutine
 * reveals the brush and puts the notebook away, and CompleteAfter reports the end once the front
 * mask has gone black. With the default timings the callback comes 3.6 + 2 + 4 + 2 = 11.6 seconds
 * after Show. Notebook has to be set before the first wait is over if the notebook is to be
 * hidden.
 */
#include "ui/notebook/JackBrushHandler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Screen.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UITweens.h"
#include "ui/notebook/NotebookManager.h"

namespace Tovasi::UI {

PLATFORM_REGISTER_COMPONENT(JackBrushHandler)

namespace {
void Paint(Platform::Image* image, float alpha) {
    if (!image) return;
    image->Owner()->SetActive(true);
    image->SetColor(Platform::Color(0, 0, 0, alpha));
}
}  // namespace

void JackBrushHandler::Show(std::function<void()> fnComplete) {
    Paint(m_frontMask.Get(), 0);
    Paint(m_backMask.Get(), 0);
    if (Platform::Image* brush = m_brash.Get()) {
        Platform::Color c = brush->GetColor();
        c.a = 0;
        brush->SetColor(c);
        brush->Owner()->SetActive(false);
    }
    StartRoutine(ShowRoutine(std::move(fnComplete)));
}

Platform::Routine JackBrushHandler::ShowRoutine(std::function<void()> fnComplete) {
    co_await Platform::WaitForSeconds{m_delayDoScale};
    if (Platform::Image* brush = m_brash.Get()) {
        Platform::Color c = brush->GetColor();
        c.a = 1;
        brush->SetColor(c);
        brush->Owner()->SetActive(true);
    }
    if (NotebookManager* notebook = Notebook) {
        // SwitchState refuses to move a locked notebook, so the lock is released first. The switch
        // is not tweened, because the back mask turns black in the same step and covers the
        // change.
        if (notebook->IsLock()) notebook->SetIsLock(false);
        notebook->SwitchState(NotebookState::Hidden, false);
    }
    if (Platform::Image* brush = m_brash.Get()) {
        const float k = GetFittingScale();
        Platform::Transform* t = brush->GetTransform();
        const Platform::Vector3 s = t->LocalScale();
        t->SetLocalScale({s.x * k, s.y * k, s.z * k});
        // The growth lasts as long as the front mask's delay and fade together, 2 + 4 = 6 seconds
        // by default, so the brush is still growing until it is fully covered.
        Platform::DOScale(t, Platform::Vector3{1.1f * k, 1.1f * k, k}, m_delayShow + m_timeShow)->SetLink(this);
    }
    // The back mask turns black at once; the front one covers the brush after a while.
    Paint(m_backMask.Get(), 1);
    Platform::Ref<JackBrushHandler> self(this);
    if (Platform::Image* front = m_frontMask.Get()) {
        auto fade = Platform::DOFade(front, 1, m_timeShow);
        fade->SetEase(Platform::Ease::Linear)->SetDelay(m_delayShow)->SetLink(this);
        fade->OnComplete([self, fnComplete] {
            if (self) self->StartRoutine(self->CompleteAfter(self->m_delayDestory, fnComplete));
        });
    } else {
        // Without a front mask there is no fade to wait for, so the same total is waited out here:
        // 2 + 4 + 2 = 8 seconds.
        StartRoutine(CompleteAfter(m_delayShow + m_timeShow + m_delayDestory, fnComplete));
    }
}

// The callback is taken by value because the coroutine keeps its parameters across the wait, when
// the caller's copy may be gone.
Platform::Routine JackBrushHandler::CompleteAfter(float seconds, std::function<void()> fnComplete) {
    co_await Platform::WaitForSeconds{seconds};
    if (fnComplete) fnComplete();
}

// Blends the width and height ratios in logarithmic space, then divides by the scale the canvas
// already applies. For a reference of 800 x 600 on a 1600 x 900 screen the ratios are 2 and 1.5; a
// match of 0 gives 2, a match of 1 gives 1.5, and 0.5 gives their geometric mean, about 1.73. With
// a canvas factor of 2 that last result becomes about 0.87.
float JackBrushHandler::GetFittingScale() const {
    const Platform::Image* brush = m_brash.Get();
    const Platform::SceneObject* owner = brush ? brush->Owner() : Owner();
    Platform::CanvasScaler* scaler = owner->GetComponentInParent<Platform::CanvasScaler>();
    Platform::Canvas* canvas = owner->GetComponentInParent<Platform::Canvas>();
    const float rx = scaler ? scaler->referenceResolution.x : 800.0f;
    const float ry = scaler ? scaler->referenceResolution.y : 600.0f;
    const float w = static_cast<float>(Platform::Screen::Width());
    const float h = static_cast<float>(Platform::Screen::Height());
    const float m = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
    const float a = std::log(w / rx) / std::log(kLogBase);
    const float b = std::log(h / ry) / std::log(kLogBase);
    // A missing canvas or a factor of 0 counts as 1, which avoids a division by zero.
    const float factor = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    return std::pow(kLogBase, a + (b - a) * m) / factor;
}

}  // namespace Tovasi::UI
