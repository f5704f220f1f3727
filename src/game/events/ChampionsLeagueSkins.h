#pragma once
// The Champions collection: the 36 team designs (special designs 145 to 180), one of which
// the sinker of a Champions admiral wins at random, and the Champion Ship design 181 given to
// whoever owns all of them. No state of its own: ownership is the design component's.
#include <string>
#include <vector>

namespace tdw {

namespace engine {
class Component;
}
class PlayerShipSkinOnline;

struct ChampionsLeagueSkins {
  static constexpr int GalaSkinId = 145;
  static constexpr int FirstTeamSkinId = 146;
  static constexpr int LastTeamSkinId = 180;
  static constexpr int ChampionShipSkinId = 181;
  static constexpr int TeamSkinCount = LastTeamSkinId - GalaSkinId + 1;

  static constexpr bool IsTeamSkin(int skinId) { return skinId >= GalaSkinId && skinId <= LastTeamSkinId; }
  // 145, 146, ... 180.
  static std::vector<int> TeamSkinIds();
  // Server: unlocks one random team design the player lacks that the design table defines;
  // its id, or 0 when nothing was given.
  static int ServerGiveRandomTeamSkin(PlayerShipSkinOnline* skins);
  // Server: a player who owns every team design but not design 181 (and 181 is defined) is
  // granted it, and every client hears of it, the event on or off.
  static void ServerCheckCollection(PlayerShipSkinOnline* skins);
  // The profile name on the component's object; "?" when there is none or it is blank.
  static std::string PlayerName(const engine::Component* component);
  // The design's name; "#" and the id when the component or the definition is missing.
  static std::string SkinName(const PlayerShipSkinOnline* skins, int id);
};

}  // namespace tdw
