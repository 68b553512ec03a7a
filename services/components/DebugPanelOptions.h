#pragma once

namespace Tovasi {

// The game's page of the development debug panel.
class DebugPanelOptions {
public:
    bool MotionControl() const { return m_motionControl; }
    // Also switches the input manager's motion control.
    void SetMotionControl(bool enabled);
    float Test01Range() const { return m_test01Range; }
    // Also becomes the look-around camera's rotation smoothing per second.
    void SetTest01Range(float value);

private:
    bool m_motionControl = false;
    float m_test01Range = 10;
};

}  // namespace Tovasi
