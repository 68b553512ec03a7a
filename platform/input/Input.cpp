/*
 * Turns injected fingers, keys, buttons and motion into the input state a game reads during one
 * frame. The injection calls mostly store what is wanted; ApplyFrame, hooked into the frame's
 * input phase, then runs the feeders, advances the fingers and copies the wanted state into the
 * visible one. The previous frame's buttons and keys are kept beside the current ones, and the
 * down and up queries compare the two. One shared state holds it all, feeders included, so a reset
 * drops those too.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Time.h"

namespace Platform {

namespace {

// A finger starts as Pending, is Down once its begin was reported, and leaves the map in the pass
// that reports its Ending or Canceling.
enum class FingerState { Pending, Down, Ending, Canceling };

struct Finger {
    Vector2 position;
    Vector2 reported;  // position reported in the previous frame
    int tapCount = 1;
    FingerState state = FingerState::Pending;
};

struct InputState {
    // Ordered by finger id, which also fixes the order of the reported touches.
    std::map<int, Finger> fingers;
    std::vector<Touch> rawPending;
    std::vector<Touch> touches;
    bool multiTouch = true;
    bool simulateMouse = true;

    Vector2 mousePosition;
    Vector2 scrollPending, scroll;
    // The wanted, current and previous values are separate so that changes between passes show up
    // at one point of the frame.
    bool buttonsWanted[3] = {false, false, false};
    bool buttons[3] = {false, false, false};
    bool buttonsPrev[3] = {false, false, false};

    // Held keys stay here until released, while taps queue up in keyTaps and do not enter this
    // set.
    std::set<KeyCode> keysWanted;
    std::deque<KeyCode> keyTaps;
    std::set<KeyCode> keys, keysPrev;

    Gyroscope gyro;
    // Injected readings wait here; the pass copies them into gyro, the one the game sees.
    Gyroscope gyroInjected;
    Vector3 acceleration{0, 0, -1};

    std::vector<std::pair<int, std::function<void()>>> feeders;
    int nextFeeder = 1;
};

// A reset assigns into the same object, so the pointer and the phase hook stay valid afterwards.
InputState& S() {
    static InputState* s = [] {
        auto* state = new InputState();
        RegisterReset([state] {
            auto feedersGone = InputState();
            *state = std::move(feedersGone);
        });
        Engine::AddPhaseHook(FramePhase::Input, [] { Input::ApplyFrame(); });
        return state;
    }();
    return *s;
}

// The pass hook must exist before the first frame, whether or not anyone injected input yet.
[[maybe_unused]] const bool s_hooked = (S(), true);

}  // namespace

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    // An index out of range gives a default Touch instead of failing.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}
const std::vector<Touch>& Input::Touches() { return S().touches; }
bool Input::MultiTouchEnabled() { return S().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { S().multiTouch = enabled; }
bool Input::SimulateMouseWithTouches() { return S().simulateMouse; }
void Input::SetSimulateMouseWithTouches(bool simulate) { S().simulateMouse = simulate; }

Vector3 Input::MousePosition() { return {S().mousePosition.x, S().mousePosition.y, 0}; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().buttons[b] && !S().buttonsPrev[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().buttons[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && !S().buttons[b] && S().buttonsPrev[b]; }
Vector2 Input::MouseScrollDelta() { return S().scroll; }

bool Input::GetKeyDown(KeyCode key) { return S().keys.count(key) && !S().keysPrev.count(key); }
bool Input::GetKey(KeyCode key) { return S().keys.count(key) > 0; }
bool Input::GetKeyUp(KeyCode key) { return !S().keys.count(key) && S().keysPrev.count(key); }

Gyroscope& Input::Gyro() { return S().gyro; }
Vector3 Input::Acceleration() { return S().acceleration; }

// Using the id of a finger that is already down replaces it, and the new one begins afresh without
// an end for the old one.
void Input::BeginTouch(int fingerId, Vector2 position, int tapCount) {
    Finger f;
    f.position = f.reported = position;
    f.tapCount = tapCount;
    S().fingers[fingerId] = f;
}
void Input::MoveTouch(int fingerId, Vector2 position) {
    auto it = S().fingers.find(fingerId);
    if (it != S().fingers.end()) it->second.position = position;
}
void Input::EndTouch(int fingerId) {
    auto it = S().fingers.find(fingerId);
    if (it == S().fingers.end()) return;
    // A finger lifted before its first frame still reports its begin first.
    if (it->second.state == FingerState::Down)
        it->second.state = FingerState::Ending;
    else if (it->second.state == FingerState::Pending)
        it->second.tapCount = -it->second.tapCount - 1;
}
void Input::CancelTouch(int fingerId) {
    auto it = S().fingers.find(fingerId);
    if (it != S().fingers.end() && it->second.state == FingerState::Down) it->second.state = FingerState::Canceling;
}
void Input::DropTouch(int fingerId) { S().fingers.erase(fingerId); }
void Input::InjectRawTouch(const Touch& touch) { S().rawPending.push_back(touch); }
// Stays true after EndTouch until the pass that reports the end.
bool Input::IsFingerDown(int fingerId) { return S().fingers.count(fingerId) > 0; }

void Input::SetMousePosition(Vector2 p) { S().mousePosition = p; }
void Input::SetMouseButton(int b, bool down) {
    if (b >= 0 && b < 3) S().buttonsWanted[b] = down;
}
void Input::SetMouseScroll(Vector2 d) { S().scrollPending = d; }
void Input::PressKey(KeyCode key) { S().keysWanted.insert(key); }
void Input::ReleaseKey(KeyCode key) { S().keysWanted.erase(key); }
void Input::TapKey(KeyCode key) { S().keyTaps.push_back(key); }

void Input::SetGyroRotationRate(Vector3 r) {
    S().gyroInjected.rotationRate = r;
    S().gyroInjected.rotationRateUnbiased = r;
}
void Input::SetGyroAttitude(Quaternion q) { S().gyroInjected.attitude = q; }
void Input::SetGravity(Vector3 g) { S().gyroInjected.gravity = g; }
void Input::SetUserAcceleration(Vector3 a) { S().gyroInjected.userAcceleration = a; }
void Input::SetAcceleration(Vector3 a) { S().acceleration = a; }

int Input::AddFeeder(std::function<void()> feeder) {
    // Ids start at 1, which leaves 0 free for callers to mean no feeder.
    int id = S().nextFeeder++;
    S().feeders.emplace_back(id, std::move(feeder));
    return id;
}
void Input::RemoveFeeder(int id) {
    std::erase_if(S().feeders, [id](const auto& f) { return f.first == id; });
}

void Input::ApplyFrame() {
    auto& s = S();
    {
        auto feeders = s.feeders;  // a feeder may remove itself
        // Feeders run before anything is applied, so what they inject counts in this same frame.
        // One added meanwhile first runs in the next pass.
        for (auto& f : feeders) f.second();
    }
    float dt = Time::UnscaledDeltaTime();
    s.touches.clear();
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = t.rawPosition = f.position;
        t.deltaTime = dt;
        bool remove = false;
        switch (f.state) {
            case FingerState::Pending:
                t.phase = TouchPhase::Began;
                if (f.tapCount < 0) {  // lifted before it was first seen
                    f.tapCount = -f.tapCount - 1;
                    f.state = FingerState::Ending;
                } else {
                    f.state = FingerState::Down;
                }
                t.tapCount = f.tapCount;
                break;
            case FingerState::Down:
                t.phase = f.position == f.reported ? TouchPhase::Stationary : TouchPhase::Moved;
                // Measured from the last reported position, so several moves between two passes
                // merge into one delta.
                t.deltaPosition = f.position - f.reported;
                t.tapCount = f.tapCount;
                break;
            case FingerState::Ending:
            case FingerState::Canceling:
                t.phase = f.state == FingerState::Ending ? TouchPhase::Ended : TouchPhase::Canceled;
                t.deltaPosition = f.position - f.reported;
                t.tapCount = f.tapCount;
                remove = true;
                break;
        }
        // Must follow the switch, which still needs the old value for the delta.
        f.reported = f.position;
        s.touches.push_back(t);
        it = remove ? s.fingers.erase(it) : std::next(it);
    }
    for (auto& raw : s.rawPending) s.touches.push_back(raw);
    s.rawPending.clear();
    // With multi-touch off the first entry remains: the held finger with the lowest id, or the
    // first raw touch if none is held. The other fingers still advance through their states.
    if (!s.multiTouch && s.touches.size() > 1) s.touches.resize(1);

    for (int b = 0; b < 3; ++b) {
        s.buttonsPrev[b] = s.buttons[b];
        s.buttons[b] = s.buttonsWanted[b];
    }
    // Runs after the buttons were shifted, so a touch overrides button 0 for this frame while
    // buttonsPrev keeps the earlier value. An ended touch therefore reads as button up.
    if (s.simulateMouse && !s.touches.empty()) {
        const Touch& first = s.touches.front();
        s.mousePosition = first.position;
        s.buttons[0] = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
    }
    s.scroll = s.scrollPending;
    // A scroll lasts for one frame.
    s.scrollPending = {};

    s.keysPrev = s.keys;
    s.keys = s.keysWanted;
    for (auto it = s.keyTaps.begin(); it != s.keyTaps.end(); ++it) {
        // One tap per key per frame; a tap right after another waits for a frame with the key up.
        if (s.keys.count(*it) || s.keysPrev.count(*it)) continue;
        // Goes into the visible set and not into keysWanted, so the key is up again in the next
        // pass. Two queued taps of one key give down, up, down over three frames.
        s.keys.insert(*it);
        s.keyTaps.erase(it);
        // Erasing invalidates the iterator, so the search has to stop here; at most one queued tap
        // is taken per pass.
        break;
    }

    // The game sets these two fields through Gyro(), so they are saved across the copy of the
    // injected readings.
    bool enabled = s.gyro.enabled;
    float interval = s.gyro.updateInterval;
    s.gyro = s.gyroInjected;
    s.gyro.enabled = enabled;
    s.gyro.updateInterval = interval;
    // A disabled gyroscope reports no rotation, though attitude, gravity and user acceleration
    // still come through.
    if (!enabled) {
        s.gyro.rotationRate = {};
        s.gyro.rotationRateUnbiased = {};
    }
}

void Input::ResetState() { S() = InputState(); }

}  // namespace Platform
