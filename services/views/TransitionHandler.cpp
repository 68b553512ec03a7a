/*
 * Collects requests to fade views in and out and plays them from the regular update, joining a
 * fade-out and a fade-in into one transition. Callers set either side, add listeners and may mark
 * the tail, meaning that no partner will follow; DoTransition then moves a small state machine on
 * by one step per call. A lone fade-in plays by itself, a fade-out waits for a fade-in or the
 * tail, and a pair goes to Match, which decides by layer which side visibly fades. Start and
 * completion listeners are used up by the transition that fires them.
 */
#include "services/views/TransitionHandler.h"

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Transitions {

using GameFlow::ActionType;

namespace {

// Match uses this to give a puzzle that replaces another puzzle its special path.
bool IsPuzzleAction(ActionType type) {
    return type == ActionType::Puzzle_Start || type == ActionType::Puzzle_End || type == ActionType::Puzzle_Pending;
}

void EnsureHooksReset() {
    // The static initializer registers the reset once, however many handlers are made. The hooks
    // are static and would otherwise outlive the objects they refer to.
    static bool registered = [] {
        Platform::RegisterReset([] { PuzzleCanvasHooks::Clear(); });
        return true;
    }();
    (void)registered;
}

}  // namespace

void PuzzleCanvasHooks::Clear() {
    SiblingIndex = nullptr;
    MoveToSubCanvas = nullptr;
    MoveToMainCanvas = nullptr;
}

TransitionHandler::TransitionHandler(ViewManager* viewManager) : m_viewManager(viewManager) {
    EnsureHooksReset();
    // Kept so that the destructor can tell whether the registry still exists before it
    // unregisters.
    m_updates = UpdateManager::I();
    UpdateManager::RegisterUpdate(UpdateManager::Callback(this, &TransitionHandler::DoTransition));
}

TransitionHandler::~TransitionHandler() {
    // The registry may already be gone (the handler goes with its view manager, at teardown too);
    // its list then went with it.
    if (m_updates.Get())
        UpdateManager::UnregisterUpdate(UpdateManager::Callback(this, &TransitionHandler::DoTransition));
}

// The number serves as the stacking order in Match: the side with the greater value is treated as
// lying above. Start and end of the same kind share a layer, so a puzzle that ends and one that
// starts compare as equal.
int TransitionHandler::GetActionLayer(ActionType type) {
    switch (type) {
        case ActionType::Puzzle_Start:
        case ActionType::Puzzle_End:
        case ActionType::Puzzle_Pending:
            return static_cast<int>(TransitionLayer::Puzzle);
        case ActionType::Cinema_Start:
        case ActionType::Cinema_End:
            return static_cast<int>(TransitionLayer::Cinema);
        case ActionType::Quote_Start:
        case ActionType::Quote_End:
            return static_cast<int>(TransitionLayer::Quote);
        case ActionType::Panoramic_Enter:
        case ActionType::Panoramic_End:
        case ActionType::Panoramic_Enter_NoZoom:
        case ActionType::Panoramic_Enter_GameFlow:
            return static_cast<int>(TransitionLayer::Panoramic);
        default:
            return static_cast<int>(TransitionLayer::Unknown);
    }
}

TransitionInfo TransitionHandler::GetTransitionInfo(const std::string& key) {
    if (!m_transitionInfoMap) {
        // The map is created before the settings are read, so this happens once. If there are no
        // settings it stays empty and each key gets DEFAULT from then on.
        m_transitionInfoMap.emplace();
        if (auto* setting = SettingManager::I()->TransitionSetting()) {
            for (const auto& info : setting->Infos) {
                // Keys are unique; the first entry of a repeated or empty key is the one kept.
                if (info.Key.empty() || m_transitionInfoMap->count(info.Key)) {
                    Platform::Log::Warning("[TransitionHandler] Transition preset key empty or repeated: '" + info.Key +
                                           "' (first kept)");
                    continue;
                }
                m_transitionInfoMap->emplace(info.Key, info);
            }
        }
    }
    // A copy is returned, so a caller can change its preset without affecting the stored one.
    if (auto it = m_transitionInfoMap->find(key); it != m_transitionInfoMap->end()) return it->second;
    Platform::Log::Warning("Can not get the transition info, set it as DEFAULT");
    return TransitionInfo::DEFAULT;
}

Transition TransitionHandler::MakeTransition(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                             const TransitionInfo& param) const {
    Transition t;
    t.Action = action;
    t.Order = GetActionLayer(action.Type);
    // Without a hook the index is -1.
    t.SiblingIndex = PuzzleCanvasHooks::SiblingIndex ? PuzzleCanvasHooks::SiblingIndex(action.Value) : -1;
    t.FadingAction = std::move(fadingAction);
    t.TransitionParam = param;
    return t;
}

TransitionHandler& TransitionHandler::SetFadeIn(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                                const std::string& paramKey) {
    return SetFadeIn(action, std::move(fadingAction), GetTransitionInfo(paramKey));
}

TransitionHandler& TransitionHandler::SetFadeIn(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                                const TransitionInfo& transitionParam) {
    // The flag tells the state machine that a request is waiting, while m_fadeIn holds its data
    // until the fade runs. A second call before then replaces the first request.
    m_isFadeIn = true;
    m_fadeIn = MakeTransition(action, std::move(fadingAction), transitionParam);
    return *this;
}

TransitionHandler& TransitionHandler::SetFadeOut(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                                 const std::string& paramKey) {
    return SetFadeOut(action, std::move(fadingAction), GetTransitionInfo(paramKey));
}

TransitionHandler& TransitionHandler::SetFadeOut(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                                 const TransitionInfo& transitionParam) {
    m_isFadeOut = true;
    m_fadeOut = MakeTransition(action, std::move(fadingAction), transitionParam);
    return *this;
}

TransitionHandler& TransitionHandler::OnStart(Callback callback) {
    // Empty callbacks are dropped here because the firing code calls each entry without a test.
    if (callback) m_fadeStart.push_back(std::move(callback));
    return *this;
}

TransitionHandler& TransitionHandler::OnComplete(Callback callback) {
    if (callback) m_fadeComplete.push_back(std::move(callback));
    return *this;
}

void TransitionHandler::SetTransitionTail() { m_isTail = true; }

// Drops the stored fades but not the request flags, which DoTransition clears as it consumes them.
void TransitionHandler::ClearTransitionCache() {
    m_fadeIn.reset();
    m_fadeOut.reset();
}

// Listeners are taken off before they run, so one added by a listener waits for the next time.
void TransitionHandler::FireStart() {
    auto listeners = std::move(m_fadeStart);
    m_fadeStart.clear();
    for (auto& l : listeners) l();
}

void TransitionHandler::FireComplete() {
    // The list is moved to a local so that a listener may call OnComplete without disturbing the
    // loop that is running it.
    auto listeners = std::move(m_fadeComplete);
    m_fadeComplete.clear();
    for (auto& l : listeners) l();
}

TransitionHandler::Callback TransitionHandler::CompleteListeners() {
    // A fade may end after the handler has gone with its view manager.
    std::weak_ptr<Platform::LifeToken> life = Life();
    // Only the token is tested before this is used, since the captured pointer may already be
    // dangling. The lock keeps the token itself valid while its alive flag is read.
    return [this, life] {
        auto alive = life.lock();
        if (alive && alive->alive) FireComplete();
    };
}

void TransitionHandler::Run(const FadeAction& fade, bool isShow, float duration, Platform::Ease ease,
                            Callback onComplete) {
    // A side announced without a fade of its own has nothing to move: it is done at once.
    if (!fade) {
        if (onComplete) onComplete();
        return;
    }
    // The fade takes over onComplete and has to call it when it ends; the completion listeners
    // depend on that.
    fade(isShow, duration, 0, ease, std::move(onComplete));
}

void TransitionHandler::DoTransition() {
    // The state is read once per call, so a Transit made below is acted on in a later update. A
    // pair set together passes through ReadyToFadeOut, then Match, one call each.
    m_state = m_automaton.Tick();
    switch (m_state) {
        case TransitionState::Default:
            // The fade-out is tested first: with both sides requested, m_isFadeIn stays set and
            // ReadyToFadeOut finds it there. Testing the fade-in first would play it alone.
            if (m_isFadeOut) {
                m_isFadeOut = false;
                m_automaton.Transit(TransitionState::ReadyToFadeOut);
            } else if (m_isFadeIn) {
                m_isFadeIn = false;
                m_automaton.Transit(TransitionState::ReadyToFadeIn);
            } else if (m_isTail) {
                m_isTail = false;
                FireStart();
                FireComplete();
            }
            break;
        case TransitionState::ReadyToFadeIn:
            if (m_fadeIn) {
                Transition in = std::move(*m_fadeIn);
                ClearTransitionCache();
                FireStart();
                Run(in.FadingAction, true, in.TransitionParam.Duration, in.TransitionParam.Curve, CompleteListeners());
            }
            ClearTransitionCache();
            m_automaton.Transit(TransitionState::Default);
            break;
        case TransitionState::ReadyToFadeOut:
            // With neither a fade-in nor a tail, the state is left as it is and the fade-out keeps
            // waiting, so a partner may be set some updates later.
            if (m_isFadeIn) {
                m_isFadeIn = false;
                m_automaton.Transit(TransitionState::Match);
            } else if (m_isTail && m_fadeOut) {
                m_isTail = false;
                Transition out = std::move(*m_fadeOut);
                // The stored fades are cleared before the start listeners run, so a fade requested
                // by a listener is kept for the next transition.
                ClearTransitionCache();
                FireStart();
                Run(out.FadingAction, false, out.TransitionParam.Duration, out.TransitionParam.Curve,
                    CompleteListeners());
                m_automaton.Transit(TransitionState::Default);
            }
            break;
        case TransitionState::Match:
            // Match is limited to the step that enters the state, so one pair is played once.
            if (m_automaton.Entering()) {
                Match();
                m_automaton.Transit(TransitionState::Default);
            }
            break;
    }
}

// Plays both sides as one transition. One of them fades over time while the other is switched in
// zero time, so the completion listeners are attached to a single chain and fire once.
void TransitionHandler::Match() {
    if (!m_fadeOut || !m_fadeIn) {
        Platform::Log::Error("Error : match fading but lost fade method");
        ClearTransitionCache();
        return;
    }
    Transition in = std::move(*m_fadeIn);
    Transition out = std::move(*m_fadeOut);
    ClearTransitionCache();
    // The entering side's preset sets the timing even when the leaving view is the one that fades;
    // the preset of the fade-out is not used for a pair.
    const float duration = in.TransitionParam.Duration;
    const Platform::Ease curve = in.TransitionParam.Curve;

    if (in.Order > out.Order) {
        // The entering view lies above: fade it in, then switch the leaving one off.
        FireStart();
        FadeAction outFade = out.FadingAction;
        // The leaving view stays visible beneath until it is covered, then goes in zero time. The
        // listeners are passed to that second step, so they fire after both sides are done.
        // outFade is a copy because the lambda may run after this function has returned.
        Run(in.FadingAction, true, duration, curve,
            [outFade, done = CompleteListeners()] { Run(outFade, false, 0, Platform::Ease::Linear, done); });
        return;
    }
    if (in.Order == out.Order && IsPuzzleAction(in.Action.Type)) {
        // Two puzzles: the leaving one fades on the second canvas above the entering one.
        const std::string leaving = out.Action.Value;
        View* subView = m_viewManager ? &m_viewManager->PuzzleSubView() : nullptr;
        // The sub view is made opaque only if the hook reports success; without the hook the
        // puzzle fades where it is.
        if (PuzzleCanvasHooks::MoveToSubCanvas && PuzzleCanvasHooks::MoveToSubCanvas(leaving, subView) && subView)
            subView->SetAlpha(1);
        ViewManager* vm = m_viewManager;
        // Added behind the callers' own completion listeners, so it runs after them, once the
        // fade-out has ended and the puzzle can return to the main canvas. The vm pointer is
        // reached only through CompleteListeners, which checks that the handler still lives.
        m_fadeComplete.push_back([leaving, vm] {
            if (PuzzleCanvasHooks::MoveToMainCanvas)
                PuzzleCanvasHooks::MoveToMainCanvas(leaving, vm ? &vm->PuzzleView() : nullptr);
        });
    }
    // The entering view lies below (or beside): show it at once and fade the leaving one out.
    FireStart();
    // Completion waits for this fade, which is the one that takes time. The entering side gets no
    // callback, or its zero-length fade would fire the listeners early.
    Run(out.FadingAction, false, duration, curve, CompleteListeners());
    Run(in.FadingAction, true, 0, Platform::Ease::Linear, nullptr);
}

}  // namespace Tovasi::Transitions
