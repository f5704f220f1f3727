#pragma once
// The small JSON file the game's website reads for an account's balances:
// web_export/wallet_<accountId>.json, one object on one line.
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw {

struct WalletExport {
  static constexpr std::string_view Folder = "web_export";
  static std::string FileName(int accountId);
  // {"accountId":..,"playerName":"..","gold":..,"pearl":..,"coin":..}. Double quotes are
  // removed from the name as the website has always expected; everything else is escaped
  // by the JSON writer, so any name yields valid JSON.
  static std::string Json(int accountId, std::string_view playerName, int64_t gold, int64_t pearl, int64_t coin);
};

}  // namespace tdw
