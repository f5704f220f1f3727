#pragma once
// The promotional codes of a server: each grants its rewards once per account until it
// expires. Codes are compared after normalisation (blanks trimmed, the Turkish "ı" and "İ"
// turned into their Latin letters, upper case by the invariant rules), so no culture lets one
// account use a code twice.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"
#include "game/data/TableReader.h"

namespace tdw {

struct RedeemItemReward {
  std::string itemId;
  int32_t amount = 0;
};

struct RedeemCodeDefinition {
  std::string code;
  std::string expiryDate;  // UTC date or date and time; blank: never expires
  int64_t goldReward = 0;
  int64_t pearlReward = 0;
  int32_t mojoReward = 0;
  int64_t coinReward = 0;
  int64_t crystalReward = 0;
  std::vector<RedeemItemReward> itemRewards;
  std::string premiumRewardId;
  std::string description;

  // The expiry as a UTC moment: "yyyy-MM-dd" (its midnight) or "yyyy-MM-dd HH:mm[:ss]" (also
  // with "T"); nothing when blank or unreadable.
  static std::optional<std::chrono::system_clock::time_point> ParseExpiry(std::string_view text);
  // An expiry that does not parse never expires.
  bool IsExpired(std::chrono::system_clock::time_point nowUtc) const;
  bool IsExpired() const;
};

class RedeemCodeDatabase : public engine::Component, public engine::WorldSingleton<RedeemCodeDatabase> {
 public:
  static constexpr const char* File = "tables/redeem_codes.json";
  std::vector<RedeemCodeDefinition> codes;

  static std::string Normalize(std::string_view code);
  const RedeemCodeDefinition* GetCode(std::string_view code) const;

  // Nothing when a record is faulty; an expiry that does not parse is only warned about (the
  // code stays valid), naming the file and the code.
  static std::optional<std::vector<RedeemCodeDefinition>> Parse(const std::optional<std::string>& text,
                                                                TableErrors& errors);
  static RedeemCodeDatabase* EnsureSceneObject(engine::World& world);

 protected:
  void Awake() override { world().SetSingleton<RedeemCodeDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<RedeemCodeDatabase>(this); }
};

}  // namespace tdw
