#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/FiniteState.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/settings/TransitionSetting.h"

namespace Tovasi {
class View;
class ViewManager;
}  // namespace Tovasi

namespace Tovasi::Transitions {

// Fades one view in (isShow) or out over duration seconds after delay, then calls the completion
// when it is given.
using FadeAction = std::function<void(bool isShow, float duration, float delay, Platform::Ease ease,
                                      std::function<void()> onComplete)>;

// The stacking order of a story action's view; a higher one lies above.
enum class TransitionLayer { Unknown = -1, Puzzle = 10, Cinema = 20, Quote = 30, Panoramic = 40 };

enum class TransitionState { Default = 0, ReadyToFadeIn = 10, ReadyToFadeOut = 20, Match = 30 };

// One announced side of a transition.
struct Transition {
    GameFlow::ActionEvent Action;
    int Order = static_cast<int>(TransitionLayer::Unknown);
    int SiblingIndex = -1;
    FadeAction FadingAction;
    TransitionInfo TransitionParam;
};

// How the handler reaches the live puzzles, which sit above this layer: the puzzle manager
// installs these while it exists.
struct PuzzleCanvasHooks {
    // The live puzzle's index among its siblings; -1 when the key is not live.
    static inline std::function<int(const std::string& key)> SiblingIndex;
    // Moves the live puzzle to the second puzzle canvas (or back to the main one) and makes `view`
    // its render view; false when the key is not live (nothing changed).
    static inline std::function<bool(const std::string& key, View* view)> MoveToSubCanvas;
    static inline std::function<bool(const std::string& key, View* view)> MoveToMainCanvas;
    static void Clear();
};

// Pairs the view that leaves a story step with the one that enters the next and fades them as
// one transition, chosen by the layers of the two actions; runs a lone side alone when told
// that no partner follows. Driven once per frame by the update registry.
class TransitionHandler : public Platform::Trackable {
public:
    using Callback = std::function<void()>;

    explicit TransitionHandler(ViewManager* viewManager);
    ~TransitionHandler() override;
    TransitionHandler(const TransitionHandler&) = delete;
    TransitionHandler& operator=(const TransitionHandler&) = delete;

    TransitionHandler& SetFadeIn(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                 const std::string& paramKey);
    TransitionHandler& SetFadeIn(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                 const TransitionInfo& transitionParam);
    TransitionHandler& SetFadeOut(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                  const std::string& paramKey);
    TransitionHandler& SetFadeOut(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                                  const TransitionInfo& transitionParam);
    // One-shot listeners of the next transition's start and completion.
    TransitionHandler& OnStart(Callback callback);
    TransitionHandler& OnComplete(Callback callback);
    // No fade-in follows: the held fade-out runs alone (or, with nothing held, the listeners fire).
    void SetTransitionTail();

    // The preset of `key`; the immediate default (with a warning) for a key the asset lacks.
    TransitionInfo GetTransitionInfo(const std::string& key);
    static int GetActionLayer(GameFlow::ActionType type);
    static int GetActionTypeCanvasSorting(GameFlow::ActionType type) { return GetActionLayer(type); }
    void ClearTransitionCache();

    // The per-frame step.
    void DoTransition();

    TransitionState State() const { return m_state; }
    bool IsTail() const { return m_isTail; }

private:
    Transition MakeTransition(const GameFlow::ActionEvent& action, FadeAction fadingAction,
                              const TransitionInfo& param) const;
    void Match();
    void FireStart();
    void FireComplete();
    Callback CompleteListeners();
    static void Run(const FadeAction& fade, bool isShow, float duration, Platform::Ease ease, Callback onComplete);

    bool m_isFadeIn = false;
    bool m_isFadeOut = false;
    bool m_isTail = false;
    TransitionState m_state = TransitionState::Default;
    std::optional<std::unordered_map<std::string, TransitionInfo>> m_transitionInfoMap;
    Orvane::FiniteState<TransitionState> m_automaton{TransitionState::Default};
    std::vector<Callback> m_fadeStart;
    std::vector<Callback> m_fadeComplete;
    std::optional<Transition> m_fadeIn;
    std::optional<Transition> m_fadeOut;
    ViewManager* m_viewManager = nullptr;
    Platform::Ref<UpdateManager> m_updates;
};

}  // namespace Tovasi::Transitions
