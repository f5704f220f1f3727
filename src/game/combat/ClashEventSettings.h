#pragma once
// The clash event's settings for the whole server: the switch, the battle-point bonuses of
// everybody and of a sword holder, the swords' damage factor and count, and per-ammunition
// damage factors against computer ships and (for one ammunition) players. Kept in
// "clash/clash_event.json" under the data folder, read once on first use, saved whole by
// every setter through the background writer. Clients learn whether the event runs from the
// sword state message only. One record per world (the server's); without a current world the
// getters answer the defaults.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

enum class ClashTarget { Npc = 0, Player = 1 };

class ClashEventSettings {
 public:
  static constexpr float MinMultiplier = 0;
  static constexpr float MaxMultiplier = 100;
  static constexpr const char* PlayerExtraDamageAmmoId = "bloodyammo";
  static constexpr float DefaultBpBonusPercent = 20;
  static constexpr float DefaultSwordBpBonusPercent = 50;
  static constexpr float DefaultSwordDamageMultiplier = 1.25f;
  static constexpr int DefaultSwordCount = 2;
  static constexpr int MaxSwordCount = 10;
  static constexpr float MaxBonusPercent = 1000;

  // One element of the file's "ammo" list; "mult" is the older single factor (-1: none).
  struct AmmoMult {
    std::string id;
    float npc = 1;
    float player = 1;
    float mult = -1;
  };
  // The file's record.
  struct FileData {
    bool enabled = false;
    std::vector<AmmoMult> ammo;
    float bpBonusPercent = DefaultBpBonusPercent;
    float swordBpBonusPercent = DefaultSwordBpBonusPercent;
    float swordDamageMultiplier = DefaultSwordDamageMultiplier;
    int swordCount = DefaultSwordCount;
  };

  // --- state ---
  bool loaded = false;
  bool enabled = false;
  float bpBonusPercent = DefaultBpBonusPercent;
  float swordBpBonusPercent = DefaultSwordBpBonusPercent;
  float swordDamageMultiplier = DefaultSwordDamageMultiplier;
  int swordCount = DefaultSwordCount;
  std::unordered_map<std::string, float> npcMultipliers;
  std::unordered_map<std::string, float> playerMultipliers;
  // The file was there but could not be read: it is kept aside before the next save.
  bool fileUnreadable = false;

  static std::string FilePath();
  static bool Enabled();
  static float BpBonusPercent();
  static float SwordBpBonusPercent();
  static float SwordDamageMultiplier();
  static int SwordCount();
  static float GetBpMultiplier(bool holdsSword);
  static float GetDamageMultiplier(std::string_view ammoId, ClashTarget target);
  static float GetStoredMultiplier(std::string_view ammoId, ClashTarget target);
  static const std::unordered_map<std::string, float>& Table(ClashTarget target);
  static void SetEnabled(bool on);
  static void SetMultiplier(std::string_view ammoId, ClashTarget target, float mult);
  static void SetBonuses(float bpPercent, float swordBpPercent, float swordDamageMult, int swords);
  static void Save();
  // "0.###" in the invariant culture.
  static std::string F(float v);
  // The administration console's view of the event.
  static std::string Json();

  // Rules, for their tests.
  static bool ApproximatelyOne(float v);
  // None when the text is no record (the reason in error).
  static std::optional<FileData> ParseFile(std::string_view text, std::string& error);
  static std::string FormatFile(const FileData& data);
  // Takes a record's values over, clamped; multipliers of about 1 are not stored.
  void Apply(const FileData& data);

  // The current world's settings (read from the file on first use); none without a world.
  static ClashEventSettings* Current();

 private:
  static ClashEventSettings* Loaded();
  void Load();
};

}  // namespace tdw
