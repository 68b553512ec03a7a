/*
 * Polls the pointer each tick and turns it into strokes on a canvas. The tick converts the screen
 * position to a world position, and the handler either buffers it while painting is locked or
 * begins, continues or ends a line. Open lines live in one map keyed by line id, and both the undo
 * state and the final snapshot depend on whether that map is empty. After the last line ends, a
 * snapshot may be taken a frame later, and until then no line can begin or continue. Init must run
 * first, since it registers the tick.
 */
#include "puzzles/canvas/InputController.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Rasterizer.h"
#include "platform/serial/Register.h"
#include "platform/ui/EventSystem.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/LineConfig.h"
#include "puzzles/canvas/PuzzleIgnorePaintComponent.h"
#include "services/input/InputManager.h"
#include "services/input/Touch.h"
#include "storydata/events/UpdateManager.h"

namespace Tovasi::Canvas {

using namespace Platform;

// A function-local static is built on first use, so the source can be set from another unit's
// static initialiser. While it is empty, Init keeps the canvas camera's framing.
std::function<Camera*()>& CameraSizeHandler::PuzzleCameraSource() {
    static std::function<Camera*()> source;
    return source;
}

// The order of steps matters: the canvas camera's settings are copied first, then the puzzle
// camera's aspect and orthographic size override them, and the viewport comes last.
void CameraSizeHandler::Init(Camera* screenCamera, CanvasController* canvasController) {
    camera = screenCamera;
    canvas = canvasController;
    if (!camera) return;
    Camera* from = canvas && canvas->CanvasCameraController ? canvas->CanvasCameraController->Camera : nullptr;
    if (from) {
        // Everything but the culling mask, layer and position.
        camera->orthographic = from->orthographic;
        camera->orthographicSize = from->orthographicSize;
        camera->nearClipPlane = from->nearClipPlane;
        camera->farClipPlane = from->farClipPlane;
        camera->fieldOfView = from->fieldOfView;
        camera->depth = from->depth;
    }
    camera->targetTexture.reset();
    camera->ResetAspect();
    static const Vector3 rotationByOrientation[] = {{0, 0, 0}, {0, 0, 180}, {0, 0, 90}, {0, 0, -90}};
    // The mask keeps the index within the four entries. Vertical90 (2), for example, picks a turn
    // of 90 degrees about z.
    camera->GetTransform()->SetLocalEulerAngles(rotationByOrientation[int(Orientation) & 3]);
    camera->backgroundColor = BackgroundColor;
    if (auto& source = PuzzleCameraSource(); source) {
        if (Camera* puzzle = source()) {
            camera->SetAspect(puzzle->Aspect());
            camera->orthographicSize = puzzle->orthographicSize;
        }
    }
    // The normalised rect goes in before the pixel rect is read, so the insets are taken from the
    // final viewport. A 1000 x 800 rect at (0, 0) with insets 10, 20, 30, 40 becomes 970 x 730 at
    // (10, 40).
    camera->rect = ViewPortRect;
    Rect px = camera->PixelRect();
    px.x += ViewPortOffset.x;
    px.y += ViewPortOffset.w;
    px.width -= ViewPortOffset.x + ViewPortOffset.y;
    px.height -= ViewPortOffset.z + ViewPortOffset.w;
    if (ViewPortOffset.x != 0 || ViewPortOffset.y != 0 || ViewPortOffset.z != 0 || ViewPortOffset.w != 0)
        camera->SetPixelRect(px);
}

// ---- lines ----

void InputController::BeginLine(Tovasi::Canvas::LineConfig* lineConfig, int lineId, Vector3 world, bool checkBounds) {
    if (!EventSystem::current()) {
        Log::Error("InputController: no event system; lines are not drawn");
        return;
    }
    if (finalSnapshotInProgress) return;
    if (checkBounds && DontAllowInteraction(world)) return;
    // A start for an id that is already open closes that line here and opens nothing, so a new
    // line needs another call.
    if (IsLineOpen(lineId)) {
        EndLine(lineId, world);
        return;
    }
    CanvasController* canvas = Canvas.Get();
    auto context = std::make_unique<BrushContext>(canvas, lineConfig, this);
    // Must run before the context enters the map, or the map would not be empty. Lines begun while
    // another is open store no undo state of their own.
    if (contextByLineId.empty() && canvas) canvas->StoreUndoState();
    // The reference is taken before the move, which leaves the pointer null. The context itself
    // stays at the same address in the map.
    BrushContext& ctx = *context;
    contextByLineId[lineId] = std::move(context);
    ctx.Reset();
    ctx.AddPoint(world);
    ctx.Filter(false);
    FirstClickWorld = {world.x, world.y};
    if (canvas) FirstClickUV = canvas->WorldToTextureUV(world);
    previousPosition = {world.x, world.y};
    lineTerminated = false;
    // Ids 0 to 11 raise events; scripted lines, numbered from 12, draw silently.
    if (lineId >= 0 && lineId <= MAX_EVENT_LINE_ID) {
        m_onBeginLine.Invoke();
        m_onBeginLinePos.Invoke({world.x, world.y});
    }
    m_distancePosCache = {world.x, world.y};
}

void InputController::ContinueLine(int lineId, Vector3 world, bool checkBounds) {
    auto it = contextByLineId.find(lineId);
    if (it == contextByLineId.end() || finalSnapshotInProgress) return;
    CanvasController* canvas = Canvas.Get();
    // EndLine erases the context, so the iterator must not be used after this branch.
    if (checkBounds && canvas && !canvas->isCoordWithinRect(world)) {
        // The line ends where it last was inside; the leaving move still counts below.
        EndLine(lineId, {previousPosition.x, previousPosition.y, world.z});
        // Tells callers that the line was cut off at the edge and not released. It stays set until
        // the next line begins.
        lineTerminated = true;
    } else {
        it->second->AddPoint(world);
        it->second->Filter(false);
    }
    previousPosition = {world.x, world.y};
    if (lineId >= 0 && lineId <= MAX_EVENT_LINE_ID) {
        m_onContinueLine.Invoke();
        m_onContinueLinePos.Invoke({world.x, world.y});
        const uint64_t tick = UpdateManager::CurrentTick();
        // Testing the rate first lets 0 switch sampling off and avoids a modulo by zero. The value
        // sent is the straight distance since the last sample, not the path length: from (0, 0) to
        // (3, 4) gives 5.
        if (m_distanceSampleRate > 0 && tick % m_distanceSampleRate == 0) {
            const Vector2 p{world.x, world.y};
            m_distanceUpdate.Invoke((p - m_distancePosCache).Magnitude());
            m_distancePosCache = p;
        }
    }
}

// The end events depend only on the id, not on an open line. A release after the line was cut off
// at the edge therefore raises them again.
void InputController::EndLine(int lineId, Vector3 world) {
    auto it = contextByLineId.find(lineId);
    if (it != contextByLineId.end() && !finalSnapshotInProgress) {
        // The last point must be in before the final filter pass, and both must come before the
        // erase, which destroys the context.
        it->second->AddPoint(world);
        it->second->Filter(true);
        contextByLineId.erase(it);
        if (contextByLineId.empty() && _automakeSnapshotOnLineEnd) {
            // Set before the routine starts, so no new line can slip in ahead of the snapshot.
            // With automatic snapshots off, lines are never held back here.
            finalSnapshotInProgress = true;
            StartRoutine(SnapshotNextFrame());
        }
    }
    if (lineId >= 0 && lineId <= MAX_EVENT_LINE_ID) {
        m_onEndLine.Invoke();
        m_onEndLinePos.Invoke({world.x, world.y});
    }
}

// Waits one frame, then reopens drawing and completes the snapshot. The canvas is looked up after
// the wait, so one that is gone by then is skipped.
Routine InputController::SnapshotNextFrame() {
    co_await NextFrame{};
    finalSnapshotInProgress = false;
    if (CanvasController* canvas = Canvas.Get()) canvas->CompleteSnapshot();
}

// ---- the screen controller ----

std::function<bool(SceneObject*)>& ScreenCameraController::PaintPuzzleQuery() {
    static std::function<bool(SceneObject*)> query;
    return query;
}

// A second call returns at once, which avoids a duplicate command buffer, page listener and tick.
// A missing canvas or camera is logged but does not stop the setup.
void ScreenCameraController::Init() {
    if (m_isInitialized) return;
    if (!Canvas) Log::Error("you have to provide link to the Canvas for this component");
    if (!Camera) Camera = Owner()->GetComponent<Platform::Camera>();
    if (!Camera) Log::Error("you have to add camera component to this object");
    CameraSize.Init(Camera, Canvas.Get());
    commandBuffer = std::make_shared<CommandBuffer>();
    commandBuffer->SetName(Owner()->Name());
    if (Camera) {
        CameraRenderer::AddCommandBuffer(Camera, CameraEvent::AfterEverything, commandBuffer);
        Camera->clearFlags = CameraClearFlags::Nothing;
    }
    if (CanvasController* canvas = Canvas.Get()) {
        // Kept in a member because OnDestroy needs the same delegate to remove it; the tick
        // delegate is kept for the same reason.
        m_pageListener = Delegate<void(PageConfig*)>(this, &ScreenCameraController::OnPageChanged);
        canvas->OnPageChange.Add(m_pageListener);
    }
    ResetPaintRect();
    m_inputBuffer = InputBuffer();
    m_tick = Delegate<void()>(this, &ScreenCameraController::Tick);
    UpdateManager::RegisterUpdate(m_tick);
    m_isInitialized = true;
}

// Undoes what Init registered, and does nothing beyond the base call if Init never ran. The canvas
// and camera are checked again, as either may be null.
void ScreenCameraController::OnDestroy() {
    InputController::OnDestroy();
    if (!m_isInitialized) return;
    if (CanvasController* canvas = Canvas.Get()) canvas->OnPageChange.Remove(m_pageListener);
    UpdateManager::UnregisterUpdate(m_tick);
    if (Camera && commandBuffer)
        CameraRenderer::RemoveCommandBuffer(Camera, CameraEvent::AfterEverything, commandBuffer);
}

// On a 1280 x 720 screen, (192, 108) becomes (128, 72). The scaling happens once, at the call, so
// a later change of resolution needs a new call.
void ScreenCameraController::SetInputOffset(Vector2 offset) {
    m_inputOffset = {offset.x * Screen::Width() / 1920.0f, offset.y * Screen::Height() / 1080.0f};
}

// Casts from the screen point of the world position and judges the object hit; no hit means no
// painting. An ignore component on the object or a parent overrules the rest. With LimitRectInput
// the hit object itself must carry the back layer, otherwise it or a parent must satisfy the
// query, and an unset query refuses everything.
bool ScreenCameraController::DontAllowInteraction(Vector3 world) {
    Inputs::InputManager* input = Inputs::InputManager::I();
    if (!input || !Camera) return true;
    Inputs::Touch touch;
    const Vector3 screen = Camera->WorldToScreenPoint(world);
    touch.position = {screen.x, screen.y};
    RaycastResult hit = input->FindCastResult(&touch);
    SceneObject* obj = hit.gameObject.Get();
    if (!obj) return true;
    if (obj->GetComponentInParent<Puzzles::PuzzleIgnorePaintComponent>()) return true;
    if (LimitRectInput) return obj->GetComponent<BackLayerController>() == nullptr;
    for (SceneObject* o = obj; o; o = o->Parent())
        if (auto& query = PaintPuzzleQuery(); query && query(o)) return false;
    return true;
}

Vector2 ScreenCameraController::WorldToBackLayerPixel(Vector3 world) const {
    CanvasController* canvas = Canvas.Get();
    auto target = canvas ? canvas->PaintTarget() : nullptr;
    // A width of zero or less is turned away as well, because the scale below divides by it.
    if (!canvas || !target || canvas->Width <= 0) return {};
    const Vector3 local = GetTransform()->InverseTransformPoint(world);
    const float tw = float(target->Width()), th = float(target->Height());
    const Vector3 scale = GetTransform()->LocalScale();
    // Pixels per canvas unit, taken from the width and used on both axes. With a width of 10, a
    // 1000 x 800 target and unit scale, local (1.5, -2) gives pixel (650, 200).
    const float k = tw / canvas->Width;
    return {std::nearbyint(local.x * k * scale.x + tw * 0.5f), std::nearbyint(local.y * k * scale.y + th * 0.5f)};
}

// The reset rect is inverted, with its right edge at -10000, so the first pixel sets all four
// sides. In a 1000 x 800 target, pixel (100, 200) gives 100 x 100 at (50, 150). The low sides go
// first and keep the far edges in place, since the far sides are measured from them.
void ScreenCameraController::GrowPaintRect(Vector2 pixel) {
    CanvasController* canvas = Canvas.Get();
    auto target = canvas ? canvas->PaintTarget() : nullptr;
    const float tw = target ? float(target->Width()) : 0, th = target ? float(target->Height()) : 0;
    constexpr float margin = 50;
    if (PaintRect.x > pixel.x - margin) {
        const float x = std::max(pixel.x - margin, 0.0f);
        PaintRect.width += PaintRect.x - x;
        PaintRect.x = x;
    }
    if (PaintRect.y > pixel.y - margin) {
        const float y = std::max(pixel.y - margin, 0.0f);
        PaintRect.height += PaintRect.y - y;
        PaintRect.y = y;
    }
    if (PaintRect.x + PaintRect.width < pixel.x + margin)
        PaintRect.width = std::min(pixel.x + margin, tw) - PaintRect.x;
    if (PaintRect.y + PaintRect.height < pixel.y + margin)
        PaintRect.height = std::min(pixel.y + margin, th) - PaintRect.y;
}

void ScreenCameraController::Handle(InputType type, int id, Vector3 world) {
    if (LockPaint) {
        m_inputBuffer.Buffer(type, id, {world.x, world.y});
    } else {
        switch (type) {
            case InputType::Start:
                BeginLine(LineConfig.Get(), id, world, true);
                break;
            case InputType::Continue:
                ContinueLine(id, world, true);
                break;
            case InputType::End:
                EndLine(id, world);
                break;
        }
    }
    // Runs after a locked input too, so the rect can grow while nothing is drawn.
    if (type == InputType::Continue && !DontAllowInteraction(world)) GrowPaintRect(WorldToBackLayerPixel(world));
}

void ScreenCameraController::Tick() {
    if (EventSystem::current() && Camera) {
        // The object's own depth is reused for the pointer, so the converted point lands at the
        // object's distance from the camera.
        const float depth = Camera->WorldToScreenPoint(GetTransform()->Position()).z;
        auto toWorld = [&](Vector2 screen) {
            return Camera->ScreenToWorldPoint({screen.x + m_inputOffset.x, screen.y + m_inputOffset.y, depth});
        };
        if (!LockPaint) {
            // Reading the buffer also empties it. Only the newest entry counts: Start then
            // Continue means the pointer was still down, so a line begins at the Continue
            // position, while a trailing End drops the whole gesture.
            std::vector<InputData> buffered = m_inputBuffer.GetAllBuffered();
            if (!buffered.empty()) {
                const InputData& last = buffered.back();
                if (last.Type == InputType::Start || last.Type == InputType::Continue) {
                    // The buffer holds only x and y, so z comes from this object.
                    const Vector3 p{last.Position.x, last.Position.y, GetTransform()->Position().z};
                    BeginLine(LineConfig.Get(), last.InputID, p, true);
                }
            }
        }
        // A single touch goes through the mouse branch as id 0. With two or more, touch 0 is
        // followed under its own finger id and the others are not read.
        if (Input::TouchCount() >= 2) {
            const Platform::Touch t = Input::GetTouch(0);
            const Vector3 world = toWorld(t.position);
            switch (t.phase) {
                case TouchPhase::Began:
                    Handle(InputType::Start, t.fingerId, world);
                    break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary:
                    Handle(InputType::Continue, t.fingerId, world);
                    break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled:
                    Handle(InputType::End, t.fingerId, world);
                    break;
            }
        } else {
            const Vector3 mouse = Input::MousePosition();
            const Vector3 world = toWorld({mouse.x, mouse.y});
            // The press is tested before the hold because the button also counts as held on the
            // frame it goes down.
            if (Input::GetMouseButtonDown(0))
                Handle(InputType::Start, 0, world);
            else if (Input::GetMouseButton(0))
                Handle(InputType::Continue, 0, world);
            else if (Input::GetMouseButtonUp(0))
                Handle(InputType::End, 0, world);
        }
    }
    CameraSize.Update();
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::ScreenCameraController)
