/*
 * Draws a line along its object's path by turning changes of IsEnabled into begin, continue and
 * end calls.
 */
#include "puzzles/canvas/DrawingObjectController.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/serial/Register.h"

namespace Tovasi::Canvas {

void DrawingObjectController::Init() {
    if (isInited) return;
    isInited = true;
    // The isInited guard above keeps a second Init from shifting the id again.
    if (LineId <= InputController::MAX_EVENT_LINE_ID) LineId += LINE_ID_SHIFT;
}

void DrawingObjectController::Update() {
    if (!isInited || Platform::Time::FrameCount() < FIRST_FRAME) return;
    Canvas::ScreenCameraController* input = ScreenCameraController.Get();
    if (!input) return;
    const Platform::Vector3 position = GetTransform()->Position();
    if (IsEnabled && !_previousStatus)
        input->BeginLine(LineConfig.Get(), LineId, position, false);
    else if (IsEnabled)
        input->ContinueLine(LineId, position, true);
    else if (_previousStatus)
        input->EndLine(LineId, position);
    // Flags false, true, true, false give nothing, begin, continue, end. The early returns skip
    // this, so a pending begin is kept.
    _previousStatus = IsEnabled;
}

}  // namespace Tovasi::Canvas

PLATFORM_REGISTER_COMPONENT(Tovasi::Canvas::DrawingObjectController)
