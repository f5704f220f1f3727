#pragma once
// The bokor of the safe havens: voodoo crates spent for prizes of ammunition and items. The
// prize table is fixed; each use draws a prize by its chance and an amount by its weights, and
// the grant pays each prize's sum at once. Sets of prizes travel as the prize-list text
// ("ice=5000;flares=50000").
//
// A prize whose grant fails stays out of the result; the uses that drew it are counted so the
// wallet's command can give their crates back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Random.h"

namespace tdw {

class PlayerWalletOnline;

// Prize id -> amount, in the order the ids first appeared.
class BokorPrizeList {
 public:
  int64_t& operator[](std::string_view id);
  const std::vector<std::pair<std::string, int64_t>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, int64_t>> entries_;
};

class BokorRewards {
 public:
  enum class Kind : int32_t { Ammo = 0, Item = 1 };

  struct Reward {
    std::string id;
    Kind kind = Kind::Ammo;
    int32_t chance = 0;
    std::vector<int32_t> amounts;
    std::vector<int32_t> weights;

    Reward(std::string id, Kind kind, int32_t chance, std::vector<int32_t> amounts, std::vector<int32_t> weights);
    Reward(std::string id, Kind kind, int32_t chance, int32_t amount);
    // One amount drawn by weight; the last amount when the walk finds none.
    int32_t Roll(engine::Random& random) const;
  };

  static constexpr std::array<int, 6> UseOptions = {1, 5, 10, 20, 50, 100};
  static bool IsUseOption(int qty);

  static const std::vector<Reward>& Table();
  static bool IsConfigured();
  // One prize drawn by chance (negative chances count as 0); the last prize when the walk
  // finds none. Null for an empty table.
  static const Reward* Pick(engine::Random& random);
  static const Reward* Pick(const std::vector<Reward>& table, engine::Random& random);

  struct Grant {
    BokorPrizeList granted;  // id -> full total, in table order
    int failedUses = 0;      // uses whose prize could not be granted
  };
  // `uses` draws, summed per prize and granted to the wallet's player; none off the server.
  static std::optional<Grant> ServerGrant(PlayerWalletOnline& wallet, int uses);

  static BokorPrizeList Parse(std::string_view text);
  static std::string Format(const BokorPrizeList& list);

  // The ammunition table's name, else the item table's, localised by its key when there is
  // one; else the id. The icon is empty for an id in neither table.
  static std::pair<std::string, std::string> DisplayName(std::string_view id);
};

}  // namespace tdw
