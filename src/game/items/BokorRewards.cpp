#include "game/items/BokorRewards.h"

#include <charconv>

namespace tdw {

int64_t& BokorPrizeList::operator[](std::string_view id) {
  for (auto& [k, v] : entries_)
    if (k == id) return v;
  return entries_.emplace_back(std::string(id), 0).second;
}

bool BokorRewards::IsUseOption(int qty) {
  for (int o : UseOptions)
    if (o == qty) return true;
  return false;
}

bool BokorRewards::IsConfigured() { return false; }

BokorPrizeList BokorRewards::ServerGrant(PlayerWalletOnline& /*wallet*/, int /*uses*/) { return {}; }

BokorPrizeList BokorRewards::Parse(std::string_view text) {
  BokorPrizeList out;
  while (!text.empty()) {
    size_t semi = text.find(';');
    std::string_view piece = text.substr(0, semi);
    text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
    size_t eq = piece.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string_view num = piece.substr(eq + 1);
    int64_t amount = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), amount);
    if (num.empty() || r.ec != std::errc() || r.ptr != num.data() + num.size() || amount < 1) continue;
    out[piece.substr(0, eq)] = amount;
  }
  return out;
}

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

}  // namespace tdw
