/*
 * Parses a line-based input script and plays it as injected touches, keys and gyroscope rates.
 * Parse turns the text into commands, or into an error that names the line; Play registers a
 * feeder, so Feed runs at the start of the input passes. Feed steps the current command, which
 * either uses up the frame or hands over to the next one at once. A command's points are resolved
 * to screen pixels once, when it starts, and one that can't be resolved or is refused by the
 * owner's check is logged and skipped.
 */
#include "platform/input/InputScript.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Files.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Checked.h"
#include "platform/render/Camera.h"

namespace Platform {

namespace {

// Empty until SetScriptUiResolver is called; DefaultResolve tests for that.
std::function<bool(SceneObject*, Vector2&)>& UiResolver() {
    static std::function<bool(SceneObject*, Vector2&)> r;
    return r;
}

constexpr float MaxScreenCoordinate = 100000.0f;

// The whole token must be a number: "1.5x" fails because characters are left over, and "inf"
// parses but is turned down as not finite. std::from_chars ignores the locale and takes no leading
// plus sign.
bool ParseFloat(const std::string& s, float& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && std::isfinite(out);
}

struct Tokens {
    std::vector<std::string> items;
    // Starts at 1 because item 0 is the verb.
    size_t pos = 1;
    bool Done() const { return pos >= items.size(); }
};

bool ReadNumber(Tokens& t, float& out, const char* what, std::string& err) {
    if (t.Done()) {
        err = std::string("missing ") + what;
        return false;
    }
    if (!ParseFloat(t.items[t.pos], out)) {
        err = std::string("bad ") + what + " '" + t.items[t.pos] + "'";
        return false;
    }
    // Moves on after a success only, so the error above can still quote the bad token.
    ++t.pos;
    return true;
}

// A point is either one token, "@" and an object path, or two numbers. Tokens are split at white
// space, so a path can't contain any.
bool ReadPoint(Tokens& t, ScriptPoint& out, std::string& err) {
    if (t.Done()) {
        err = "missing point";
        return false;
    }
    const std::string& tok = t.items[t.pos];
    if (tok[0] == '@') {
        if (tok.size() < 2) {
            err = "empty object name";
            return false;
        }
        // Just the path is stored; the object is looked up when the command starts to play.
        out.objectPath = tok.substr(1);
        ++t.pos;
        return true;
    }
    if (!ReadNumber(t, out.position.x, "x", err) || !ReadNumber(t, out.position.y, "y", err)) return false;
    // A point far off any screen would throw what it drags (a camera, a page) out of reach.
    if (std::fabs(out.position.x) > MaxScreenCoordinate || std::fabs(out.position.y) > MaxScreenCoordinate) {
        err = "point off the screen";
        return false;
    }
    return true;
}

bool ReadDuration(Tokens& t, float& out, std::string& err) {
    if (!ReadNumber(t, out, "duration", err)) return false;
    if (out < 0) {
        err = "negative duration";
        return false;
    }
    return true;
}

}  // namespace

void SetScriptUiResolver(std::function<bool(SceneObject*, Vector2&)> resolver) { UiResolver() = std::move(resolver); }

// Stops at the first bad line and leaves no commands behind, so a caller can't play half a script.
// Blank and comment lines are skipped but counted, which keeps the reported line numbers true to
// the text.
bool InputScript::Parse(const std::string& text, InputScript& out, std::string& error) {
    out.commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // The cut applies anywhere in the line, so neither an object path nor a capture file can
        // contain '#'.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        Tokens t;
        std::istringstream ls(raw);
        for (std::string tok; ls >> tok;) t.items.push_back(tok);
        if (t.items.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        const std::string& verb = t.items[0];
        std::string err;
        bool ok = true;
        if (verb == "wait") {
            c.type = ScriptCommandType::Wait;
            ok = ReadDuration(t, c.seconds, err);
        } else if (verb == "frames") {
            c.type = ScriptCommandType::Frames;
            float n = 0;
            ok = ReadNumber(t, n, "frame count", err);
            // The count is read as a float: 3 passes, 2.5 and -1 are refused.
            if (ok && (n < 0 || n != std::floor(n))) {
                ok = false;
                err = "frame count must be a whole number";
            } else if (ok && !FitsIn<int>(n)) {
                ok = false;
                err = "frame count too large";
            }
            // Converted after the range check, since casting a float that doesn't fit an int is
            // undefined.
            if (ok) c.frames = static_cast<int>(n);
        } else if (verb == "tap") {
            c.type = ScriptCommandType::Tap;
            c.points.resize(1);
            ok = ReadPoint(t, c.points[0], err);
        } else if (verb == "drag") {
            c.type = ScriptCommandType::Drag;
            c.points.resize(2);
            ok = ReadPoint(t, c.points[0], err) && ReadPoint(t, c.points[1], err) && ReadDuration(t, c.seconds, err);
        } else if (verb == "stroke") {
            c.type = ScriptCommandType::Stroke;
            // The duration comes first because the list of points runs to the end of the line.
            ok = ReadDuration(t, c.seconds, err);
            while (ok && !t.Done()) {
                ScriptPoint p;
                ok = ReadPoint(t, p, err);
                c.points.push_back(p);
            }
            if (ok && c.points.size() < 2) {
                ok = false;
                err = "a stroke needs at least two points";
            }
        } else if (verb == "pinch") {
            c.type = ScriptCommandType::Pinch;
            c.points.resize(1);
            // The point is the centre, and the distances are those between the two fingers.
            ok = ReadPoint(t, c.points[0], err) && ReadNumber(t, c.startDistance, "start distance", err) &&
                 ReadNumber(t, c.endDistance, "end distance", err) && ReadDuration(t, c.seconds, err);
            if (ok && (c.startDistance < 0 || c.endDistance < 0)) {
                ok = false;
                err = "negative pinch distance";
            }
        } else if (verb == "capture") {
            c.type = ScriptCommandType::Capture;
            if (t.Done()) {
                ok = false;
                err = "missing capture file";
            } else {
                c.file = t.items[t.pos++];
            }
        } else if (verb == "back") {
            c.type = ScriptCommandType::Back;
        } else if (verb == "gyro") {
            c.type = ScriptCommandType::Gyro;
            ok = ReadNumber(t, c.turn.x, "dx", err) && ReadNumber(t, c.turn.y, "dy", err) &&
                 ReadNumber(t, c.turn.z, "dz", err) && ReadDuration(t, c.seconds, err);
        } else {
            ok = false;
            err = "unknown command '" + verb + "'";
        }
        // Leftover tokens are an error, so "tap 10 20 30" is refused and not played as a tap at
        // 10, 20.
        if (ok && !t.Done()) {
            ok = false;
            err = "unexpected '" + t.items[t.pos] + "'";
        }
        if (!ok) {
            error = "line " + std::to_string(lineNo) + ": " + err;
            out.commands.clear();
            return false;
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool InputScript::Load(const std::string& file, InputScript& out, std::string& error) {
    // A script is a small text: only a regular file within the bound is read, so a device or
    // a FIFO named as the script fails at once.
    std::optional<std::string> text = Files::ReadRegular(file, &error, MAX_FILE_BYTES);
    if (!text) return false;
    return Parse(*text, out, error);
}

// Tries the UI resolver first, then projects the object's position through the main camera, or
// through the last of the listed cameras if there is no main one. Whether the result lies on the
// screen is left to Impl::Resolve.
bool InputScriptPlayer::DefaultResolve(const std::string& path, Vector2& screen) {
    SceneObject* obj = SceneObject::Find(path);
    if (!obj) return false;
    if (UiResolver() && UiResolver()(obj, screen)) return true;
    Camera* cam = Camera::Main();
    if (!cam) {
        auto all = Camera::AllCameras();
        if (all.empty()) return false;
        cam = all.back();
    }
    Vector3 p = cam->WorldToScreenPoint(obj->GetTransform()->Position());
    if (p.z <= 0) return false;  // behind the camera
    screen = {p.x, p.y};
    return true;
}

struct InputScriptPlayer::Impl {
    InputScript script;
    Resolver resolver = &InputScriptPlayer::DefaultResolve;
    size_t index = 0;
    bool playing = false;
    int feeder = 0;
    // Progress of the running command.
    bool started = false;
    // Passes since the command started; 0 in its first one.
    int frame = 0;
    double elapsed = 0;
    // Set once the gesture has reached its end, so that the fingers lift one frame later.
    bool lifting = false;
    // Screen positions fixed at the start of the command; an object that moves later doesn't shift
    // them.
    std::vector<Vector2> pts;
    InputScriptPlayer* owner = nullptr;

    static constexpr int FINGER_A = 0;
    static constexpr int FINGER_B = 1;

    // Returns false so that Resolve can report and fail in one statement.
    bool Refuse(const ScriptCommand& c, const std::string& why) {
        Log::Error("[InputScript] line " + std::to_string(c.line) + ": " + why);
        if (owner->onRefused) owner->onRefused(c, why);
        return false;
    }

    bool Resolve(const ScriptCommand& c) {
        pts.clear();
        for (const auto& p : c.points) {
            Vector2 s = p.position;
            if (p.IsNamed() && !resolver(p.objectPath, s)) return Refuse(c, "no object on screen at '" + p.objectPath + "'");
            // A finger cannot touch outside the screen.
            if (!(s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(Screen::Width()) &&
                  s.y < static_cast<float>(Screen::Height()))) {
                char at[64];
                std::snprintf(at, sizeof at, "(%.0f, %.0f)", s.x, s.y);
                return Refuse(c, (p.IsNamed() ? "'" + p.objectPath + "' lies" : std::string("the point lies")) +
                                     " off the screen at " + at);
            }
            pts.push_back(s);
        }
        std::string why;
        // The owner's check sees the resolved points and can veto the command; commands without
        // points skip it.
        if (!pts.empty() && owner->check && !owner->check(c, pts, why)) return Refuse(c, why);
        return true;
    }

    // Walks the polyline by length, so the finger keeps an even speed however the points are
    // spaced. For (0,0), (100,0), (100,300) and f = 0.5 the total is 400 and 200 is wanted; the
    // first segment takes 100 of it, and the other 100 is a third of the second, giving (100,100).
    Vector2 AlongStroke(float f) const {
        if (pts.size() == 1) return pts[0];
        float total = 0;
        for (size_t i = 1; i < pts.size(); ++i) total += Vector2::Distance(pts[i - 1], pts[i]);
        // Points that all coincide leave no length to divide by.
        if (total <= 0) return pts.back();
        float want = Mathf::Clamp01(f) * total;
        for (size_t i = 1; i < pts.size(); ++i) {
            float seg = Vector2::Distance(pts[i - 1], pts[i]);
            // The test for seg > 0 avoids 0 / 0 on a repeated point.
            if (want <= seg && seg > 0) return Vector2::Lerp(pts[i - 1], pts[i], want / seg);
            want -= seg;
        }
        // Reached when rounding leaves a little length over after the last segment.
        return pts.back();
    }

    void PinchFingers(const ScriptCommand& c, float f, bool begin) {
        // Half the distance goes to either side of the centre: a distance of 100 around x = 400
        // puts the fingers at 350 and 450.
        float d = Mathf::Lerp(c.startDistance, c.endDistance, f) * 0.5f;
        Vector2 a = pts[0] - Vector2(d, 0), b = pts[0] + Vector2(d, 0);
        if (begin) {
            Input::BeginTouch(FINGER_A, a);
            Input::BeginTouch(FINGER_B, b);
        } else {
            Input::MoveTouch(FINGER_A, a);
            Input::MoveTouch(FINGER_B, b);
        }
    }

    // Runs the current command for this frame; true when it is done and the next may start.
    bool StepCommand(const ScriptCommand& c, bool& consumedFrame) {
        consumedFrame = false;
        if (!started) {
            started = true;
            frame = 0;
            elapsed = 0;
            lifting = false;
            if (owner->onCommand) owner->onCommand(c);
            // The frame isn't consumed, so the next command starts in this same pass. onCommand
            // has already been called for the skipped one.
            if (!Resolve(c)) return true;  // logged; skip it
        } else {
            // Time counts from the second pass on, so the first one runs at elapsed 0.
            elapsed += Time::UnscaledDeltaTime();
            ++frame;
        }
        // A duration of 0 counts as complete at once and avoids a division by zero.
        float f = c.seconds > 0 ? static_cast<float>(elapsed / c.seconds) : 1.0f;
        switch (c.type) {
            case ScriptCommandType::Wait:
                // The small tolerance absorbs rounding in the summed frame times. With frames of
                // 0.25 s, a wait of 0.5 holds two passes and lets the next command start in the
                // third.
                if (elapsed + 1e-9 >= c.seconds) return true;
                consumedFrame = true;
                return false;
            case ScriptCommandType::Frames:
                if (frame >= c.frames) return true;
                consumedFrame = true;
                return false;
            case ScriptCommandType::Tap:
                // A tap takes two passes, begin and end. The second is consumed as well, because a
                // following command that began the same finger in that pass would replace it
                // before its end was reported.
                consumedFrame = true;
                if (frame == 0)
                    Input::BeginTouch(FINGER_A, pts[0]);
                else
                    Input::EndTouch(FINGER_A);
                return frame >= 1;
            case ScriptCommandType::Drag:
            case ScriptCommandType::Stroke:
                consumedFrame = true;
                if (lifting) {
                    Input::EndTouch(FINGER_A);
                    return true;
                }
                if (frame == 0)
                    Input::BeginTouch(FINGER_A, pts[0]);
                else
                    Input::MoveTouch(FINGER_A, AlongStroke(f));
                // The last point gets a frame of its own before the lift. Even a drag of 0 seconds
                // thus takes three passes: begin, move to the end, lift.
                if (frame > 0 && f >= 1) lifting = true;
                return false;
            case ScriptCommandType::Pinch:
                consumedFrame = true;
                if (lifting) {
                    Input::EndTouch(FINGER_A);
                    Input::EndTouch(FINGER_B);
                    return true;
                }
                PinchFingers(c, frame == 0 ? 0.0f : f, frame == 0);
                if (frame > 0 && f >= 1) lifting = true;
                return false;
            case ScriptCommandType::Capture:
                // Uses no frame, and the callback runs before this pass applies its input.
                if (owner->onCapture) owner->onCapture(c.file);
                return true;
            case ScriptCommandType::Back:
                consumedFrame = true;
                Input::TapKey(KeyCode::Escape);
                return true;
            case ScriptCommandType::Gyro: {
                // Asking for frame > 0 lets the rate last for at least one pass, even with a
                // duration of 0. The pass that clears the rate is free for the next command.
                if (elapsed + 1e-9 >= c.seconds && frame > 0) {
                    Input::SetGyroRotationRate({});
                    return true;
                }
                consumedFrame = true;
                // Without a duration the whole turn is put into one frame; 1/60 s stands in when
                // the frame time is 0, to keep the division valid.
                float secs = c.seconds > 0 ? c.seconds : Time::UnscaledDeltaTime();
                if (secs <= 0) secs = 1.0f / 60.0f;
                // The turn is in degrees and the rate in radians per second: 90 degrees over 0.5 s
                // gives 180 degrees, or about 3.14 radians, per second.
                Input::SetGyroRotationRate(c.turn * (Mathf::Deg2Rad / secs));
                return false;
            }
        }
        return true;
    }

    void Feed() {
        if (!playing) return;
        // Instant commands (finished waits) hand over to the next command in the same frame.
        for (int guard = 0; guard < 10000 && index < script.commands.size(); ++guard) {
            bool consumed = false;
            bool done = StepCommand(script.commands[index], consumed);
            if (done) {
                ++index;
                // Makes the next StepCommand call set up its command from scratch.
                started = false;
            }
            if (consumed) return;
        }
        // A last command that consumes its frame returns above, so IsPlaying stays true until the
        // following pass, while IsFinished is already true.
        if (index >= script.commands.size()) playing = false;
    }
};

InputScriptPlayer::InputScriptPlayer() : m_impl(std::make_unique<Impl>()) { m_impl->owner = this; }

// The feeder holds a raw pointer to Impl and must be removed before Impl is destroyed.
InputScriptPlayer::~InputScriptPlayer() { Stop(); }

void InputScriptPlayer::Play(InputScript script) {
    // Removes the feeder of an earlier run, which would otherwise step the new script a second
    // time in each pass.
    Stop();
    m_impl->script = std::move(script);
    m_impl->index = 0;
    m_impl->started = false;
    m_impl->playing = true;
    Impl* impl = m_impl.get();
    m_impl->feeder = Input::AddFeeder([impl] { impl->Feed(); });
}

void InputScriptPlayer::Stop() {
    if (m_impl->feeder) Input::RemoveFeeder(m_impl->feeder);
    m_impl->feeder = 0;
    m_impl->playing = false;
}

bool InputScriptPlayer::IsPlaying() const { return m_impl->playing; }
// Also true for an empty script and before the first Play; a script stopped midway is neither
// playing nor finished.
bool InputScriptPlayer::IsFinished() const { return m_impl->index >= m_impl->script.commands.size(); }
size_t InputScriptPlayer::CurrentIndex() const { return m_impl->index; }
void InputScriptPlayer::SetResolver(Resolver resolver) {
    // An empty resolver restores the default, so Resolve can call it without a test.
    m_impl->resolver = resolver ? std::move(resolver) : Resolver(&InputScriptPlayer::DefaultResolve);
}

}  // namespace Platform
