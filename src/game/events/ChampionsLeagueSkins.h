#pragma once
// The Champions collection: the 36 team designs (skins 145 to 180) and the Champion Ship
// design 181 given to whoever owns all of them. The event's own schedule and its
// announcements come with the event; what the skins ask of it is here.
namespace tdw {

class PlayerShipSkinOnline;

struct ChampionsLeagueSkins {
  static constexpr int FirstTeamSkin = 145;
  static constexpr int LastTeamSkin = 180;
  static constexpr int TeamSkinCount = LastTeamSkin - FirstTeamSkin + 1;
  static constexpr int ChampionSkinId = 181;

  static constexpr bool IsTeamSkin(int skinId) { return skinId >= FirstTeamSkin && skinId <= LastTeamSkin; }
  // Server only: a player who owns every team design but not design 181 (and 181 exists in
  // the catalogue) is granted it, and the grant is logged.
  static void ServerCheckCollection(PlayerShipSkinOnline* skins);
};

}  // namespace tdw
