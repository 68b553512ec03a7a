#pragma once

#include <functional>
#include <vector>

#include "platform/math/Vector.h"

namespace Platform {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

// One finger as the device reports it in a frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 rawPosition;
    Vector2 deltaPosition;
    float deltaTime = 0;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    float pressure = 1;
    float maximumPossiblePressure = 1;
    float radius = 0;
    float radiusVariance = 0;
    float altitudeAngle = 0;
    float azimuthAngle = 0;
};

enum class KeyCode { None = 0, Backspace = 8, Return = 13, Escape = 27, Space = 32, R = 114 };

// The device's gyroscope. Rates in radians per second about the device axes.
struct Gyroscope {
    bool enabled = false;
    Quaternion attitude;
    Vector3 rotationRate;
    Vector3 rotationRateUnbiased;
    Vector3 gravity{0, -1, 0};
    Vector3 userAcceleration;
    float updateInterval = 0;
};

// Injected input. Tests and the player's input script describe fingers, keys, mouse buttons
// and device motion; the frame's input pass turns that into what the game reads this frame.
class Input {
public:
    // ---- what the game reads ----
    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool TouchSupported() { return true; }
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    static bool SimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool simulate);

    static Vector3 MousePosition();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MouseScrollDelta();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    static Gyroscope& Gyro();
    static Vector3 Acceleration();

    // ---- injection (takes effect at the next input pass) ----
    // Fingers that stay down until lifted: Began in the first frame, then Moved or Stationary.
    static void BeginTouch(int fingerId, Vector2 position, int tapCount = 1);
    static void MoveTouch(int fingerId, Vector2 position);
    static void EndTouch(int fingerId);
    // Reported once as Canceled, then gone.
    static void CancelTouch(int fingerId);
    // The device stops reporting the finger without an end.
    static void DropTouch(int fingerId);
    // Touches reported exactly as given in the next frame only (in addition to held fingers).
    static void InjectRawTouch(const Touch& touch);
    static bool IsFingerDown(int fingerId);

    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool down);
    static void SetMouseScroll(Vector2 delta);
    static void PressKey(KeyCode key);  // down until released
    static void ReleaseKey(KeyCode key);
    static void TapKey(KeyCode key);  // down for one frame, up in the next

    static void SetGyroRotationRate(Vector3 radiansPerSecond);
    static void SetGyroAttitude(Quaternion attitude);
    static void SetGravity(Vector3 gravity);
    static void SetUserAcceleration(Vector3 acceleration);
    static void SetAcceleration(Vector3 acceleration);

    // Run at the start of each input pass, before the injected state is applied (script players).
    static int AddFeeder(std::function<void()> feeder);
    static void RemoveFeeder(int id);

    // The input pass itself (run by the frame loop).
    static void ApplyFrame();
    static void ResetState();
};

}  // namespace Platform
