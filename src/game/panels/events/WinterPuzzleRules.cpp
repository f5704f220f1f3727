/*
 * Works out the jigsaw's geometry and the window's small number rules from plain arguments,
 * keeping no state between calls. CoverTexels asks PieceAt for the piece under each texel, then
 * colours outlines and missing pieces; its size is meant to come from CoverHeight, with the same
 * aspect. Crop, the price choice, the amount texts and the round time stand alone.
 */
#include "game/panels/events/WinterPuzzleRules.h"

#include <algorithm>
#include <cmath>

#include "game/panels/theme/MarketSkin.h"
#include "util/Rounding.h"

namespace tdw::WinterPuzzleRules {

namespace {
// Distances count in picture heights: a horizontal difference is stretched by the aspect.
bool Within(float u, float v, float cu, float cv, float aspect) {
  const float du = (u - cu) * aspect, dv = v - cv;
  return du * du + dv * dv < KnobRadius * KnobRadius;
}
}  // namespace

// Knobs come first because they reach into the neighbouring quadrant: at aspect 1.385 the point
// (0.51, 0.75) lies in the top-right quadrant but belongs to piece 0.
int PieceAt(float u, float v, float aspect) {
  if (Within(u, v, 0.5f + KnobOffset / aspect, 0.75f, aspect)) return 0;
  if (Within(u, v, 0.5f - KnobOffset / aspect, 0.25f, aspect)) return 3;
  if (Within(u, v, 0.25f, 0.5f + KnobOffset, aspect)) return 2;
  if (Within(u, v, 0.75f, 0.5f - KnobOffset, aspect)) return 1;
  return (v < 0.5f ? 2 : 0) + (u >= 0.5f ? 1 : 0);
}

int CoverHeight(float boardWidth, float boardHeight) {
  const float aspect = boardWidth / std::max(1.0f, boardHeight);
  return std::max(32, static_cast<int>(util::RoundHalfEven(CoverWidth / aspect)));
}

std::vector<render::Color32> CoverTexels(int width, int height, float aspect, uint32_t ownedMask) {
  std::vector<int> piece(static_cast<size_t>(width) * height);
  // All texels are classified before any is coloured, as the edge test also looks at the next
  // column and row.
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      piece[static_cast<size_t>(r) * width + c] =
          PieceAt((c + 0.5f) / static_cast<float>(width), (r + 0.5f) / static_cast<float>(height), aspect);
  const bool all = (ownedMask & 15u) == 15u;
  std::vector<render::Color32> out(piece.size());
  auto at = [&](int c, int r) { return piece[static_cast<size_t>(r) * width + c]; };
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      const int f = at(c, r);
      // Texels on both sides of a border count, so outlines are two texels wide; the bounds checks
      // keep the picture's rim from counting.
      const bool edge = (c + 1 < width && at(c + 1, r) != f) || (r + 1 < height && at(c, r + 1) != f) ||
                        (c > 0 && at(c - 1, r) != f) || (r > 0 && at(c, r - 1) != f);
      render::Color32 colour{0, 0, 0, 0};
      if (edge) colour = all ? render::Color32{0, 0, 0, 0} : EdgeColour;
      else if (!(ownedMask & (1u << f))) colour = MissingColour;
      out[static_cast<size_t>(r) * width + c] = colour;
    }
  return out;
}

Uv Crop(float textureWidth, float textureHeight, float boardWidth, float boardHeight) {
  const float e = textureWidth / std::max(1.0f, textureHeight);
  const float s = boardWidth / std::max(1.0f, boardHeight);
  // A texture of 1000 by 500 on a 648 by 468 board keeps the middle 69% of its width.
  if (e > s) return {(1 - s / e) / 2, 0, s / e, 1};
  return {0, (1 - e / s) / 2, 1, e / s};
}

int64_t CoinPrice(std::optional<int64_t> vipEntryPrice, std::optional<int64_t> eventPiecePrice) {
  // Presence decides, not value: a VIP price of 0 is still used.
  if (vipEntryPrice) return *vipEntryPrice;
  if (eventPiecePrice) return *eventPiecePrice;
  return DefaultCoinPrice;
}

std::string DoorAmount(int64_t amount) {
  return "x" + (amount < 10000 ? MarketSkin::Full(amount) : MarketSkin::Short(amount));
}

std::string PopupAmount(int64_t amount) { return "x" + MarketSkin::Full(amount); }

RoundLeft GiftRoundLeft(int64_t roundEndUnix, int64_t nowUnix) {
  // An ended round gives 0; 90061 seconds give 25 hours and 1 minute.
  const int64_t left = std::max<int64_t>(0, roundEndUnix - nowUnix);
  return {left / 3600, (left % 3600) / 60};
}

}  // namespace tdw::WinterPuzzleRules
