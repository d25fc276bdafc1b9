/*
 * Implements the larger operations of the value types: quaternion construction, composition and
 * interpolation, conversion to and from Euler angles, colour parsing and bounding rectangles.
 * Quaternions are built from half angles, so the factors of two and the sign handling in the
 * methods belong together. Euler and eulerAngles are a pair: the second undoes the exact
 * multiplication order of the first, and neither can change alone. The rotation methods expect
 * quaternions of unit length.
 */
#include "platform/math.h"

#include <cstdio>

namespace engine {

std::string Vector2::ToString() const {
  char buffer[64];
  // %g keeps up to six significant digits and drops trailing zeros, so 1.50 prints as 1.5.
  std::snprintf(buffer, sizeof buffer, "(%g, %g)", x, y);
  return buffer;
}

std::string Vector3::ToString() const {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", x, y, z);
  return buffer;
}

// The axis may have any length, since it is normalised here. 90 degrees about y gives (0, 0.7071,
// 0, 0.7071).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.normalized();
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // The rightmost factor acts on a vector first, which is what makes z the first rotation and y
  // the last.
  return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
         AngleAxis(zDeg, Vector3::forward());
}

// Hamilton product: (a * b) * v equals a * (b * v), so swapping the operands generally gives
// another rotation.
Quaternion Quaternion::operator*(Quaternion o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
          w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates with two cross products instead of two quaternion products. For 90 degrees about y and v
// = (0, 0, 1), t is (1.414, 0, 0) and the sum is (0,0,1) + (1,0,0) + (0,0,-1) = (1,0,0).
Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 q{x, y, z};
  const Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  // A length near zero holds no direction to scale, and dividing by it would give infinities or
  // NaN.
  if (m < 1e-9f) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  // normalized() returns the zero vector for a tiny input, so this catches a forward without
  // direction.
  if (f.sqrMagnitude() < 1e-12f) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  // When up is parallel to f the cross product vanishes. With the default up, f is then vertical,
  // and the z axis serves as the substitute.
  if (r.sqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::forward(), f).normalized();
  const Vector3 u = Vector3::Cross(f, r);
  // Rotation matrix with columns r, u, f to a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component that is large enough, so s stays well away from
  // zero. Facing (0, 0, -1) gives the diagonal -1, 1, -1 and trace -1; the m11 branch then has s =
  // 4 and yields (0, 1, 0, 0), a half turn about y.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; negating one end makes the blend take the shorter arc.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  // For nearly equal rotations sin(theta) gets close to zero and the divisions below lose
  // precision. A straight blend, renormalised, is practically the same over so small an arc.
  if (dot > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
  }
  const float theta = std::acos(dot);
  const float sa = std::sin((1 - t) * theta) / std::sin(theta);
  const float sb = std::sin(t * theta) / std::sin(theta);
  return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal, which keeps the result within 0 to 180 degrees.
  // The min below stops rounding above 1 from making acos return NaN.
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return std::acos(std::min(dot, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

static float WrapDegrees(float d) {
  // fmod keeps the sign, so -90 stays -90 and becomes 270 on the next line. A tiny negative such
  // as -0.0001 would land just under 360 and is folded to 0.
  d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 359.9995f) d = 0;
  return d;
}

Vector3 Quaternion::eulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  const float sinX = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  // Near x = ±90 the y and z rotations turn about the same axis and cannot be told apart, so z is
  // set to 0 and y takes the whole turn. The test also keeps asin within its domain.
  if (std::fabs(sinX) >= 0.9999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * Mathf::Rad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sinX) * Mathf::Rad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * Mathf::Rad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * Mathf::Rad2Deg;
  }
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

// `out` is written only on success, so a caller can preload a default. Names match in lower case
// only, hex digits in either case.
bool Color::Parse(const std::string& text, Color& out) {
  struct Named {
    const char* name;
    Color color;
  };
  static const Named names[] = {{"white", white()},
                                {"black", black()},
                                {"red", red()},
                                {"clear", clear()},
                                {"green", {0, 1, 0, 1}},
                                {"blue", {0, 0, 1, 1}},
                                {"yellow", {1, 0.92f, 0.016f, 1}},
                                {"grey", {0.5f, 0.5f, 0.5f, 1}},
                                {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                {"orange", {1, 0.65f, 0, 1}}};
  for (const Named& n : names) {
    if (!text.empty() && text[0] == '#') break;  // the usual form: no name to compare
    if (text == n.name) {
      out = n.color;
      return true;
    }
  }
  // The length test comes first, so text[0] below is read only when there is text.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 255, so the seven-character form is opaque: "#ff8000" gives 255, 128, 0, 255.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    unsigned byte = 0;
    for (size_t k = 0; k < 2; ++k) {
      const char c = text[1 + i * 2 + k];
      byte <<= 4;
      if (c >= '0' && c <= '9')
        byte |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        byte |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        byte |= static_cast<unsigned>(c - 'A' + 10);
      else
        return false;
    }
    v[i] = byte;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

std::string Color::ToHex() const {
  // Clamping first keeps each channel to two digits. A half rounds away from zero: 0.5 becomes
  // 127.5, then 128, written as 80.
  auto byte = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.0f)); };
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
  return buffer;
}

Rect Rect::Enclosing(std::span<const Vector2> points) {
  if (points.empty()) return {};
  // Starting from the first point, not from zero, keeps the origin out of the result; a single
  // point gives a rectangle of zero size.
  float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
  for (const Vector2& p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
