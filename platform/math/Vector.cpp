/*
 * Turns a view direction into a rotation, and composes, applies and inverts 4x4 transforms.
 * Matrices act on column vectors, so in a product the right-hand one applies first. TRS puts the
 * scaled and rotated axes in the first three columns and the translation in the fourth, the column
 * MultiplyPoint adds and MultiplyVector leaves out.
 */
#include "platform/math/Vector.h"

namespace Platform {

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    // Normalized gives a zero vector for a very short input, so this catches a forward without a
    // usable direction.
    if (f.SqrMagnitude() < 1e-10f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    // With up parallel to forward the cross product vanishes and gives no sideways axis, so the
    // fixed right axis stands in. For forward and up both (0, 1, 0), u then becomes (0, 0, -1).
    if (r.SqrMagnitude() < 1e-10f) r = Vector3::Right();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves for one component first and divides by four times its size. Choosing by
    // the trace, then by the largest diagonal entry, keeps s well away from zero. The identity has
    // trace 3, so s is 4 and w is 1; a half turn about Y has the diagonal -1, 1, -1 and takes the
    // third branch, giving y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& r, Vector3 s) {
    Matrix4x4 out;
    // Each column is the image of one scaled unit axis, so scale applies before rotation, and
    // translation comes last.
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    out.m[0][0] = cx.x;
    out.m[0][1] = cx.y;
    out.m[0][2] = cx.z;
    out.m[0][3] = 0;
    out.m[1][0] = cy.x;
    out.m[1][1] = cy.y;
    out.m[1][2] = cy.z;
    out.m[1][3] = 0;
    out.m[2][0] = cz.x;
    out.m[2][1] = cz.y;
    out.m[2][2] = cz.z;
    out.m[2][3] = 0;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    out.m[3][3] = 1;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Column c of the result is this matrix applied to column c of o.
            for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
            r.m[c][row] = sum;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // The divide matters only for projective matrices, as one built by TRS gives w = 1. A w of 0
    // returns the undivided sums.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Gauss-Jordan on a row-major copy.
    float a[4][8];
    // The right half starts as the identity; the row steps that reduce the left half to the
    // identity turn the right half into the inverse.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[c][r];
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Taking the largest entry left in the column limits rounding error and moves a zero off
        // the diagonal.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // No usable pivot means the matrix cannot be inverted, for example a TRS with a scale of 0
        // on one axis. The result is then all zeros, filled by hand because a new matrix starts as
        // the identity.
        if (std::fabs(a[pivot][col]) < 1e-12f) {
            Matrix4x4 zero;
            for (auto& c : zero.m)
                for (float& v : c) v = 0;
            return zero;
        }
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        float inv = 1.0f / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            float f = a[r][col];
            if (f == 0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][c + 4];
    return out;
}

}  // namespace Platform
