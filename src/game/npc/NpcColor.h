#pragma once
// A colour of the computer-ship and sea-monster kinds (the bands of their hit-point bar): red,
// green, blue and opacity, each 0..1. The state keeps and picks it; the npc views hand it to
// the renderers.
namespace tdw {

struct NpcColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const NpcColor&) const = default;
};

}  // namespace tdw
