/*
 * Finds the lattice cell that holds the point, hashes its four corners through the permutation
 * table, and blends the corners' gradient values with smoothed weights, first along x and then
 * along y. The helpers are pure and the table is constant, so nothing carries over between calls.
 */
#include "util/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tdw::util {
namespace {

// Ken Perlin's reference permutation, repeated once so lookups need no wrap.
constexpr std::array<uint8_t, 256> kPerm = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps sums such as P(xi) + yi + 1, which can reach 511, back onto the 256 entries.
inline int P(int i) { return kPerm[static_cast<size_t>(i & 255)]; }

// Gives 0 at t = 0, 0.5 at 0.5 and 1 at 1, with zero slope at both ends, so neighbouring cells
// join without a crease.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Dot product of (x, y) with one of eight gradient directions.
inline float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

}  // namespace

float PerlinNoise(float x, float y) {
  // Floor, not truncation, keeps the offsets in 0..1 for negative input: x = -0.25 gives fx = -1,
  // dx = 0.75 and xi = 255.
  const float fx = std::floor(x), fy = std::floor(y);
  const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
  const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
  const float dx = x - fx, dy = y - fy;
  const float u = Fade(dx), v = Fade(dy);
  const int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1);
  const int ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  // Each gradient takes the offset from its own corner, hence dx - 1 and dy - 1. At a lattice
  // point only corner aa has weight and its offset is (0, 0), which gives the raw value 0.
  const float lower = Lerp(Grad(aa, dx, dy), Grad(ba, dx - 1, dy), u);
  const float upper = Lerp(Grad(ab, dx, dy - 1), Grad(bb, dx - 1, dy - 1), u);
  // The raw value lies in about -1..1; moved and scaled to about 0..1.
  return (Lerp(lower, upper, v) + 1) * 0.5f;
}

}  // namespace tdw::util
