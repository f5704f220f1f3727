/*
 * Pairs a compact byte colour with a float colour and converts between them. The arithmetic on
 * floats does not clamp, so sums and scaled values may leave 0..1 until To32 brings them back into
 * range.
 */
#pragma once
// Colours: float components 0..1 for tinting and blending, 8-bit components for pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tdw::render {

// Starts as transparent black, whereas a default Color is opaque white.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static Color From32(Color32 c) { return FromBytes(c.r, c.g, c.b, c.a); }
  Color32 To32() const {
    // Clamping comes before the cast because an out-of-range value would wrap in a uint8_t.
    // Rounding goes to the nearest step: 0.5 becomes 127.5 and then 128, while 1.7 is clamped and
    // gives 255.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {q(r), q(g), q(b), q(a)};
  }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;
  // Alpha is blended like the other components. With t held to 0..1 the result never overshoots
  // either end, so t = 1.5 gives y.
  static Color Lerp(Color x, Color y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

}  // namespace tdw::render
