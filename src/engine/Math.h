/*
 * Provides value types for 2-D and 3-D vectors and scalar helpers for interpolation, stepping and
 * comparison. Everything works on copies except the compound assignments. The conversion from Vec2
 * to Vec3 is implicit and the way back is xy(), so a round trip through Vec2 resets z to 0.
 */
#pragma once
// Small vector maths for a 2-D world kept in 3-D coordinates (z orders sprites).
#include <algorithm>
#include <cmath>

namespace tdw::engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares exactly, with no tolerance, so values that differ by rounding are unequal.
  constexpr bool operator==(const Vec2&) const = default;
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Vectors of length 1e-5 or less give the zero vector, which avoids dividing by nothing; callers
  // can't count on unit length.
  Vec2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
  }
  static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Magnitude(); }
  // t is clamped to 0..1, so the result never goes past either end.
  static Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
  }
  // Steps at most maxDelta and lands exactly on the target when it is within reach. From (0, 0)
  // towards (3, 4) with maxDelta 1 the distance is 5, giving (0.6, 0.8). The test for zero length
  // matters with a negative maxDelta, where the first test fails and the division would be by 0.
  static Vec2 MoveTowards(Vec2 cur, Vec2 target, float maxDelta) {
    Vec2 d = target - cur;
    float m = d.Magnitude();
    if (m <= maxDelta || m == 0.0f) return target;
    return cur + d / m * maxDelta;
  }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's own
  constexpr Vec2 xy() const { return {x, y}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
};

namespace mathf {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Also works for a descending range: from 10 to 0, the value 4 gives -6 / -10 = 0.6. An empty
// range gives 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// A negative maxDelta moves away from the target.
inline float MoveTowards(float cur, float target, float maxDelta) {
  if (std::fabs(target - cur) <= maxDelta) return target;
  return cur + (target > cur ? maxDelta : -maxDelta);
}
// The tolerance is a millionth of the larger magnitude, so about 0.001 near 1000. The tiny floor
// lets 0 equal 0 under the strict comparison, but 0 and 1e-6 still differ.
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-37f);
}
}  // namespace mathf

}  // namespace tdw::engine
