#pragma once

#include <memory>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

namespace Platform {

// How a rotation tween to Euler angles turns.
enum class RotateMode {
    Fast = 0,           // each angle the shortest way (less than half a turn per axis)
    FastBeyond360 = 1,  // the angles as given: (0, 720, 0) turns twice about Y
    WorldAxisAdd = 2,   // adds the angles about the world axes
    LocalAxisAdd = 3,   // adds the angles about the object's own axes
};
PLATFORM_ENUM(RotateMode, Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd)

// The line a path tween draws through its waypoints.
enum class PathType {
    Linear = 0,      // straight segments
    CatmullRom = 1,  // a smooth curve through every waypoint
};
PLATFORM_ENUM(PathType, Linear, CatmullRom)

// Which plane a path keeps to when it orients its object (authored with the path; a path
// tween here moves the position only).
enum class PathMode {
    Ignore = 0,
    Full3D = 1,
    TopDown2D = 2,
    Sidescroller2D = 3,
};
PLATFORM_ENUM(PathMode, Ignore, Full3D, TopDown2D, Sidescroller2D)

// Tweens of a transform. Each has the transform as its target (TweenEngine::Kill(transform))
// and dies with it. Null transforms give null.
std::shared_ptr<Tweener<Vector3>> DOMove(Transform* t, Vector3 end, float duration);
std::shared_ptr<Tweener<float>> DOMoveX(Transform* t, float end, float duration);
std::shared_ptr<Tweener<float>> DOMoveY(Transform* t, float end, float duration);
std::shared_ptr<Tweener<float>> DOMoveZ(Transform* t, float end, float duration);
std::shared_ptr<Tweener<Vector3>> DOLocalMove(Transform* t, Vector3 end, float duration);
std::shared_ptr<Tweener<float>> DOLocalMoveX(Transform* t, float end, float duration);
std::shared_ptr<Tweener<float>> DOLocalMoveY(Transform* t, float end, float duration);
std::shared_ptr<Tweener<float>> DOLocalMoveZ(Transform* t, float end, float duration);
std::shared_ptr<Tweener<Vector3>> DOScale(Transform* t, Vector3 end, float duration);
std::shared_ptr<Tweener<Vector3>> DOScale(Transform* t, float end, float duration);
// Rotations to the Euler angles `end` (degrees), turned as `mode` says; the default takes each
// angle the shortest way, so a change of pitch and yaw never rolls on the way.
std::shared_ptr<Tweener<Quaternion>> DORotate(Transform* t, Vector3 end, float duration,
                                              RotateMode mode = RotateMode::Fast);
std::shared_ptr<Tweener<Quaternion>> DOLocalRotate(Transform* t, Vector3 end, float duration,
                                                   RotateMode mode = RotateMode::Fast);
std::shared_ptr<Tweener<Quaternion>> DORotateQuaternion(Transform* t, Quaternion end, float duration);
std::shared_ptr<Tweener<Quaternion>> DOLocalRotateQuaternion(Transform* t, Quaternion end, float duration);

// From the current position through the waypoints at constant speed, along straight segments
// or a Catmull-Rom curve (`resolution` samples per segment measure its length).
std::shared_ptr<Tweener<Vector3>> DOPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                                         PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                                         int resolution = 10);
std::shared_ptr<Tweener<Vector3>> DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                                              PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                                              int resolution = 10);

// Shakes: `vibrato` moves per second to random points within `strength` (per axis), each
// direction within `randomness` degrees of the reverse of the last; `fadeOut` shrinks them to
// nothing at the end. Ends where it began. Random points come from TweenEngine's seeded generator.
std::shared_ptr<Tweener<Vector3>> DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                                  float randomness = 90, bool fadeOut = true);
std::shared_ptr<Tweener<Vector3>> DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                                                  float randomness = 90, bool fadeOut = true);
std::shared_ptr<Tweener<Vector3>> DOShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                                  float randomness = 90, bool fadeOut = true);
std::shared_ptr<Tweener<Vector3>> DOShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                               float randomness = 90, bool fadeOut = true);

// `numJumps` arcs of height `jumpPower` on the way to `end`.
std::shared_ptr<Tweener<Vector3>> DOJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);
std::shared_ptr<Tweener<Vector3>> DOLocalJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);

// Punches: a swing towards `punch` that oscillates `vibrato` half-waves back to the start;
// `elasticity` (0..1) scales the back-swings.
std::shared_ptr<Tweener<Vector3>> DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                                                  float elasticity = 1);
std::shared_ptr<Tweener<Vector3>> DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                                               float elasticity = 1);
std::shared_ptr<Tweener<Vector3>> DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                                                  float elasticity = 1);

// Motion helpers shared by the shortcuts (and the UI ones).
struct TweenMotion {
    // Offsets of a shake, first and last zero.
    static std::vector<Vector3> ShakePoints(float duration, Vector3 strength, int vibrato, float randomness,
                                            bool fadeOut);
    static Vector3 AlongPoints(const std::vector<Vector3>& points, float t);
    static Vector3 AlongPath(Vector3 start, const std::vector<Vector3>& waypoints, float t);
    // The Catmull-Rom curve from `start` through the waypoints as `resolution` points per segment
    // (the first point is `start`, the last the last waypoint).
    static std::vector<Vector3> CatmullRomPoints(Vector3 start, const std::vector<Vector3>& waypoints, int resolution);
    // Euler angles from `start` at progress `t` towards `end` as the rotate mode turns.
    static Quaternion RotationAt(Quaternion start, Vector3 end, float t, RotateMode mode);
    static float PunchFactor(float t, int vibrato, float elasticity);
    static float JumpHeight(float t, int numJumps);
};

// Kills all tweens of the transform (TweenEngine::Kill with it as target).
int DOKill(const Transform* t, bool complete = false);

}  // namespace Platform
