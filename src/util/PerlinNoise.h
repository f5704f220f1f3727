#pragma once
// Two-dimensional gradient (Perlin) noise with values in about 0..1, smooth and equal to
// 0.5 on every whole-number lattice point. The permutation is a fixed table, so the same
// arguments give the same value on every run and machine (up to floating-point rounding
// in the last bit). Pure and thread-safe: generated pictures sample it from several threads.
namespace tdw::util {

float PerlinNoise(float x, float y);

}  // namespace tdw::util
