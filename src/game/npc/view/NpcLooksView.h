#pragma once
// The client's look of computer ships and sea monsters (NpcLooks): the bars, names, hulls,
// effects and rings of their templates, the kinds' pictures and sounds, and what the state's
// hooks show. A dedicated server builds the same objects but loads no picture or sound.
#include "game/npc/NpcLooks.h"
#include "game/npc/NpcColor.h"
#include "render/Color.h"

namespace tdw {

class NpcLooksView : public NpcLooks {
 public:
  // Makes this world's computer ships and monsters look through this view.
  static void Install(engine::World& world);
  // The renderer's colour of a kind's colour.
  static render::Color ColorOf(NpcColor c) { return {c.r, c.g, c.b, c.a}; }

  void AddShipOverhead(NpcIdentityOnline& ship) override;
  void DressShipHull(engine::GameObject& ship) override;
  void AddShipRings(TargetableEntity& marker) override;
  void DressMonsterBody(engine::GameObject& monster) override;
  void AddMonsterRing(TargetableEntity& marker) override;
  void LinkMonster(MonsterIdentityOnline& monster) override;
  void ApplyShipKind(engine::GameObject& ship, const NpcShipKind& kind) override;
  void ApplyMonsterKind(engine::GameObject& monster, const MonsterKind& kind) override;
  void ShowShipStatus(NpcIdentityOnline& ship) override;
  void ShowShipFire(engine::GameObject& ship, float ratio) override;
  void StopShipFire(engine::GameObject& ship) override;
  void HideShipHull(engine::GameObject& ship) override;
  void PlayHit(engine::GameObject& ship) override;
  void PlayShipExplosion(engine::GameObject& ship) override;
  void CentreRings(engine::GameObject& object) override;
  void ShowMonsterStatus(MonsterIdentityOnline& monster) override;
  void ShowMonsterPicture(MonsterIdentityOnline& monster, const std::string& path) override;
  void PlayMonsterHit(engine::GameObject& monster) override;
};

}  // namespace tdw
