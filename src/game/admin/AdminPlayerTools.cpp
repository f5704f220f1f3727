// The admin's tools on one online player, each in the staff audit frame: healing,
// respawning, renaming, the maximum level, all quests and trophies, teleporting to a player
// or bringing one over, invisibility, and the server-wide daily limit of bonus maps; and the
// commands of the admin's own god mode and speed.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/chat/ChatTexts.h"
#include "game/common/PlayerTextGate.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

using ChatTexts::L;

namespace {

std::string NotFound() { return L("ADMIN_PLAYER_NOT_FOUND", "Oyuncu bulunamadı."); }
std::string NotOnline() { return L("ADMIN_PLAYER_NOT_ONLINE", "Oyuncu online değil veya bulunamadı."); }

}  // namespace

// Shared by both teleports: the ship takes the given place and, when a target map is passed, its
// map number and layer. Without a target map the ship stays on its own map and only the position
// changes.
void AdminSystem::MoveShipTo(engine::GameObject* ship, engine::Vec3 position, MapLocationOnline* targetMap) {
  if (!ship) return;
  // The map first: the placement is then checked against the map the ship is on.
  if (auto* loc = ship->GetComponent<MapLocationOnline>(); loc && targetMap)
    loc->ServerSetMap(targetMap->mapNumber.Value(), targetMap->mapLayer.Value());
  // Only x and y come from the target. With a target at (10, 20, 5) and a ship at z 1, the ship
  // lands at (10, 20, 1).
  const engine::Vec3 at{position.x, position.y, ship->transform().position().z};
  // A ship with a movement component is placed through it, so that its old route ends along with
  // the move. Setting the transform alone would leave that route standing.
  if (auto* mover = ship->GetComponent<ShipMovement>())
    mover->ServerClearTargetPosition(at);
  else
    ship->transform().SetPosition(at);
}

void AdminSystem::CmdAdminHealFullBody(int32_t target) {
  // StaffAudit comes before the guard so that a refused attempt is recorded as well. The returned
  // scope must be held in a named variable: it keeps the staff activity context open until the
  // method ends, while a temporary would close it at once. The scope does not say whether the
  // rights were there, so StaffGuard has to decide that separately. The other commands here follow
  // the same order, except the rename.
  auto scope = StaffAudit("heal", target, "", true);
  if (!StaffGuard("CmdAdminHealFull", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) return Reply(NotFound());
  auto* stats = p->GetComponent<PlayerStatsOnline>();
  if (!stats) return;
  stats->isDead = false;
  stats->currentHp = stats->maxHp.Value();
  Reply(util::Format(L("ADMIN_FULL_HP", "{0} full HP yapıldı."), p->playerName.Value()));
}

// Differs from the heal in two ways: the hit points are at least 1 even if the maximum reads 0,
// and the ship is stopped. A player without the stats component is still stopped and reported.
void AdminSystem::CmdAdminRespawnBody(int32_t target) {
  auto scope = StaffAudit("respawn", target, "", true);
  if (!StaffGuard("CmdAdminRespawn", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) return Reply(NotFound());
  if (auto* stats = p->GetComponent<PlayerStatsOnline>()) {
    stats->isDead = false;
    stats->currentHp = std::max(1, stats->maxHp.Value());
  }
  // Placed where it is: stopped, its route cleared.
  if (auto* mover = p->GetComponent<ShipMovement>()) mover->ServerClearTargetPosition(p->transform().position());
  Reply(util::Format(L("ADMIN_RESPAWN_FULL_HP", "{0} respawn/full HP yapıldı."), p->playerName.Value()));
}

// The audit entry is written the moment StaffAudit is called, so here the call waits until the
// outcome is known. Each way out therefore makes its own call, and a new early return needs one
// too.
void AdminSystem::CmdAdminRenamePlayerBody(int32_t target, std::string newName) {
  // The audit holds the name that was applied; a refused one only after the text gate.
  const std::string typed = PlayerTextGate::CleanLine(newName);
  // The attempt without rights still goes through StaffAudit, which records the refusal along with
  // the cleaned text that was typed.
  if (!StaffGuard("CmdAdminRenamePlayer", true)) {
    auto denied = StaffAudit("rename", target, typed, true);
    return;
  }
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) {
    auto scope = StaffAudit("rename", target, typed, true);
    return Reply(NotOnline());
  }
  // Copied before the rename, because the reply names both the old and the new name.
  const std::string old = p->playerName.Value();
  // A name with hidden or direction characters is refused like any other bad name.
  const auto applied = PlayerTextGate::HasHidden(newName) ? std::nullopt
                                                          : p->ServerRenameByStaff(newName, TryGetOwnPlayerName());
  // The detail is the name as applied, which may differ from what was typed. When nothing was
  // applied it is the cleaned text with a mark, so "ab" is recorded as "ab (reddedildi)".
  auto scope = StaffAudit("rename", target, applied ? *applied : typed + " (reddedildi)", true);
  if (!applied)
    return Reply(L("ADMIN_RENAME_INVALID",
                   "Geçersiz isim: 3-16 karakter; < > | : ; , \" \\ ` ve [ADMIN]/[MOD] kullanılamaz."));
  Reply(util::Format(L("ADMIN_RENAMED", "{0} oyuncusunun adı \"{1}\" olarak değiştirildi."), old, *applied));
}

// The level is raised first, then the quests are completed with their rewards. A player without
// the quest component still gets the level, and the reply then counts 0 quests. The level in the
// reply is read after both steps, so it shows the final value.
void AdminSystem::CmdAdminMaxLevelBody(int32_t target) {
  auto scope = StaffAudit("max_level", target, "", true);
  if (!StaffGuard("CmdAdminMaxLevel", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) return Reply(NotOnline());
  auto* level = p->GetComponent<PlayerLevelOnline>();
  if (!level) return Reply("Hedefte seviye bileşeni yok.");
  level->ServerAdminSetMaxLevel();
  auto* quests = p->GetComponent<PlayerQuestOnline>();
  const int completed = quests ? quests->ServerAdminCompleteAllQuests() : 0;
  Reply(util::Format("{0} oyuncusu Seviye {1} (maksimum) yapıldı, {2} görev ödülleriyle tamamlandı.",
                     p->playerName.Value(), level->currentLevel.Value(), completed));
}

// Completes the quests without setting the level as the maximum level command does. The missing
// component is reported here, since there is nothing else to do for the player.
void AdminSystem::CmdAdminCompleteAllQuestsBody(int32_t target) {
  auto scope = StaffAudit("complete_all_quests", target, "", true);
  if (!StaffGuard("CmdAdminCompleteAllQuests", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) return Reply(NotOnline());
  auto* quests = p->GetComponent<PlayerQuestOnline>();
  if (!quests) return Reply("Hedefte görev bileşeni yok.");
  const int completed = quests->ServerAdminCompleteAllQuests();
  Reply(util::Format("{0} oyuncusunun {1} görevi ödülleriyle tamamlandı.", p->playerName.Value(), completed));
}

void AdminSystem::CmdAdminCompleteAllTrophiesBody(int32_t target) {
  auto scope = StaffAudit("complete_all_trophies", target, "", true);
  if (!StaffGuard("CmdAdminCompleteAllTrophies", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) return Reply(NotOnline());
  auto* trophies = p->GetComponent<PlayerTrophyOnline>();
  if (!trophies) return Reply("Hedefte kupa (Trophy Room) bileşeni yok.");
  // The returned count goes into the reply, so the admin sees how many trophies this call reports.
  const int unlocked = trophies->ServerAdminCompleteAllTrophies();
  Reply(util::Format("{0} oyuncusunun {1} kupası (Trophy) açıldı.", p->playerName.Value(), unlocked));
}

// Moves the admin's own ship, while the audit entry is filed under the player visited. If that
// player has no map component, MoveShipTo gets null and the admin stays on the current map.
void AdminSystem::CmdAdminTeleportToPlayerBody(int32_t target) {
  auto scope = StaffAudit("goto_player", target, "", true);
  if (!StaffGuard("CmdAdminTeleportToPlayer", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p || !GetComponent<PlayerShipProfileOnline>())
    return Reply(L("ADMIN_TELEPORT_TARGET_NOT_FOUND", "Teleport hedefi bulunamadı."));
  MoveShipTo(&gameObject(), p->transform().position(), p->GetComponent<MapLocationOnline>());
  Reply(util::Format(L("ADMIN_TELEPORTED_TO", "{0} oyuncusunun yanına ışınlandın."), p->playerName.Value()));
}

// The reverse of the teleport above: the player's ship takes the admin's position and map.
void AdminSystem::CmdAdminBringPlayerBody(int32_t target) {
  auto scope = StaffAudit("bring_player", target, "", true);
  if (!StaffGuard("CmdAdminBringPlayer", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) return Reply(NotFound());
  MoveShipTo(&p->gameObject(), transform().position(), GetComponent<MapLocationOnline>());
  Reply(util::Format(L("ADMIN_BROUGHT_TO", "{0} yanına getirildi."), p->playerName.Value()));
}

void AdminSystem::CmdAdminSetInvisibleBody(int32_t target, bool state) {
  // The wanted state goes into the audit detail as "on" or "off", so switching on and switching
  // off can be told apart under one operation name.
  auto scope = StaffAudit("invisible", target, state ? "on" : "off", true);
  if (!StaffGuard("CmdAdminSetInvisible", true)) return;
  PlayerShipProfileOnline* p = FindOnlinePlayerByAccountId(target);
  if (!p) return Reply(NotFound());
  auto* items = p->GetComponent<PlayerItemInventoryOnline>();
  if (!items) return Reply("Hedefte item inventory yok.");
  items->ServerSetInvisible(state);
  // The name is put directly before the text, so both texts begin with a space, and a translation
  // has to keep it.
  Reply(p->playerName.Value() + (state ? L("ADMIN_INVISIBLE_ON", " görünmez yapıldı.")
                                       : L("ADMIN_INVISIBLE_OFF", " görünmezliği kapatıldı.")));
}

void AdminSystem::CmdAdminSetSelfGodBody(bool state) { ServerAdminSetSelfGod(state); }

void AdminSystem::CmdAdminSetSelfSpeedBody(float multiplier) { ServerAdminSetSelfSpeed(multiplier); }

// This limit concerns the whole server, so the target is 0 and StaffAudit files the entry under
// the staff member's own account. The detail holds the number as typed, before clamping: 5000 is
// audited as "limit=5000" but applied as 999. A negative number becomes 0, which the reply reports
// as no limit.
void AdminSystem::CmdAdminSetBonusMapDailyLimitBody(int32_t limit) {
  auto scope = StaffAudit("bonusmap_daily_limit", 0, "limit=" + std::to_string(limit), true);
  if (!StaffGuard("CmdAdminSetBonusMapDailyLimit", true)) return;
  const int applied = std::clamp(limit, 0, 999);
  PlayerBonusMapOnline::ServerSetDailyLimit(applied);
  Reply(applied > 0 ? util::Format(L("ADMIN_BONUSMAP_LIMIT_SET", "Bonus harita günlük sınırı: her haritadan günde {0}."),
                                   applied)
                    : L("ADMIN_BONUSMAP_LIMIT_SET_OFF", "Bonus harita günlük sınırı kaldırıldı (sınırsız)."));
}

}  // namespace tdw
