// The staff's own operations on the acting member's staff component: kick, mute, ban, their
// lifting, deleting a player's recent lines, and the admin's tools (god mode, own speed, the
// manual restart, spawning computer ships). Each checks the role itself, so every caller (the
// chat commands, the admin panel) is gated the same way, and answers the member in chat.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminStaffRules.h"
#include "game/admin/AdminSystem.h"
#include "game/chat/ChatIpMute.h"
#include "game/chat/ChatNetworkManager.h"
#include "game/chat/ChatTexts.h"
#include "game/chat/ChatViewEvents.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/ranking/ServerRestartManager.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/InstalledTable.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/NpcSpawner.h"
#include "game/player/ConnectionIp.h"
#include "game/player/LoginRules.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using ChatTexts::L;

namespace {

// What FindOnline hands back. An offline account leaves it all null and empty, so ship is the test
// for being online. conn comes from a lookup of its own and is tested apart from ship, but a set
// conn means that ship is set too.
struct OnlinePlayer {
  engine::GameObject* ship = nullptr;
  net::NetworkConnection* conn = nullptr;
  std::string name;
};

// The account's player object on its client connection, through the online registry's index.
OnlinePlayer FindOnline(int accountId) {
  auto* profile = AdminSystem::FindOnlinePlayerByAccountId(accountId);
  if (!profile) return {};
  return {&profile->gameObject(), AdminSystem::FindConnectionByAccountId(accountId), profile->playerName.Value()};
}

// Fills in a blank reason with the "not specified" text and trims any other, so "  spam " becomes
// "spam". Kick, mute and ban call it before they save or send the reason.
std::string EffectiveReason(std::string_view reason) {
  return util::IsNullOrWhiteSpace(reason) ? L("CHAT_REASON_NOT_SPECIFIED", "Belirtilmedi")
                                          : std::string(util::Trim(reason));
}

// Writes the no-mute values but does not flush, which is left to the caller. ChatIpMuteExempt is
// not touched here, because ServerAdminUnmute sets it for the named account alone.
void ClearMuteKeys(int accountId) {
  PlayerSaveUtility::SaveLong(accountId, "StaffMuteUntil", 0);
  PlayerSaveUtility::SaveString(accountId, "StaffMuteReason", "");
  PlayerSaveUtility::SaveString(accountId, "StaffMutedBy", "");
}

}  // namespace

// Picks the role by adminOnly: IsAdmin when true, IsModerator otherwise. It sends no reply of its
// own, and the operations simply return on false, so a refused member gets no answer from them.
bool AdminSystem::StaffGuard(std::string_view op, bool adminOnly) const {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", op)) return false;
  return adminOnly ? IsAdmin() : IsModerator();
}

// Falls back to "Admin" when the profile is absent or its name is blank, so the name saved with a
// mute or ban, or given to the restart manager, is not blank.
std::string AdminSystem::GetAdminDisplayName() const {
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  if (!profile || util::IsNullOrWhiteSpace(profile->playerName.Value())) return "Admin";
  return profile->playerName.Value();
}

// Ban ends use -1 for permanent and 0 for none. The -1 test has to come first, because -1 is also
// below 1 and would otherwise show as "-".
std::string AdminSystem::FormatUnixLocal(int64_t unix) {
  if (unix == -1) return L("ADMIN_PERMANENT", "Süresiz");
  if (unix < 1) return "-";
  return util::FormatLocal(util::SysTime{std::chrono::seconds(unix)}, "dd.MM.yyyy HH:mm");
}

// Builds the text a banned player reads. The name part carries its own " | " separator, so when
// bannedBy is blank or "-" it becomes an empty string and leaves no stray separator behind the
// reason.
std::string AdminSystem::BuildBanChatMessage(int64_t banUntil, std::string_view reason, std::string_view bannedBy) {
  const std::string shownReason = EffectiveReason(reason);
  const std::string by = util::IsNullOrWhiteSpace(bannedBy) || util::Trim(bannedBy) == "-"
                             ? std::string()
                             : util::Format(L("ADMIN_BAN_CHAT_BY", " | Yetkili: {0}"), bannedBy);
  // A permanent ban has no end date, so its template numbers the places differently: {0} is the
  // reason and {1} the name, while the dated one has the date at {0} and both others one later.
  if (banUntil == -1)
    return util::Format(L("ADMIN_BAN_CHAT_PERMANENT", "<color=#FF5555>Süresiz yasaklandın.</color> Sebep: {0}{1}"),
                        shownReason, by);
  return util::Format(L("ADMIN_BAN_CHAT_TEMP", "<color=#FF5555>{0} tarihine kadar yasaklısın.</color> Sebep: {1}{2}"),
                      FormatUnixLocal(banUntil), shownReason, by);
}

std::string AdminSystem::NormalizeNpcName(std::string_view name) { return AdminStaffRules::NormalizeNpcName(name); }

// The staff commands: each opens the audit frame (inside the operation, so that the chat's
// staff commands are audited alike) and runs the operation.
// A reason typed in the panel goes through the player-text gate, as a chat command's does.
void AdminSystem::CmdAdminKickBody(int32_t targetAccountId, std::string reason) {
  ServerAdminKick(targetAccountId, PlayerTextGate::CleanLine(reason));
}
void AdminSystem::CmdAdminMuteBody(int32_t targetAccountId, int32_t minutes, std::string reason) {
  // minutes goes on as received; ServerAdminMute bounds it, so chat commands and the panel share
  // one limit. The same holds for the ban's minutes and for the count of deleted messages.
  ServerAdminMute(targetAccountId, minutes, PlayerTextGate::CleanLine(reason));
}
void AdminSystem::CmdAdminUnmuteBody(int32_t targetAccountId) { ServerAdminUnmute(targetAccountId); }
void AdminSystem::CmdAdminBanBody(int32_t targetAccountId, int32_t minutes, std::string reason) {
  ServerAdminBan(targetAccountId, minutes, PlayerTextGate::CleanLine(reason));
}
void AdminSystem::CmdAdminUnbanBody(int32_t targetAccountId) { ServerAdminUnban(targetAccountId); }
void AdminSystem::CmdAdminDeleteRecentMessagesBody(int32_t targetAccountId, int32_t count) {
  ServerAdminDeleteRecentMessages(targetAccountId, count);
}

// Removes a player who is online now. It saves nothing on the account, unlike a ban, so an offline
// target can only be answered with "not online".
void AdminSystem::ServerAdminKick(int targetAccountId, const std::string& reason) {
  // Tested ahead of StaffAudit although StaffGuard tests it again, so that no audit scope is
  // opened when the server is not active.
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminKick")) return;
  // Opened before the role check, so a refused attempt falls inside the scope as well. The named
  // local keeps the scope alive until the operation returns. The last argument matches the
  // adminOnly value given to StaffGuard; keep the two equal when changing who may run an
  // operation.
  auto scope = StaffAudit("kick", targetAccountId, reason, true);
  if (!StaffGuard("ServerAdminKick", true)) return;
  const OnlinePlayer target = FindOnline(targetAccountId);
  if (!target.ship) {
    Reply(L("ADMIN_PLAYER_NOT_ONLINE", "Oyuncu online değil veya bulunamadı."));
    return;
  }
  const std::string why = EffectiveReason(reason);
  Reply(util::Format(L("ADMIN_KICKED", "{0} oyundan atıldı. Sebep: {1}"), target.name, why));
  // Without a chat manager only the broadcast is dropped; the notice and the disconnect still
  // follow.
  if (auto* chat = ChatNetworkManager::Instance())
    chat->ServerBroadcastSystemMessage("<color=#FF5555>" +
                                       util::Format(L("ADMIN_KICK_BROADCAST", "{0} oyundan atıldı!"), target.name) +
                                       "</color>");
  if (target.conn) {
    // Sent before the disconnect is scheduled. The delay gives the notice time to reach the player
    // while the connection is still open.
    TargetKickNotice(target.conn, why);
    // The server drops it, whatever becomes of this ship meanwhile.
    StaffDirectory::For(world()).DisconnectAfterDelay(world(), target.conn, BanDisconnectDelaySeconds);
  }
}

// Works on offline accounts too: the mute is saved and flushed first, and only the notice needs a
// connection. Accounts below 1 and unknown accounts are turned away before anything is written.
void AdminSystem::ServerAdminMute(int targetAccountId, int minutes, const std::string& reason) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminMute")) return;
  // Records the minutes as asked for, before they are clamped, so the audit text can differ from
  // the length in the reply.
  auto scope = StaffAudit("mute", targetAccountId, fmt::format("{} dk: {}", minutes, reason), false);
  if (targetAccountId < 1 || !StaffGuard("ServerAdminMute", false)) return;
  if (RefuseUnknownAccount(targetAccountId)) return;
  // Zero and negative minutes become one minute, so a mute from here is never permanent.
  // ServerAdminBan reads the same input as a permanent ban.
  const int applied = std::clamp(minutes, 1, MaxMinutes);
  // The cast comes before the multiplication so that the product is worked out in 64 bits. With 10
  // minutes at time 1000 the end is 1000 + 600 = 1600.
  const int64_t until = world().utc().UnixSeconds() + static_cast<int64_t>(applied) * 60;
  const std::string why = EffectiveReason(reason);
  const std::string by = GetAdminDisplayName();
  PlayerSaveUtility::SaveLong(targetAccountId, "StaffMuteUntil", until);
  PlayerSaveUtility::SaveString(targetAccountId, "StaffMuteReason", why);
  PlayerSaveUtility::SaveString(targetAccountId, "StaffMutedBy", by);
  // Takes back the exemption that an earlier ServerAdminUnmute set to 1; otherwise it would
  // outlive the new mute.
  PlayerSaveUtility::SaveInt(targetAccountId, "ChatIpMuteExempt", 0);
  // One flush covers the four values saved above, and it comes before any address lookup or
  // notice.
  PlayerSaveUtility::Flush(targetAccountId);
  const OnlinePlayer target = FindOnline(targetAccountId);
  // target.conn is null for an offline account. If no address comes back, the address mute is
  // skipped and the saved account mute stands alone.
  if (const auto ip = ConnectionIp::Of(targetAccountId, target.conn))
    ChatIpMute::Mute(*ip, until, targetAccountId, why, by);
  // ship needs no test of its own here, because FindOnline sets conn only together with ship.
  if (target.conn)
    if (auto* admin = target.ship->GetComponent<AdminSystem>()) admin->TargetMuteNotice(target.conn, until, why, by);
  Reply(util::Format(L("ADMIN_MUTED", "Account {0} {1} dakika susturuldu. Bitiş: {2}"), targetAccountId, applied,
                     FormatUnixLocal(until)));
}

// Lifts the account's own mute, then the address mutes made on its behalf, then the saved mutes of
// the accounts that lookup returns.
void AdminSystem::ServerAdminUnmute(int targetAccountId) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminUnmute")) return;
  auto scope = StaffAudit("unmute", targetAccountId, "", false);
  if (!StaffGuard("ServerAdminUnmute", false)) return;
  if (targetAccountId >= 1) {
    ClearMuteKeys(targetAccountId);
    // Only the named account gets the exemption. The accounts in the loop below have their mute
    // keys cleared but their exemption left as it was.
    PlayerSaveUtility::SaveInt(targetAccountId, "ChatIpMuteExempt", 1);
    PlayerSaveUtility::Flush(targetAccountId);
    for (int alt : ChatIpMute::UnmuteBySource(targetAccountId)) {
      // Ids below 1 name no account, and saving under them must be avoided.
      if (alt < 1) continue;
      ClearMuteKeys(alt);
      PlayerSaveUtility::Flush(alt);
    }
  }
  Reply(util::Format(L("ADMIN_UNMUTED", "Account {0} mute kaldırıldı."), targetAccountId));
}

// Bans online and offline accounts alike. The order matters: role, protected account and unknown
// account are checked first, then the ban is saved, and only then is a connected player told and
// dropped.
void AdminSystem::ServerAdminBan(int targetAccountId, int minutes, const std::string& reason) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminBan")) return;
  auto scope = StaffAudit("ban", targetAccountId, fmt::format("{} dk: {}", minutes, reason), true);
  if (targetAccountId < 1 || !StaffGuard("ServerAdminBan", true)) return;
  // The default admin cannot be banned even by another admin. The test sits after the role check,
  // so only an admin gets this answer.
  if (IsDefaultAdmin(targetAccountId)) {
    Reply("Ana admin banlanamaz.");
    return;
  }
  if (RefuseUnknownAccount(targetAccountId)) return;
  // Anything below 1 means permanent: 0 or -5 gives applied 0 and an end of -1. 30 minutes gives
  // now + 1800 seconds, and larger requests stop at MaxMinutes.
  const int applied = minutes < 1 ? 0 : std::min(minutes, MaxMinutes);
  const int64_t until = applied == 0 ? -1 : world().utc().UnixSeconds() + static_cast<int64_t>(applied) * 60;
  const std::string why = EffectiveReason(reason);
  const std::string by = GetAdminDisplayName();
  PlayerSaveUtility::SaveLong(targetAccountId, "StaffBanUntil", until);
  PlayerSaveUtility::SaveString(targetAccountId, "StaffBanReason", why);
  PlayerSaveUtility::SaveString(targetAccountId, "StaffBannedBy", by);
  // Flushed before the disconnect is scheduled, so the ban is already on record when the player is
  // dropped.
  PlayerSaveUtility::Flush(targetAccountId);
  // An offline target skips the broadcast, the notice and the disconnect, but the ban is saved and
  // the member still gets the reply.
  if (const OnlinePlayer target = FindOnline(targetAccountId); target.ship) {
    if (auto* chat = ChatNetworkManager::Instance())
      chat->ServerBroadcastSystemMessage(
          "<color=#FF5555>" + util::Format(L("ADMIN_BAN_BROADCAST", "{0} yasaklandı!"), target.name) + "</color>");
    if (target.conn) {
      if (auto* admin = target.ship->GetComponent<AdminSystem>()) admin->TargetBanNotice(target.conn, until, why, by);
      StaffDirectory::For(world()).DisconnectAfterDelay(world(), target.conn, BanDisconnectDelaySeconds);
    }
  }
  // Chosen by the stored end and not by the typed minutes, because applied is 0 for a permanent
  // ban and would read as a ban of zero minutes.
  Reply(until == -1 ? util::Format(L("ADMIN_BANNED_PERMANENT", "Account {0} süresiz banlandı."), targetAccountId)
                    : util::Format(L("ADMIN_BANNED_TEMP", "Account {0} {1} dakika banlandı. Bitiş: {2}"),
                                   targetAccountId, applied, FormatUnixLocal(until)));
}

void AdminSystem::ServerAdminUnban(int targetAccountId) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminUnban")) return;
  auto scope = StaffAudit("unban", targetAccountId, "", true);
  if (!StaffGuard("ServerAdminUnban", true)) return;
  if (targetAccountId >= 1) {
    // 0 is the value for no ban; -1 would turn it into a permanent one. A banned player needs no
    // notice here, so the saved values are all that changes.
    PlayerSaveUtility::SaveLong(targetAccountId, "StaffBanUntil", 0);
    PlayerSaveUtility::SaveString(targetAccountId, "StaffBanReason", "");
    PlayerSaveUtility::SaveString(targetAccountId, "StaffBannedBy", "");
    PlayerSaveUtility::Flush(targetAccountId);
  }
  Reply(util::Format(L("ADMIN_UNBANNED", "Account {0} ban kaldırıldı."), targetAccountId));
}

void AdminSystem::ServerAdminDeleteRecentMessages(int targetAccountId, int count) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminDeleteRecentMessages")) return;
  auto scope = StaffAudit("delete_messages", targetAccountId, fmt::format("x{}", count), false);
  if (targetAccountId < 1 || !StaffGuard("ServerAdminDeleteRecentMessages", false)) return;
  auto* chat = ChatNetworkManager::Instance();
  // The count is held between 1 and MaxDeletedMessages, so a request for 0 still deletes up to one
  // line. A missing chat manager counts as nothing found, and the reply names the number deleted,
  // not the number asked for.
  const int found = chat ? chat->ServerDeleteRecentMessages(targetAccountId, std::clamp(count, 1, MaxDeletedMessages)) : 0;
  Reply(found > 0 ? util::Format(L("ADMIN_DELMSG_DONE", "Account {0} kullanıcısının son {1} mesajı silindi."),
                                 targetAccountId, found)
                  : util::Format(L("ADMIN_DELMSG_NONE_FOUND", "Account {0} için silinecek yakın zamanlı mesaj bulunamadı."),
                                 targetAccountId));
}

// Acts on the member's own ship, hence the audit target 0. Turning it on also revives the ship and
// fills its hit points; turning it off clears the flag and leaves the hit points as they are.
void AdminSystem::ServerAdminSetSelfGod(bool on) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminSetSelfGod")) return;
  auto scope = StaffAudit("self_god", 0, on ? "on" : "off", true);
  if (!StaffGuard("ServerAdminSetSelfGod", true)) return;
  auto* stats = GetComponent<PlayerStatsOnline>();
  if (!stats) {
    Reply(L("ADMIN_GODMODE_COMPONENT_MISSING", "God Mode için PlayerStatsOnline bulunamadı."));
    return;
  }
  stats->adminGodMode = on;
  if (on) {
    stats->isDead = false;
    // max keeps hit points that already exceed the maximum: 500 of 400 stays 500, while 120 of 400
    // becomes 400.
    stats->currentHp = std::max(stats->currentHp.Value(), stats->maxHp.Value());
  }
  Reply(on ? L("ADMIN_GODMODE_ON", "God Mode açıldı.") : L("ADMIN_GODMODE_OFF", "God Mode kapatıldı."));
}

// Bounds the multiplier to 0.25 through 10, so 0 gives 0.25 and 50 gives 10. The finite test is
// needed because std::clamp hands a NaN straight back; infinity is caught by it too and becomes 1,
// not 10.
void AdminSystem::ServerAdminSetSelfSpeed(float multiplier) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminSetSelfSpeed")) return;
  auto scope = StaffAudit("self_speed", 0, util::ToText(multiplier), true);
  if (!StaffGuard("ServerAdminSetSelfSpeed", true)) return;
  auto* mover = GetComponent<ShipMovement>();
  if (!mover) {
    Reply(L("ADMIN_SPEED_COMPONENT_MISSING", "Speed için ShipMovement bulunamadı."));
    return;
  }
  // A value that is not a number stays normal speed.
  const float applied = std::isfinite(multiplier) ? std::clamp(multiplier, 0.25f, 10.0f) : 1.0f;
  mover->speedMultiplier = applied;
  Reply(util::Format(L("ADMIN_SPEED_SET", "Gemi hız çarpanı {0} yapıldı."), util::ToText(applied, "0.##")));
}

void AdminSystem::ServerAdminRestartServer(int seconds) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminRestartServer")) return;
  auto scope = StaffAudit("restart", 0, fmt::format("{} sn", seconds), true);
  if (!StaffGuard("ServerAdminRestartServer", true)) return;
  ServerRestartManager* restart = ServerRestartManager::Instance();
  if (!restart) {
    Reply("Sahnede ServerRestartManager bulunamadı.");
    return;
  }
  // The reply names the countdown the manager runs, not the request it bounded.
  const int32_t applied = restart->ManualRestartSeconds(seconds);
  // The manager gets the raw seconds and bounds them itself; applied serves the reply only. The
  // reply is right only while ManualRestartSeconds and ServerStartManualRestart bound alike.
  Reply(restart->ServerStartManualRestart(seconds, GetAdminDisplayName())
            ? util::Format("Sunucu {0} saniye sonra yeniden başlatılacak. Tüm oyunculara geri sayım gösteriliyor.",
                           applied)
            : std::string("Başlatılamadı — zaten devam eden bir yeniden başlatma var ya da sunucu şu an kapanıyor."));
}

void AdminSystem::ServerAdminCancelRestart() {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminCancelRestart")) return;
  auto scope = StaffAudit("restart_cancel", 0, "", true);
  if (!StaffGuard("ServerAdminCancelRestart", true)) return;
  ServerRestartManager* restart = ServerRestartManager::Instance();
  if (!restart) return;
  // One false result covers two cases, no countdown to cancel and a shutdown already too far
  // along, so the reply names both.
  Reply(restart->ServerCancelManualRestart() ? std::string("Planlanan yeniden başlatma iptal edildi.")
                          : std::string("İptal edilecek bir yeniden başlatma yok (ya da kapanış süreci zaten başladı, "
                                        "artık durdurulamaz)."));
}

// Takes the spawner's known types, lets MatchShipType pick one from the typed text, and spawns it
// at the member's own position, map and layer.
void AdminSystem::ServerAdminSpawnNpc(const std::string& query, int count) {
  if (!RequireServer(net::NetworkServer::Active(), "AdminSystem", "ServerAdminSpawnNpc")) return;
  auto scope = StaffAudit("spawn_npc", 0, query + " x" + std::to_string(count), true);
  if (!StaffGuard("ServerAdminSpawnNpc", true)) return;
  auto* spawner = world().FindObjectOfType<NpcSpawner>(true);
  if (!spawner) {
    Reply(L("ADMIN_NPC_NO_SPAWNER", "NPC spawner bulunamadı."));
    return;
  }
  const std::vector<std::string> types = spawner->GetKnownPrefabs();
  const NpcShipKinds* kinds = InstalledTable<NpcShipKinds>::Current();
  // Shows the prefab name when the kinds table is not installed, has no entry for the type or
  // holds an empty name. Matching and replies both use it, so members can type the name they are
  // shown.
  auto displayName = [&](const std::string& t) {
    const NpcShipKind* k = kinds ? kinds->Find(t) : nullptr;
    return k && !k->name.empty() ? k->name : t;
  };
  const AdminStaffRules::ShipTypeMatch found = AdminStaffRules::MatchShipType(types, displayName, query);
  if (!found.match) {
    std::string list;
    // Lists ten names at most. The list is either empty, shown as "-", or holds two or more,
    // because MatchShipType takes a single similar name as the match.
    for (size_t i = 0; i < found.similar.size() && i < 10; ++i) list += (i ? ", " : "") + found.similar[i];
    Reply(util::Format(L("ADMIN_NPC_NOT_FOUND", "NPC bulunamadı: {0}. Benzerler: {1}"), query,
                       list.empty() ? std::string("-") : list));
    return;
  }
  // match is an index into types, so types must stay unchanged between the matching and this line.
  const std::string& type = types[*found.match];
  auto* loc = GetComponent<MapLocationOnline>();
  // Without a location component the ships go to map 1, layer 1.
  const int map = loc ? loc->mapNumber.Value() : 1, layer = loc ? loc->mapLayer.Value() : 1;
  int spawned = 0;
  // Makes 1 to 10 attempts, so a count of 50 tries ten times. Only successful spawns are counted,
  // and the reply can therefore name fewer than were asked for.
  for (int i = 0; i < std::clamp(count, 1, 10); ++i)
    if (spawner->ServerSpawnMinion(type, transform().position(), 3.0f, map, layer)) ++spawned;
  Reply(util::Format(L("ADMIN_NPC_SPAWNED", "{0} x{1} yanında doğdu."), displayName(type), spawned));
}

// Shows the kick as a system line in the chat. The reason needs no blank check here, since
// ServerAdminKick has already filled it in.
void AdminSystem::TargetKickNoticeBody(net::NetworkConnection*, std::string reason) {
  ViewEvent<ChatSystemLineShown>::Raise(
      world(), {"<color=#FF5555>" + L("ADMIN_YOU_WERE_KICKED_PREFIX", "Sunucudan çıkarıldın.") + "</color> " +
                    util::Format(L("ADMIN_REASON_SUFFIX", "Sebep: {0}"), reason)});
}

// Raises the ban lock event instead of a plain chat line. banUntil arrives as the raw number, with
// -1 for permanent, and is turned into text only here.
void AdminSystem::TargetBanNoticeBody(net::NetworkConnection*, int64_t banUntil, std::string reason,
                                      std::string bannedBy) {
  ViewEvent<ChatBanLockShown>::Raise(world(), {BuildBanChatMessage(banUntil, reason, bannedBy)});
}

}  // namespace tdw
