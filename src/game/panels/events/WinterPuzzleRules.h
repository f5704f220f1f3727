#pragma once
// The rules of the winter window that hold no interface state: which jigsaw piece a point of
// the ship picture belongs to, the cover that blacks out the pieces a player lacks, the
// picture's crop, the coin price of a piece, and the texts of the doors and the gift round.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/Color.h"

namespace tdw::WinterPuzzleRules {

inline constexpr float KnobRadius = 0.085f;
inline constexpr float KnobOffset = 0.55f * KnobRadius;
inline constexpr int CoverWidth = 340;
inline constexpr render::Color32 EdgeColour{150, 120, 60, 255};
inline constexpr render::Color32 MissingColour{6, 7, 10, 255};
inline constexpr int64_t DefaultCoinPrice = 10;

// The piece (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of a point, u across
// from the left and v up from the bottom (both 0..1), aspect = width / height of the picture:
// the four knobs first, then the quadrant.
int PieceAt(float u, float v, float aspect);
// 340 wide, max(32, 340 / aspect rounded half to even) high.
int CoverHeight(float boardWidth, float boardHeight);
// The cover's texels, row 0 the bottom row: the outline of the pieces (transparent once all
// four are owned) and the missing pieces opaque, the owned ones clear.
std::vector<render::Color32> CoverTexels(int width, int height, float aspect, uint32_t ownedMask);
// The part of the ship texture (x, y, w, h in 0..1) that fills the board without distortion.
struct Uv {
  float x = 0, y = 0, w = 1, h = 1;
};
Uv Crop(float textureWidth, float textureHeight, float boardWidth, float boardHeight);
// The active VIP entry's price, else the winter event's piece price, else (no winter event) 10.
int64_t CoinPrice(std::optional<int64_t> vipEntryPrice, std::optional<int64_t> eventPiecePrice);
// A door's amount: "x" + the full form below 10000, the short form from 10000 on; the popup
// always uses the full form.
std::string DoorAmount(int64_t amount);
std::string PopupAmount(int64_t amount);
// Whole hours (beyond 24 too) and minutes left in the gift round, never below 0.
struct RoundLeft {
  int64_t hours = 0, minutes = 0;
};
RoundLeft GiftRoundLeft(int64_t roundEndUnix, int64_t nowUnix);

}  // namespace tdw::WinterPuzzleRules
