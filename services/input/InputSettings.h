/*
 * Holds the gesture limits and speeds as an asset, with defaults that apply when
 * InputManager::Settings has to fall back to a plain instance.
 */
#pragma once

#include "platform/resources/Resources.h"

namespace Tovasi::Inputs {

// Thresholds and speeds of the gestures ("Settings/InputSetting").
class InputSettings : public Platform::Asset {
public:
    float MaximumTapTime = 1;      // seconds
    float MaximumTapDistance = 3;  // pixels
    float DragRotateSpeed = 1;
    float MobileZoomSpeed = 10;
    float MouseZoomSpeed = 10;

    template <class V>
    void Reflect(V& v) {
        // These strings are the names the fields are reflected under, so they must match the
        // asset's.
        v("MaximumTapTime", MaximumTapTime);
        v("MaximumTapDistance", MaximumTapDistance);
        v("DragRotateSpeed", DragRotateSpeed);
        v("MobileZoomSpeed", MobileZoomSpeed);
        v("MouseZoomSpeed", MouseZoomSpeed);
    }
};

}  // namespace Tovasi::Inputs
