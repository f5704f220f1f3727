#pragma once
// Design features: the bonus lines attached to a ship skin, their two texts (the edited lists
// of all skins, and the stash) and their display texts. Pure functions, used alike by the
// server (editing, bonuses, saving) and the clients (panels, tooltips).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/ShipSkinDefinition.h"

namespace tdw::ShipDesignFeatures {

enum class Type : int32_t {
  Hp = 0,               // flat hit points
  NpcDamage = 1,        // percent, damage dealt to computer ships
  PlayerDamage = 2,     // percent, damage dealt to players
  DamageReduction = 3,  // percent, damage taken
  ChestReward = 4,      // percent, chest rewards
  Bp = 5,               // percent, battle points gained
  Speed = 6,            // percent, sailing speed
  Boarding = 7,         // percent, gold stolen by boarding
  HarpoonDamage = 8,    // percent, harpoon damage
  CannonDamage = 9,     // percent, cannon salvo damage
};

struct Feature {
  Type type = Type::Hp;
  float value = 0.0f;
  Feature() = default;
  Feature(Type t, float v) : type(t), value(v) {}
  bool operator==(const Feature&) const = default;
};

using FeatureList = std::vector<Feature>;
// Skin id to its ordered feature list; ascending ids are the written order.
using FeatureMap = std::map<int32_t, FeatureList>;

inline constexpr int MaxSlots = 5;
inline constexpr int MaxStash = 30;
inline constexpr int TypeCount = 10;
inline constexpr int InstallCostPearl = 10000;
inline constexpr int RemoveCostPearl = 5000;

// "3:0=2500,1=4;12:9=2.5". Bad pieces and items are skipped, the rest is read; a repeated
// kind keeps the first, a sixth feature is dropped; a later entry of the same skin wins.
FeatureMap Parse(std::string_view text);
std::string Serialize(const FeatureMap& map);
// "0=2500,9=2.5": repeated kinds allowed, at most MaxStash features.
FeatureList ParseStash(std::string_view text);
std::string SerializeStash(const FeatureList& list);

// The built-in features of a skin: flat hit points, then the percentages in kind order, at
// most MaxSlots. A null definition has none.
FeatureList Native(const ShipSkinDefinition* def);
// The value of the first feature of the kind, 0 when there is none.
float ValueOf(const FeatureList* list, Type type);
inline float ValueOf(const FeatureList& list, Type type) { return ValueOf(&list, type); }
bool Has(const FeatureList* list, Type type);
inline bool Has(const FeatureList& list, Type type) { return Has(&list, type); }
// Same kind and values closer than 0.0005 (the written precision).
bool Same(const Feature& a, const Feature& b);

std::string Name(Type type);
std::string Describe(const Feature& feature);
// The localised text of the key, or the fallback when the world has no localisation.
std::string L(std::string_view key, std::string_view fallback);

}  // namespace tdw::ShipDesignFeatures
