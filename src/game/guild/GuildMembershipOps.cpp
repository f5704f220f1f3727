// Founding, applying, accepting, leaving, kicking, ranks and the hand-over of a guild.
#include <algorithm>
#include <filesystem>

#include "game/common/GameEvent.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildStoreEvents.h"
#include "game/guild/GuildStoreText.h"
#include "engine/Log.h"
#include "util/Text.h"

namespace tdw {

namespace {
using GuildStoreText::Fill;
using GuildStoreText::Lower;

// A null member counts as no permission, so the result of GetMember can be passed in unchecked.
bool OfficerOrLeader(const GuildMemberData* m) {
  return m && (m->rank == GuildRank::Officer || m->rank == GuildRank::Leader);
}
bool Leader(const GuildMemberData* m) { return m && m->rank == GuildRank::Leader; }
// Builds a flat object of numbers for the audit log, such as {"guildId":7,"officer":12}. While
// only the brace is in the text its size is 1, so the first key gets no comma. Keys are written
// without escaping and must be plain literals.
std::string Json(std::initializer_list<std::pair<const char*, int64_t>> numbers) {
  std::string out = "{";
  for (const auto& [k, v] : numbers) out += (out.size() > 1 ? ",\"" : "\"") + std::string(k) + "\":" + std::to_string(v);
  return out + "}";
}
}  // namespace

// Control characters go before the trim, so that spaces they were hiding at the ends are trimmed
// too. Blank input gives an empty name, which the founding then refuses as too short. The limit is
// 20 UTF-16 units, the same measure the minimum length is checked in.
std::string GuildManagerOnline::CleanGuildName(std::string_view v) {
  if (util::IsNullOrWhiteSpace(v)) return {};
  return util::TruncateUtf16(util::Trim(GuildStoreText::DropControls(v)), 20);
}

// Cutting comes last, after the removals and the upper-casing, so the result never exceeds 3
// units: " ab,cd" loses its comma and space, becomes "ABCD" and is stored as "ABC".
std::string GuildManagerOnline::CleanGuildTag(std::string_view v) {
  if (util::IsNullOrWhiteSpace(v)) return {};
  return util::TruncateUtf16(GuildStoreText::Upper(util::Trim(GuildStoreText::DropControls(v, ","))), 3);
}

// ---- apply block ----

void GuildManagerOnline::ServerStartApplyCooldown(int accountId) {
  if (!Server("ServerStartApplyCooldown")) return;
  if (accountId < 1 || leaveApplyCooldownHours <= 0) return;
  // The end of the block is saved as an absolute Unix second, so it keeps running while the player
  // is offline. With 1.5 hours set, the length is 5400 seconds.
  const auto length = static_cast<int64_t>(leaveApplyCooldownHours * 3600.0f);
  PlayerSaveUtility::SaveLong(accountId, ApplyBlockedUntilKey, GuildStoreText::NowUnix() + length);
  PlayerSaveUtility::Flush(accountId);
}

// With the setting at 0 hours nobody is blocked, not even an account whose saved block has not yet
// ended.
int64_t GuildManagerOnline::ServerApplyCooldownSecondsLeft(int accountId) {
  if (!Server("ServerApplyCooldownSecondsLeft")) return 0;
  if (accountId <= 0 || leaveApplyCooldownHours <= 0) return 0;
  const auto length = static_cast<int64_t>(leaveApplyCooldownHours * 3600.0f);
  const int64_t left = PlayerSaveUtility::LoadLong(accountId, ApplyBlockedUntilKey, 0) - GuildStoreText::NowUnix();
  // An account without a saved block loads 0, which gives a large negative difference and is
  // clamped to 0. The upper bound applies the present setting to older blocks: one saved for 24
  // hours shows at most 3600 seconds once the setting is lowered to 1 hour.
  return std::clamp<int64_t>(left, 0, length);
}

std::string GuildManagerOnline::ApplyCooldownMessage(int64_t secondsLeft) {
  // Seconds are rounded up to whole minutes, so the player is never told a shorter wait than the
  // real one: 61 seconds reads as 0 hours 2 minutes, 7261 seconds as 2 hours 2 minutes.
  const int64_t minutes = std::max<int64_t>(1, (secondsLeft + 59) / 60);
  return Fill(L("GUILD_APPLY_COOLDOWN",
                "Filodan ayrıldığın ya da atıldığın için {0} saat {1} dakika boyunca hiçbir filoya başvuramazsın."),
              minutes / 60, minutes % 60);
}

// ---- founding ----

bool GuildManagerOnline::ServerCreateGuild(int accountId, std::string_view playerName, int playerLevel,
                                           std::string_view guildName, std::string_view guildTag, GuildData*& created,
                                           std::string& error) {
  // Both outputs are reset first, so created stays null on every refusal. The refusals below use
  // the comma operator: the text is assigned to error and the value returned is false.
  created = nullptr;
  error.clear();
  if (!Server("ServerCreateGuild")) return false;
  if (accountId < 1) return error = L("GUILD_ACCOUNT_NOT_FOUND", "Hesap bulunamadı."), false;
  if (ServerGetPlayerGuild(accountId)) return error = L("GUILD_ALREADY_IN_GUILD", "Zaten bir filodasın."), false;
  // The checks below run on the cleaned texts, which are also the ones recorded; a name that is
  // long enough only through control characters or outer spaces is refused.
  const std::string name = CleanGuildName(guildName), tag = CleanGuildTag(guildTag);
  if (util::Utf16Length(name) < 3) return error = L("GUILD_NAME_MIN_LENGTH", "Filo adı en az 3 karakter."), false;
  if (util::Utf16Length(tag) < 2) return error = L("GUILD_TAG_MIN_LENGTH", "Filo tagı en az 2 karakter."), false;
  // Names and tags are compared in lower case, so two guilds cannot differ by letter case alone.
  const std::string lowName = Lower(name), lowTag = Lower(tag);
  for (const auto& g : guilds) {
    if (Lower(g->guildName) == lowName) return error = L("GUILD_NAME_TAKEN", "Bu filo adı kullanımda."), false;
    if (Lower(g->guildTag) == lowTag) return error = L("GUILD_TAG_TAKEN", "Bu tag kullanımda."), false;
  }
  const int id = ServerGetNextGuildId();
  const std::string member = GuildStoreText::CleanMemberName(playerName);
  auto g = std::make_unique<GuildData>();
  g->guildId = id;
  g->guildName = name;
  g->guildTag = tag;
  g->leaderAccountId = accountId;
  // A blank player name becomes "Player" in the leader field only; the member entry below keeps
  // the cleaned name as it is.
  g->leaderName = util::IsNullOrWhiteSpace(member) ? "Player" : member;
  g->createDate = GuildStoreText::LocalNow("dd.MM.yyyy");
  g->taxPercent = 5;
  g->members.emplace_back(accountId, member, playerLevel, GuildRank::Leader);
  // Put takes the ownership and leaves g empty, so the record is fetched again by its id. That
  // pointer stays good while the guild exists, because the list holds owning pointers and its
  // growth does not move the records.
  Put(std::move(g));
  GuildData* live = ServerGetGuildById(id);
  // The counter is raised before the player's key and the guild are saved, so that an interruption
  // in between skips a number instead of giving the same id to two guilds.
  ServerSaveNextGuildId(id + 1);
  SetPlayerGuild(accountId, id);
  ServerSaveGuild(live);
  ServerSaveGuildList();
  ServerAuditLog::Log("guild.create", AuditSeverity::Notice, accountId, member, "Filo kurdu: [" + tag + "] " + name,
                      std::nullopt,
                      "{\"guildId\":" + std::to_string(id) + ",\"tag\":" + ServerAuditLog::JsonString(tag) + "}");
  created = live;
  return true;
}

// ---- applications ----

bool GuildManagerOnline::ServerApplyToGuild(int accountId, std::string_view playerName, int playerLevel, int guildId,
                                            std::string& error) {
  error.clear();
  if (!Server("ServerApplyToGuild")) return false;
  if (ServerGetPlayerGuild(accountId)) return error = L("GUILD_ALREADY_IN_GUILD", "Zaten bir filodasın."), false;
  // The block is checked again on acceptance, since it can also begin after the application was
  // made.
  if (const int64_t left = ServerApplyCooldownSecondsLeft(accountId); left >= 1)
    return error = ApplyCooldownMessage(left), false;
  GuildData* g = ServerGetGuildById(guildId);
  if (!g) return error = L("GUILD_NOT_FOUND", "Filo bulunamadı."), false;
  if (g->HasApplication(accountId)) return error = L("GUILD_ALREADY_APPLIED", "Zaten başvurdun."), false;
  if (g->members.size() >= static_cast<size_t>(MaxMembers))
    return error = Fill(L("GUILD_ERROR_FULL_APPLY", "Bu filo dolu ({0}/{1}). Başvuru yapılamaz."),
                        static_cast<int>(g->members.size()), MaxMembers),
           false;
  // The search goes through every guild, which keeps an account to one open application at a time.
  // An application to this same guild has already been refused above with its own message.
  if (const int pending = ServerFindPendingApplicationGuildId(accountId); pending >= 1 && pending != guildId)
    return error = L("GUILD_ALREADY_APPLIED_ELSEWHERE",
                     "Zaten başka bir filoya başvurdun — önce onu iptal etmen gerekiyor."),
           false;
  // The name and level are those of the moment of applying, and acceptance copies them into the
  // member list.
  g->applications.emplace_back(accountId, GuildStoreText::CleanMemberName(playerName), playerLevel, GuildRank::Member);
  ServerSaveGuild(g);
  return true;
}

int GuildManagerOnline::ServerFindPendingApplicationGuildId(int accountId) {
  if (!Server("ServerFindPendingApplicationGuildId")) return 0;
  // Goes through the guilds in the order they were added and gives the first that holds an
  // application, or 0 if none does.
  for (const auto& g : guilds)
    if (g->HasApplication(accountId)) return g->guildId;
  return 0;
}

bool GuildManagerOnline::ServerCancelApplication(int accountId, int guildId, std::string& error) {
  error.clear();
  if (!Server("ServerCancelApplication")) return false;
  // An id of 0 or less means the guild where the application is found. If there is none the id
  // stays 0, no record is looked up, and the caller gets the not-found message.
  if (guildId <= 0) guildId = ServerFindPendingApplicationGuildId(accountId);
  GuildData* g = guildId > 0 ? ServerGetGuildById(guildId) : nullptr;
  if (!g || !g->HasApplication(accountId))
    return error = L("GUILD_APPLICATION_NOT_FOUND", "Başvuru bulunamadı."), false;
  std::erase_if(g->applications, [&](const GuildMemberData& a) { return a.accountId == accountId; });
  ServerSaveGuild(g);
  return true;
}

bool GuildManagerOnline::ServerAcceptApplication(int officerAccountId, int applicantId, std::string& error) {
  error.clear();
  if (!Server("ServerAcceptApplication")) return false;
  // The guild comes from the officer's own account and not from the request, so an officer can
  // only accept applications to the guild they belong to.
  GuildData* g = ServerGetPlayerGuild(officerAccountId);
  if (!g) return error = L("GUILD_NOT_FOUND", "Filo bulunamadı."), false;
  if (!OfficerOrLeader(g->GetMember(officerAccountId))) return error = L("GUILD_ERROR_NO_PERMISSION", "Yetki yok."), false;
  GuildMemberData* app = g->GetApplication(applicantId);
  if (!app) return error = L("GUILD_APPLICATION_NOT_FOUND", "Başvuru bulunamadı."), false;
  auto dropApplication = [&] {
    std::erase_if(g->applications, [&](const GuildMemberData& a) { return a.accountId == applicantId; });
  };
  // An applicant may have joined or founded a guild since applying, as founding does not withdraw
  // an open application. The outdated entry is removed and saved although the call fails, so it
  // does not stay in the officers' list.
  if (ServerGetPlayerGuild(applicantId)) {
    dropApplication();
    ServerSaveGuild(g);
    return error = L("GUILD_APPLICANT_ALREADY_IN_GUILD", "Bu oyuncu artık başka bir filoda — başvurusu kaldırıldı."),
           false;
  }
  // Reached when the applicant applied, then entered and left another guild; the block that
  // followed also cancels the application here.
  if (const int64_t left = ServerApplyCooldownSecondsLeft(applicantId); left >= 1) {
    dropApplication();
    ServerSaveGuild(g);
    return error = ApplyCooldownMessage(left), false;
  }
  // Unlike the two refusals above, a full guild keeps the application, so it can be accepted once
  // a place is free. An applicant already on the member list passes, because accepting then adds
  // nobody.
  if (g->members.size() >= static_cast<size_t>(MaxMembers) && !g->HasMember(applicantId))
    return error = Fill(L("GUILD_ERROR_FULL_ACCEPT", "Filon dolu ({0}/{1}). Yeni üye alamazsın."),
                        static_cast<int>(g->members.size()), MaxMembers),
           false;
  // The entry is copied because app points into the applications, and the removal on the next line
  // would leave it pointing at another entry or none. Name and level are still needed for the
  // member list and the audit log.
  const GuildMemberData taken = *app;
  dropApplication();
  if (!g->HasMember(applicantId)) g->members.emplace_back(applicantId, taken.playerName, taken.level, GuildRank::Member);
  SetPlayerGuild(applicantId, g->guildId);
  ServerSaveGuild(g);
  Prefs().Save();
  ServerAuditLog::Log("guild.join", AuditSeverity::Info, applicantId, taken.playerName,
                      "Filoya katıldı: [" + g->guildTag + "] (kabul eden #" + std::to_string(officerAccountId) + ")",
                      std::nullopt, Json({{"guildId", g->guildId}, {"officer", officerAccountId}}));
  return true;
}

void GuildManagerOnline::ServerRejectApplication(int officerAccountId, int applicantId) {
  if (!Server("ServerRejectApplication")) return;
  GuildData* g = ServerGetPlayerGuild(officerAccountId);
  // Refusal is silent: without a guild or the rank nothing is changed or saved, and the caller
  // gets no result.
  if (!g || !OfficerOrLeader(g->GetMember(officerAccountId))) return;
  std::erase_if(g->applications, [&](const GuildMemberData& a) { return a.accountId == applicantId; });
  ServerSaveGuild(g);
}

// ---- leaving ----

void GuildManagerOnline::ServerLeaveGuild(int accountId) {
  if (!Server("ServerLeaveGuild")) return;
  GuildData* g = ServerGetPlayerGuild(accountId);
  // When the account's guild key leads to no guild, the member lists are searched, so that a
  // player still listed somewhere can leave all the same.
  if (!g)
    for (const auto& each : guilds)
      if (each->HasMember(accountId)) {
        g = each.get();
        break;
      }
  // The id is kept apart from the record because the removal below may dissolve the guild and
  // destroy what g points to; after that only the id may be used.
  const int guildId = g ? g->guildId : 0;
  ClearPlayerGuild(accountId);
  // Only a player who was found in a guild gets the block; a leave without a guild does not start
  // one.
  if (g) ServerStartApplyCooldown(accountId);
  ServerRecordGuildLeave(accountId, guildId);
  if (guildId > 0) ServerRemoveMemberFromGuild(guildId, accountId);
  std::vector<int> others;
  // Clears any further guild that still lists the account. The ids are collected first because a
  // removal can dissolve a guild and take it out of the list, which would break a loop running
  // over it.
  for (const auto& each : guilds)
    if (each->guildId != guildId && each->HasMember(accountId)) others.push_back(each->guildId);
  for (int other : others) ServerRemoveMemberFromGuild(other, accountId);
}

void GuildManagerOnline::ServerRemoveMemberFromGuild(int guildId, int accountId) {
  if (!Server("ServerRemoveMemberFromGuild")) return;
  GuildData* g = ServerGetGuildById(guildId);
  if (!g) return;
  const GuildMemberData* m = g->GetMember(accountId);
  // Logged before the removal, while m still points to the member; an account that is not listed
  // is logged with an empty name. The account's guild key is not touched here: ServerLeaveGuild
  // clears it before calling.
  ServerAuditLog::Log("guild.leave", AuditSeverity::Info, accountId, m ? m->playerName : std::string(),
                      "Filodan ayrıldı: [" + g->guildTag + "]", std::nullopt, Json({{"guildId", guildId}}));
  std::erase_if(g->members, [&](const GuildMemberData& x) { return x.accountId == accountId; });
  // When the leader goes, the first remaining entry of the list takes over whatever its rank: with
  // leader 1, member 2 and officer 3 in that order, 2 becomes leader. Rank, account id and name
  // have to change together.
  if (g->leaderAccountId == accountId) {
    if (g->members.empty()) {
      // The dissolution destroys the record g points to, so the return must follow; going on to
      // the save would use a dead record.
      ServerDisbandGuild(guildId);
      return;
    }
    GuildMemberData& next = g->members.front();
    next.rank = GuildRank::Leader;
    g->leaderAccountId = next.accountId;
    g->leaderName = next.playerName;
  }
  ServerSaveGuild(g);
}

void GuildManagerOnline::ServerDisbandGuild(int guildId) {
  if (!Server("ServerDisbandGuild")) return;
  GuildData* g = ServerGetGuildById(guildId);
  if (!g) return;
  // Has to run before Erase, which destroys the member list being read. The keys are deleted
  // without a save each, and the single save below writes them together. When the last leader has
  // left, the list is empty and the loop does nothing.
  for (const auto& m : g->members) {
    Prefs().DeleteKey(PlayerGuildKey + std::to_string(m.accountId));
    ServerRecordGuildLeave(m.accountId, guildId);
  }
  Erase(guildId);
  ServerSaveGuildList();
  Prefs().Save();
  // Raised after the record is gone, so listeners get the bare id and cannot look the guild up any
  // more.
  GameEvent<GuildDisbanded>::Raise(world(), {guildId});
  std::error_code ec;
  const std::string path = MirrorPath("guild_" + std::to_string(guildId) + ".dat");
  // This form reports through ec instead of throwing, and a file that does not exist is no error,
  // so a guild without a mirror file passes without a log line.
  std::filesystem::remove(path, ec);
  // Its backup goes too, so that no reader ever restores the dissolved guild from it.
  if (!ec) std::filesystem::remove(path + ".bak", ec);
  if (ec) engine::Log::Error("[GuildManagerOnline] Disband dosya silme hatası: {}", ec.message());
}

bool GuildManagerOnline::ServerKickMember(int officerAccountId, int targetAccountId, std::string& error) {
  error.clear();
  if (!Server("ServerKickMember")) return false;
  GuildData* g = ServerGetPlayerGuild(officerAccountId);
  if (!g) return error = L("GUILD_NOT_FOUND", "Filo bulunamadı."), false;
  const GuildMemberData* caller = g->GetMember(officerAccountId);
  if (!OfficerOrLeader(caller)) return error = L("GUILD_ERROR_NO_PERMISSION", "Yetki yok."), false;
  if (targetAccountId == officerAccountId)
    return error = L("GUILD_ERROR_CANNOT_KICK_SELF", "Kendini atamazsın."), false;
  const GuildMemberData* target = g->GetMember(targetAccountId);
  if (!target) return error = L("GUILD_MEMBER_NOT_FOUND", "Üye bulunamadı."), false;
  // Only a strictly lower rank can be kicked: an officer can remove members, the leader can remove
  // officers and members. The rule rests on the numeric order of GuildRank. It also means the
  // leader is never the target, so no successor has to be chosen here.
  if (static_cast<int>(target->rank) >= static_cast<int>(caller->rank))
    return error = L("GUILD_ERROR_CANNOT_KICK_MEMBER", "Bu üyeyi atma yetkin yok."), false;
  // The name is copied because target points into the member list, and the removal below
  // invalidates it, and possibly caller too.
  const std::string targetName = target->playerName;
  std::erase_if(g->members, [&](const GuildMemberData& x) { return x.accountId == targetAccountId; });
  // The same steps as for a player who leaves: the guild key is cleared, the apply block started
  // and the departure recorded.
  ClearPlayerGuild(targetAccountId);
  ServerStartApplyCooldown(targetAccountId);
  ServerRecordGuildLeave(targetAccountId, g->guildId);
  AddLog(g, targetName, L("GUILD_LOG_KICKED", "Filodan atıldı"));
  ServerSaveGuild(g);
  return true;
}

// ---- ranks ----

bool GuildManagerOnline::ServerChangeRank(int leaderAccountId, int targetAccountId, GuildRank newRank,
                                          std::string& error) {
  error.clear();
  if (!Server("ServerChangeRank")) return false;
  GuildData* g = ServerGetPlayerGuild(leaderAccountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  if (!Leader(g->GetMember(leaderAccountId))) return error = L("GUILD_ERROR_ONLY_LEADER", "Sadece lider yapabilir."), false;
  // Leader is refused as a new rank, and the next check keeps leaders from changing their own, so
  // this operation can neither add a second leader nor leave the guild without one.
  if (newRank != GuildRank::Member && newRank != GuildRank::Officer)
    return error = L("GUILD_ERROR_INVALID_RANK", "Geçersiz rütbe."), false;
  if (targetAccountId == leaderAccountId)
    return error = L("GUILD_ERROR_CANNOT_CHANGE_OWN_RANK", "Kendi rütbeni değiştiremezsin."), false;
  GuildMemberData* target = g->GetMember(targetAccountId);
  if (!target) return error = L("GUILD_MEMBER_NOT_FOUND", "Üye bulunamadı."), false;
  target->rank = newRank;
  AddLog(g, target->playerName,
         newRank == GuildRank::Officer ? L("GUILD_LOG_PROMOTED", "Yardımcı'ya yükseltildi")
                                       : L("GUILD_LOG_DEMOTED", "Üye'ye düşürüldü"));
  ServerSaveGuild(g);
  return true;
}

bool GuildManagerOnline::ServerTransferLeadership(int leaderAccountId, int targetAccountId, std::string& error) {
  error.clear();
  if (!Server("ServerTransferLeadership")) return false;
  GuildData* g = ServerGetPlayerGuild(leaderAccountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  // Both old and target point into the member list; they stay valid to the end because nothing is
  // added or removed in between.
  GuildMemberData* old = g->GetMember(leaderAccountId);
  if (!Leader(old)) return error = L("GUILD_ERROR_ONLY_LEADER", "Sadece lider yapabilir."), false;
  if (targetAccountId == leaderAccountId)
    return error = L("GUILD_ERROR_CANNOT_CHANGE_OWN_RANK", "Kendi rütbeni değiştiremezsin."), false;
  GuildMemberData* target = g->GetMember(targetAccountId);
  if (!target) return error = L("GUILD_MEMBER_NOT_FOUND", "Üye bulunamadı."), false;
  // A plain member has to be promoted to officer first, so a hand-over to one takes two steps.
  if (target->rank != GuildRank::Officer)
    return error = L("GUILD_ERROR_LEADER_NEEDS_OFFICER", "Liderlik sadece Yardımcı'ya devredilebilir."), false;
  // The ranks and the two leader fields must agree: permissions are read from the rank, while
  // ServerRemoveMemberFromGuild decides by leaderAccountId whether a successor is needed. Changing
  // one without the other would leave a guild whose leader can depart without being replaced.
  old->rank = GuildRank::Officer;
  target->rank = GuildRank::Leader;
  g->leaderAccountId = target->accountId;
  g->leaderName = target->playerName;
  AddLog(g, target->playerName, L("GUILD_LOG_LEADER_TRANSFERRED", "Filo lideri oldu"));
  ServerAuditLog::Log("guild.leader_transfer", AuditSeverity::Info, leaderAccountId, old->playerName,
                      "Liderliği devretti: [" + g->guildTag + "] -> " + target->playerName, std::nullopt,
                      Json({{"guildId", g->guildId}, {"newLeader", targetAccountId}}));
  ServerSaveGuild(g);
  return true;
}

}  // namespace tdw
