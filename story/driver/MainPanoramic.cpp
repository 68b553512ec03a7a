/*
 * Takes the player from one panoramic scene to another. The types of the next and the current
 * scene choose the route: a direct switch, a mask or view transition, or the Dreamland blur. On
 * the routes that run entry content, the current scene gets OnFadeSequence and then, if the flow
 * has a transfer for it, OnTransfer, after a wait for its objects to be made. Much of this happens
 * in callbacks that outlive the call which set them up, so they hold copied settings, and those
 * that need Main reach it through a SessionRef.
 */
#include "platform/log/Log.h"
#include "platform/routines/Routine.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "scenes/panoramic/PanoramicScene.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "story/driver/Main.h"
#include "storydata/settings/SettingManager.h"
#include "ui/root/UIManager.h"

namespace Tovasi::GameFlow {

using Panoramics::PanoramicManager;

namespace {

// Frames a scene switched at once is given to stand before its entry content runs anyway.
constexpr int STAND_FRAMES = 60;

Transitions::TransitionHandler* Transition() {
    auto* views = ViewManager::I();
    return views ? views->Transition() : nullptr;
}

// The panoramic view's bokeh blur, or a plain wait of the same length when the view has none.
Platform::TweenPtr BokehBlur(bool isIn, float duration) {
    auto* views = ViewManager::I();
    Platform::TweenPtr blur = !views ? nullptr
                              : isIn ? views->FadeInBokehBlur(ViewLayer::Panoramic, duration)
                                     : views->FadeOutBokehBlur(ViewLayer::Panoramic, duration);
    if (blur) return blur;
    // The wait keeps a sequence's timing the same without a blur: fades of 0.5 and 0.5 around an
    // interval of 1 still reach the closing callback, which frees the camera, after 2 seconds.
    auto wait = Platform::Sequence::Create();
    wait->AppendInterval(duration);
    return wait;
}

// Lock and release must name the same type and key, so that the release refers to the lock taken
// here and not to one held under another key.
void SetCameraRotateLock(bool isLock) {
    auto* input = Inputs::InputManager::I();
    if (!input) return;
    if (isLock)
        input->AddLock(Inputs::LockType::CameraRotate, "Dreamland");
    else
        input->RemoveLock(Inputs::LockType::CameraRotate, "Dreamland");
}

void SetLetterBox(bool isShow) {
    auto* ui = UI::UIManager::I();
    UI::LetterBoxHandler* letterBox = ui ? ui->LetterBox() : nullptr;
    if (!letterBox) return;
    if (isShow)
        letterBox->Show();
    else
        letterBox->Hide();
}

// The arguments are taken by value because the routine is suspended and resumed after its caller
// has returned; a reference could dangle by then.
Platform::Routine WaitForPanoramic(std::string panoramic, Main::Callback fn) {
    // Lives in the coroutine frame, so the reference held by the condition stays valid across the
    // suspension.
    int frames = 0;
    Platform::WaitUntil stands{[panoramic, &frames] {
        auto* manager = PanoramicManager::Existing();
        // Short-circuiting means a frame is counted only while the panoramic is still current and
        // its scene is missing. With a limit of 60, the 61st such check ends the wait.
        return !manager || manager->GetScene(panoramic) || manager->Current != panoramic || ++frames > STAND_FRAMES;
    }};
    co_await stands;
    auto* manager = PanoramicManager::Existing();
    // The wait can also end by timeout or because the manager is gone; fn still runs then. Only a
    // change of the current panoramic drops it.
    if (manager && manager->Current != panoramic) {
        Platform::Log::Warning("[Main] " + panoramic + " is no longer current; its entry content is not played");
        co_return;
    }
    fn();
}

}  // namespace

Transitions::FadeAction Main::GetMaskFadeAction(TransitionMaskColor color) {
    // Only the colour is captured. The mask is looked up at each call, so the action can be stored
    // and used later even if the UI has changed in between.
    return [color](bool isShow, float duration, float delay, Platform::Ease ease, std::function<void()> onComplete) {
        auto* ui = UI::UIManager::I();
        UI::IngameUI* ingame = ui ? ui->Ingame.Get() : nullptr;
        UI::MaskHandler* mask = ingame ? ingame->Mask() : nullptr;
        if (!mask) {
            // No mask to move: the entry goes on.
            if (onComplete) onComplete();
            return;
        }
        if (color == TransitionMaskColor::White)
            mask->OnEaseWhite(isShow, duration, delay, ease, std::move(onComplete));
        else
            mask->OnEaseBlack(isShow, duration, delay, ease, std::move(onComplete));
    };
}

void Main::PanoramicFadeSequence() {
    auto* manager = PanoramicManager::Existing();
    if (Panoramics::PanoramicScene* scene = manager ? manager->CurrentScene() : nullptr) scene->OnFadeSequence();
}

// With nothing to wait for, fn runs inside this call, before it returns; otherwise it runs from a
// routine. Callers must have everything fn needs ready beforehand.
void Main::WhenPanoramicStands(const std::string& panoramic, Callback fn) {
    auto* manager = PanoramicManager::Existing();
    if (!manager || manager->GetScene(panoramic) || manager->Current != panoramic) {
        fn();
        return;
    }
    StartRoutine(WaitForPanoramic(panoramic, std::move(fn)));
}

void Main::EnterPanoramic(const ActionEvent& action, bool isZoom, bool isAuto) {
    auto* manager = PanoramicManager::I();
    auto* setting = SettingManager::I()->PanoramicSetting();
    if (!manager || !setting) return;
    const std::string& next = action.Value;
    // Both types are read before any branch runs, since a branch may switch the scene at once and
    // the type being left would be lost.
    const PanoramicType currentType = manager->GetType(manager->Current);
    const PanoramicType nextType = manager->GetType(next);
    GameFlowInfo* target = m_flowManager.CurrentStep();
    // An empty key means that no view transition is asked for, and the mask alone covers the
    // switch.
    const std::string transitionKey = target && target->IsTransition ? target->TransitionEnter : std::string();

    // The next type is tested before the current one. Dreamland to Memory therefore takes the
    // Memory branch, and the Dreamland exit is used only when the next scene is none of the three
    // special types.
    if (nextType == PanoramicType::StreetDLC)
        EnterPanoramic(next, isAuto, transitionKey, setting->StreetDLC, action);
    else if (nextType == PanoramicType::Memory)
        EnterPanoramic(next, isAuto, transitionKey, setting->Memory, action);
    else if (nextType == PanoramicType::Dreamland)
        EnterPanoramic_Dreamland(next);
    else if (currentType == PanoramicType::Memory)
        EnterPanoramic(next, isAuto, transitionKey, setting->Memory, action);
    else if (currentType == PanoramicType::Dreamland)
        ExitPanoramic_Dreamland(next);
    else
        EnterPanoramic(next, isAuto, transitionKey, setting->Common, action);

    // The zoom starts alongside the transition, not after it, and takes its duration from the
    // Common timings whichever branch ran above.
    if (!isZoom) return;
    auto* camera = Controllers::CameraController::I();
    auto* controller = SettingManager::I()->ControllerSetting();
    if (!camera || !controller) return;
    if (nextType == PanoramicType::StreetDLC)
        camera->DoZoom(controller->DefaultWalkPattern());
    else
        camera->DoZoom(controller->PanoramicEnterZoomTargetFOV, setting->Common.FadeIn, Platform::Ease::InOutSine);
}

void Main::EnterPanoramic(const std::string& next, bool isAuto, const std::string& transitionKey,
                          const TransitionCommon& timings, const ActionEvent& action) {
    auto* setting = SettingManager::I()->PanoramicSetting();
    Transitions::FadeAction fade = GetMaskFadeAction(timings.MaskColor);
    if (!setting) return;
    const PanoramicInfo* info = setting->GetInfo(next);
    // Leaving Memory also arrives here with the Memory timings, but the scene entered is then of
    // another type and goes through the full transition. So does a scene without info.
    if (info && info->Type == PanoramicType::Memory) {
        SkipTransition(next, transitionKey, fade);
        return;
    }
    PanoramicTransition(next, isAuto, transitionKey, timings, action, *setting, fade);
}

void Main::SkipTransition(const std::string& panoramic, const std::string& transitionKey,
                          const Transitions::FadeAction& fade) {
    // Zero duration and delay: no mask is left over the scene while it is switched.
    fade(false, 0, 0, Platform::Ease::Linear, nullptr);
    SessionRef self = Session();
    auto* transition = transitionKey.empty() ? nullptr : Transition();
    if (!transitionKey.empty() && !transition)
        Platform::Log::Warning("[Main] No view transition for " + transitionKey + "; " + panoramic +
                               " is entered without");
    if (transition) {
        // The entry content is split over the transition: the fade sequence at its start, the
        // transfer at its end. Without a transition both run together, in the same order, after
        // the switch below.
        transition->OnStart([self, panoramic] {
            if (Main* main = self.Get())
                main->WhenPanoramicStands(panoramic, [self] {
                    if (Main* m = self.Get()) m->PanoramicFadeSequence();
                });
        });
        transition->OnComplete([self, panoramic] {
            if (Main* main = self.Get())
                main->WhenPanoramicStands(panoramic, [self, panoramic] {
                    if (Main* m = self.Get()) m->Transfer_EnterPanoramic(panoramic);
                });
        });
        transition->SetTransitionTail();
    }
    PanoramicManager::I()->SwitchPanoramic(true, panoramic, {}, 0);
    // The entry content belongs to the scene entered, which stands only once its objects are made.
    if (!transition)
        WhenPanoramicStands(panoramic, [self, panoramic] {
            if (Main* m = self.Get()) {
                m->PanoramicFadeSequence();
                m->Transfer_EnterPanoramic(panoramic);
            }
        });
}

void Main::PanoramicTransition(const std::string& panoramic, bool isAuto, const std::string& transitionKey,
                               const TransitionCommon& timings, const ActionEvent& action,
                               const PanoramicSetting& setting, const Transitions::FadeAction& fade) {
    SessionRef self = Session();
    const Platform::Ease curve = setting.CurveMask;
    // Copied because the callbacks below run after the caller's references may have gone.
    const TransitionCommon r = timings;
    auto entryContent = [self, panoramic] {
        if (Main* main = self.Get())
            main->WhenPanoramicStands(panoramic, [self, panoramic] {
                if (Main* m = self.Get()) {
                    m->PanoramicFadeSequence();
                    m->Transfer_EnterPanoramic(panoramic);
                }
            });
    };
    auto* transition = transitionKey.empty() ? nullptr : Transition();
    if (!transitionKey.empty() && !transition)
        Platform::Log::Warning("[Main] No view transition for " + transitionKey + "; " + panoramic +
                               " is entered without");

    if (!transition) {
        // The switch waits for the mask to close, and the way back waits for the switch. With
        // Waiting 0.3 and FadeOut 0.5, the mask starts to open 0.3 seconds after the switch
        // completes, is gone at 0.8, and only then does the entry content run.
        fade(true, r.FadeIn, r.DelayFadeIn, curve, [panoramic, fade, r, curve, entryContent] {
            auto* manager = PanoramicManager::Existing();
            bool switching =
                manager &&
                manager->SwitchPanoramic(
                    false, panoramic,
                    [fade, r, curve, entryContent] { fade(false, r.FadeOut, r.Waiting, curve, entryContent); }, 0);
            // A scene that cannot be entered leaves the current one in view again.
            if (!switching) fade(false, r.FadeOut, 0, curve, nullptr);
        });
        return;
    }

    transition->SetFadeIn(action, fade, transitionKey)
        .OnComplete([self, panoramic, isAuto, action, fade, r, entryContent] {
            Main* main = self.Get();
            if (!main) return;
            // Done in the completion of the fade in, so the change of scene happens under cover.
            PanoramicManager::I()->SwitchPanoramic(true, panoramic, {}, 0);
            GameFlowInfo* next = main->m_flowManager.NextStep();
            if (!next)
                Platform::Log::Warning("[Main] The story has no next step after entering " + panoramic +
                                       "; the mask is cleared without a transition");
            auto* handler = Transition();
            // The next step decides whether the way out is a view transition too. If it is not, on
            // an automatic entry or without a handler, the mask clears linearly and the entry
            // content follows it.
            if (!next || !next->IsTransition || isAuto || !handler) {
                fade(false, r.FadeOut, 0, Platform::Ease::Linear, entryContent);
                return;
            }
            // The exit key comes from the current step, although the next step was the one tested
            // for a transition.
            GameFlowInfo* current = main->m_flowManager.CurrentStep();
            const std::string exitKey = current ? current->TransitionExit : std::string();
            handler->SetFadeOut(action, fade, exitKey)
                .OnStart([self, panoramic] {
                    if (Main* m = self.Get())
                        m->WhenPanoramicStands(panoramic, [self] {
                            if (Main* mm = self.Get()) mm->PanoramicFadeSequence();
                        });
                })
                .OnComplete([self, panoramic] {
                    if (Main* m = self.Get())
                        m->WhenPanoramicStands(panoramic, [self, panoramic] {
                            if (Main* mm = self.Get()) mm->Transfer_EnterPanoramic(panoramic);
                        });
                });
        });
}

void Main::EnterPanoramic_Dreamland(const std::string& next) {
    auto* setting = SettingManager::I()->PanoramicSetting();
    if (!setting) return;
    const TransitionUnit unit = setting->Dreamland.Enter;
    const Platform::Ease curve = setting->CurveMask;
    Transitions::FadeAction fade = GetMaskFadeAction(setting->Dreamland.MaskColor);
    SessionRef self = Session();
    fade(true, unit.MaskFadeIn, 0, curve, [self, next, unit, curve, fade] {
        // The entry content hangs on the switch's own callback, so it does not wait for the mask
        // or the blur to finish.
        PanoramicManager::I()->SwitchPanoramic(true, next, [self, next] {
            if (Main* main = self.Get())
                main->WhenPanoramicStands(next, [self, next] {
                    if (Main* m = self.Get()) {
                        m->PanoramicFadeSequence();
                        m->Transfer_EnterPanoramic(next);
                    }
                });
        });
        // Runs beside the sequence below, and both count Waiting from here. With Waiting 1,
        // MaskFadeOut 2 and blur fades of 0.5 each, the mask opens from 1 to 3 while the blur
        // rises until 1.5 and is gone at 2.
        fade(false, unit.MaskFadeOut, unit.Waiting, curve, nullptr);
        auto sequence = Platform::Sequence::Create();
        sequence->AppendCallback([] {
            SetCameraRotateLock(true);
            SetLetterBox(true);
        });
        sequence->AppendInterval(unit.Waiting);
        sequence->Append(BokehBlur(true, unit.BlurFadeIn));
        sequence->Append(BokehBlur(false, unit.BlurFadeOut));
        // Undoes what the first callback set. The sequence has to reach this point, or the camera
        // stays locked and the letter box stays up.
        sequence->AppendCallback([] {
            SetCameraRotateLock(false);
            SetLetterBox(false);
        });
        sequence->Play();
    });
}

void Main::ExitPanoramic_Dreamland(const std::string& next) {
    auto* setting = SettingManager::I()->PanoramicSetting();
    if (!setting) return;
    const TransitionUnit unit = setting->Dreamland.Exit;
    const Platform::Ease curve = setting->CurveMask;
    Transitions::FadeAction fade = GetMaskFadeAction(setting->Dreamland.MaskColor);
    fade(true, unit.MaskFadeIn, 0, curve, [next, unit, curve, fade] {
        PanoramicManager::I()->SwitchPanoramic(true, next, {}, 0);
        // The mask that hid the switch is taken away again, over the exit's own time.
        fade(false, unit.MaskFadeOut, 0, curve, nullptr);
    });
    // Started together with the mask, not after it, so the blur builds while the old scene is
    // still in view. With MaskFadeIn 1, BlurFadeIn 0.5 and Waiting 1, the blur is full from 0.5 to
    // 1.5 and the switch at 1 falls inside it.
    auto sequence = Platform::Sequence::Create();
    sequence->AppendCallback([] { SetCameraRotateLock(true); });
    sequence->Append(BokehBlur(true, unit.BlurFadeIn));
    // Here Waiting holds the full blur; on entry it comes before the blur and delays the mask.
    sequence->AppendInterval(unit.Waiting);
    sequence->Append(BokehBlur(false, unit.BlurFadeOut));
    sequence->AppendCallback([] { SetCameraRotateLock(false); });
    sequence->Play();
}

void Main::Transfer_EnterPanoramic(const std::string& panoramic) {
    // An Id of 0 stands for no transfer, and the scene is not told. Otherwise the call goes to
    // whichever scene is current, not to one looked up by name, which is why callers wait for the
    // panoramic first.
    if (m_flowManager.GetTransferEnterPanoramic(panoramic).Id == 0) return;
    auto* manager = PanoramicManager::Existing();
    if (Panoramics::PanoramicScene* scene = manager ? manager->CurrentScene() : nullptr) scene->OnTransfer();
}

}  // namespace Tovasi::GameFlow
