/*
 * Holds a player's account id, name, register date and rename cooldown, and carries their changes
 * to storage, the online account registry and the views. Login fills them on the server through
 * ServerApplyLoginInfo. A rename by the player and one by staff apply different checks, but both
 * end in ServerApplyNewName, which sets, stores and announces the name. The registry follows the
 * account id only between OnStartServer and OnStopServer, tracked by indexed_. The sync callbacks
 * redraw the nameplate and, for the local player, the ship panel.
 */
#include "game/player/PlayerShipProfileOnline.h"

#include <ctime>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/player/ActivityLog.h"
#include "game/common/ServerAuditLog.h"
#include "game/player/PlayerViewEvents.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/player/LoginLoadedComponent.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerEvents.h"
#include "game/common/StaffQuery.h"
#include "game/player/PlayerNameRules.h"
#include "game/player/PlayerRankingCounters.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/player/PlayerViewEvents.h"
#include "game/common/ServerGuard.h"
#include "game/player/ShipNameplate.h"
#include "util/Text.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerShipProfileOnline";

// An empty string counts as blank too, since the loop finds nothing to reject. Stored values use
// this to treat a name of spaces as missing.
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
  return true;
}
}  // namespace

void PlayerShipProfileOnline::Awake() {
  accountId = 0;
  // Moves the registry entry whenever the id changes, such as from 0 to 42 at login. Before the
  // server start indexed_ is false, so early changes are left for OnStartServer to enter.
  accountId.Watch([this](const int32_t& before, const int32_t& now) {
    if (indexed_) OnlineAccountRegistry::ServerReindexProfile(*this, before, now);
  });
}

void PlayerShipProfileOnline::OnStartServer() {
  if (indexed_) return;
  indexed_ = true;
  // An id of 0 stands for no entry: starting moves the profile from 0 to its id, stopping from its
  // id back to 0.
  OnlineAccountRegistry::ServerReindexProfile(*this, 0, accountId);
}

void PlayerShipProfileOnline::OnStopServer() {
  // OnDestroy calls this as well, so the flag keeps a normal stop followed by destruction from
  // removing the entry twice.
  if (!indexed_) return;
  indexed_ = false;
  OnlineAccountRegistry::ServerReindexProfile(*this, accountId, 0);
}

void PlayerShipProfileOnline::OnDestroy() { OnStopServer(); }

void PlayerShipProfileOnline::OnStartClient() { RefreshWorldName(); }

void PlayerShipProfileOnline::OnNameSynced(const std::string&, const std::string&) {
  RefreshWorldName();
  RefreshShipPanel();
}

void PlayerShipProfileOnline::OnIdSynced(const int32_t&, const int32_t& now) {
  RefreshWorldName();
  RefreshShipPanel();
  // An id above 0 means the login has reached this client; the initial 0 must not announce the
  // ship as ready.
  if (now > 0 && isLocalPlayer()) ViewEvent<LocalShipReady>::Raise(world(), {});
}

void PlayerShipProfileOnline::OnCooldownSynced(const int64_t&, const int64_t&) { RefreshShipPanel(); }

int64_t PlayerShipProfileOnline::NowUnix() const { return world().utc().UnixSeconds(); }

bool PlayerShipProfileOnline::IsNameChangeCooldownOver() const {
  return IsCooldownOver(nameChangeCooldownUntil, NowUnix());
}

int PlayerShipProfileOnline::GetRemainingCooldownMinutes() const {
  return RemainingCooldownMinutes(nameChangeCooldownUntil, NowUnix());
}

// Rounds down to full minutes: 150 seconds left give 2, and 59 give 0 although the cooldown still
// runs. A result of 0 therefore doesn't prove that renaming is allowed; IsNameChangeCooldownOver
// answers that.
int PlayerShipProfileOnline::RemainingCooldownMinutes(int64_t cooldownUntil, int64_t nowUnix) {
  int64_t left = cooldownUntil - nowUnix;
  if (left < 1) return 0;
  int64_t minutes = left / 60;
  return minutes > INT32_MAX ? INT32_MAX : static_cast<int>(minutes);
}

std::optional<std::string> PlayerShipProfileOnline::NormalizePlayerName(std::string_view newName) {
  return PlayerNameRules::Normalize(newName);
}

bool PlayerShipProfileOnline::IsCleanPlayerName(std::string_view name) { return PlayerNameRules::IsAllowed(name); }

std::string PlayerShipProfileOnline::FormatRegisterDate(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_mon counts from 0 and tm_year from 1900, hence the two additions. The day is that of the
  // machine's local time zone, not UTC.
  return fmt::format("{:02}.{:02}.{:04}", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

void PlayerShipProfileOnline::ServerApplyLoginInfo(std::string_view loginName, int loginAccountId) {
  if (!RequireServer(*this, kClass, "ServerApplyLoginInfo")) return;
  if (loginAccountId < 1) {
    engine::Log::Warning("[{}] ServerApplyLoginInfo: geçersiz hesap kimliği {}.", kClass, loginAccountId);
    return;
  }
  // The id goes in first: the storage calls below use it as their key, and setting it also moves
  // the registry entry.
  accountId = loginAccountId;
  std::string stored = PlayerSaveUtility::LoadString(accountId, "PlayerName", "");
  // A stored name wins over the login name, and "Player" is the last resort. The choice isn't
  // written back here; PlayerName is stored only by ServerApplyNewName.
  if (!IsBlank(stored)) playerName = stored;
  // A first name that reads as a staff member's is not taken.
  else if (!IsBlank(loginName) && !StaffQuery::ReadsAsStaffName(world(), loginName, accountId))
    playerName = std::string(loginName);
  else playerName = "Player";

  std::string date = PlayerSaveUtility::LoadString(accountId, "RegisterDate", "");
  // Only an account without a date gets one, so the first login's date is kept by later logins.
  if (IsBlank(date)) {
    date = FormatRegisterDate(NowUnix());
    PlayerSaveUtility::SaveString(accountId, "RegisterDate", date);
    PlayerSaveUtility::Flush(accountId);
  }
  registerDateText = date;
  nameChangeCooldownUntil = PlayerSaveUtility::LoadLong(accountId, "NameCooldown", 0);
  RefreshWorldName();
  // Comes last so that components loaded in this step find the id, name and cooldown already set.
  ServerLoadAtLoginStep(gameObject(), LoginLoadStep::Profile, accountId.Value());
}

void PlayerShipProfileOnline::ServerChangePlayerName(std::string_view requested) {
  if (!RequireServer(*this, kClass, "CmdChangePlayerName")) return;
  if (accountId < 1) {
    engine::Log::Warning("[{}] CmdChangePlayerName: giriş tamamlanmadı, komut reddedildi.", kClass);
    return;
  }
  // The rules are tested on the normalized form, which is also the one stored. Refusals from here
  // on are silent: the client gets no message.
  auto newName = PlayerNameRules::Normalize(requested);
  if (!newName || !PlayerNameRules::IsAllowed(*newName)) return;
  // Two players may share a name (chat tells them apart by account), but nobody takes one
  // that reads as a staff member's.
  if (StaffQuery::ReadsAsStaffName(world(), *newName, accountId)) return;
  int64_t now = NowUnix();
  // The end second itself is already free: with a cooldown until 1000, a request at 999 is refused
  // and one at 1000 passes.
  if (now < nameChangeCooldownUntil) return;
  // Copied before ServerApplyNewName overwrites the field, as the log entry needs both names.
  std::string old = playerName.Value();
  std::string data = "{\"old\":" + ServerAuditLog::JsonString(old) + ",\"new\":" + ServerAuditLog::JsonString(*newName) + "}";
  ActivityLog::Event(this, "player.rename", "İsim değiştirdi: " + old + " → " + *newName, AuditSeverity::Notice, data,
                     accountId);
  ServerApplyNewName(*newName, now);
}

// Staff renames skip the IsAllowed test and the cooldown check, but still start a new cooldown for
// the player. Returns the normalized name actually set, or nullopt when it was refused.
std::optional<std::string> PlayerShipProfileOnline::ServerRenameByStaff(std::string_view requested,
                                                                        std::string_view staffName) {
  if (!RequireServer(*this, kClass, "ServerRenameByStaff")) return std::nullopt;
  auto newName = PlayerNameRules::Normalize(requested);
  if (!newName || StaffQuery::ReadsAsStaffName(world(), *newName, accountId)) return std::nullopt;
  std::string old = playerName.Value();
  std::string data = "{\"old\":" + ServerAuditLog::JsonString(old) + ",\"new\":" + ServerAuditLog::JsonString(*newName) +
                     ",\"staff\":" + ServerAuditLog::JsonString(staffName) + "}";
  ActivityLog::Event(this, "player.rename_by_staff",
                     "Yetkili (" + std::string(staffName) + ") ismi değiştirdi: " + old + " → " + *newName,
                     AuditSeverity::Notice, data, accountId);
  ServerApplyNewName(*newName, NowUnix());
  // A ship without a client connection is renamed all the same; only the message is left out.
  if (auto* conn = connectionToClient()) TargetNameChangedByStaff(conn, *newName);
  return newName;
}

void PlayerShipProfileOnline::ServerApplyNewName(std::string_view newName, int64_t nowUnix) {
  if (!RequireServer(*this, kClass, "ServerApplyNewName")) return;
  playerName = std::string(newName);
  nameChangeCooldownUntil = nowUnix + RenameCooldownSeconds;
  // Without an account there is no key to store under, so the new name then lives only in this
  // object.
  if (accountId >= 1) {
    PlayerSaveUtility::SaveString(accountId, "PlayerName", playerName.Value());
    PlayerSaveUtility::SaveLong(accountId, "NameCooldown", nameChangeCooldownUntil);
    PlayerSaveUtility::Flush(accountId);
  }
  RefreshWorldName();
  // The push follows the assignment so that the snapshot can pick up the new name. A ship without
  // ranking counters skips it.
  if (auto* ranking = GetComponent<PlayerRankingCounters>()) ranking->ServerPushRankingSnapshot();
  GameEvent<PlayerRenamed>::Raise(world(), {&gameObject(), accountId.Value(), playerName.Value()});
}

void PlayerShipProfileOnline::RefreshWorldName() {
  auto* nameplate = GetComponent<ShipNameplate>();
  if (!nameplate) return;
  // A display id above 0 replaces the real one on the nameplate: display 7 with account 42 shows
  // 7. Whether the plate counts as logged in still depends on the real id.
  const int shownId = displayAccountId > 0 ? displayAccountId.Value() : accountId.Value();
  nameplate->ShowNameplate(accountId >= 1, playerName.Value(), shownId);
}

void PlayerShipProfileOnline::RefreshShipPanel() {
  if (!isLocalPlayer()) return;
  ViewEvent<LocalShipDetailsChanged>::Raise(world(), {});
}

void PlayerShipProfileOnline::TargetNameChangedByStaffBody(net::NetworkConnection*, std::string newName) {
  constexpr std::string_view kFallback = "İsmin bir yetkili tarafından \"{0}\" olarak değiştirildi.";
  auto* loc = LocalizationManager::Instance();
  std::string text = loc ? loc->Get("NAME_CHANGED_BY_STAFF", kFallback) : std::string(kFallback);
  // Plain replacement instead of fmt, so a translation with stray braces can't throw. Only the
  // first {0} is filled, and a text without one is shown as it stands.
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, newName);
  ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

}  // namespace tdw
