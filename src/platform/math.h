/*
 * Defines plain copyable values whose short operations are inline, while the longer ones are
 * implemented in math.cpp. The Mathf helpers sit at the bottom: the Lerp functions rely on
 * Clamp01, and the angle code on the degree and radian factors. Vector3 supplies the cross product
 * and normalisation from which Quaternion builds its rotations. Nothing here holds shared state,
 * and equality on these types is exact, without tolerance.
 */
#pragma once
// Small value types for positions, rotations and colours, with the conventions the game
// expects: y is up, rotations are in degrees at the interface, Euler angles apply z, x, y.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// A NaN fails both comparisons and comes back unchanged. If lo exceeds hi, a value below lo still
// gives lo.
inline float Clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
  return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
// Lets t leave 0 to 1, so the result can overshoot: from 0 to 10 at t = 1.2 gives 12.
inline float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
// Rounds halves to the even neighbour, as the game's numbers are shown.
inline float RoundToEven(float v) {
  // nearbyint follows the current rounding mode, which is half-to-even by default: 2.5 gives 2 and
  // 3.5 gives 4.
  return std::nearbyint(v);
}
// The rounded value must fit an int; the cast is undefined beyond that range.
inline int RoundToInt(float v) {
  return static_cast<int>(std::nearbyint(v));
}
// The tolerance is one millionth of the larger magnitude but at least 1e-6. Around 1000 it is
// about 0.001, while values near zero still get an absolute margin.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // A zero divisor is not checked and gives infinities or NaN, so callers test their length first.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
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
  // Compares components exactly; computed positions that may differ by rounding need a distance
  // test instead.
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  std::string ToString() const;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Implicit, and it puts the pair in the x-y plane. NavArea stores world x and z in a Vector2, so
  // its corners must not go through this conversion: their z would land in y.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: as engines convert
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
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
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  // Index 0 is x and 1 is y; every other index gives z, with no range check. The returned
  // reference allows writing.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  // Explicit because it drops z.
  explicit operator Vector2() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Saves the square root; compare it with a squared limit, as LookRotation does with 1e-12 for a
  // length of 1e-6.
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Lengths up to 1e-6 give the zero vector instead of a division by almost nothing, so callers
  // can detect a missing direction by testing the result.
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-6f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order sets the sign: Cross(up, forward) is right, (1, 0, 0), and swapping the arguments
  // gives left.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  std::string ToString() const;
};

// The member operator needs the vector on the left; this one also allows 2.0f * v.
inline constexpr Vector3 operator*(float s, Vector3 v) {
  return v * s;
}

struct Vector3Int {
  int x = 0, y = 0, z = 0;
  constexpr bool operator==(const Vector3Int&) const = default;
  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
};

// A rotation stored as axis times sin(half angle) in x, y, z and cos(half angle) in w. The default
// w = 1 makes a fresh value the identity; all zeros would not be a rotation.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {}; }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation by z degrees about z, then x about x, then y about y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  Quaternion operator*(Quaternion o) const;
  Vector3 operator*(Vector3 v) const;
  // This is the conjugate, which equals the inverse only at unit length; normalise first if the
  // value may have drifted.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Quaternion Normalized() const;
  Vector3 eulerAngles() const;  // degrees in [0, 360)
  // q and -q compare unequal although they rotate alike; Angle gives about 0 for such a pair.
  bool operator==(const Quaternion&) const = default;
  static float Angle(Quaternion a, Quaternion b);
};

// Defaults to opaque white. Channels normally run from 0 to 1, but nothing enforces it here; ToHex
// clamps when it writes.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  // Blends alpha like the other channels, without premultiplying: clear to white at 0.5 gives 0.5
  // in all four.
  static Color Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  static Color LerpUnclamped(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // "#RRGGBB", "#RRGGBBAA" or a few names ("red", "white", ...); false when not understood.
  static bool Parse(const std::string& text, Color& out);
  std::string ToHex() const;
};

// Stored as the lower corner plus a size, so changing x or y moves the whole rectangle and leaves
// its size alone.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  // The lower edges belong to the rectangle and the upper ones do not, so of two adjoining
  // rectangles only one claims a point on the shared edge. A rectangle of zero size contains
  // nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // The smallest rectangle holding every point; none gives the empty one at the origin.
  static Rect Enclosing(std::span<const Vector2> points);
};

}  // namespace engine
