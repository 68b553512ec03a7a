/*
 * Small value types for vectors, rotations and column-major matrices. Quaternions are built from
 * an axis and angle, from Euler angles or from a view direction, are combined by multiplication,
 * and turn vectors directly or feed a matrix through TRS. Equality on vectors and quaternions is
 * tolerant, so it does not carry over from one pair to the next and is unfit for hashing or strict
 * ordering. The rotation formulas expect unit quaternions, which the plain constructor does not
 * enforce.
 */
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"

namespace Platform {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor is not checked here and gives infinities or NaN, which is why Normalized
    // tests the length first.
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Equal within the engine's tolerance (squared distance below 1e-10), as the engine compares vectors.
    bool operator==(const Vector2& o) const { return (*this - o).SqrMagnitude() < 9.99999944e-11f; }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const {
        float m = Magnitude();
        // A length of 1e-5 or less gives the zero vector instead of a division that would blow up
        // rounding noise. A NaN length fails the comparison and gives zero too. (3, 4) has length
        // 5 and becomes (0.6, 0.8).
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Clamping holds the result between the ends: from (0, 0) to (10, 20), a t of 1.5 gives
        // (10, 20).
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    // Hands the visitor the members themselves, so one that takes references can fill them in as
    // well as read them. The strings are the keys the visitor sees and need to stay stable if it
    // stores them.
    template <class V>
    void Reflect(V& v) {
        v("x", x);
        v("y", y);
    }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed where a Vector3 is expected, with z = 0. The way back
    // is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }

    explicit operator Vector2() const { return {x, y}; }
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // The limit is on the squared distance: a gap of 0.000009 on one axis gives 8.1e-11 and counts
    // as equal, while 0.00002 gives 4e-10 and does not. A NaN component makes the vectors unequal.
    bool operator==(const Vector3& o) const { return (*this - o).SqrMagnitude() < 9.99999944e-11f; }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. Right cross Up gives Forward, and
    // LookRotation relies on Up cross Forward giving Right.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    // Without the clamp, t outside 0 to 1 carries on along the line: from x = 0 to x = 10, a t of
    // 1.5 gives 15.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    template <class V>
    void Reflect(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vector4& o) const {
        float dx = x - o.x, dy = y - o.y, dz = z - o.z, dw = w - o.w;
        return dx * dx + dy * dy + dz * dz + dw * dw < 9.99999944e-11f;
    }
    template <class V>
    void Reflect(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
        v("w", w);
    }
};

// Rotation as a unit quaternion. Euler angles follow the engine's order:
// about Z first, then X, then Y, in degrees.
struct Quaternion {
    // The default w of 1 makes a fresh quaternion the identity rotation, not an all-zero value
    // that stands for no rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Same rotation within the engine's tolerance on the dot product.
    bool operator==(const Quaternion& o) const { return Dot(*this, o) > 0.999999f; }

    // The product applies r first and then this rotation, the same order as the matrix product.
    Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    // Expands the rotation into the rows of its 3x3 matrix, with the doubled products worked out
    // once. This holds for unit length only; any other length distorts the result.
    Vector3 operator*(Vector3 v) const {
        float x2 = x * 2, y2 = y * 2, z2 = z * 2;
        float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
        float wx = w * x2, wy = w * y2, wz = w * z2;
        return {(1 - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                (xy + wz) * v.x + (1 - (xx + zz)) * v.y + (yz - wx) * v.z,
                (xz - wy) * v.x + (yz + wx) * v.y + (1 - (xx + yy)) * v.z};
    }

    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion Normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        // Falling back to the identity keeps the result a valid rotation when the length is nearly
        // zero.
        return m < 1e-6f ? Identity() : Quaternion{x / m, y / m, z / m, w / m};
    }
    // Negating the vector part gives the inverse only for a unit quaternion, since nothing is
    // divided by the squared length.
    static Quaternion Inverse(const Quaternion& q) { return Quaternion{-q.x, -q.y, -q.z, q.w}; }

    // The axis may have any usable length, as it is normalised here. A quaternion holds half the
    // angle, so 90 degrees about up gives about (0, 0.707, 0, 0.707).
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.Normalized();
        float half = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(half);
        return {n.x * s, n.y * s, n.z * s, std::cos(half)};
    }
    static Quaternion Euler(float ex, float ey, float ez) {
        // The rightmost factor turns first, which yields the order Z, X, Y. EulerAngles takes
        // angles apart by the same order, so the two must change together.
        return AngleAxis(ey, Vector3::Up()) * AngleAxis(ex, Vector3::Right()) * AngleAxis(ez, Vector3::Forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    // Angles in [0, 360) for the order above.
    Vector3 EulerAngles() const {
        auto wrap = [](float deg) {
            deg = std::fmod(deg, 360.0f);
            if (deg < 0) deg += 360.0f;
            // Adding 360 to a tiny negative angle can round to exactly 360, which would fall
            // outside the half-open range.
            if (deg >= 360.0f) deg -= 360.0f;
            return deg;
        };
        // In this rotation order, this expression is the sine of the X angle.
        float sinX = 2.0f * (w * x - y * z);
        Vector3 e;
        // With X within about a quarter degree of straight up or down, Y and Z turn about the same
        // line and cannot be told apart. The whole turn goes to Y and Z is set to 0. The branch
        // also keeps a sine rounded past 1 away from asin.
        if (std::fabs(sinX) >= 0.99999f) {
            e.x = std::copysign(90.0f, sinX);
            e.y = 2.0f * std::atan2(y, w) * Mathf::Rad2Deg;
            e.z = 0;
        } else {
            e.x = std::asin(sinX) * Mathf::Rad2Deg;
            e.y = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
            e.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
        }
        return {wrap(e.x), wrap(e.y), wrap(e.z)};
    }

    static float Angle(const Quaternion& a, const Quaternion& b) {
        // A quaternion and its negation are the same rotation, hence the absolute value. The cap
        // at 1 stops rounding from making acos return NaN.
        float d = std::min(std::fabs(Dot(a, b)), 1.0f);
        // Rotations less than about 0.16 degrees apart read as exactly 0.
        return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, Quaternion b, float t) {
        float d = Dot(a, b);
        // Negating b keeps its rotation but makes the blend take the shorter way round.
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // For nearly equal rotations the sine below approaches zero and the division loses
        // precision, so a normalised straight blend is used instead.
        if (d > 0.9995f) {
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                              a.w + (b.w - a.w) * t}
                .Normalized();
        }
        float th = std::acos(d), s = std::sin(th);
        // The weights move along the arc at an even rate. With th at 90 degrees and t = 0.5, both
        // are about 0.707.
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Cheaper than Slerp, with the same ends and the same short way round, but the turning speed
    // varies along the way. Blending straight shortens the quaternion, so it has to be normalised
    // again.
    static Quaternion Lerp(const Quaternion& a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
            .Normalized();
    }
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());

    template <class V>
    void Reflect(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
        v("w", w);
    }
};

// Column-major 4x4 matrix: m[col][row].
struct Matrix4x4 {
    // The inner index is the row, so the translation sits in m[3][0] to m[3][2]. A default matrix
    // is the identity.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Use this for positions and MultiplyVector for directions, which translation must not move.
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 Inverse() const;
};

}  // namespace Platform
