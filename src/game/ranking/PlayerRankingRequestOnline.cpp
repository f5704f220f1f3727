/*
 * Serves ranking tables on the server under a per-player time limit and hands the answers to the
 * owner's client as view events. A request either goes straight to the answering method or, when
 * it comes too early, leaves its type in a single pending slot that a timer serves later. The
 * answer goes out as two messages, first the table with the player's place and then the player's
 * own name and score. Gift rankings come from the winter event manager and are searched here,
 * while the other types are cut and searched by the ranking manager.
 */
#include "game/ranking/PlayerRankingRequestOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/events/WinterEventManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/ranking/RankingManagerOnline.h"

namespace tdw {

namespace {
constexpr const char* kClass = "PlayerRankingRequestOnline";
}

// The world's clock, which the deferred answer's timer runs on too.
double PlayerRankingRequestOnline::Now() const { return world().time().time; }

void PlayerRankingRequestOnline::ServerRequestRanking(int32_t type) {
  if (!RequireServer(*this, kClass, "CmdRequestRanking")) return;
  if (auto* sender = commandSender(); sender && sender != connectionToClient()) return;
  // The type arrives as a plain integer from the client, so it must be checked before the casts to
  // RankingType below.
  if (!IsRankingType(type)) {
    engine::Log::Warning("[{}] CmdRequestRanking: bilinmeyen sıralama türü {}, reddedildi.", kClass, type);
    return;
  }
  const double now = Now();
  if (now < nextAllowedRequestTime) {
    // Overwritten by each early request, while only the first one starts a timer. With the next
    // answer allowed at 12.0, a request at 10.5 schedules it for 12.05, and another at 11 merely
    // replaces the type.
    pendingType = static_cast<RankingType>(type);
    if (hasPendingRequest) return;  // the scheduled answer serves the latest type
    hasPendingRequest = true;
    Invoke([this] { ServerAnswerPending(); }, nextAllowedRequestTime - now + PendingSlackSeconds);
    return;
  }
  ServerAnswer(static_cast<RankingType>(type));
}

void PlayerRankingRequestOnline::ServerAnswerPending() {
  if (!hasPendingRequest) return;
  hasPendingRequest = false;
  // The connection may have gone while the timer ran; the pending flag is cleared either way, so a
  // later early request can schedule again.
  if (connectionToClient()) ServerAnswer(pendingType);
}

// A guild list is keyed by guild id, not account id, so its key must only be compared with rows of
// that list. An account is required even for the guild key.
int32_t PlayerRankingRequestOnline::OwnKey(RankingType type) const {
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  if (!profile || profile->accountId <= 0) return 0;
  if (type != RankingType::GuildXp) return profile->accountId;
  auto* guild = GetComponent<PlayerGuildOnline>();
  return guild && guild->guildId.Value() >= 1 ? guild->guildId.Value() : 0;
}

int32_t PlayerRankingRequestOnline::ServerFindMyRank(RankingType type, const std::vector<RankingEntry>& full,
                                                     RankingEntry& own) {
  // Cleared first, so a caller never sees an old row when the result is 0.
  own = RankingEntry{};
  const int32_t key = OwnKey(type);
  if (key <= 0) return 0;
  for (const auto& e : full)
    if (e.accountId == key) {
      own = RankingEntry{e.rank, key, e.playerName, e.score};
      return e.rank;
    }
  return 0;
}

void PlayerRankingRequestOnline::ServerAnswer(RankingType type) {
  if (!RequireServer(*this, kClass, "ServerAnswer")) return;
  // Counted before anything else, so a failed answer also waits its turn.
  nextAllowedRequestTime = Now() + MinRequestIntervalSeconds;
  auto* conn = connectionToClient();
  if (!conn) return;
  auto* ranking = RankingManagerOnline::Instance();
  if (!ranking) {
    // An empty table still answers the window; the own-row message is not sent in this case.
    TargetReceiveRanking(conn, std::vector<RankingEntry>{}, 0);
    return;
  }
  std::vector<RankingEntry> rows;
  RankingEntry own;
  int32_t myRank = 0;
  bool ownFound = false;
  if (type == RankingType::GiftBox) {
    std::vector<RankingEntry> full;
    auto* winter = WinterEventManager::Instance();
    if (winter)
      full = winter->ServerGetGiftTop(gameObject());
    // Only the copy sent is cut to 100 rows. The search below uses the full list, so a player
    // placed 250th still learns that place.
    rows.assign(full.begin(), full.begin() + std::min<std::ptrdiff_t>(MaxRowsSent, static_cast<std::ptrdiff_t>(full.size())));
    myRank = ServerFindMyRank(type, full, own);
    ownFound = myRank > 0 || own.accountId > 0;
    // Unplaced players still see their own name and score, asked for separately, next to place 0.
    if (myRank == 0 && winter) {
      auto* profile = GetComponent<PlayerShipProfileOnline>();
      own.playerName = profile ? profile->playerName.Value() : std::string();
      own.score = winter->ServerGetGiftScoreOf(gameObject());
      ownFound = true;
    }
  } else {
    // The whole list is served in one pass: the first rows and the own place, never a full sort.
    auto top = ranking->ServerGetTopAndPlace(type, MaxRowsSent, OwnKey(type));
    rows = std::move(top.rows);
    myRank = top.ownRank;
    if (top.own) {
      own = *top.own;
      ownFound = true;
    }
  }
  TargetReceiveRanking(conn, std::move(rows), myRank);
  // An empty name with score 0 stands for "no own row".
  TargetReceiveMyRow(conn, ownFound ? own.playerName : std::string(), ownFound ? own.score : 0);
}

void PlayerRankingRequestOnline::TargetReceiveRankingBody(net::NetworkConnection*, std::vector<RankingEntry> rows,
                                                          int32_t myRank) {
  ViewEvent<RankingTableReceived>::Raise(world(), {std::move(rows), myRank});
}

void PlayerRankingRequestOnline::TargetReceiveMyRowBody(net::NetworkConnection*, std::string myName, int64_t myScore) {
  ViewEvent<RankingMyRowReceived>::Raise(world(), {std::move(myName), myScore});
}

}  // namespace tdw
