#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"
#include "platform/render/CommandBuffer.h"
#include "platform/routines/Routine.h"
#include "puzzles/canvas/Brush.h"
#include "puzzles/canvas/CanvasEvents.h"

namespace Tovasi::Canvas {

class CanvasController;
class LineConfig;
class PageConfig;

enum class InputType { Start = 0, End = 1, Continue = 2 };

struct InputData {
    InputType Type = InputType::Start;
    int InputID = -1;
    Platform::Vector2 Position;
};

// Inputs held while painting is locked, oldest first.
class InputBuffer {
public:
    void Buffer(InputType type, int id, Platform::Vector2 position) { m_queue.push_back({type, id, position}); }
    std::vector<InputData> GetAllBuffered() {
        std::vector<InputData> out(m_queue.begin(), m_queue.end());
        m_queue.clear();
        return out;
    }
    std::size_t Count() const { return m_queue.size(); }

private:
    std::deque<InputData> m_queue;
};

enum class CameraOrientation { Horizontal = 0, Horizontal180 = 1, Vertical90 = 2, VerticalMinus90 = 3 };

// The screen camera's framing: copied from the canvas camera, then matched to the puzzle camera.
struct CameraSizeHandler {
    CameraOrientation Orientation = CameraOrientation::Horizontal;
    Platform::Color BackgroundColor = Platform::Color::Clear();
    Platform::Rect ViewPortRect{0, 0, 1, 1};
    Platform::Vector4 ViewPortOffset;  // left, right, top, bottom insets in pixels
    float CanvasMargin = 0;
    float MaxSpeed = 0;
    bool enabled = false;
    Platform::Camera* camera = nullptr;
    CanvasController* canvas = nullptr;
    // The camera that frames the puzzle (the puzzle manager's), when there is one.
    static std::function<Platform::Camera*()>& PuzzleCameraSource();

    void Init(Platform::Camera* screenCamera, CanvasController* canvasController);
    // Moves the camera only while its own move is on (no puzzle turns it on).
    void Update() {}
};

// Turns positions into lines on the canvas: line contexts by id, the line and distance events.
class InputController : public Platform::Behaviour {
public:
    static constexpr int MAX_EVENT_LINE_ID = 11;

    Platform::Ref<CanvasController> Canvas;
    Platform::Vector2 FirstClickUV, FirstClickWorld;

    virtual bool DontAllowInteraction(Platform::Vector3 world) = 0;

    void BeginLine(LineConfig* lineConfig, int lineId, Platform::Vector3 world, bool checkBounds);
    void ContinueLine(int lineId, Platform::Vector3 world, bool checkBounds);
    void EndLine(int lineId, Platform::Vector3 world);
    bool IsLineOpen(int lineId) const { return contextByLineId.count(lineId) > 0; }
    bool LineTerminated() const { return lineTerminated; }
    bool FinalSnapshotInProgress() const { return finalSnapshotInProgress; }

    Platform::Event<>& OnBeginLine() { return m_onBeginLine; }
    PositionEvent& OnBeginLinePos() { return m_onBeginLinePos; }
    Platform::Event<>& OnContinueLine() { return m_onContinueLine; }
    PositionEvent& OnContinueLinePos() { return m_onContinueLinePos; }
    Platform::Event<>& OnEndLine() { return m_onEndLine; }
    PositionEvent& OnEndLinePos() { return m_onEndLinePos; }
    FloatEvent& OnDistanceUpdate() { return m_distanceUpdate; }

    template <class V>
    void Reflect(V& v) {
        v("Canvas", Canvas);
        v("_automakeSnapshotOnLineEnd", _automakeSnapshotOnLineEnd);
        v("m_onBeginLine", m_onBeginLine);
        v("m_onContinueLine", m_onContinueLine);
        v("m_onEndLine", m_onEndLine);
    }

protected:
    Platform::Routine SnapshotNextFrame();

    std::map<int, std::unique_ptr<BrushContext>> contextByLineId;
    uint64_t m_distanceSampleRate = 8;
    Platform::Vector2 m_distancePosCache;
    FloatEvent m_distanceUpdate;
    Platform::Vector2 previousPosition;
    bool _automakeSnapshotOnLineEnd = true;
    Platform::Event<> m_onBeginLine, m_onContinueLine, m_onEndLine;
    PositionEvent m_onBeginLinePos, m_onContinueLinePos, m_onEndLinePos;
    bool lineTerminated = false;
    bool finalSnapshotInProgress = false;
};

// Reads the pointer (mouse, or the first of two or more touches) through the screen camera.
class ScreenCameraController : public InputController {
public:
    Platform::Ref<Tovasi::Canvas::LineConfig> LineConfig;
    Platform::Camera* Camera = nullptr;
    CameraSizeHandler CameraSize;
    bool LockPaint = false;
    bool LimitRectInput = true;
    Platform::Rect PaintRect{10000, 10000, -20000, -20000};
    std::shared_ptr<Platform::CommandBuffer> commandBuffer;
    // Whether an object is (or is under) a painting puzzle; set by the paint kit.
    static std::function<bool(Platform::SceneObject*)>& PaintPuzzleQuery();

    void Init();
    bool IsInitialized() const { return m_isInitialized; }
    // Offset authored for a 1920 x 1080 screen, scaled to this one.
    void SetInputOffset(Platform::Vector2 offset);
    Platform::Vector2 InputOffset() const { return m_inputOffset; }
    void ResetPaintRect() { PaintRect = {10000, 10000, -20000, -20000}; }
    void RefreshPosAndScale(Platform::Vector3 position) { GetTransform()->SetPosition(position); }
    bool DontAllowInteraction(Platform::Vector3 world) override;
    // A world position in whole back-layer pixels (halves to even).
    Platform::Vector2 WorldToBackLayerPixel(Platform::Vector3 world) const;
    // Grows PaintRect to hold the pixel with a 50-pixel margin, clamped to the texture.
    void GrowPaintRect(Platform::Vector2 pixel);
    const InputBuffer& Buffered() const { return m_inputBuffer; }
    // The per-frame step (registered with the update registry by Init).
    void Tick();

    template <class V>
    void Reflect(V& v) {
        InputController::Reflect(v);
        v("LineConfig", LineConfig);
        v("LockPaint", LockPaint);
        v("LimitRectInput", LimitRectInput);
    }

protected:
    void OnDestroy() override;

private:
    void OnPageChanged(PageConfig*) { ResetPaintRect(); }
    void Handle(InputType type, int id, Platform::Vector3 world);

    Platform::Vector2 m_inputOffset;
    InputBuffer m_inputBuffer;
    bool m_isInitialized = false;
    Platform::Delegate<void()> m_tick;
    Platform::Delegate<void(PageConfig*)> m_pageListener;
};

}  // namespace Tovasi::Canvas
