// The membership commands of the player's guild component: found, apply, withdraw, accept,
// reject, kick, rank changes, hand-over, leave, the member list and the search. Each resolves
// the sender, calls the store, answers the sender and pushes the change to the online members.
#include <algorithm>

#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"

namespace tdw {

namespace {
GuildManagerOnline* Store() { return GuildManagerOnline::Instance(); }
// Gives 0 for an account that is in no guild. Kick, rank change, hand-over and leave read this id
// before they call the store and use it for the pushes afterwards.
int GuildIdOf(GuildManagerOnline& store, int accountId) {
  const GuildData* g = store.ServerGetPlayerGuild(accountId);
  return g ? g->guildId : 0;
}
}  // namespace

// The pending guild is read from the store after the operation, so the client learns the state as
// it now stands and not what it asked for. An apply to guild 7 refused because guild 4 already
// holds an application sends success false with pending 4. The host's own player gets a local
// event instead of a network call; with neither host nor connection nothing is sent.
void PlayerGuildOnline::SendPendingAnswer(bool cancelled, bool success, int accountId) {
  auto* store = Store();
  const int32_t pending = store ? store->ServerFindPendingApplicationGuildId(accountId) : 0;
  if (HostOwn())
    ViewEvent<GuildApplicationAnswered>::Raise(world(), {cancelled, success, pending});
  else if (auto* conn = connectionToClient())
    cancelled ? TargetCancelResult(conn, success, pending) : TargetApplyResult(conn, success, pending);
}

void PlayerGuildOnline::CmdCreateGuildBody(std::string newGuildName, std::string newGuildTag) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  const double now = world().time().unscaledTime;
  if (now < nextGuildCreateAllowed) {
    Answer(L("GUILD_CREATE_TOO_SOON", "Çok sık filo kuramazsın, biraz bekle."));
    return;
  }
  // The wait starts before the store is asked, so a founding refused for a taken name or a short
  // tag counts as an attempt too. Only the too-soon branch leaves the time as it was, so repeated
  // early tries do not lengthen the wait.
  nextGuildCreateAllowed = now + GuildCreateCooldownSeconds;
  GuildData* created = nullptr;
  std::string error;
  if (!store->ServerCreateGuild(accountId, SenderName(), SenderLevel(), newGuildName, newGuildTag, created, error)) {
    Answer(error);
    return;
  }
  // The pointer is the store's live record, which is set only when the founding succeeded; every
  // refusal has returned above.
  ServerApplyGuild(created, accountId);
  RefreshPanel();
  Answer(L("GUILD_CREATED", "Filo oluşturuldu!"));
}

void PlayerGuildOnline::CmdApplyToGuildBody(int32_t targetGuildId) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  std::string error;
  const bool ok = store->ServerApplyToGuild(accountId, SenderName(), SenderLevel(), targetGuildId, error);
  Answer(ok ? L("GUILD_APPLICATION_SENT", "Başvurun gönderildi!") : error);
  // Sent on refusal as well, so that a client that guessed wrong gets its pending guild corrected.
  SendPendingAnswer(false, ok, accountId);
  if (ok) ServerNotifyGuildOfficers(targetGuildId);
}

void PlayerGuildOnline::CmdCancelApplicationBody(int32_t targetGuildId) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  std::string error;
  // An id of 0 or less is allowed: the store then looks for the guild that holds the sender's
  // application.
  const bool ok = store->ServerCancelApplication(accountId, targetGuildId, error);
  Answer(ok ? L("GUILD_APPLICATION_CANCELLED", "Başvurun iptal edildi.") : error);
  SendPendingAnswer(true, ok, accountId);
}

void PlayerGuildOnline::CmdAcceptApplicationBody(int32_t applicantId) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  std::string error;
  if (store->ServerAcceptApplication(accountId, applicantId, error)) {
    // Accepting leaves the officer's own guild unchanged, so looking its id up afterwards still
    // gives the guild the applicant joined.
    ServerRefreshOnlineGuildMembers(GuildIdOf(*store, accountId));
    ServerSendMembersToGuild(accountId);
    Answer(L("GUILD_MEMBER_ACCEPTED", "Üye kabul edildi."));
  } else {
    Answer(error);
  }
  RefreshPanel();
}

void PlayerGuildOnline::CmdRejectApplicationBody(int32_t applicantId) {
  const int accountId = SenderAccountId();
  if (auto* store = Store()) {
    store->ServerRejectApplication(accountId, applicantId);
    // The snapshots are taken after the store call, so an application it removed is already
    // missing from the list the sender gets.
    if (const GuildData* g = store->ServerGetPlayerGuild(accountId))
      ServerDeliverMemberList(this, g->GetMemberSnapshots(), g->GetApplicationSnapshots());
  }
  Answer(L("GUILD_APPLICATION_REJECTED", "Başvuru reddedildi."));
}

void PlayerGuildOnline::CmdKickMemberBody(int32_t targetAccountId) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  const int noted = GuildIdOf(*store, accountId);
  std::string error;
  if (store->ServerKickMember(accountId, targetAccountId, error)) {
    ServerRefreshOnlineGuildMembers(noted);
    // The target is off the guild's member list by now, so its guild display is cleared by account
    // id, apart from the refresh that goes by guild id.
    ServerClearKickedPlayerGuild(targetAccountId);
    ServerSendMembersToGuild(accountId);
    Answer(L("GUILD_MEMBER_KICKED", "Üye filodan atıldı."));
  } else {
    Answer(error);
  }
  RefreshPanel();
}

void PlayerGuildOnline::CmdChangeMemberRankBody(int32_t targetAccountId, int32_t newRank) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  // Only 0 and 1 get past this line, so the cast below cannot produce the leader's rank;
  // leadership moves through the hand-over command alone. Other numbers are dropped without an
  // answer.
  if (!store || (newRank != 0 && newRank != 1)) return;
  const int noted = GuildIdOf(*store, accountId);
  std::string error;
  if (store->ServerChangeRank(accountId, targetAccountId, static_cast<GuildRank>(newRank), error)) {
    ServerRefreshOnlineGuildMembers(noted);
    ServerSendMembersToGuild(accountId);
    Answer(newRank == 1 ? L("GUILD_MEMBER_PROMOTED", "Üye Yardımcı'ya yükseltildi.")
                        : L("GUILD_MEMBER_DEMOTED", "Yardımcı, Üye'ye düşürüldü."));
  } else {
    Answer(error);
  }
  RefreshPanel();
}

void PlayerGuildOnline::CmdTransferLeadershipBody(int32_t targetAccountId) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  const int noted = GuildIdOf(*store, accountId);
  std::string error;
  if (store->ServerTransferLeadership(accountId, targetAccountId, error)) {
    ServerRefreshOnlineGuildMembers(noted);
    ServerSendMembersToGuild(accountId);
    ServerNotifyGuildOfficers(noted);
    Answer(L("GUILD_LEADER_TRANSFERRED", "Liderlik devredildi. Artık Yardımcı'sın."));
  } else {
    Answer(error);
  }
  RefreshPanel();
}

void PlayerGuildOnline::CmdLeaveGuildBody() {
  const int accountId = SenderAccountId();
  auto* store = Store();
  // The id has to be taken before the leave, because afterwards the sender's account no longer
  // leads to the guild whose members need the news.
  const int noted = store ? GuildIdOf(*store, accountId) : 0;
  if (store) store->ServerLeaveGuild(accountId);
  // Runs even when there is no store, so the sender's component drops its guild in either case.
  ServerApplyGuild(nullptr, accountId);
  ServerRefreshOnlineGuildMembers(noted);
  // Addressed by guild id and not by account as in the other commands, since the sender has just
  // stopped being a member. If the sender was the last one, the guild may already be dissolved and
  // the id then has no record.
  ServerSendMembersToGuildId(noted);
  Answer(L("GUILD_LEFT", "Filodan çıktın."));
  RefreshPanel();
}

void PlayerGuildOnline::CmdRequestMemberListBody() {
  const int accountId = SenderAccountId();
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetPlayerGuild(accountId) : nullptr;
  if (!g) return;
  // Applicants' account ids are for those who decide on them: a plain member gets the
  // member list alone, as the pushes to the guild give it.
  const bool officer = GuildManagerOnline::ServerGetRank(g, accountId) > GuildRank::Member;
  ServerDeliverMemberList(this, g->GetMemberSnapshots(),
                          officer ? g->GetApplicationSnapshots() : std::vector<GuildMemberSnapshot>{});
}

void PlayerGuildOnline::CmdSearchGuildsBody(std::string keyword) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  std::vector<GuildSearchResult> results = store->ServerSearchGuildsSimple(keyword);
  const int32_t pending = store->ServerFindPendingApplicationGuildId(accountId);
  // A guild the sender has applied to is put first even when the keyword does not match it, so the
  // entry that belongs to the pending id is in the list. With results 3 and 8 and an application
  // at 5 the client receives 5, 3, 8; if 5 was found anyway, the order stays as the store gave it.
  if (pending > 0 &&
      std::none_of(results.begin(), results.end(), [&](const GuildSearchResult& r) { return r.guildId == pending; }))
    if (const GuildData* g = store->ServerGetGuildById(pending))
      results.insert(results.begin(),
                     {g->guildId, g->guildName, g->guildTag, static_cast<int32_t>(g->members.size())});
  if (auto* conn = connectionToClient()) TargetReceiveSearchResults(conn, std::move(results), pending);
}

}  // namespace tdw
