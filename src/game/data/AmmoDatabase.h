#pragma once
// The ammunition table (data/tables/ammos.json): every kind of shot a cannon can fire, with
// its damage, its multipliers for computer ships, players, elite points and experience, its
// heal values and the look of its projectile. Lookups walk the list from the start, so a
// repeated id answers with its first record (the loader warns about the repeat).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

struct AmmoDefinition {
  std::string ammoId;
  std::string displayName;
  std::string nameKey;
  int damagePerCannon = 20;
  float npcDamageMultiplier = 1;
  float playerDamageMultiplier = 1;
  float elitePointMultiplier = 0;
  float experienceMultiplier = 0;
  bool isHollowAmmo = false;
  bool isHealAmmo = false;
  int healPerCannon = 20;
  int maxHealPerSalvo = 0;
  // Resource paths of the pictures and sounds (the shot visuals read them).
  std::string icon;
  std::vector<std::string> projectileFrames;
  float projectileAnimFps = 12;
  float projectileScale = 1;
  float projectileSpriteAngle = 0;
  bool singleStreamBroadside = false;
  bool iceTrail = false;
  bool hideProjectileSprite = false;
  bool overrideArcHeight = false;
  float arcHeightOverride = 0.15f;
  bool useFixedVariantPerShot = false;
  std::string customFireSound;
  // The heal landing's sound (heal ammunition); the ship's impact sound when empty.
  std::string hitSound;
  std::vector<std::string> hitEffectFrames;
  float hitEffectFps = 24;
  float hitEffectScale = 1;
};

class AmmoDatabase {
 public:
  static constexpr const char* kFile = "tables/ammos.json";

  std::vector<AmmoDefinition> allAmmos;
  // What the loader noticed without refusing the table (repeated ids).
  std::vector<std::string> warnings;

  // The first record with exactly this id; null for an id no record has.
  const AmmoDefinition* GetAmmo(std::string_view ammoId) const;

  static AmmoDatabase FromDefinitions(std::vector<AmmoDefinition> definitions);
  // {"ammos":[{"ammoId":..,"displayName":..,...}]}; nothing when any record is faulty (each
  // fault reported); a repeated id is a warning.
  static std::optional<AmmoDatabase> Parse(const std::optional<std::string>& text, TableErrors& errors);
  static std::optional<AmmoDatabase> Load(const engine::World& world, TableErrors& errors);

  static const AmmoDatabase* Instance();
  static void Install(engine::World& world, AmmoDatabase table);
};

}  // namespace tdw
