#pragma once

#include "platform/core/Component.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/canvas/LineConfig.h"

namespace Tovasi::Canvas {

// A scripted pen: draws a line wherever its own object is while it is enabled.
class DrawingObjectController : public Platform::Behaviour {
public:
    // Scripted lines use ids above the touch ids, so they never raise the line events.
    static constexpr int LINE_ID_SHIFT = 12;
    // The pen waits for the first frames of the run, while the scene settles.
    static constexpr uint64_t FIRST_FRAME = 20;

    int LineId = 0;
    Platform::Ref<Canvas::LineConfig> LineConfig;
    Platform::Ref<Canvas::ScreenCameraController> ScreenCameraController;
    bool IsEnabled = false;

    void Init();
    bool IsInited() const { return isInited; }

    template <class V>
    void Reflect(V& v) {
        v("LineId", LineId);
        v("LineConfig", LineConfig);
        v("ScreenCameraController", ScreenCameraController);
        v("IsEnabled", IsEnabled);
    }

protected:
    void Update() override;

private:
    bool _previousStatus = false;
    bool isInited = false;
};

}  // namespace Tovasi::Canvas
