#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "online/remote/RemoteConfig.h"
#include "online/review/ReviewController.h"
#include "platform/tween/Tween.h"
#include "services/views/TransitionHandler.h"
#include "story/driver/FlowTransferManager.h"
#include "story/driver/GameFlowTimer.h"
#include "story/flow/GameFlowManager.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/AudioEvent.h"
#include "storydata/records/BuildSetting.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/save/SaveRecords.h"
#include "storydata/settings/DebuggerSetting.h"
#include "storydata/settings/PanoramicSetting.h"

namespace Tovasi::GameFlow {

// The game driver: the one long-lived component of the main scene "_Main". It owns both story
// flows, the hint timer and the transfer table, starts the services in order, shows the title
// menu behind the version gate, enters and leaves games, and turns every story action into work.
//
// Its operations are kept in one file per concern: start-up, menu and shutdown (Main.cpp), the
// action dispatch and hints (MainDispatch.cpp), transfers (MainTransfer.cpp), panoramic entries
// (MainPanoramic.cpp), entering a game and replaying saved progress (MainReplay.cpp).
class Main : public Orvane::SceneSingleton<Main> {
public:
    using Callback = std::function<void()>;

    // A handle on the driver inside one game session: it yields the driver only while that session
    // is open, so a callback started by a game that has been left does nothing.
    class SessionRef {
    public:
        SessionRef() = default;
        SessionRef(Main* main, uint64_t generation) : m_main(main), m_generation(generation) {}
        Main* Get() const {
            Main* main = m_main.Get();
            return main && main->IsSessionLive(m_generation) ? main : nullptr;
        }
        explicit operator bool() const { return Get() != nullptr; }
        Main* operator->() const { return Get(); }

    private:
        Platform::Ref<Main> m_main;
        uint64_t m_generation = 0;
    };

    Main();
    ~Main() override;

    // ---- start-up, title menu, flow callbacks, way home, shutdown (Main.cpp) ----
    FlowMode CurrentMode() const { return m_flowManager.Mode; }
    bool IsChapterStart(Chapter chapter) const;
    bool IsCurrentPuzzle(const std::string& puzzleKey) const;
    GameFlowId GetCurrentFlowId() const;
    void GameStart(float delay);
    void IngameStart_NewChapter(Chapter chapter, float delay);
    void GameStart_Record();
    void TriggerDLCStart(float delay, Callback fnCancalEvent);
    void TriggerDebugGameStart();
    void GoHome(Callback fnConfirmEvent, Callback fnCancelEvent);
    void ExitGame();
    void DelayCall(float time, Callback onDelay);
    void DelayInvoke(Callback action, float delay);

    // ---- the game session ----
    // Entering a game opens a session; the way home, a new game, a continue and the story's end
    // close it. Closing stops the driver's routines and passages and every callback of the
    // session then does nothing, so nothing of a game that was left plays on or saves.
    void OpenSession();
    void CloseSession();
    bool IsSessionLive(uint64_t generation) const { return m_sessionOpen && generation == m_session; }
    bool IsSessionOpen() const { return m_sessionOpen; }
    uint64_t SessionGeneration() const { return m_session; }
    SessionRef Session() { return SessionRef(this, m_session); }
    // Whether the open game has been entered (the loading screen is gone and its first group runs).
    bool IsGameEntered() const { return m_sessionOpen && m_gameEntered; }

    GameFlowManager& FlowManager() { return m_flowManager; }
    GameFlowTimer& Timer() { return m_timer; }
    FlowTransferManager& FlowTransfer() { return m_flowTransfer; }
    const std::shared_ptr<FlowData>& CurrentFlowData() const { return m_flowData; }
    // The debugger switches after the start-up forcing; none before the common UI is up.
    const DebuggerSetting* Debugger() const { return m_debugger; }

    // ---- action dispatch and hints (MainDispatch.cpp) ----
    void AddEventListener();
    void RemoveEventListener();
    void OnAction(const ActionEvent& action);
    void OnActionCompleted(const ActionEvent& action);
    void UpdateNPCState_ActionCompleted(const ActionEvent& action);
    void TriggerMusicAction(const std::string& triggerAction);
    void OnHint(ActionType type);

    // ---- transfer sequences (MainTransfer.cpp) ----
    // The camera tween that turns the view to a character; none when it cannot be had.
    Platform::TweenPtr LookAtNPC(const std::string& key);
    void OnTransferEnd(const std::string& key);

    // ---- panoramic entries (MainPanoramic.cpp) ----
    void EnterPanoramic(const ActionEvent& action, bool isZoom, bool isAuto);

    // ---- entering a game and replaying saved progress (MainReplay.cpp) ----
    void InitGame(FlowMode mode, std::shared_ptr<FlowData> data, Callback fnComplete);
    std::string GetCurrentPanoramic(const FlowData& data) const;
    void LoadGameData(std::shared_ptr<FlowData> data, Callback fnComplete);
    void EnterGame();
    void NextFlow();
    void TriggerPassEvents(const std::vector<Audio::AudioEvent>& events);
    std::vector<Audio::AudioEvent> FilterEvents(const std::vector<Audio::AudioEvent>& events);

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    // ---- start-up, title menu, flow callbacks, way home, shutdown (Main.cpp) ----
    void InitCommon();
    std::shared_ptr<FlowData> GetFlowData(FlowMode mode);
    std::shared_ptr<FlowData> GetDebugData(const std::string& id) const;
    void InitOutgame(Callback fnCompleted);
    void ShowMenu(bool isShowLogo, bool isShowReview);
    void FetchConfigs();
    void FetchConfigsCompleted();
    bool OpenAppStore();
    void ShowDialog_NewDLC(float delay, Callback fnCancalEvent);
    void GameStart_DLC(std::shared_ptr<FlowData> data, float delay);
    void ChangeChapter(FlowMode mode, Chapter current, Chapter next, Callback fnChangeChapterEvent);
    void EnterChapter(Chapter chapter);
    void DisplayNotebook(FlowMode mode, GameFlowInfo* current);
    void UpdateCurrentFlow(FlowMode mode, GameFlowId id);
    void SaveData(FlowMode mode, std::shared_ptr<FlowData> data, bool isRecord);
    void GameOver(FlowMode mode);
    void ResetDefaultFlowData();
    void EnterHome();
    void UnloadIngame();
    void UnloadOutgame();
    void ShowReview();
    void OnGameQuit();
    // The two quit reports: the group the player left, the puzzle the player left.
    void SendLeaveFlow() const;
    static void SendLeavePuzzle();
    // The hooks through which the layers below reach the driver and the managers.
    void InstallHooks();
    // Loading screen, in-game UI, replay and the first live group, after the menu has faded out.
    void EnterFromMenu(FlowMode mode, std::shared_ptr<FlowData> data);
    // The dialog text of a language key.
    static std::string Text(const std::string& key);

    // ---- action dispatch and hints (MainDispatch.cpp) ----
    void PuzzleStart(const ActionEvent& action);
    // The common part of the normal and the panoramic-puzzle start, once the puzzle is loaded.
    void PuzzleNormalStart(const ActionEvent& action, bool isPanoramicPuzzle);
    void PuzzlePigmentInsert(const ActionEvent& action, PigmentColor colour);
    void PuzzleEnd(const ActionEvent& action);
    // A puzzle that could not be shown: logged, camera and hints given back, its group left open.
    void PuzzleNotStarted(const std::string& key, const std::string& why);
    void CinemaStartAction(const ActionEvent& action);
    void CinemaStart(const ActionEvent& action, bool isPigment, Callback fnCompleted);
    void DayNight(const ActionEvent& action, bool isShow);
    void OnHintAction(const ActionEvent& action);
    // The transition keys of the current target; "" (logged) while the flow has none.
    std::string CurrentTransitionEnter(const ActionEvent& action) const;
    std::string CurrentTransitionExit(const ActionEvent& action) const;
    // Queue a fade of the action's content on the view transitions; without a transition handler
    // the fade is immediate and `onComplete` runs at once, so the story never waits on nothing.
    void FadeIn(const ActionEvent& action, Transitions::FadeAction fade, const std::string& key,
                Callback onComplete = {});
    void FadeOut(const ActionEvent& action, Transitions::FadeAction fade, const std::string& key);
    static Transitions::FadeAction CinemaFade();
    static Transitions::FadeAction PuzzleFade();
    static Transitions::FadeAction QuoteFade();
    static Transitions::FadeAction ChapterTitleFade();

    // ---- transfer sequences (MainTransfer.cpp) ----
    void OnTransferStart(const ActionEvent& action);
    // The tests of the transfers reach the private steps through this.
    friend struct MainTransferAccess;

    // ---- panoramic entries (MainPanoramic.cpp) ----
    void Transfer_EnterPanoramic(const std::string& panoramic);
    void EnterPanoramic(const std::string& next, bool isAuto, const std::string& transitionKey,
                        const TransitionCommon& timings, const ActionEvent& action);
    void SkipTransition(const std::string& panoramic, const std::string& transitionKey,
                        const Transitions::FadeAction& fade);
    void PanoramicTransition(const std::string& panoramic, bool isAuto, const std::string& transitionKey,
                             const TransitionCommon& timings, const ActionEvent& action,
                             const PanoramicSetting& setting, const Transitions::FadeAction& fade);
    void EnterPanoramic_Dreamland(const std::string& next);
    void ExitPanoramic_Dreamland(const std::string& next);
    // A fade of the in-game upper mask: white for `White`, black otherwise.
    static Transitions::FadeAction GetMaskFadeAction(TransitionMaskColor color);
    // The entry content of the current scene: its fade sequence.
    void PanoramicFadeSequence();
    // Runs `fn` once the scene of `panoramic` stands and is registered (a synchronous switch
    // makes its objects a frame later); dropped when another scene became current meanwhile.
    void WhenPanoramicStands(const std::string& panoramic, Callback fn);
    // The tests of the entries reach the private steps through this.
    friend struct MainPanoramicAccess;

    // ---- entering a game and replaying saved progress (MainReplay.cpp) ----
    Platform::Routine LoadGameDataRoutine(std::shared_ptr<FlowData> data, Callback fnComplete);
    Platform::Routine EnterGameRoutine();

public:
    // Scene data: the language keys of the dialogs.
    std::string m_dialogHome;
    std::string m_dialogExit;
    std::string m_dialogReview;
    std::string m_dialogNewDLC;
    std::string m_dialogContinueDLC;
    std::string m_resultExitGame;
    std::string m_resultForcedUpdate;
    std::string m_resultReminderUpdate;
    std::string m_resultNoNetwork;

    template <class V>
    void Reflect(V& v) {
        v("m_config", m_config);
        v("m_review", m_review);
        v("m_dialogHome", m_dialogHome);
        v("m_dialogExit", m_dialogExit);
        v("m_dialogReview", m_dialogReview);
        v("m_dialogNewDLC", m_dialogNewDLC);
        v("m_dialogContinueDLC", m_dialogContinueDLC);
        v("m_resultExitGame", m_resultExitGame);
        v("m_resultForcedUpdate", m_resultForcedUpdate);
        v("m_resultReminderUpdate", m_resultReminderUpdate);
        v("m_resultNoNetwork", m_resultNoNetwork);
    }

private:
    Platform::Ref<Common::RemoteConfig> m_config;
    float m_timeCD = 2;
    BuildSetting* m_buildSetting = nullptr;
    GameFlowManager m_flowManager;
    GameFlowTimer m_timer;
    FlowTransferManager m_flowTransfer;
    std::shared_ptr<Audio::AudioEvent> filteredBGMEvent;
    std::map<std::string, Audio::AudioEvent> filteredAmbience;
    std::shared_ptr<FlowData> m_flowData;
    DebuggerSetting* m_debugger = nullptr;
    bool m_isListening = false;
    // The game session: its generation, whether it is open and whether its game has been entered.
    // A driver that never entered a game through the menu (tests, a start without the menu) has
    // the first session open and entered.
    uint64_t m_session = 0;
    bool m_sessionOpen = true;
    bool m_gameEntered = true;
    // The passages of the session, stopped when it closes.
    std::vector<Platform::TweenPtr> m_sessionTweens;
    // The puzzles whose end has been handled since they last started: a second end is ignored.
    std::set<std::string> m_endedPuzzles;

    // ---- Main.cpp ----
    Platform::Ref<Review::ReviewController> m_review;
    // The driver's tests reach the private steps (the version gate's answer, the callbacks).
    friend struct MainTestAccess;
};

}  // namespace Tovasi::GameFlow
