/*
 * Builds the file name and the one-line text of an account's balance export; both are only
 * returned, and storing them is left to the caller.
 */
#include "game/player/WalletExport.h"

#include <nlohmann/json.hpp>

namespace tdw {

std::string WalletExport::FileName(int accountId) { return "wallet_" + std::to_string(accountId) + ".json"; }

std::string WalletExport::Json(int accountId, std::string_view playerName, int64_t gold, int64_t pearl,
                               int64_t coin) {
  std::string name;
  name.reserve(playerName.size());
  for (char c : playerName)
    if (c != '"') name.push_back(c);
  // The ordered variant keeps the fields in insertion order, where the plain one would sort them
  // by key.
  nlohmann::ordered_json j;
  j["accountId"] = accountId;
  j["playerName"] = std::move(name);
  j["gold"] = gold;
  j["pearl"] = pearl;
  j["coin"] = coin;
  // Bytes that are not UTF-8 become U+FFFD rather than failing the export.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tdw
