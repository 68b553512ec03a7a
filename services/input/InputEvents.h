#pragma once

#include "platform/math/Vector.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::Inputs {

class Touch;

// Marker of the input records on the event bus.
struct IInputEvent {};

struct ClickEvent : IDomainEvent, IInputEvent {
    Inputs::Touch* Touch = nullptr;
};

// x: turn about the camera's up axis, y: about its right axis, degrees.
struct DragEvent : IDomainEvent, IInputEvent {
    Platform::Vector3 RotationDelta;
};

// Degrees to take off the camera's field of view.
struct ZoomEvent : IDomainEvent, IInputEvent {
    float ZoomDelta = 0;
};

struct EndEvent : IDomainEvent, IInputEvent {
    Inputs::Touch* Touch = nullptr;
    virtual ~EndEvent() = default;
};

struct DragEndEvent : EndEvent {
    float dragDelta = 0;  // sum of the squared pixel moves of the drag
};

struct ZoomEndEvent : EndEvent {};

// x: turn about the camera's right axis, y: about its up axis, degrees.
struct MotionEvent : IDomainEvent, IInputEvent {
    Platform::Vector3 RotationDelta;
};

}  // namespace Tovasi::Inputs
