#pragma once

#include <functional>
#include <string>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/routines/Routine.h"
#include "ui/ingame/TutorialDrag360.h"
#include "ui/ingame/TutorialTarget.h"

namespace Tovasi::UI {

// The first-painting walk-through and the look-around hint.
class TutorialHandler : public Platform::Behaviour {
public:
    Platform::Ref<Platform::SceneObject> m_mask;  // full-screen blocker
    Platform::Ref<TutorialTarget> m_rightDown;
    Platform::Ref<TutorialTarget> m_rightTop;
    Platform::Ref<TutorialDrag360> m_drag;
    Platform::Ref<TutorialTarget> m_paint;
    std::string OS_NeighborYellow_Start;
    bool IsRunning = false;

    // Moves the notebook open (true) or back to its icon (false), tweened, and calls back once it
    // is there; installed with the notebook (none: calls back at once).
    std::function<void(bool isOpen, std::function<void()> fnReached)> SwitchNotebook;

    // Blocker off, targets and the hint hidden.
    void Init();
    void ShowMainPainting();
    void HiddenMainPainting();
    void ShowDrag360(std::function<void()> fnCompleteEvent = {});

    template <class V>
    void Reflect(V& v) {
        v("m_mask", m_mask);
        v("m_rightDown", m_rightDown);
        v("m_rightTop", m_rightTop);
        v("m_drag", m_drag);
        v("m_paint", m_paint);
        v("OS_NeighborYellow_Start", OS_NeighborYellow_Start);
    }
    static void Bind(Platform::BindTable& b) {
        b("ShowMainPainting", &TutorialHandler::ShowMainPainting);
        b("HiddenMainPainting", &TutorialHandler::HiddenMainPainting);
    }

private:
    void MoveNotebook(bool isOpen, std::function<void()> fnReached);
    void SetBlocker(bool isShow);
    Platform::Routine ShowTargetAfter(float seconds, Platform::Ref<TutorialTarget> target, std::function<void()> fn);
    Platform::Routine EndMainPainting();
    void OnRightDown();
    void OnRightTop();
};

}  // namespace Tovasi::UI
