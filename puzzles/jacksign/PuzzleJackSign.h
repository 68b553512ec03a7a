#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/analytics/AnalyticRecords.h"
#include "platform/core/Delegate.h"
#include "platform/core/SceneObject.h"
#include "platform/routines/Routine.h"
#include "puzzles/paint/EraserController.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "recognition/SVMTrainedModelBinary.h"

namespace Tovasi::Puzzles {

// The signature: the player writes the letters of the name with black ink. A pause of
// StopWritingCheckTime after the pen lifts hands the written area to the letter recogniser; a
// letter (or group) not yet on the page fades its printed pieces in, anything else is rubbed out.
// Once A, C and K show, the puzzle is solved.
class PuzzleJackSign : public PuzzlePaintBase {
public:
    static constexpr const char* MAINPAINT_ID = "JackSign";
    static constexpr const char* CHECK_ROUTINE = "BrushUpCheck";
    static constexpr float HAND_FADE_TIME = 0.7f;
    static constexpr float PIECE_FADE_TIME = 1.0f;
    static constexpr float COMPLETE_DELAY = 2.0f;

    // A printed piece of the signature and the letter (or letter form) it stands for.
    struct Signature {
        std::string Letter;
        Platform::Ref<Platform::SceneObject> SignatureObj;
        template <class V>
        void Reflect(V& v) {
            v("Letter", Letter);
            v("SignatureObj", SignatureObj);
        }
    };

    // Authored (see Reflect).
    PaintTexture m_basePaintingTex;
    Platform::Ref<EraserController> m_eraserController;
    std::string m_correctOS, m_incorrectOS, m_duplicatedOS;
    std::string m_erasingSound, m_endingSound, m_paintedSound_A, m_paintedSound_C, m_paintedSound_K;
    std::vector<Signature> Signatures;
    float StopWritingCheckTime = 1.25f;

    // Run time.
    std::shared_ptr<Platform::Texture2D> PeekTex2D;
    std::shared_ptr<ImageRecognition::SVMTrainedModelBinary> m_svmMatcher;
    bool m_stillDrawing = false;

    void Init(GameFlow::Chapter chapter) override;
    void BeforePuzzle() override {}
    void CurrentPuzzle() override {}
    void AfterPuzzle() override {}
    void Unload() override;
    void OnCompleted() override { PuzzlePaintBase::OnCompleted(); }
    void InitPuzzle() override;
    void OnBrushDown() override;
    void OnBrushUp() override;

    // What a predicted symbol means on the page: "A" (also for "_A"), "C", "K", "AC", "JACK", or "".
    static std::string MapSymbol(const std::string& predicted);
    // Recognises the written area; "" for nothing the page knows (or nothing written).
    std::string MatchCheck();
    // Whether every piece named exactly so is shown; false when no piece has that name.
    bool SignatureEnabled(const std::string& symbol) const;
    // A, C and K (or their "_" forms) all shown.
    bool CheckIsComplete() const;
    void Erase();
    void Clear();
    std::shared_ptr<Platform::Texture2D> GetCurrentTex2D() const;
    void PlaySound(const std::string& result);
    void ShowCompleteOS() { ShowOS(OS_End()); }
    void SendAnalytics(const std::string& word);
    void SendAnalyticsOnLeave() { SendAnalytics("Leave"); }
    void AddAnalyticssTryCount() { ++m_analytics.TryCount; }

    const Analytics::JackSignAnalytic& AnalyticsRecord() const { return m_analytics; }
    // A check is waiting for the pause or an accepted writing is being revealed.
    bool IsChecking() const { return m_check.IsRunning(); }
    bool IsRevealing() const { return m_revealing; }

    template <class V>
    void Reflect(V& v) {
        PuzzlePaintBase::Reflect(v);
        v("m_basePaintingTex", m_basePaintingTex);
        v("m_eraserController", m_eraserController);
        v("m_correctOS", m_correctOS);
        v("m_incorrectOS", m_incorrectOS);
        v("m_duplicatedOS", m_duplicatedOS);
        v("m_erasingSound", m_erasingSound);
        v("m_endingSound", m_endingSound);
        v("m_paintedSound_A", m_paintedSound_A);
        v("m_paintedSound_C", m_paintedSound_C);
        v("m_paintedSound_K", m_paintedSound_K);
        v("Signatures", Signatures);
        v("StopWritingCheckTime", StopWritingCheckTime);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzlePaintBase::Bind(b);
        b("ShowCompleteOS", &PuzzleJackSign::ShowCompleteOS);
        b("AddAnalyticssTryCount", &PuzzleJackSign::AddAnalyticssTryCount);
    }

protected:
    void OnDestroy() override;

private:
    Platform::Routine BrushUpCheck();
    Platform::Routine EnableSignature(std::string result);
    Platform::Routine CompletePuzzle();
    void StopCheck();
    // The loaded model and its machines; none while the story has not loaded it.
    void TakeModel();
    void RegisterQuit(bool on);

    Analytics::JackSignAnalytic m_analytics;
    Platform::RoutineHandle m_check;
    bool m_revealing = false;
    bool m_setUp = false;
    bool m_quitRegistered = false;
    Platform::Delegate<void()> m_quitAnalytic;
    Platform::TweenPtr m_eraseTween;
};

}  // namespace Tovasi::Puzzles
