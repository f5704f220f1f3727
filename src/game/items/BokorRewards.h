#pragma once
// The voodoo crates' rewards: the allowed numbers of crates per opening and the prize-list
// text form ("ice=5000;ruby=2"). The reward table itself belongs to the items subsystem
// and is not part of the game yet: it is empty, so nothing can be drawn from it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tdw {

class PlayerWalletOnline;

// Reward id -> amount, in the order the ids first appeared.
class BokorPrizeList {
 public:
  int64_t& operator[](std::string_view id);
  const std::vector<std::pair<std::string, int64_t>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<std::pair<std::string, int64_t>> entries_;
};

class BokorRewards {
 public:
  static constexpr std::array<int, 6> UseOptions = {1, 5, 10, 20, 50, 100};
  static bool IsUseOption(int qty);

  static bool IsConfigured();
  static BokorPrizeList ServerGrant(PlayerWalletOnline& wallet, int uses);

  static BokorPrizeList Parse(std::string_view text);
  static std::string Format(const BokorPrizeList& list);
};

}  // namespace tdw
