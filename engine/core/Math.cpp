/*
 * Builds rotations and matrices from game-level inputs such as angles, directions and camera
 * settings, and converts between these forms. Rotations are unit quaternions made mostly through
 * angleAxis() or normalized(); Mat4::trs() turns one into a matrix. Degenerate input is mostly
 * caught by small thresholds and answered with an identity or a substitute axis, so that a
 * division by almost zero does not spread NaN.
 */
#include "engine/core/Math.h"

namespace engine {

// Stores the axis times the sine of half the angle, and the cosine of that half in w: 90 degrees
// about y gives about (0, 0.707, 0, 0.707). The axis may have any length but zero.
Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 a = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
    // Roll about z first, then pitch about x, then yaw about y.
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : identity();
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = Ry * Rx * Rz.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the value just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same line and
    // cannot be told apart. Roll is set to 0 and yaw takes the whole turn: euler({90, 30, 10})
    // reads back as about (90, 20, 0), the same rotation.
    if (std::fabs(sinX) > 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    // fmod keeps the sign, so negative angles need a full turn added: -30 becomes 330.
    auto wrap = [](float a) {
        a = std::fmod(a, 360.0f);
        return a < 0 ? a + 360.0f : a;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    Vec3 r = cross(up, f);
    // Up runs along forward and gives no sideways direction. World z is tried in its place, and if
    // forward lies along z as well, x is perpendicular to it.
    if (r.sqrLength() < 1e-12f)
        r = cross(Vec3{0, 0, 1}, f).sqrLength() > 1e-12f ? cross(Vec3{0, 0, 1}, f) : Vec3{1, 0, 0};
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch first solves for a component known to be large, then divides by s, four times
    // that component, which keeps the division well away from zero. Facing (0, 0, -1) has trace -1
    // and m11 = 1 as the largest diagonal entry, so s = 4 and q = (0, 1, 0, 0), a half turn about
    // y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// The cross product has length sin(angle) and w is 1 + cos(angle); normalising that pair yields
// the half-angle form without trigonometry. From x to y gives (0, 0, 1, 1), normalised to a 90
// degree turn about z.
Quat Quat::fromTo(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = dot(a, b);
    // For opposite directions both the cross product and 1 + d vanish. Any axis perpendicular to a
    // will do; up replaces right when a itself lies along x.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    // q and -q are the same rotation, so flipping one end makes the blend take the shorter way
    // round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations would divide by a sine close to zero below; a straight blend,
    // normalised again, is just as good here.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// The dot product is the cosine of half the angle, hence the doubling. Its absolute value treats q
// and -q as equal, and the cap at 1 keeps acos defined.
float angle(Quat a, Quat b) {
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

// Scales first, then rotates, then moves. Each of the first three columns is a rotated axis times
// its own scale, and the last column is the translation. q must be of unit length.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    // A new Mat4 is the identity; its last diagonal 1 must go, or w would be 1 - z instead of -z.
    for (float& v : r.m) v = 0;
    // Looks down -z in view space, like OpenGL.
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // These two entries send depth -n to -1 and -f to 1 after the divide by w. With n = 1 and f =
    // 3 they are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    r.at(2, 2) = (f + n) / (n - f);
    r.at(2, 3) = 2 * f * n / (n - f);
    r.at(3, 2) = -1;
    return r;
}

// Maps the box linearly onto -1..1 per axis and keeps w at 1 from the identity. With l = 0 and rr
// = 10, x = 0 lands on -1 and x = 10 on 1. Opposite sides must differ.
Mat4 Mat4::orthographic(float l, float rr, float b, float t, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 2 / (rr - l);
    r.at(1, 1) = 2 / (t - b);
    r.at(2, 2) = -2 / (f - n);
    r.at(0, 3) = -(rr + l) / (rr - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

// The rows are the camera's right, up and backward axes, so the target lies on -z as perspective()
// expects. The last column moves the eye to the origin. Up must not be parallel to the view
// direction, as there is no fallback here.
Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = (target - eye).normalized();
    Vec3 s = cross(f, up).normalized();
    Vec3 u = cross(s, f);
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(0, 1) = s.y;
    r.at(0, 2) = s.z;
    r.at(1, 0) = u.x;
    r.at(1, 1) = u.y;
    r.at(1, 2) = u.z;
    r.at(2, 0) = -f.x;
    r.at(2, 1) = -f.y;
    r.at(2, 2) = -f.z;
    r.at(0, 3) = -dot(s, eye);
    r.at(1, 3) = -dot(u, eye);
    r.at(2, 3) = dot(f, eye);
    return r;
}

// The product applies o first and this matrix second.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    // Affine matrices leave w at 1 and skip the divide; a w near zero is left undivided.
    if (std::fabs(r.w) > 1e-12f && r.w != 1.0f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

// Divides the matrix of cofactors, already transposed, by the determinant. It works for any
// invertible matrix, projections included.
Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the cofactors that form the first row of inv.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix taken as singular yields the identity. The limit is absolute, so a uniform scale of
    // 1e-7, with determinant 1e-21, counts as singular too.
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

}  // namespace engine
