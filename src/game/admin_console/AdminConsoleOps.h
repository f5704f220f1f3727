#pragma once
// The admin console's read views: JSON texts of the server status, the online players, a live
// picture of the world, one account's detail, a search over the saved accounts and the
// catalogues of what can be given. Main thread only (the console hands its requests there);
// they read the live player components and the save store of the current world.
//
// JSON: texts quoted as the audit log quotes them, numbers in the invariant culture, fields
// in a fixed order; a component a player object lacks gives 0, false or an empty text.
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw::net {
class NetworkConnection;
}

namespace tdw {

class PlayerShipProfileOnline;

namespace AdminConsoleOps {

// The profile of that account's player object among the server's connections (a login still
// under way and a ship kept after a disconnect are not found).
PlayerShipProfileOnline* FindOnline(int accountId);
net::NetworkConnection* FindConn(int accountId);

std::string ServerStatusJson();
std::string OnlinePlayersJson();
std::string LiveWorldJson();
std::string PlayerDetailJson(int accountId);
std::string SearchAccountsJson(std::string_view query, int limit);
std::string ItemCatalogJson();
std::string BuffCatalogJson();

// "0.###" in the invariant culture.
std::string F(double value);
// One buff entry {"id","left"} when now is before its end.
void AppendBuff(std::string& out, bool& first, std::string_view id, int64_t endUnix, int64_t nowUnix);

}  // namespace AdminConsoleOps
}  // namespace tdw
