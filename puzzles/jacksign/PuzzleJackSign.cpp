/*
 * Runs a writing puzzle in which a pause after the pen lifts sends the strokes to a trained letter
 * recogniser. OnBrushUp starts BrushUpCheck, which waits, reads the written area, maps the
 * prediction to a symbol and then either fades in the matching printed pieces or rubs the writing
 * out. A new stroke cancels a waiting check but not a reveal; m_revealing and the input lock cover
 * that stretch. Progress is read from the pieces' own active state, so there is no separate list
 * of found letters to keep in step.
 */
#include "puzzles/jacksign/PuzzleJackSign.h"

#include <algorithm>
#include <cmath>

#include "online/analytics/TovasiAnalyticsConstants.h"
#include "online/analytics/TovasiAnalyticsManager.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITweens.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/drag/PuzzleTrigger.h"
#include "puzzles/jackletter/JackLetterParts.h"
#include "puzzles/jacksign/WrittenArea.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "recognition/TrainedModelLoader.h"

namespace Tovasi::Puzzles {

using Platform::Log;

namespace {

Platform::Graphic* GraphicOf(Platform::SceneObject* obj) {
    return obj ? obj->GetComponent<Platform::Graphic>() : nullptr;
}

}  // namespace

// ---- the puzzle's steps ----

void PuzzleJackSign::Init(GameFlow::Chapter chapter) {
    // m_setUp lets the set-up run once, so this early call does the work and a later one returns
    // at once.
    InitPuzzle();
    PuzzlePaintBase::Init(chapter);
    if (InkController* ink = Ink()) ink->FillInkWith(Platform::Color(0, 0, 0, 1), PigmentColor::Unknown);
    RegisterQuit(true);
}

void PuzzleJackSign::Unload() {
    PuzzlePaintBase::Unload();
    RegisterQuit(false);
}

void PuzzleJackSign::OnDestroy() {
    RegisterQuit(false);
    PuzzlePaintBase::OnDestroy();
}

// m_quitRegistered makes repeated calls harmless: Unload and OnDestroy both unregister, and the
// second of them does nothing. The delegate is kept in m_quitAnalytic so that the one unregistered
// is the one that was registered.
void PuzzleJackSign::RegisterQuit(bool on) {
    auto* analytics = Analytics::TovasiAnalyticsManager::I();
    if (on && !m_quitRegistered) {
        m_quitAnalytic = Platform::Delegate<void()>(this, &PuzzleJackSign::SendAnalyticsOnLeave);
        if (analytics) analytics->RegisterQuitAnalytic(m_quitAnalytic);
        m_quitRegistered = true;
    } else if (!on && m_quitRegistered) {
        if (analytics) analytics->UnregisterQuitAnalytic(m_quitAnalytic);
        m_quitRegistered = false;
    }
}

void PuzzleJackSign::InitPuzzle() {
    if (m_setUp) return;
    m_setUp = true;
    Log::Info("Initial puzzle : Puzzle Jack Sign");
    Platform::Vector2 size;
    if (const PaintSetting* setting = m_basePaintingTex.Setting()) {
        size = setting->Size;
    } else if (Canvas::CanvasController* canvas = PaintController(); canvas && canvas->PaintingRelative()) {
        // Without its painting setting the page takes the size of the painting rectangle.
        Log::Warning("[PuzzleJackSign] No painting setting \"" + m_basePaintingTex.Key +
                     "\": the page takes the painting rectangle's size");
        size = canvas->PaintingRelative()->SizeDelta();
    }
    auto page = std::make_shared<Canvas::TransparentPageConfig>();
    page->UniqueId = MAINPAINT_ID;
    // The page size and the texture both drop the fraction, so they agree: 1023.7 by 512.5 gives
    // 1023 by 512 in each.
    page->Size = {std::trunc(size.x), std::trunc(size.y)};
    page->InitTransparentTex2D(static_cast<int>(size.x), static_cast<int>(size.y));
    if (Canvas::CanvasController* canvas = PaintController()) {
        if (canvas->IsInitialized())
            canvas->SetActivePageConfig(page);
        else
            canvas->PageConfig = page;
    }
    if (EraserController* eraser = m_eraserController.Get()) eraser->Init(Input());
    TakeModel();
    PuzzlePaintBase::InitPuzzle();
}

void PuzzleJackSign::TakeModel() {
    m_svmMatcher = ImageRecognition::TrainedModelLoader::CurrentModel;
    if (!m_svmMatcher) {
        // A puzzle set up before the story's load of the model takes it at its first check.
        Log::Warning("[PuzzleJackSign] No trained model is loaded yet");
        return;
    }
    m_svmMatcher->CreateSVM();
}

void PuzzleJackSign::OnBrushDown() {
    PuzzlePaintBase::OnBrushDown();
    m_stillDrawing = true;
    // An accepted writing's reveal and completion run to their end.
    if (!m_revealing) StopCheck();
}

void PuzzleJackSign::OnBrushUp() {
    PuzzlePaintBase::OnBrushUp();
    m_stillDrawing = false;
    if (m_revealing) return;
    StopCheck();
    m_check = StartRoutine(BrushUpCheck());
}

void PuzzleJackSign::StopCheck() {
    if (m_check.IsRunning()) StopRoutine(m_check);
    m_check = {};
}

// ---- recognition ----

std::string PuzzleJackSign::MapSymbol(const std::string& predicted) {
    if (predicted == "A" || predicted == "_A") return "A";
    if (predicted == "C" || predicted == "K" || predicted == "AC") return predicted;
    // "JACK" contains A, C and K, so EnableSignature, which searches the result for each piece's
    // letter, can show all three from this one result.
    if (predicted == "ACK") return "JACK";
    Log::Info("辨識出字母:" + predicted);
    return "";
}

std::shared_ptr<Platform::Texture2D> PuzzleJackSign::GetCurrentTex2D() const {
    const Canvas::CanvasController* canvas = PaintController();
    const Canvas::ScreenCameraController* input = Input();
    if (!canvas || !input) return std::make_shared<Platform::Texture2D>(0, 0);
    return ReadWrittenArea(*canvas, *input);
}

std::string PuzzleJackSign::MatchCheck() {
    std::shared_ptr<Platform::Texture2D> written = GetCurrentTex2D();
    // An empty area is answered here, so the descriptor only gets pictures with at least one
    // pixel.
    if (!written || written->Width() == 0 || written->Height() == 0) {
        Log::Info("[PuzzleJackSign] Nothing written to recognise");
        return "";
    }
    if (!m_svmMatcher) TakeModel();
    // The grey picture made for the descriptor stays in PeekTex2D until the next check replaces
    // it. Without a model, the UNKNOWN symbol takes the prediction's place and goes through the
    // same mapping.
    const std::vector<double> description = DescribeWriting(*written, &PeekTex2D);
    return MapSymbol(m_svmMatcher ? m_svmMatcher->Predict(description)
                                  : std::string(ImageRecognition::SVMTrainedModelBinary::UNKNOWN));
}

bool PuzzleJackSign::SignatureEnabled(const std::string& symbol) const {
    bool any = false;
    for (const Signature& s : Signatures) {
        if (s.Letter != symbol) continue;
        any = true;
        // One hidden piece, or one whose object is gone, is enough for the letter to count as not
        // shown.
        Platform::SceneObject* obj = s.SignatureObj.Get();
        if (!obj || !obj->ActiveSelf()) return false;
    }
    return any;
}

bool PuzzleJackSign::CheckIsComplete() const {
    // Either form of a letter will do, but each form is judged whole: with two K pieces and one _K
    // piece, both K pieces or the single _K piece must show.
    return (SignatureEnabled("K") || SignatureEnabled("_K")) && (SignatureEnabled("A") || SignatureEnabled("_A")) &&
           (SignatureEnabled("C") || SignatureEnabled("_C"));
}

// ---- the check after a pause ----

Platform::Routine PuzzleJackSign::BrushUpCheck() {
    co_await Platform::WaitForSeconds{StopWritingCheckTime};
    if (m_stillDrawing) co_return;
    // The writing has to be read before anything is wiped, since Clear resets the paint rectangle
    // by which GetCurrentTex2D cuts out the area.
    const std::string result = MatchCheck();
    if (!result.empty() && !SignatureEnabled(result)) {
        // Input stays locked until the reveal (and the completion) are through, so a new stroke
        // can neither cut them short nor skip the completion.
        m_revealing = true;
        LockInput(true);
        Clear();
        ShowOS(m_correctOS);
        PlaySound(result);
        co_await EnableSignature(result);
        // On completion the input lock is kept through to OnCompleted; otherwise the player gets
        // the pen back for the next letter.
        if (CheckIsComplete()) {
            co_await CompletePuzzle();
        } else {
            LockInput(false);
        }
        m_revealing = false;
        SendAnalytics(result);
    } else {
        // An unknown writing arrives here as an empty string, a known one only when its pieces
        // already show. The two differ in the line shown; both are erased and counted as a try.
        const bool wasEnabled = !result.empty() && SignatureEnabled(result);
        Erase();
        ShowOS(wasEnabled ? m_duplicatedOS : m_incorrectOS);
        AddAnalyticssTryCount();
    }
}

// Shows the pieces one after another, since each fade is awaited before the next starts. With
// pieces A, C and K, the result "AC" matches the first two, so the reveal lasts two fades of 1
// second. The result is passed by value so that the coroutine holds its own copy across the waits.
Platform::Routine PuzzleJackSign::EnableSignature(std::string result) {
    for (const Signature& s : Signatures) {
        // An empty letter must be skipped: find would report it at position 0 of any result and
        // the piece would always show.
        if (s.Letter.empty() || result.find(s.Letter) == std::string::npos) continue;
        Platform::SceneObject* obj = s.SignatureObj.Get();
        if (!obj) continue;
        obj->SetActive(true);
        Platform::Graphic* image = GraphicOf(obj);
        if (!image) continue;
        // There is no wait between activating the piece and making it transparent, so it does not
        // flash up before its fade.
        SetGraphicAlpha(image, 0);
        Platform::TweenPtr fade = Platform::DOFade(image, 1, PIECE_FADE_TIME);
        co_await fade;
    }
}

Platform::Routine PuzzleJackSign::CompletePuzzle() {
    LockInput(true);
    ShowOS(OS_End());
    PlayPuzzleSound(m_endingSound);
    co_await Platform::WaitForSeconds{COMPLETE_DELAY};
    OnCompleted();
}

void PuzzleJackSign::PlaySound(const std::string& result) {
    if (result == "A")
        PlayPuzzleSound(m_paintedSound_A);
    else if (result == "C")
        PlayPuzzleSound(m_paintedSound_C);
    else if (result == "K")
        PlayPuzzleSound(m_paintedSound_K);
}

// ---- wiping ----

void PuzzleJackSign::Clear() {
    // The rectangle is reset along with the canvas; otherwise the next writing would be read
    // together with the space of the earlier strokes.
    if (Canvas::ScreenCameraController* input = Input()) input->ResetPaintRect();
    if (Canvas::CanvasController* canvas = PaintController()) canvas->ClearCanvas();
}

void PuzzleJackSign::Erase() {
    PlayPuzzleSound(m_erasingSound);
    if (PaintingHand* hand = Hand()) hand->Hide(HAND_FADE_TIME);
    Canvas::CanvasController* canvas = PaintController();
    Platform::RawImage* layer = canvas ? canvas->PaintingRelatedImage() : nullptr;
    // The callbacks hold a Ref instead of a bare pointer, because the puzzle may be gone by the
    // time the tween calls them.
    Platform::Ref<PuzzleJackSign> self(this);
    auto done = [self, layer = Platform::Ref<Platform::RawImage>(layer)] {
        PuzzleJackSign* p = self.Get();
        if (!p) return;
        // The canvas is cleared while the layer is still faded out; raising the alpha first would
        // bring the rejected strokes back into view.
        if (Canvas::CanvasController* c = p->PaintController()) c->ClearCanvas();
        if (PaintingHand* hand = p->Hand()) hand->Show(HAND_FADE_TIME);
        SetGraphicAlpha(layer.Get(), 1);
        p->LockInput(false);
        p->Clear();
    };
    EraserController* eraser = m_eraserController.Get();
    if (!eraser) {
        // Without the eraser's performance the page is wiped at once.
        done();
        return;
    }
    // The layer's fade takes the same time as the eraser's path, or the eraser's Time if it has no
    // path, so that the strokes vanish as the eraser moves.
    const float duration = eraser->Path() ? eraser->Path()->Duration : eraser->Time;
    Platform::SequencePtr seq = Platform::Sequence::Create();
    if (Platform::TweenPtr anim = eraser->PlayEraserAnim()) seq->Append(anim);
    if (layer) seq->Join(Platform::DOFade(layer, 0, duration));
    seq->OnStart([self] {
        if (PuzzleJackSign* p = self.Get()) p->LockInput(true);
    });
    seq->OnComplete(done);
    // Locks right away as well as in OnStart, so no stroke can slip in before the sequence begins.
    LockInput(true);
    m_eraseTween = seq;
}

// ---- analytics ----

void PuzzleJackSign::SendAnalytics(const std::string& word) {
    m_analytics.Word = word;
    if (auto* analytics = Analytics::TovasiAnalyticsManager::I())
        analytics->Send(Analytics::TovasiAnalyticsConstants::PUZZLE_ACTION,
                        Analytics::PuzzleActionConst::JackSignAnalytic, m_analytics);
    // Tries are counted from one send to the next: two rejected writings followed by an accepted A
    // send a TryCount of 2, and counting restarts at 0.
    m_analytics.TryCount = 0;
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleJackSign)
