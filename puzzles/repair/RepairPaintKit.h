#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/analytics/TovasiAnalyticsConstants.h"
#include "online/analytics/TovasiAnalyticsManager.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "puzzles/coverage/RepairPaintSampler.h"
#include "puzzles/paint/PuzzlePaintSettings.h"

namespace Tovasi::Canvas {
class CanvasController;
class PageConfig;
}

namespace Tovasi::Puzzles {

class EraserController;

// The visit of a repair or kitchen painting.
enum class PuzzleFlowState {
    Unknown = -1,
    InitPhase = 0,
    InitEnterData = 1,
    PlayEnterPerformance = 10,
    PaintingPhase = 20,
    SuccessPhase = 30,
    EndPhase = 40,
    LeavePhase = 50,
    ReviewPhase = 60,
    PreviewPhase = 61,
};
PLATFORM_ENUM(PuzzleFlowState, Unknown, InitPhase, InitEnterData, PlayEnterPerformance, PaintingPhase, SuccessPhase,
              EndPhase, LeavePhase, ReviewPhase, PreviewPhase)

// The strokes of a repair or kitchen painting.
enum class PaintingPhaseState {
    Unknown = -1,
    Idle = 0,
    Painting = 10,
    PendResult = 20,
    FailErasing = 30,
    CompleteChecking = 50,
    PaintComplete = 60,
};
PLATFORM_ENUM(PaintingPhaseState, Unknown, Idle, Painting, PendResult, FailErasing, CompleteChecking, PaintComplete)

// What one measured stroke does, judged in this order: too much wrong pigment, too much paint
// outside the areas, enough of one area restored, or nothing yet (the stroke stays).
enum class StrokeVerdict { WrongColor, WrongArea, Restore, Stay };

struct RepairRates {
    float Success = 0.8f;
    float Fail = 0.2f;
    float WrongColor = 0.2f;
};

// Every test is strictly greater than its rate.
StrokeVerdict JudgeStroke(const RepairPaintResult& result, const RepairRates& rates);
// A wrong-area stroke that was nearly right gets the milder line.
bool IsMinorIncorrect(float fail, float success, const RepairRates& rates);
// A share as the analytics records write it: two decimals.
std::string ShareText(float share);

// Measures a stroke over six frames: the back layer is read once at the release, then each
// following frame re-samples a fifth of the grid's rows. The readable copy is kept for the next
// stroke.
class SlicedMeasure {
public:
    static constexpr int TOTAL_SLICE = 5;

    void Begin(Platform::RenderTexture& layer);
    // Takes the next slice on every sampler; true once the last one was taken (then idle again).
    bool Step(const std::vector<RepairPaintSampler*>& samplers, int8_t ink);
    // 0 when idle, else the slice the next step takes, counted from 1.
    int CurrentSlice() const { return m_slice; }
    const std::shared_ptr<Platform::Texture2D>& Cache() const { return m_cache; }

private:
    std::shared_ptr<Platform::Texture2D> m_cache;
    int m_slice = 0;
};

// The object the finished overlays are moved under: beside the canvas's back layer and just
// after it, so that they draw over the strokes (the canvas is set up first when it is not).
Platform::SceneObject* CreatePrerenderRoot(Canvas::CanvasController* canvas, const char* name);

// The size of the painting: its painting texture by key, else the picture the canvas's painting
// rectangle shows, else that rectangle.
Platform::Vector2 PaintingSize(const PaintTexture& texture, Canvas::CanvasController* canvas);
// The page a repair or kitchen painting paints on: the layout's page, or a blank transparent one
// of the painting's size.
std::shared_ptr<Canvas::PageConfig> RepairPage(const std::string& pagePath, Platform::Vector2 size);

// Overlays of finished areas.
void SetOverlayShown(Platform::Graphic* image, bool shown, float alpha);

// The restore performance: the area's flash (tinted with its ink, with a sound), then its overlay
// fades in while the strokes fade out; `onStrokesGone` runs when the strokes' fade ends.
Platform::TweenPtr PlayRestoreSequence(const RepairPaintingSetting& area, const std::string& fxSound,
                                       Platform::RawImage* backLayer, float overlayFadeIn, float strokesFadeOut,
                                       std::function<void()> onStrokesGone, const Platform::Trackable* link);
// The eraser rubbing a wrong stroke out while the strokes fade over the eraser's time.
Platform::TweenPtr PlayEraseSequence(EraserController* eraser, Platform::RawImage* backLayer,
                                     std::function<void()> onErased, const Platform::Trackable* link);

// Authored assets come by resource path: loaded on first use.
template <class T>
void LoadAuthored(std::shared_ptr<T>& asset, const std::string& path) {
    if (!asset && !path.empty()) asset = Platform::Resources::Load<T>(path);
}

// Sends a record of wrong strokes under "Puzzle"/"RepairPaintError" when it holds any, and
// starts a fresh one for the same puzzle.
template <class Record>
void SendPaintErrors(Record& record, bool hasEntries) {
    if (!hasEntries) return;
    if (auto* analytics = Analytics::TovasiAnalyticsManager::I())
        analytics->Send(Analytics::TovasiAnalyticsConstants::PUZZLE_ACTION,
                        Analytics::PuzzleActionConst::RepairPaintError, record);
    const std::string key = record.PuzzleKey;
    record = Record{};
    record.PuzzleKey = key;
}

}  // namespace Tovasi::Puzzles
