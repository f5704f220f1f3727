#pragma once
// What a player ship shows beside itself in the world, built into the ship template on
// clients: the nameplate under the ship (the name with the guild tag and the rank icon left
// of it, the battle-rank icon right of it, the account id beneath, arranged by
// NameplateLayout and held in place by WorldNameplateLock), and the reload icons of the
// cannons and the harpoon over the own ship. The dedicated server builds none of it.
namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

struct ShipWorldIcons {
  // World units per text unit: text sizes read as world sizes a tenth as large (a name of
  // size 3 stands 0.3 units high).
  static constexpr float TextUnit = 0.1f;
  static constexpr float NameFontSize = 3.0f;
  static constexpr float TagFontSize = 2.6f;
  static constexpr float OutlineShare = 0.2f;
  // The account id's line under the name row.
  static constexpr float IdLineY = -0.32f;
  static constexpr float IconScale = 0.8f;
  // The nameplate lock's drawing order, which its icons share.
  static constexpr int NameplateSortingOrder = 100;
  // Over the hit-point bar's ends: the cannons right, the harpoon left.
  static constexpr float ReloadIconX = 0.78f;
  static constexpr float ReloadIconY = 0.85f;
  static constexpr int ReloadIconSortingOrder = 30;

  static void Dress(engine::World& world, engine::GameObject& ship);
};

}  // namespace tdw
