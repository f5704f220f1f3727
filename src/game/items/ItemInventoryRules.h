#pragma once
// The item inventory's rules with no engine state, apart from the component that keeps the
// stacks: which ids are capped and where, which items are toggles or speed stones, the salvo
// items' exclusion and factors, the heal gain, the timed effects' default lengths, the
// experience and elite-point bonuses and how a teleport channel runs. PlayerItemInventoryOnline
// calls them with its own state; tests call them directly.
#include <cstdint>
#include <string_view>

namespace tdw {
struct UsableItemDefinition;
}

namespace tdw::ItemInventoryRules {

inline constexpr const char* SpeedStoneId = "speed_stone";
inline constexpr const char* StrongSpeedStoneId = "strong_speed_stone";
inline constexpr const char* PowderItemId = "powder";
inline constexpr const char* ShieldItemId = "shield";
inline constexpr const char* ShrapnelRainItemId = "shrapnel_rain";
inline constexpr const char* EagleEyeItemId = "eagle_eye";
inline constexpr int32_t UncappedMax = 2147483647;

// --- stacks ---
// "powder", "shield", "shrapnel_rain", "eagle_eye" (exact; callers pass cleaned ids).
bool IsUncappedItem(std::string_view itemId);
// The cap of a stack: the uncapped maximum for the four supplies, else the per-type cap
// (below 1 acts as 1).
int32_t CapOf(std::string_view itemId, int32_t maxItemPerType);
// 0 below 1, the id's cap above it, else the value.
int32_t ClampItemAmount(std::string_view itemId, int64_t value, int32_t maxItemPerType);

// --- toggles and speed stones (the ids are cleaned like save keys first) ---
bool IsPowderItem(std::string_view itemId, const UsableItemDefinition* def);
bool IsShieldItem(std::string_view itemId, const UsableItemDefinition* def);
bool IsToggleBuffItem(std::string_view itemId, const UsableItemDefinition* def);
// The two stones share one cooldown (exact ids).
bool IsSpeedItem(std::string_view itemId);

// The salvo items: at most one of shrapnel rain and eagle eye is on.
struct SalvoToggles {
  bool shrapnel = false;
  bool eagleEye = false;
  bool operator==(const SalvoToggles&) const = default;
};
// A toggle of `itemId` (shrapnel rain or eagle eye; any other id changes nothing): switching
// one on switches the other off.
SalvoToggles ToggleSalvoItem(SalvoToggles now, std::string_view itemId);
// The cannon range factor: eagle eye's while it is on with a stack, else shrapnel rain's,
// else 1; 1 while both flags are off and while healing ammunition is selected.
float SalvoRangeMultiplier(SalvoToggles flags, bool eagleEyeActive, bool shrapnelActive, bool healAmmoSelected);
// The damage factor of a salvo that spent one of the item that is on.
float SalvoDamageMultiplier(bool shrapnel);

// --- item use ---
// The hit points a heal item gives: up to the maximum; 0 when nothing is missing.
int32_t HealGain(int32_t currentHp, int32_t maxHp, int32_t healAmount);
// The lengths the timed effects run when their definition gives none.
inline constexpr double ScoutDefaultSeconds = 180;
inline constexpr double BloodlustDefaultSeconds = 45;
inline constexpr double SnowmanDefaultSeconds = 60;
inline constexpr float SnowmanDefaultCooldown = 60;
inline constexpr float WinterLightDefaultSeconds = 60;
// The defined length, or the fallback when it is not above 0.
double EffectSeconds(float defined, double fallback);

// --- the experience and elite-point hooks (the effect runs on the open sea) ---
// The experience with the snowman's bonus: at least 1 more, at most the int maximum; the
// experience itself below 1 or without a positive percent.
int SnowmanXp(int xp, float percent);
// The elite points winter light adds to `baseAmount`: at least 1; 0 below 1 or without a
// positive percent.
int WinterLightElite(int baseAmount, float percent);

// --- teleport channels ---
enum class ChannelAction : uint8_t { EnterHuntMap = 0, LeaveHuntMap = 1, EnterBonusMap = 2, TeleportBook = 3 };
// 1 entering a bonus map, 2 leaving one, 0 for every other channel.
int32_t ChannelBonusMode(ChannelAction action, bool onBonusMap);
// Moving cancels every channel but leaving the hunt or kraken map; leaving a bonus map may not
// sail on either.
bool ChannelCancelledByMovement(ChannelAction action, int32_t bonusMode);

}  // namespace tdw::ItemInventoryRules
