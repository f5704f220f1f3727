/*
 * Keeps a ship's slot levels, slotted skills and skill levels, and turns them into bonus sums. A
 * client's command runs the matching Server method, which checks, takes the pearls, changes a
 * list, refreshes the sums and saves; the result key it returns goes back to the owner as a
 * notice. The other systems read statTotals, not the lists, so RecomputeSums has to follow a list
 * change and come before ServerApplyEffects. Until an account is loaded, purchases and placements
 * are refused.
 */
#include "game/castles/PlayerCastleOnline.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "game/castles/CastleViewEvents.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/RememberedHpBonus.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerCastleOnline";

// A result key with the text passed along as the localization's fallback.
struct Notice {
  std::string_view key, fallback;
};
// Searched by key, so the order is free. "CASTLE_BAD" has no entry on purpose of the lookup:
// Message then returns an empty text and the client shows no notice.
constexpr std::array<Notice, 13> kNotices{{
    {"CASTLE_NOT_READY", "Kale bilgilerin yükleniyor, birazdan tekrar dene."},
    {"CASTLE_DISABLED", "Kale sistemi şu anda geçici olarak kapalı."},
    {"CASTLE_MAX", "Zaten en yüksek seviyede (5)."},
    {"CASTLE_SLOT_TOO_LOW",
     "Yuvaya yetenek yerleştirmek için yetenek seviyen yuvanın seviyesine eşit ya da daha düşük olmalı. Önce yuvayı "
     "yükselt."},
    {"CASTLE_NO_PEARL", "Yeterli incin yok."},
    {"CASTLE_WRONG_CASTLE", "Bu yetenek bu kaleye ait değil."},
    {"CASTLE_SKILL_NOT_OWNED", "Önce bu yeteneği satın al."},
    {"CASTLE_SLOT_LOCKED", "Bu yuva henüz açılmadı — önce Slot Satın Al."},
    {"CASTLE_ALREADY", "Bu yetenek zaten bu yuvada."},
    {"CASTLE_OK_SLOT", "Yuva seviyesi yükseldi."},
    {"CASTLE_OK_SKILL", "Yetenek seviyesi yükseldi."},
    {"CASTLE_OK_ACTIVATE", "Yetenek etkinleştirildi."},
    {"CASTLE_OK_REMOVE", "Yetenek yuvadan çıkarıldı."},
}};

// Pieces of a stored list: every piece between "," as a 32-bit integer, 0 when it does not
// read; an empty text is an empty list.
std::vector<int> ParseList(std::string_view text) {
  std::vector<int> out;
  // Without this return the loop would turn an empty text into a list with one 0.
  if (text.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(',', start);
    const std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // An unreadable piece still takes its place, because the position is the slot or skill number:
    // "5,x,2" gives 5, 0, 2.
    out.push_back(util::ParseInt(piece).value_or(0));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Writes the form that ParseList reads, such as "0,-1,2"; an empty list gives an empty text.
std::string JoinList(const net::SyncList<int32_t>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    out += util::ToText(list[i]);
  }
  return out;
}

void SetIfDifferent(net::SyncList<int32_t>& list, size_t i, int32_t value) {
  // An index past the end is ignored, so the lists must be padded before a load fills them. Equal
  // values are not set again.
  if (i < list.size() && list[i] != value) list.Set(i, value);
}
}  // namespace

// ---- reads ----

int PlayerCastleOnline::GetSlotLevel(int slot) const {
  // The list can be shorter than SlotCount before it is padded; such a slot counts as level 0,
  // which means locked.
  return slot >= 0 && static_cast<size_t>(slot) < slotLevels.size() ? slotLevels[static_cast<size_t>(slot)] : 0;
}

int PlayerCastleOnline::GetSlotSkill(int slot) const {
  // -1 stands for an empty slot, since 0 is the number of the first skill.
  return slot >= 0 && static_cast<size_t>(slot) < slotSkills.size() ? slotSkills[static_cast<size_t>(slot)] : -1;
}

int PlayerCastleOnline::GetSkillLevel(int skill) const {
  return skill >= 0 && static_cast<size_t>(skill) < skillLevels.size() ? skillLevels[static_cast<size_t>(skill)] : 0;
}

int PlayerCastleOnline::SlotOfSkill(int skill) const {
  // A skill sits in one slot at most, which ServerActivate maintains, so the first match is
  // enough. Pass a real skill number: -1 would find the first empty slot.
  for (int s = 0; s < SlotCount; ++s)
    if (GetSlotSkill(s) == skill) return s;
  return -1;
}

// Goes through the slots rather than the skills, so an owned skill without a slot adds nothing,
// and slotted skills of the same stat add up.
float PlayerCastleOnline::SumOf(CastleStat stat) const {
  auto* db = CastleDatabase::Load();
  if (!db) return 0.0f;
  float sum = 0;
  for (int s = 0; s < SlotCount; ++s) {
    const CastleDatabase::Skill* skill = db->GetSkill(GetSlotSkill(s));
    if (!skill || skill->stat != stat) continue;
    // The lower level counts: a skill at level 4 in a slot at level 2 gives the skill's second
    // value.
    sum += CastleDatabase::ValueAt(skill, std::min(GetSkillLevel(GetSlotSkill(s)), GetSlotLevel(s)));
  }
  return sum;
}

void PlayerCastleOnline::RecomputeSums() {
  // Fills the cache that the bonus reads use, which spares them the walk over slots and table on
  // each read.
  for (int i = 0; i < kCastleStatCount; ++i) statTotals.values[static_cast<size_t>(i)] = SumOf(static_cast<CastleStat>(i));
}

// A ship without the component has no castle bonus and reads as 0.
float PlayerCastleOnline::Get(const engine::GameObject& player, CastleStat stat) {
  auto* c = player.GetComponent<PlayerCastleOnline>();
  return c ? c->statTotals[stat] : 0.0f;
}

std::string PlayerCastleOnline::Message(std::string_view key) {
  for (const Notice& n : kNotices)
    if (n.key == key) return LocalizationManager::Text(n.key, n.fallback);
  return {};
}

// ---- server ----

void PlayerCastleOnline::OnStartServer() { Pad(); }

// Only appends, so existing entries keep their values and a second call changes nothing. Slots
// start locked and empty; the skill list grows to the table's length, with each new skill at level
// 0, not owned.
void PlayerCastleOnline::Pad() {
  while (slotLevels.size() < static_cast<size_t>(SlotCount)) slotLevels.Add(0);
  while (slotSkills.size() < static_cast<size_t>(SlotCount)) slotSkills.Add(-1);
  auto* db = CastleDatabase::Load();
  const size_t skills = db ? db->skills.size() : 0;
  while (skillLevels.size() < skills) skillLevels.Add(0);
}

void PlayerCastleOnline::ServerLoadWithAccountId(int id) {
  if (!RequireServer(*this, kClass, "ServerLoadWithAccountId")) return;
  // Without a valid account nothing is read and loaded_ stays as it was, so a fresh component goes
  // on answering "CASTLE_NOT_READY".
  if (id <= 0) return;
  accountId = id;
  Pad();
  const std::vector<int> levels = ParseList(PlayerSaveUtility::LoadString(id, SlotLevelsKey, ""));
  const std::vector<int> skills = ParseList(PlayerSaveUtility::LoadString(id, SlotSkillsKey, ""));
  const std::vector<int> owned = ParseList(PlayerSaveUtility::LoadString(id, SkillLevelsKey, ""));
  auto* db = CastleDatabase::Load();
  for (int i = 0; i < SlotCount; ++i) {
    const auto at = static_cast<size_t>(i);
    // Stored levels are brought into 0 to MaxLevel, so a 9 becomes 5; a slot missing from the save
    // is locked.
    SetIfDifferent(slotLevels, at, at < levels.size() ? std::clamp(levels[at], 0, MaxLevel) : 0);
    int skill = at < skills.size() ? skills[at] : -1;
    const CastleDatabase::Skill* def = db ? db->GetSkill(skill) : nullptr;
    // Empties the slot when the stored skill is no longer in the table or belongs to another
    // castle. Slot 4, for example, takes only skills of castle 4 / 3 = 1.
    if (!def || def->castle != CastleDatabase::CastleOfSlot(i)) skill = -1;
    SetIfDifferent(slotSkills, at, skill);
  }
  for (size_t i = 0; i < skillLevels.size(); ++i)
    SetIfDifferent(skillLevels, i, i < owned.size() ? std::clamp(owned[i], 0, MaxLevel) : 0);
  // Set only after the lists are filled. ServerFlush saves nothing before this, so the starting
  // values cannot overwrite an account's stored ones.
  loaded_ = true;
  RecomputeSums();
  ServerApplyEffects();
}

bool PlayerCastleOnline::Pay(int64_t price) {
  // A price of 0 or less is free and needs no wallet. Otherwise a missing wallet counts as a
  // failed payment.
  if (price < 1) return true;
  auto* wallet = GetComponent<PlayerWalletOnline>();
  return wallet && wallet->ServerSpendPearl(price, "Spend", __FILE__);
}

// Raises a slot by one level; the first purchase, from 0 to 1, unlocks it. The checks stand before
// the payment, so a refused request costs nothing.
std::string PlayerCastleOnline::ServerBuySlotLevel(int slot) {
  if (!RequireServer(*this, kClass, "ServerBuySlotLevel")) return {};
  auto* db = CastleDatabase::Load();
  if (!loaded_ || !db) return "CASTLE_NOT_READY";
  if (!db->active) return "CASTLE_DISABLED";
  if (slot < 0 || slot >= SlotCount) return "CASTLE_BAD";
  const int level = GetSlotLevel(slot);
  if (level >= MaxLevel) return "CASTLE_MAX";
  // With the default prices a slot at level 2 pays the price of level 3, 150000.
  const int64_t price = CastleDatabase::CostAt(db->slotCosts, level + 1);
  if (!Pay(price)) return "CASTLE_NO_PEARL";
  slotLevels.Set(static_cast<size_t>(slot), level + 1);
  // The sums are refreshed; the bonuses on the ship wait for the next application.
  RecomputeSums();
  ServerSave();
  ActivityLog::Event(this, "castle.slot", util::Format("Kale yuvası {0} → seviye {1} ({2} inci)", slot + 1, level + 1, price),
                     AuditSeverity::Info, std::nullopt, 0);
  return "CASTLE_OK_SLOT";
}

std::string PlayerCastleOnline::ServerBuySkillLevel(int skill) {
  if (!RequireServer(*this, kClass, "ServerBuySkillLevel")) return {};
  auto* db = CastleDatabase::Load();
  const CastleDatabase::Skill* def = db ? db->GetSkill(skill) : nullptr;
  // A skill number outside the table gets the same answer as a castle that has not loaded.
  if (!def || !loaded_) return "CASTLE_NOT_READY";
  if (!db->active) return "CASTLE_DISABLED";
  const int level = GetSkillLevel(skill);
  if (level >= MaxLevel) return "CASTLE_MAX";
  // A slotted skill may not outgrow its slot: at level 2 in a slot of level 2 it has to wait for
  // the slot. A skill without a slot can be raised up to MaxLevel.
  if (const int slot = SlotOfSkill(skill); slot >= 0 && level >= GetSlotLevel(slot)) return "CASTLE_SLOT_TOO_LOW";
  const int64_t price = CastleDatabase::CostAt(def->costs, level + 1);
  if (!Pay(price)) return "CASTLE_NO_PEARL";
  skillLevels.Set(static_cast<size_t>(skill), level + 1);
  RecomputeSums();
  ServerSave();
  ServerApplyEffects();
  ActivityLog::Event(this, "castle.skill",
                     util::Format("Kale yeteneği {0} → seviye {1} ({2} inci)", def->displayName, level + 1, price),
                     AuditSeverity::Info, std::nullopt, 0);
  return "CASTLE_OK_SKILL";
}

// Places an owned skill in a slot of its castle, or moves it there from another slot. A skill
// already in the target slot is replaced and keeps its level.
std::string PlayerCastleOnline::ServerActivate(int skill, int slot) {
  if (!RequireServer(*this, kClass, "ServerActivate")) return {};
  auto* db = CastleDatabase::Load();
  const CastleDatabase::Skill* def = db ? db->GetSkill(skill) : nullptr;
  if (!def || !loaded_) return "CASTLE_NOT_READY";
  if (!db->active) return "CASTLE_DISABLED";
  if (slot < 0 || slot >= SlotCount) return "CASTLE_BAD";
  if (def->castle != CastleDatabase::CastleOfSlot(slot)) return "CASTLE_WRONG_CASTLE";
  const int level = GetSkillLevel(skill);
  if (level < 1) return "CASTLE_SKILL_NOT_OWNED";
  if (GetSlotLevel(slot) < 1) return "CASTLE_SLOT_LOCKED";
  // The slot's level must reach the skill's: a skill at level 3 needs a slot at level 3 or higher.
  if (GetSlotLevel(slot) < level) return "CASTLE_SLOT_TOO_LOW";
  // Tested before the payment, so that repeating a request does not charge the activation price
  // again.
  if (GetSlotSkill(slot) == skill) return "CASTLE_ALREADY";
  if (!Pay(db->activationCost)) return "CASTLE_NO_PEARL";
  // The old slot is emptied first, which keeps the skill from counting in two slots.
  if (const int old = SlotOfSkill(skill); old >= 0) slotSkills.Set(static_cast<size_t>(old), -1);
  slotSkills.Set(static_cast<size_t>(slot), skill);
  RecomputeSums();
  ServerSave();
  ServerApplyEffects();
  ActivityLog::Event(this, "castle.activate", util::Format("Kale: {0} → yuva {1}", def->displayName, slot + 1),
                     AuditSeverity::Info, std::nullopt, 0);
  return "CASTLE_OK_ACTIVATE";
}

std::string PlayerCastleOnline::ServerRemove(int slot) {
  if (!RequireServer(*this, kClass, "ServerRemove")) return {};
  if (!loaded_) return "CASTLE_NOT_READY";
  // An empty slot is refused as well, so nothing is saved without a change.
  if (slot < 0 || slot >= SlotCount || GetSlotSkill(slot) < 0) return "CASTLE_BAD";
  // Only the placement ends; the skill's level and the slot's level stay, and no pearls move.
  slotSkills.Set(static_cast<size_t>(slot), -1);
  RecomputeSums();
  ServerSave();
  ServerApplyEffects();
  return "CASTLE_OK_REMOVE";
}

// Pushes the sums into the parts of the ship that hold their own copy. It reads statTotals, so the
// sums must be fresh, and it can be called repeatedly without bonuses piling up.
void PlayerCastleOnline::ServerApplyEffects() {
  if (!RequireServer(*this, kClass, "ServerApplyEffects")) return;
  if (auto* stats = GetComponent<PlayerStatsOnline>()) {
    const int b = util::RoundToInt(statTotals[CastleStat::MaxHpFlat]);
    // appliedHpBonus_ is the bonus already contained in the maximum. Passing it with the new one
    // lets the old share be exchanged: going from 300 to 500 must add 200, not 500.
    if (b != appliedHpBonus_) {
      const RememberedHp hp =
          WithRememberedHpBonus({stats->currentHp.Value(), stats->maxHp.Value()}, appliedHpBonus_, b, stats->isDead);
      appliedHpBonus_ = b;
      stats->maxHp = hp.max;
      stats->currentHp = hp.current;
      stats->ServerUpdateSpeedFromHp();
    }
  }
  if (auto* mover = GetComponent<ShipMovement>()) {
    // Assigned, not added, so removing a skill brings the speeds back down as well.
    mover->castleSpeedBonus = statTotals[CastleStat::SpeedFlat];
    mover->castleDamagedSpeedBonus = statTotals[CastleStat::DamagedSpeedFlat];
  }
  // The deck comes last, when the sums behind LoadoutBonus already hold the new slot count.
  if (auto* deck = GetComponent<PlayerDeckOnline>()) deck->ServerRefreshBonusSlots();
}

void PlayerCastleOnline::ServerSave() {
  if (!RequireServer(*this, kClass, "ServerSave")) return;
  // No account has been loaded, so there is nowhere to store the lists.
  if (accountId <= 0) return;
  PlayerSaveUtility::SaveString(accountId, SlotLevelsKey, JoinList(slotLevels));
  PlayerSaveUtility::SaveString(accountId, SlotSkillsKey, JoinList(slotSkills));
  PlayerSaveUtility::SaveString(accountId, SkillLevelsKey, JoinList(skillLevels));
  // The three texts belong together, so they are flushed once after the last one is written.
  PlayerSaveUtility::Flush(accountId);
}

void PlayerCastleOnline::Reply(const std::string& key) {
  // Without a client connection the result is dropped; the change itself stands.
  if (auto* conn = connectionToClient()) TargetResult(conn, key);
}

// The numbers arrive as the client sent them. Range and ownership are checked in the Server
// methods, so a new command needs its checks there too.
void PlayerCastleOnline::CmdBuySlotLevelBody(int32_t slot) { Reply(ServerBuySlotLevel(slot)); }
void PlayerCastleOnline::CmdBuySkillLevelBody(int32_t skill) { Reply(ServerBuySkillLevel(skill)); }
void PlayerCastleOnline::CmdActivateBody(int32_t skill, int32_t slot) { Reply(ServerActivate(skill, slot)); }
void PlayerCastleOnline::CmdRemoveBody(int32_t slot) { Reply(ServerRemove(slot)); }

// ---- client ----

void PlayerCastleOnline::TargetResultBody(net::NetworkConnection*, std::string key) {
  // Redraws for refusals too, as the panel may be waiting for an answer.
  ViewEvent<CastlePanelDirty>::Raise(world(), {});
  if (std::string text = Message(key); !text.empty()) ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

void PlayerCastleOnline::ApplyVision() {
  // Other players' ships also have this component on a client; only the local one may set the
  // lookout's vision.
  if (isClient() && isLocalPlayer())
    ViewEvent<CastleVisionChanged>::Raise(world(), {statTotals[CastleStat::VisionPercent]});
}

void PlayerCastleOnline::OnStartClient() {
  // Where the server runs in the same process, it keeps the sums itself.
  if (!isServer()) RecomputeSums();
}

void PlayerCastleOnline::OnStartLocalPlayer() {
  // Sends the vision bonus at the start, without waiting for the next list change.
  ApplyVision();
  ViewEvent<CastleLocalPlayerStarted>::Raise(world(), {});
}

void PlayerCastleOnline::OnStopClient() {
  // Takes the bonus back, so that it does not outlast the ship that gave it.
  if (isLocalPlayer()) ViewEvent<CastleVisionChanged>::Raise(world(), {0.0f});
}

void PlayerCastleOnline::OnListChanged(net::SyncListOp, size_t, const int32_t&, const int32_t&) {
  // The server skips this because its methods refresh the sums once after their changes; moving a
  // skill, for instance, sets two entries. A client has only this callback to follow changes, and
  // does it for other players' ships too.
  if (!isServer()) RecomputeSums();
  if (!isClient() || !isLocalPlayer()) return;
  ViewEvent<CastlePanelDirty>::Raise(world(), {});
  ApplyVision();
}

// ---- what the earlier subsystems read ----

void PlayerCastleOnline::AddHarpoonBonuses(HarpoonBonuses& b) const {
  // Adds to the castle fields instead of assigning, so amounts already in the struct are kept.
  b.castleDamagePercent += statTotals[CastleStat::HarpoonDamagePercent];
  b.castleRangePercent += statTotals[CastleStat::HarpoonRangePercent];
  b.castleReloadSeconds += statTotals[CastleStat::HarpoonReloadSeconds];
}

void PlayerCastleOnline::AddCombatBonuses(ShooterBonuses& b) const {
  b.castleDamagePercent += statTotals[CastleStat::DamagePercent];
  b.castleHitChancePercent += statTotals[CastleStat::HitChancePercent];
  b.castleCritChancePercent += statTotals[CastleStat::CritChancePercent];
  b.castleElitePointPercent += statTotals[CastleStat::ElitePointPercent];
  // Seconds, not percent, unlike the sums above.
  b.castleReloadSeconds += statTotals[CastleStat::CannonReloadSeconds];
}

float PlayerCastleOnline::LoadoutBonus(LoadoutStat stat) const {
  switch (stat) {
    case LoadoutStat::RepairSpeedPercent: return statTotals[CastleStat::RepairSpeedPercent];
    case LoadoutStat::BoardingDefensePercent: return statTotals[CastleStat::BoardingDefensePercent];
    case LoadoutStat::BoardingGoldPercent: return statTotals[CastleStat::BoardingGoldPercent];
    case LoadoutStat::WeaponSlotsFlat: return statTotals[CastleStat::WeaponSlotsFlat];
  }
  // Any kind not listed above gets nothing from the castles.
  return 0.0f;
}

}  // namespace tdw
