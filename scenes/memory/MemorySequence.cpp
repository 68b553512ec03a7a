/*
 * Turns a list of timed actions into one tween sequence that fades sprites, turns the camera,
 * plays effects and raises story events. Play invokes OnStart, has GetTween build the sequence and
 * hooks the completion events to it. GetTween walks the actions in order and puts each one after
 * the previous item, together with it or at an absolute time. Fades and camera tweens are created
 * while the sequence is being built, whereas callbacks look up their targets when their moment
 * comes. What those callbacks need is copied or held by Ref, since the record may be gone by then.
 */
#include "scenes/memory/MemorySequence.h"

#include "platform/log/Log.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/UITweens.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/memory/MemoryNPC.h"
#include "scenes/memory/MemoryPlayable.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/components/AnimatorTrigger.h"
#include "services/input/InputManager.h"
#include "services/localisation/LanguageManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/settings/ControllerSetting.h"

namespace Tovasi::Panoramics {

using Platform::TweenPtr;
using Action = MemoryActionType;

// The meaning depends on placement: for an action without flags it is an absolute time in the
// sequence, with IsFollowPrev it is the pause after the previous item. A span of (2, 5) starts at
// 2.
float MemoryAction::StartTime() const {
    switch (ActionType) {
        case Action::FadeIn:
        case Action::FadeOut:
        case Action::CameraRotate:
        case Action::EmptyDuration:
        // A turn-and-zoom lasts over its span, so it also begins where its span begins.
        case Action::CameraRotateAndZoom:
            return expTime.Value.x;
        case Action::CameraRotateWithSpeed:
        case Action::PlayFX:
        case Action::PlaySFX:
        case Action::PlayAnimation:
        case Action::ShowOSUpper:
        case Action::ShowOSLower:
        case Action::ChangeState:
        case Action::ActionEvent:
            return PlayAt.Value;
        default:
            // None, FocusAndShowOS and MemorySequence end up here; GetTween does not ask for the
            // start of these.
            return NO_START;
    }
}

float MemoryAction::Duration() const {
    switch (ActionType) {
        case Action::FadeIn:
        case Action::FadeOut:
        case Action::CameraRotate:
        case Action::CameraRotateAndZoom:
        case Action::EmptyDuration:
            // A span of (2, 5) lasts 3 seconds. The turn by speed has no span and reports 0, as
            // its length comes from Speed.
            return expTime.Value.y - expTime.Value.x;
        default:
            return 0;
    }
}

bool MemoryAction::IsMemSequenceValid() const {
    // Other kinds of action have no clip to check, so they count as valid.
    if (ActionType != Action::MemorySequence) return true;
    return TimeSetting && TimeSetting->Type == ReferenceSettings.Type;
}

TweenPtr MemorySequence::GetDuration(float t) { return Platform::Sequence::Create()->AppendInterval(t); }

namespace {

void SetLock(Inputs::LockType type) {
    if (auto* input = Inputs::InputManager::I()) input->Lock(type);
}

void RaiseAction(GameFlow::ActionType type, const std::string& value) {
    DomainEvents::Raise(GameFlow::ActionEvent(type, value));
}

// The action's own easing: its curve, its ease, or else `fallback` (none: leave the tween's own).
void ApplyEase(const TweenPtr& t, MemoryAction::Curve type, Platform::Ease ease, const Platform::AnimationCurve& curve,
               const std::function<void(const TweenPtr&)>& fallback) {
    if (!t) return;
    if (type == MemoryAction::Curve::AnimationCurve)
        t->SetEase(curve.AsEase());
    else if (type == MemoryAction::Curve::Ease)
        t->SetEase(ease);
    else if (fallback)
        fallback(t);
}

void ApplyEase(const TweenPtr& t, const MemoryAction& a, const std::function<void(const TweenPtr&)>& fallback) {
    ApplyEase(t, a.CurveType, a.EaseCurve, a.AnimationCurve, fallback);
}

Controllers::ControllerSetting* Setting() { return Controllers::ControllerSetting::Get(); }

Platform::Transform* LookTarget(const MemoryAction& a) { return a.Target.Get(); }

// Follow: after a pause of the start time; join: with the last item; else at the start time.
void Place(Platform::Sequence& s, const MemoryAction& a, const TweenPtr& t) {
    if (!t) return;
    // Follow is tested first, so it wins when both flags are set. With a span of (2, 5) it waits 2
    // seconds after the previous end and runs for 3; when joined, the start time is not used.
    if (a.IsFollowPrev) {
        s.AppendInterval(a.StartTime());
        s.Append(t);
    } else if (a.IsJoinPrev) {
        s.Join(t);
    } else {
        s.Insert(a.StartTime(), t);
    }
}

void PlaceCallback(Platform::Sequence& s, const MemoryAction& a, Platform::TweenCallback fn) {
    if (a.IsFollowPrev) {
        s.AppendInterval(a.StartTime());
        s.AppendCallback(std::move(fn));
    } else {
        s.InsertCallback(a.StartTime(), std::move(fn));
    }
}

TweenPtr FadeSprites(Platform::Transform* target, float alpha, float duration, const MemoryAction& a) {
    // One sub-sequence holds all the fades so that Place can treat them as a single item. It is
    // returned even with no target, as an empty item.
    auto sub = Platform::Sequence::Create();
    if (!target || !target->Owner()) return sub;
    // The renderers are gathered while the timeline is built; sprites added to the target
    // afterwards are not faded.
    for (auto* r : target->Owner()->GetComponentsInChildren<Platform::SpriteRenderer>(true)) {
        TweenPtr fade = Platform::DOFade(r, alpha, duration);
        ApplyEase(fade, a, nullptr);
        sub->Insert(0, fade);
    }
    return sub;
}

// The memory clip of an action: effects, line, camera turns and its own input lock.
TweenPtr BuildClip(const MemoryAction& a) {
    // Start times in the clip count from the clip's own beginning, because this sequence is nested
    // in the main timeline as one item.
    auto c = Platform::Sequence::Create();
    const Memory::MemoryTimeParam* T = a.TimeSetting.get();
    const Memory::MemoryReferenceParam& R = a.ReferenceSettings;
    if (!T) {
        Platform::Log::Warning("[MemorySequence] a memory clip without its timing is left out");
        return c;
    }
    if (auto* fx = R.CameraFX.Get()) c->Insert(T->CameraFX.StartTime, fx->Play(&T->CameraFX));
    if (auto* loop = R.LoopRenderer.Get()) c->Insert(T->NPCLoopAnimation.StartTime, loop->Play(&T->NPCLoopAnimation));
    if (auto* other = R.OtherNPCFX.Get()) c->Insert(T->OtherNPCFX.StartTime, other->Play(&T->OtherNPCFX));
    if (!R.OS.empty()) {
        std::string os = R.OS;
        c->InsertCallback(T->OSFlow.StartTime, [os] { RaiseAction(GameFlow::ActionType::OS_Upper, os); });
    }
    auto* camera = R.FocusNPC.Get() || R.LastNPC.Get() ? Controllers::CameraController::I() : nullptr;
    // There is no fallback here, so a clip that chooses no curve keeps the InOutSine given to the
    // camera call.
    auto clipEase = [](const TweenPtr& t, const Memory::SpeedBasedMemoryClip& clip) {
        ApplyEase(t, clip.CurveType, clip.EaseCurve, clip.AnimationCurve, nullptr);
    };
    if (camera && R.FocusNPC.Get()) {
        TweenPtr t = camera->DoFocus(R.FocusNPC.Get(), T->NPCFocusCamera.Speed, Platform::Ease::InOutSine);
        clipEase(t, T->NPCFocusCamera);
        if (t) c->Insert(T->NPCFocusCamera.StartTime, t);
    }
    if (camera && R.LastNPC.Get()) {
        // With both characters set, the turn to LastNPC is also given FocusNPC; with LastNPC alone
        // it is a plain focus.
        TweenPtr t = R.FocusNPC.Get()
                         ? camera->DoFocusRelated(R.LastNPC.Get(), R.FocusNPC.Get(), T->LastNPCCamera.Speed,
                                                  Platform::Ease::InOutSine)
                         : camera->DoFocus(R.LastNPC.Get(), T->LastNPCCamera.Speed, Platform::Ease::InOutSine);
        clipEase(t, T->LastNPCCamera);
        if (t) c->Insert(T->LastNPCCamera.StartTime, t);
    }
    c->InsertCallback(T->LockInputSpan.StartTime, [] { SetLock(Inputs::LockType::All); });
    c->InsertCallback(T->LockInputSpan.EndTime, [] { SetLock(Inputs::LockType::None); });
    return c;
}

}  // namespace

TweenPtr MemorySequence::GetTween() {
    auto s = Platform::Sequence::Create();
    // The lock is taken when the sequence starts running, not while it is being built.
    if (InputLock) s->InsertCallback(0, [] { SetLock(Inputs::LockType::All); });
    bool hasClip = false;
    // Looked up only when an action turns or zooms the camera.
    Controllers::CameraController* cameraCache = nullptr;
    // Remembers that the lookup was made, so that a null result is not looked up again for each
    // camera action.
    bool cameraLooked = false;
    auto camera = [&]() {
        if (!cameraLooked) {
            cameraCache = Controllers::CameraController::I();
            cameraLooked = true;
        }
        return cameraCache;
    };
    auto focusEase = [](const TweenPtr& t) { t->SetEase(Setting()->FocusEase); };
    auto zoomEase = [](const TweenPtr& t) { t->SetEase(Setting()->PuzzleZoomEase.AsEase()); };
    // List order matters: follow and join refer to whatever was placed last, so moving an action
    // can shift those after it.
    for (const MemoryAction& a : Actions) {
        switch (a.ActionType) {
            case Action::FadeIn:
            case Action::FadeOut:
                Place(*s, a,
                      FadeSprites(a.Target.Get(), a.ActionType == Action::FadeIn ? 1.0f : 0.0f, a.Duration(), a));
                break;
            case Action::CameraRotate:
            case Action::CameraRotateWithSpeed: {
                // Without a target or camera the action adds nothing, not even its pause, and the
                // next follow or join refers to the item before it.
                if (!LookTarget(a) || !camera()) break;
                TweenPtr t = a.ActionType == Action::CameraRotate
                                 ? camera()->DoFocusWithTime(LookTarget(a), a.Duration(), Platform::Ease::InOutSine)
                                 : camera()->DoFocus(LookTarget(a), a.Speed, Platform::Ease::InOutSine);
                // An authored curve or ease wins; otherwise FocusEase from the settings replaces
                // the InOutSine passed in above.
                ApplyEase(t, a, focusEase);
                Place(*s, a, t);
                break;
            }
            case Action::CameraRotateAndZoom: {
                if (!LookTarget(a) || !camera()) break;
                TweenPtr turn = camera()->DoFocusWithTime(LookTarget(a), a.Duration(), Platform::Ease::InOutSine);
                TweenPtr zoom =
                    camera()->DoZoom(Setting()->PuzzleZoomTargetFOV, a.Duration(), Platform::Ease::InOutSine);
                ApplyEase(turn, a, focusEase);
                ApplyEase(zoom, a, zoomEase);
                // Placed by hand because two tweens share one position: calling Place twice would
                // add the pause twice and append the zoom after the turn. With (2, 5) both wait 2
                // seconds and then run together for 3.
                if (a.IsFollowPrev) {
                    s->AppendInterval(a.StartTime());
                    if (turn) s->Append(turn);
                    if (zoom) s->Join(zoom);
                } else if (a.IsJoinPrev) {
                    if (turn) s->Join(turn);
                    if (zoom) s->Join(zoom);
                } else {
                    if (turn) s->Insert(a.StartTime(), turn);
                    if (zoom) s->Insert(a.StartTime(), zoom);
                }
                break;
            }
            case Action::PlayFX: {
                Platform::Ref<Platform::Transform> target = a.Target;
                // The Ref is captured instead of the action, which belongs to a list that the
                // sequence may outlive; a target gone by then is skipped.
                PlaceCallback(*s, a, [target] {
                    auto* t = target.Get();
                    // Played without a clip, so the component uses the times it holds. Its tween
                    // runs apart from this timeline, which does not wait for it.
                    if (auto* playable = t ? t->Owner()->GetComponent<MemoryPlayable>() : nullptr)
                        playable->Play(nullptr);
                });
                break;
            }
            case Action::PlaySFX: {
                std::string key = a.Sound.Key;
                PlaceCallback(*s, a, [key] {
                    if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(key);
                });
                break;
            }
            case Action::PlayAnimation: {
                Platform::Ref<Platform::Transform> target = a.Target;
                PlaceCallback(*s, a, [target] {
                    auto* t = target.Get();
                    if (auto* trigger = t ? t->Owner()->GetComponent<AnimatorTrigger>() : nullptr) trigger->Play();
                });
                break;
            }
            case Action::ShowOSUpper:
            case Action::ShowOSLower: {
                auto type = a.ActionType == Action::ShowOSUpper ? GameFlow::ActionType::OS_Upper
                                                                : GameFlow::ActionType::OS_Lower;
                std::string key = a.OS.Key;
                float shown = Languages::LanguageManager::I()->GetOSTime(key);
                auto raise = [type, key] { RaiseAction(type, key); };
                // The interval after the callback makes later items wait while the line is up.
                // With a start time of 1 and a line of 4 seconds, the line is raised 1 second
                // after the previous end and the next appended item begins 4 seconds later.
                if (a.IsFollowPrev) {
                    s->AppendInterval(a.StartTime());
                    s->AppendCallback(raise);
                    s->AppendInterval(shown);
                } else {
                    // The timeline lasts until the line has been shown.
                    s->InsertCallback(a.StartTime(), raise);
                    s->Insert(a.StartTime(), GetDuration(shown));
                }
                break;
            }
            case Action::FocusAndShowOS: {
                // The placement flags are not read here: the turn is appended and the line is
                // raised once it has ended. Without a caller or camera, the line comes right after
                // the previous item.
                if (a.Caller.Get() && camera()) {
                    TweenPtr t = camera()->DoFocus(a.Caller.Get(), 15, Platform::Ease::InOutSine);
                    ApplyEase(t, a, focusEase);
                    if (t) s->Append(t);
                }
                std::string key = a.OS.Key;
                s->AppendCallback([key] { RaiseAction(GameFlow::ActionType::OS_Upper, key); });
                break;
            }
            case Action::ChangeState: {
                Platform::Ref<Platform::Transform> target = a.Target;
                MemoryNPCState state = a.State;
                PlaceCallback(*s, a, [target, state] {
                    auto* t = target.Get();
                    if (auto* npc = t ? t->Owner()->GetComponent<MemoryNPC>() : nullptr) npc->SetState(state);
                });
                break;
            }
            case Action::ActionEvent: {
                GameFlow::ActionEvent evt = a.ActionEvent.Event;
                auto raise = [evt] { DomainEvents::Raise(evt); };
                if (a.IsFollowPrev) {
                    s->AppendInterval(a.StartTime() + a.ActionEvent.Delay);
                    s->AppendCallback(raise);
                } else {
                    s->InsertCallback(a.StartTime(), raise);
                }
                break;
            }
            case Action::MemorySequence: {
                TweenPtr c = BuildClip(a);
                hasClip = true;
                // A clip has no start time of its own (StartTime gives -1), so it goes after the
                // previous item or alongside it, and is not inserted at an absolute time.
                if (a.IsFollowPrev)
                    s->Append(c);
                else
                    s->Join(c);
                break;
            }
            case Action::EmptyDuration:
                // Shows nothing but holds room: inserted with (2, 5), it keeps the timeline going
                // until at least 5 seconds.
                Place(*s, a, GetDuration(a.Duration()));
                break;
            default:
                break;
        }
    }
    // A timeline with a memory clip leaves the input to the clip's own lock span.
    if (InputLock && !hasClip) s->AppendCallback([] { SetLock(Inputs::LockType::None); });
    return s;
}

TweenPtr MemorySequence::Play(std::function<void()> onComplete) {
    // Nothing is invoked in this case: neither OnStart nor onComplete runs, so a caller that waits
    // for the end has to test for null.
    if (Actions.empty()) {
        Platform::Log::Error(ERROR_EMPTY);
        return nullptr;
    }
    // Runs before the build, so changes its listeners make to the actions or their targets still
    // reach this timeline.
    OnStart.Invoke();
    TweenPtr t = GetTween();
    // The events are copied: the timeline may outlive the component that holds this record.
    Platform::Event<> completed = OnComplete;
    t->OnComplete([completed, done = std::move(onComplete)] {
        completed.Invoke();
        if (done) done();
    });
    return t;
}

}  // namespace Tovasi::Panoramics
