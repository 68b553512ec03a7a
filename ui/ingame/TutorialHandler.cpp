/*
 * Runs the painting tutorial as a chain in which each step starts the next: first target, notebook
 * opens, second target, notebook closes, paint hint. ShowMainPainting raises the blocker and
 * EndMainPainting lowers it. Notebook moves go through SwitchNotebook, which IngameUI installs.
 * The look-around hint is separate and needs no notebook.
 */
#include "ui/ingame/TutorialHandler.h"

#include "platform/serial/Register.h"
#include "services/input/BackController.h"
#include "storydata/save/DeviceCacher.h"
#include "ui/ingame/IngameUI.h"
#include "ui/root/UIManager.h"

namespace Tovasi::UI {

using namespace Platform;
using Inputs::BackController;
using Inputs::BackPriority;

PLATFORM_REGISTER_COMPONENT(TutorialHandler)

void TutorialHandler::SetBlocker(bool isShow) {
    if (m_mask) m_mask->SetActive(isShow);
}

void TutorialHandler::Init() {
    SetBlocker(false);
    for (TutorialTarget* target : {m_rightDown.Get(), m_rightTop.Get(), m_paint.Get()})
        if (target) target->Hidden();
    if (TutorialDrag360* drag = m_drag.Get()) drag->Hidden();
}

void TutorialHandler::MoveNotebook(bool isOpen, std::function<void()> fnReached) {
    // Without an installed hook the step counts as reached, so the chain does not stall.
    if (SwitchNotebook)
        SwitchNotebook(isOpen, std::move(fnReached));
    else if (fnReached)
        fnReached();
}

Routine TutorialHandler::ShowTargetAfter(float seconds, Ref<TutorialTarget> target, std::function<void()> fn) {
    co_await WaitForSeconds{seconds};
    if (target) target->Show(std::move(fn));
}

void TutorialHandler::ShowMainPainting() {
    // An empty action holds the Tutorial priority until EndMainPainting unregisters it.
    BackController::I()->Register(BackPriority::Tutorial, [] {});
    IsRunning = true;
    SetBlocker(true);
    Ref<TutorialHandler> self(this);
    StartRoutine(ShowTargetAfter(1.0f, m_rightDown, [self] {
        if (self) self->OnRightDown();
    }));
}

void TutorialHandler::OnRightDown() {
    if (m_rightDown) m_rightDown->Hidden();
    Ref<TutorialHandler> self(this);
    // The next step waits for the notebook to report that it is open; the 4.5 s before the second
    // target count from then.
    MoveNotebook(true, [self] {
        if (!self) return;
        if (UIManager* ui = UIManager::I(); ui && ui->Ingame)
            ui->Ingame->ShowOS(self->OS_NeighborYellow_Start, OSLayer::Lower, 0, {});
        self->StartRoutine(self->ShowTargetAfter(4.5f, self->m_rightTop, [self] {
            if (self) self->OnRightTop();
        }));
    });
}

void TutorialHandler::OnRightTop() {
    if (m_rightTop) m_rightTop->Hidden();
    // Nothing waits for the closing move; EndMainPainting simply allows a fixed 1 s.
    MoveNotebook(false, {});
    StartRoutine(EndMainPainting());
}

Routine TutorialHandler::EndMainPainting() {
    co_await WaitForSeconds{1.0f};
    BackController::I()->Unregister(BackPriority::Tutorial);
    // The paint hint gets no callback and outlasts the chain; HiddenMainPainting takes it away.
    if (m_paint) m_paint->Show({});
    SetBlocker(false);
}

void TutorialHandler::HiddenMainPainting() {
    if (m_paint) m_paint->Hidden();
}

void TutorialHandler::ShowDrag360(std::function<void()> fnCompleteEvent) {
    TutorialDrag360* drag = m_drag.Get();
    // Without the hint component the step completes at once and nothing is saved.
    if (!drag) {
        if (fnCompleteEvent) fnCompleteEvent();
        return;
    }
    Ref<TutorialDrag360> hint(drag);
    drag->Show([hint, fnCompleteEvent] {
        // The hint is saved as seen and hidden before the caller is told.
        GameFlow::DeviceCacher::SaveTutorial360(true);
        if (hint) hint->Hidden();
        if (fnCompleteEvent) fnCompleteEvent();
    });
}

}  // namespace Tovasi::UI
