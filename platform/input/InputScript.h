#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace Platform {

class SceneObject;

// A point of a script: screen pixels, or a named object resolved when the command runs.
struct ScriptPoint {
    Vector2 position;
    std::string objectPath;  // set for "@Path/To/Object"
    bool IsNamed() const { return !objectPath.empty(); }
};

enum class ScriptCommandType { Wait, Frames, Tap, Drag, Stroke, Pinch, Back, Gyro, Capture };

struct ScriptCommand {
    ScriptCommandType type = ScriptCommandType::Wait;
    int line = 0;
    std::vector<ScriptPoint> points;  // tap: 1, drag: 2, stroke: 2 or more, pinch: the centre
    float seconds = 0;                // wait, drag, stroke, pinch, gyro durations
    int frames = 0;
    float startDistance = 0, endDistance = 0;  // pinch
    Vector3 turn;                              // gyro: degrees about the device axes
    std::string file;                          // capture: where the picture goes
};

// The one input script format of tests and the player, one command a line:
//   wait SECONDS              frames N
//   tap POINT                 drag POINT POINT SECONDS
//   stroke SECONDS POINT POINT [POINT...]
//   pinch POINT START_DISTANCE END_DISTANCE SECONDS
//   back                      gyro DX DY DZ SECONDS
//   capture FILE              (the screen as it stands, written by whoever plays the script)
// A POINT is "X Y" in screen pixels or "@Path/To/Object"; "#" starts a comment.
struct InputScript {
    std::vector<ScriptCommand> commands;
    // Parses the text; on failure returns false with "line N: ..." in `error`.
    static bool Parse(const std::string& text, InputScript& out, std::string& error);
    // Reads and parses a regular file of at most MAX_FILE_BYTES; anything else fails with the reason.
    static bool Load(const std::string& file, InputScript& out, std::string& error);
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{4} << 20;
};

// Feeds a script into the injected input, frame by frame, at the start of each input pass.
// Taps last two frames (down, up); drags, strokes and pinches move every frame over their
// duration and lift in the frame after the last move.
class InputScriptPlayer {
public:
    // Screen point of a named object; false when it cannot be placed.
    using Resolver = std::function<bool(const std::string& path, Vector2& screen)>;

    InputScriptPlayer();
    ~InputScriptPlayer();
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    void Play(InputScript script);
    void Stop();
    bool IsPlaying() const;
    bool IsFinished() const;
    // Index of the command running now (the count of commands when finished).
    size_t CurrentIndex() const;

    void SetResolver(Resolver resolver);
    // Named objects: the centre of a UI rect, or the main camera's screen point of the position.
    static bool DefaultResolve(const std::string& path, Vector2& screen);
    // Called for each command as it starts (the player prints them).
    std::function<void(const ScriptCommand&)> onCommand;
    // Asked before a finger goes down on the placed points of a tap, drag, stroke or pinch;
    // false (with the reason) refuses the gesture. Points off the screen are refused before.
    using Check = std::function<bool(const ScriptCommand&, const std::vector<Vector2>& points, std::string& why)>;
    Check check;
    // Called when a gesture is refused (cannot be placed, off screen, or refused by `check`);
    // the gesture is skipped and the script goes on.
    std::function<void(const ScriptCommand&, const std::string& why)> onRefused;
    // Called for a "capture FILE" line; without it the line does nothing.
    std::function<void(const std::string& file)> onCapture;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A way for UI code to give named objects a screen point (rect centres), tried first.
void SetScriptUiResolver(std::function<bool(SceneObject*, Vector2&)> resolver);

}  // namespace Platform
