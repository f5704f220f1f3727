#pragma once
// The item table: every usable item a ship can hold (potions, buff supplies, scrolls,
// candles, projectile items, bonus-map pieces, keys...), one definition per id. The scene
// list is data/tables/items.json; further definitions come from the files under the
// resource folder "Items/Extra" (one definition or an "items" array per file). Server and
// client look items up here; the inventory, every item effect, the loot tables and the bags
// read definitions through it.
//
// A definition's kind follows from its flags; the use command tests them in a fixed order
// (heal, talisman, scout, teleport book, bloodlust, snowman, winter light, candle, puzzle
// piece, toggle), so a definition that sets two behaves as the first. One that sets none is
// a plain item: used up for a timed speed boost.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "game/data/TableReader.h"

namespace tdw::engine {
class World;
}

namespace tdw {

struct ItemColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const ItemColor&) const = default;
};

// Pictures, materials, sounds and templates are paths (or template names) under data/;
// empty means none.
struct UsableItemDefinition {
  std::string itemId;
  std::string displayName;
  std::string nameKey;
  std::string icon;
  std::vector<std::string> iconFrames;
  float iconFrameRate = 8;
  float speedMultiplier = 1.25f;
  float durationSeconds = 10;
  float cooldownSeconds = 20;
  bool isToggleBuffItem = false;
  bool isPowderBuff = false;
  bool isShieldBuff = false;
  bool showInBuffPanel = false;
  bool isTortugaLight = false;  // informative: the invisibility item is known by its id
  bool isRangeScoutItem = false;
  bool isEventPuzzlePiece = false;
  bool isCandleItem = false;
  std::string candlePrefab;
  bool isSnowmanItem = false;
  std::vector<std::string> snowmanFrames;
  float snowmanXpPercent = 10;
  float snowmanFollowDistance = 1.8f;
  float snowmanScale = 1.3f;
  engine::Vec2 snowmanOffset{0, -0.1f};
  float snowmanBobAmount = 0.025f;
  bool isWinterLightItem = false;
  float winterLightEliteBonusPercent = 100;
  bool isBloodlustItem = false;
  float bloodlustEffectScale = 1.8f;
  engine::Vec2 bloodlustEffectOffset{0, -0.15f};
  float bloodlustTrailSpacing = 0.25f;
  float bloodlustTrailLifetime = 0;
  std::string bloodlustEffectMaterial;
  float bloodlustScaleJitter = 0.2f;
  float bloodlustPositionJitter = 0.12f;
  float bloodlustGrowOverLife = 1.15f;
  ItemColor bloodlustEffectColor;
  bool isTeleportBook = false;
  float teleportEffectScale = 1.5f;
  engine::Vec2 teleportEffectOffset{0, -0.15f};
  ItemColor teleportEffectColor;
  std::string teleportEffectMaterial;
  bool isHealItem = false;
  int32_t healAmount = 25000;
  float healCooldown = 60;
  bool isTeleportTalisman = false;
  int32_t talismanTargetMapNumber = 0;
  int32_t talismanTargetMapLayer = 0;
  bool isProjectileItem = false;
  float slowMultiplier = 0.5f;
  float slowDuration = 5;
  float maxRange = 5;
  int32_t damage = 0;
  float projectileFlyDuration = 1.5f;
  std::vector<std::string> projectileFrames;
  float projectileAnimFps = 12;
  std::vector<std::string> hitEffectFrames;
  float hitEffectAnimFps = 12;
  bool isSmokeBomb = false;
  float smokeDuration = 7;
  std::string smokeBuffIcon;
  float smokeEffectScale = 1.6f;
  float smokeProjectileScale = 0.35f;
  engine::Vec2 smokeEffectOffset{0, 0};
  ItemColor smokeEffectColor;
  std::string smokeEffectMaterial;
  std::string smokeTrailSprite;
  ItemColor smokeTrailColor{1, 1, 1, 0.6f};
  float smokeTrailStartWidth = 0.15f;
  float smokeTrailEndWidth = 0.55f;
  float smokeTrailTime = 0;
  float smokeTrailMinVertexDistance = 0.03f;
  std::string tipGlowSprite;
  ItemColor tipGlowColor{1, 0.85f, 0.5f, 0.9f};
  float tipGlowScale = 1.6f;
  bool smokeStreakLook = false;
  std::string customFireSound;

  // The icon, else the first animation frame; empty when there is neither.
  const std::string& GetMainIcon() const;
  // Listed in the buff bag (and never in the item bag).
  bool IsBuffPanelItem() const { return isToggleBuffItem || showInBuffPanel; }
};

class ItemDatabase {
 public:
  static constexpr const char* kFile = "tables/items.json";
  static constexpr const char* kExtraFolder = "Items/Extra";
  static constexpr const char* TortugaLightId = "tortuga_light";

  // The scene list followed by the extra definitions that were taken, in load order.
  // Other code walks it in this order.
  std::vector<UsableItemDefinition> items;

  // Null for an empty or blank id and for an id not in the table; exact, case-sensitive.
  const UsableItemDefinition* GetItem(std::string_view itemId) const;
  // The ids switched off in this build: only "tortuga_light". Needs no table.
  static bool IsDisabled(std::string_view itemId);
  size_t MapSize() const { return itemMap_.size(); }

  // The start-up merge: scene entries with a non-blank id enter the map in list order, a
  // later one replacing an earlier (both stay in `items`); an extra definition enters only
  // when its id is not blank and not yet in the map (a scene entry wins), and is appended.
  static ItemDatabase Build(std::vector<UsableItemDefinition> scene, std::vector<UsableItemDefinition> extras);

  // Reads {"items":[...]} (a file of the extra folder may also hold one definition object).
  // Null entries are skipped; blank and repeated ids are not faults (Build resolves them).
  // A malformed file, a member of the wrong type, an unknown member or a missing picture
  // is reported with the file and the record; nothing is returned then.
  static std::optional<std::vector<UsableItemDefinition>> ParseList(
      std::string_view file, const std::optional<std::string>& text, TableErrors& errors,
      std::function<bool(std::string_view)> pictureExists = {}, bool allowSingle = false);
  // The scene list and every "*.json" of the extra folder, in file-name order.
  static std::optional<ItemDatabase> Load(const engine::World& world, TableErrors& errors);

  static const ItemDatabase* Instance();
  static void Install(engine::World& world, ItemDatabase table);

 private:
  std::map<std::string, size_t, std::less<>> itemMap_;
};

// Loads the item table into the world when it holds none; false (each fault logged as an
// error) when it is missing or faulty. A headless server does not start without it.
bool EnsureItemTable(engine::World& world);

}  // namespace tdw
