/*
 * Gives game code plain value types whose operators return new values, with the short operations
 * inline and the longer ones in Math.cpp. Defaults are neutral: vectors start at zero, Quat and
 * Mat4 at the identity, which is why identity() can return an empty initialiser. Points pass
 * through a Quat for rotation alone or through a Mat4 for a full transform, and in both a product
 * applies its right operand first.
 */
#pragma once
// Small vector, quaternion and matrix types for game code. Conventions: y is up, a rotation's
// forward is +z, Euler angles are degrees applied in z, x, y order (roll, pitch, yaw), matrices
// are column-major and multiply column vectors.

#include <algorithm>
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Compares floats exactly, as do the other equality operators here, so computed values that
    // differ by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root when only a comparison is needed; the limit must then be squared too,
    // so 1e-12 stands for a length of 1e-6.
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    // A vector shorter than about 1e-8 gives the zero vector, not NaN, so callers can test the
    // result for zero length.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-8f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order matters: cross(right, up) is forward, and swapping the two negates it.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
// t is not clamped: 1.5 runs half the distance past b.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// Colours are linear RGBA in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// Rotations are expected to have unit length; inverse() and the product with a vector are only
// right then.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    static constexpr Quat identity() { return {}; }
    static Quat angleAxis(float degrees, Vec3 axis);
    static Quat euler(Vec3 degrees);  // z, then x, then y
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat fromTo(Vec3 from, Vec3 to);
    Vec3 eulerAngles() const;                         // degrees, each in [0, 360)
    Quat inverse() const { return {-x, -y, -z, w}; }  // for unit quaternions
    Quat normalized() const;
    // a * b turns by b first and then by a, which is how euler() chains its three axes.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates without building a matrix. A quarter turn about y has u = (0, 0.707, 0) and w =
    // 0.707; for v = (0, 0, 1), t is (1.414, 0, 0), and the sum v + (1, 0, 0) + (0, 0, -1) is (1,
    // 0, 0).
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};
constexpr float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
Quat slerp(Quat a, Quat b, float t);
float angle(Quat a, Quat b);  // degrees between two rotations

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    // Columns lie one after another, so at(1, 3) is m[13], the y of the translation.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;   // w = 1, with perspective divide
    Vec3 transformVector(Vec3 v) const;  // w = 0
    Vec4 operator*(Vec4 v) const;
    Mat4 inverse() const;
    Vec3 translation() const { return {m[12], m[13], m[14]}; }
};

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Steps by at most maxDelta and lands exactly on the target instead of overshooting: from 0 to 10
// by 3 gives 3, 6, 9, 10. maxDelta must not be negative, or the value moves away.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace engine
