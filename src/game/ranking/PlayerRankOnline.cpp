/*
 * Copies an account's tier and points from the ranking store into two synchronised fields, and
 * answers the owner's question about progress. Loading starts from a delayed timer and re-arms
 * itself until both the account and the store are available; a refresh does the same read once,
 * without retrying. A progress request passes through the command to the server method, which
 * sends two target calls back to the owner. Those bodies fill the plain client fields and raise a
 * view event, so the page may redraw after each part.
 */
#include "game/ranking/PlayerRankOnline.h"

#include "engine/GameObject.h"
#include "game/common/ServerGuard.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/ranking/RankingManagerOnline.h"

namespace tdw {

namespace {
constexpr const char* kClass = "PlayerRankOnline";
}

void PlayerRankOnline::Awake() { profile = GetComponent<PlayerShipProfileOnline>(); }

void PlayerRankOnline::OnStartServer() {
  Invoke([this] { ServerLoadRankFromFile(); }, FirstLoadDelaySeconds);
}

// Looks the profile up again if Awake found none. A result of 0 means no account is bound yet,
// which callers treat as "not ready".
int PlayerRankOnline::AccountId() {
  if (!profile) profile = GetComponent<PlayerShipProfileOnline>();
  return profile ? profile->accountId : 0;
}

void PlayerRankOnline::ServerLoadRankFromFile() {
  if (!RequireServer(*this, kClass, "ServerLoadRankFromFile")) return;
  const int accountId = AccountId();
  // Tried again until the login binds the account and the store exists; ends with the object.
  if (accountId <= 0) {
    Invoke([this] { ServerLoadRankFromFile(); }, UnboundRetrySeconds);
    return;
  }
  auto* ranking = RankingManagerOnline::Instance();
  if (!ranking) {
    Invoke([this] { ServerLoadRankFromFile(); }, NoStoreRetrySeconds);
    return;
  }
  rankPoint = ranking->ServerGetRankPointByAccount(accountId);
  rankId = ranking->ServerGetRankIdByAccount(accountId);
}

void PlayerRankOnline::ServerRefreshRank() {
  if (!RequireServer(*this, kClass, "ServerRefreshRank")) return;
  auto* ranking = RankingManagerOnline::Instance();
  const int accountId = AccountId();
  // Without a store or an account the synchronised values stay as they were.
  if (!ranking || accountId <= 0) return;
  rankPoint = ranking->ServerGetRankPointByAccount(accountId);
  rankId = ranking->ServerGetRankIdByAccount(accountId);
}

void PlayerRankOnline::ServerAnswerRankProgress() {
  if (!RequireServer(*this, kClass, "CmdRequestRankProgress")) return;
  if (auto* sender = commandSender(); sender && sender != connectionToClient()) return;
  const double now = world().time().unscaledTime;
  // Unscaled time keeps the limit independent of the game's time scale. The field starts at -999,
  // so a first request at time 0 sees a gap of 999 s and passes.
  if (now - lastProgressRequestTime < MinProgressRequestSeconds) return;
  // Set before the store and account are checked, so a request that fails there also uses up its
  // second.
  lastProgressRequestTime = now;
  auto* ranking = RankingManagerOnline::Instance();
  const int accountId = AccountId();
  if (!ranking || accountId < 1) return;
  rankPoint = ranking->ServerGetRankPointByAccount(accountId);
  const int32_t own = rankId;
  const int32_t next = RankingManagerOnline::GetNextRankId(own);
  // -1 tells the page there is no next tier to reach.
  const int64_t needed = next < 1 ? -1 : ranking->ServerGetRankHolderMinPoint(next, accountId);
  const int32_t lower = RankingManagerOnline::GetLowerRankId(own);
  const int64_t lowerTop = own < 1 ? -1 : ranking->ServerGetLowerRankTopPoint(lower, own, accountId);
  std::string topName;
  int64_t topPoint = 0;
  int32_t topId = 0;
  const bool found = ranking->ServerGetTopRankHolder(topName, topPoint, topId);
  auto* conn = connectionToClient();
  if (!conn) return;
  TargetRankProgress(conn, rankPoint, needed);
  // -1 points mark an absent top holder, which a real score of 0 could not do.
  TargetRankExtra(conn, lowerTop, found ? topName : std::string(), found ? topPoint : -1, topId);
}

void PlayerRankOnline::TargetRankProgressBody(net::NetworkConnection*, int64_t currentPoint, int64_t neededPoint) {
  // On a host this object is also the server's copy, whose points were already set from the store.
  if (!isServer()) rankPoint = currentPoint;
  nextRankNeededPoint = neededPoint;
  HasRankProgress = true;
  ViewEvent<RankProgressReceived>::Raise(world(), {});
}

void PlayerRankOnline::TargetRankExtraBody(net::NetworkConnection*, int64_t lowerTop, std::string topName,
                                       int64_t topPoint, int32_t topId) {
  lowerRankTopPoint = lowerTop;
  topHolderName = std::move(topName);
  topHolderPoint = topPoint;
  topRankId = topId;
  ViewEvent<RankProgressReceived>::Raise(world(), {});
}

void PlayerRankOnline::OnRankChanged(const int32_t&, const int32_t&) {
  ViewEvent<ShipRankChanged>::Raise(world(), {&gameObject()});
}

const RankDefinition* PlayerRankOnline::GetCurrentRank() const {
  const RankDatabase* db = RankDatabase::Instance();
  return db ? db->GetRankById(rankId) : nullptr;
}

}  // namespace tdw
