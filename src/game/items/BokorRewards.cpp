/*
 * Draws weighted prizes for a number of uses, adds them up per table row and pays each sum through
 * the player's ammunition or item component. ServerGrant asks Pick for a prize and Roll for its
 * amount, both of which rest on Below, and makes its grant calls only after the last draw.
 * BokorPrizeList carries the outcome, Format turns such a list into text, and Parse reads the text
 * back while skipping pieces it cannot use. The table is built once and stays constant, so a row's
 * index identifies its prize throughout a grant.
 */
#include "game/items/BokorRewards.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/Saturating.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/player/GrantCaller.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkServer.h"

namespace tdw {

// Searches linearly and appends a missing id with amount 0, so reading an unknown id also adds it.
// The reference points into the vector and may dangle once another id is added.
int64_t& BokorPrizeList::operator[](std::string_view id) {
  for (auto& [k, v] : entries_)
    if (k == id) return v;
  return entries_.emplace_back(std::string(id), 0).second;
}

namespace {
// A uniform whole number with 0 <= r < total (0 for a total below 1).
int64_t Below(engine::Random& random, int64_t total) {
  if (total < 1) return 0;
  // Two 32-bit draws form one 64-bit number, so totals beyond 32 bits are covered and the
  // remainder's bias is negligible for small totals.
  const uint64_t wide = (static_cast<uint64_t>(random.NextUInt()) << 32) | random.NextUInt();
  return static_cast<int64_t>(wide % static_cast<uint64_t>(total));
}
}  // namespace

BokorRewards::Reward::Reward(std::string id, Kind kind, int32_t chance, std::vector<int32_t> amounts,
                             std::vector<int32_t> weights)
    : id(std::move(id)), kind(kind), chance(chance), amounts(std::move(amounts)), weights(std::move(weights)) {}

BokorRewards::Reward::Reward(std::string id, Kind kind, int32_t chance, int32_t amount)
    : Reward(std::move(id), kind, chance, std::vector<int32_t>{amount}, std::vector<int32_t>{100}) {}

int32_t BokorRewards::Reward::Roll(engine::Random& random) const {
  if (amounts.empty()) return 0;
  // Amounts and weights pair up by index; surplus entries in the longer list take no part in the
  // walk.
  const size_t n = std::min(amounts.size(), weights.size());
  int64_t total = 0;
  for (size_t i = 0; i < n; ++i) total += weights[i];
  // With weights 60 and 40 the total is 100. A draw of 75 is not below 60, becomes 15, and 15 is
  // below 40, so the second amount is returned.
  int64_t r = Below(random, total);
  for (size_t i = 0; i < n; ++i) {
    if (r < weights[i]) return amounts[i];
    r -= weights[i];
  }
  return amounts.back();
}

bool BokorRewards::IsUseOption(int qty) {
  return std::find(UseOptions.begin(), UseOptions.end(), qty) != UseOptions.end();
}

const std::vector<BokorRewards::Reward>& BokorRewards::Table() {
  // Built on first use and kept for the life of the program, so the pointers Pick returns into it
  // stay valid.
  static const std::vector<Reward> table = {
      Reward("ice", Kind::Ammo, 25, {5000, 10000}, {60, 40}),
      Reward("confetti", Kind::Ammo, 25, {20000, 30000}, {70, 30}),
      Reward("triton_blessing", Kind::Item, 25, 25),
      Reward("flares", Kind::Ammo, 25, 50000),
  };
  return table;
}

bool BokorRewards::IsConfigured() { return !Table().empty(); }

const BokorRewards::Reward* BokorRewards::Pick(engine::Random& random) { return Pick(Table(), random); }

const BokorRewards::Reward* BokorRewards::Pick(const std::vector<Reward>& table, engine::Random& random) {
  if (table.empty()) return nullptr;
  int64_t total = 0;
  for (const auto& p : table) total += std::max(0, p.chance);
  int64_t r = Below(random, total);
  for (const auto& p : table) {
    // Must clamp exactly as the sum above does, or the walk and the total would disagree. With
    // four chances of 25, a draw of 60 becomes 35, then 10, and picks the third prize.
    const int64_t c = std::max(0, p.chance);
    if (r < c) return &p;
    r -= c;
  }
  return &table.back();
}

std::optional<BokorRewards::Grant> BokorRewards::ServerGrant(PlayerWalletOnline& wallet, int uses) {
  if (!RequireServer(wallet, "BokorRewards", "ServerGrant")) return std::nullopt;
  const auto& table = Table();
  // Both vectors run parallel to the table: the summed amount and the number of draws for each
  // row.
  std::vector<int64_t> totals(table.size(), 0);
  std::vector<int> drawnUses(table.size(), 0);
  engine::Random& random = wallet.world().random();
  for (int i = 0; i < uses; ++i) {
    const Reward* p = Pick(table, random);
    if (!p) break;
    // The subtraction yields the row index only because Pick was given this same table and returns
    // a pointer into it.
    const auto at = static_cast<size_t>(p - table.data());
    totals[at] = AddSaturating<int64_t>(totals[at], p->Roll(random));
    ++drawnUses[at];
  }
  engine::GameObject& player = wallet.gameObject();
  auto* ammo = player.GetComponent<PlayerAmmoInventoryOnline>();
  auto* items = player.GetComponent<PlayerItemInventoryOnline>();
  const std::string_view file = CallerFile();
  Grant out;
  for (size_t i = 0; i < table.size(); ++i) {
    if (totals[i] < 1) continue;
    const Reward& p = table[i];
    // The sum is 64-bit and the grant calls receive an int, so it is capped before narrowing.
    const int amount = static_cast<int>(std::min<int64_t>(totals[i], std::numeric_limits<int32_t>::max()));
    bool ok = false;
    if (p.kind == Kind::Ammo) ok = ammo && ammo->ServerAddAmmo(p.id, amount, "ServerGrant", file);
    else ok = items && items->ServerAddItem(p.id, amount, "ServerGrant", file);
    if (ok) {
      out.granted[p.id] = totals[i];
    } else {
      engine::Log::Warning("[Bokor] ödül verilemedi: {} x{}", p.id, amount);
      // Counts draws, not amounts: two failed draws of 50000 flares add 2.
      out.failedUses += drawnUses[i];
    }
  }
  return out;
}

BokorPrizeList BokorRewards::Parse(std::string_view text) {
  BokorPrizeList out;
  while (!text.empty()) {
    const size_t semi = text.find(';');
    const std::string_view piece = text.substr(0, semi);
    text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string_view num = piece.substr(eq + 1);
    // The reader takes surrounding blanks and a sign.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!num.empty() && blank(num.front())) num.remove_prefix(1);
    while (!num.empty() && blank(num.back())) num.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed first.
    if (!num.empty() && num.front() == '+') num.remove_prefix(1);
    int64_t amount = 0;
    const auto r = std::from_chars(num.data(), num.data() + num.size(), amount);
    // The number must fill the whole field, so "50x" is dropped, as are overflowing values and
    // anything below 1.
    if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size() || amount < 1) continue;
    // A repeated id keeps its first position but takes the last amount: "ice=5;flares=2;ice=7"
    // gives ice 7, then flares 2.
    out[piece.substr(0, eq)] = amount;
  }
  return out;
}

// Ids are written as they are, so they must not contain ';' or '=' if Parse is to read them back.
std::string BokorRewards::Format(const BokorPrizeList& list) {
  std::string out;
  for (const auto& [id, amount] : list.entries()) {
    if (!out.empty()) out.push_back(';');
    out += id;
    out.push_back('=');
    out += std::to_string(amount);
  }
  return out;
}

std::pair<std::string, std::string> BokorRewards::DisplayName(std::string_view id) {
  std::string name(id), icon, key;
  // A table that has no instance counts as not knowing the id, and the lookup moves on.
  if (const auto* ammo = AmmoDatabase::Instance(); ammo && ammo->GetAmmo(id)) {
    const auto* d = ammo->GetAmmo(id);
    name = d->displayName;
    icon = d->icon;
    key = d->nameKey;
  } else if (const auto* items = ItemDatabase::Instance(); items && items->GetItem(id)) {
    const auto* d = items->GetItem(id);
    name = d->displayName;
    icon = d->GetMainIcon();
    key = d->nameKey;
  }
  if (!key.empty()) name = LocalizationManager::Text(key, name);
  return {name, icon};
}

}  // namespace tdw
