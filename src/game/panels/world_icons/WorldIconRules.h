#pragma once
// The comparisons the world icons' normal paths use to write a value only when it changed.
#include <cmath>

#include "engine/Math.h"

namespace tdw::WorldIconRules {

constexpr float PositionEpsilon = 0.00001f;

// More than the epsilon apart.
inline bool Differs(engine::Vec3 a, engine::Vec3 b, float eps = PositionEpsilon) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz > eps * eps;
}

// A rotation (Euler degrees) is the identity while its quaternion's dot product with the
// identity stays above 0.999999.
inline bool IsIdentity(engine::Vec3 euler) {
  if (euler.x == 0 && euler.y == 0 && euler.z == 0) return true;
  constexpr float HalfRad = 3.14159265358979f / 360.0f;
  const float cx = std::cos(euler.x * HalfRad), sx = std::sin(euler.x * HalfRad);
  const float cy = std::cos(euler.y * HalfRad), sy = std::sin(euler.y * HalfRad);
  const float cz = std::cos(euler.z * HalfRad), sz = std::sin(euler.z * HalfRad);
  const float w = cx * cy * cz + sx * sy * sz;
  return std::fabs(w) > 0.999999f;
}

}  // namespace tdw::WorldIconRules
