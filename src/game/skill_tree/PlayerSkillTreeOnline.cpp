/*
 * Turns two synchronised values, the purchased point count and the level list, into per-stat sums
 * and hands those sums to the systems that ask for bonuses. On the server a load fills both
 * values, and an accepted purchase, distribution or reset changes them, saves them and sends back
 * a result code. Level slots match the table's skills by position, while the saved text names
 * skills by id. Whoever changes a level on the server must recompute the sums before applying
 * effects, because hit points and speed are taken from the sums. Clients rebuild the sums from
 * their own copy of the list.
 */
#include "game/skill_tree/PlayerSkillTreeOnline.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/RememberedHpBonus.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/skill_tree/SkillTreeViewEvents.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {
constexpr std::string_view kClass = "PlayerSkillTreeOnline";

struct Code {
  std::string_view key, fallback;
};
// Message finds only the keys listed here, so a new result code needs an entry or the player gets
// no notice for it. The second text is the fallback handed to the localisation lookup.
constexpr std::array<Code, 10> kCodes{{
    {"SKILL_OK_POINT", "1 skill puanı alındı."},
    {"SKILL_OK_SAVE", "Skill'ler kaydedildi."},
    {"SKILL_OK_RESET", "Tüm yetenekler sıfırlandı."},
    {"SKILL_NOT_READY", "Skill bilgilerin yükleniyor, birazdan tekrar dene."},
    {"SKILL_DISABLED", "Yetenek ağacı şu anda geçici olarak kapalı."},
    {"SKILL_MAX_POINTS", "Tüm skill puanlarını zaten aldın."},
    {"SKILL_NO_CRYSTAL", "Yeterli kristalin yok."},
    {"SKILL_INVALID", "Skill dağıtımı geçersiz, tekrar dene."},
    {"SKILL_NO_POINTS", "Yeterli skill puanın yok."},
    {"SKILL_NOTHING_TO_RESET", "Sıfırlanacak yetenek puanı yok."},
}};

// The level pieces of "SkillTree_Levels": "id:level" joined by ","; later pieces win, pieces
// that do not read are skipped.
SkillTreeDatabase::Levels ParseLevels(std::string_view text) {
  SkillTreeDatabase::Levels out;
  size_t start = 0;
  // The test is <= so that an empty piece after a trailing comma, or an empty text, still gets one
  // harmless pass. The last piece has end == size, and end + 1 then ends the loop. For example
  // "a:2,b,a:3" yields only a = 3.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string_view piece = text.substr(start, end - start);
    const size_t colon = piece.find(':');
    // A colon at position 0 would mean an empty id, so such a piece is dropped.
    if (colon != std::string_view::npos && colon >= 1) {
      if (auto level = util::ParseInt(piece.substr(colon + 1))) out[std::string(piece.substr(0, colon))] = *level;
    }
    start = end + 1;
  }
  return out;
}
}  // namespace

// ---- reads ----

float PlayerSkillTreeOnline::Get(const engine::GameObject& player, SkillStat stat) {
  auto* t = player.GetComponent<PlayerSkillTreeOnline>();
  return t ? t->statTotals[stat] : 0.0f;
}

// Non-positive amounts and non-positive sums return the amount unchanged; writing the test as !(p
// > 0) catches NaN as well. With a sum of 25 and an amount of 10 the product is 12.5, which rounds
// to 12.
int64_t PlayerSkillTreeOnline::Boost(const engine::GameObject& player, SkillStat stat, int64_t amount) {
  const float p = Get(player, stat);
  if (amount <= 0 || !(p > 0)) return amount;
  return util::RoundToLong((static_cast<double>(p) / 100.0 + 1.0) * static_cast<double>(amount));
}

// The work is done in 64 bits and clamped afterwards, so a boosted value too large for int stops
// at the limit instead of wrapping.
int PlayerSkillTreeOnline::Boost(const engine::GameObject& player, SkillStat stat, int amount) {
  const int64_t r = Boost(player, stat, static_cast<int64_t>(amount));
  return static_cast<int>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// A table that is not loaded counts as switched off.
bool PlayerSkillTreeOnline::IsActive() {
  auto* db = SkillTreeDatabase::Load();
  return db && db->active;
}

std::string PlayerSkillTreeOnline::Message(std::string_view code) {
  for (const Code& c : kCodes)
    if (c.key == code) return SkillTreeDatabase::L(c.key, c.fallback);
  return {};
}

int PlayerSkillTreeOnline::MaxPoints() const {
  auto* db = SkillTreeDatabase::Load();
  return db ? static_cast<int>(db->pointCrystalCosts.size()) : 0;
}

// The count of points already bought is the index of the next price: with costs {100, 200} and one
// point bought the answer is 200, with two bought it is 0. Zero therefore means there is nothing
// to sell, and ServerBuySkillPoint refuses on it.
int64_t PlayerSkillTreeOnline::NextPointCost() const {
  auto* db = SkillTreeDatabase::Load();
  if (!db || purchasedPoints < 0 || purchasedPoints >= MaxPoints()) return 0;
  return db->pointCrystalCosts[static_cast<size_t>(purchasedPoints.Value())];
}

// A skill's value for its current level replaces the lower ones and is not added to them: values
// {2, 4, 6} at level 2 contribute 4. The shorter of table and level list bounds the loop, since
// the two can differ in length.
float PlayerSkillTreeOnline::SumOf(SkillStat stat) const {
  auto* db = SkillTreeDatabase::Load();
  if (stat == SkillStat::None || !db) return 0.0f;
  float sum = 0;
  const size_t n = std::min(db->skills.size(), skillLevels.size());
  for (size_t i = 0; i < n; ++i) {
    const auto& s = db->skills[i];
    const int level = skillLevels[i];
    if (level < 1) continue;
    if (s.stat == stat) sum += SkillTreeDatabase::Skill::ValueIn(s.statValues, level);
    if (s.stat2 == stat) sum += SkillTreeDatabase::Skill::ValueIn(s.stat2Values, level);
  }
  return sum;
}

// Needed after every change to skillLevels, because the bonus reads use statTotals and do not look
// at the levels.
void PlayerSkillTreeOnline::RecomputeSums() {
  for (int i = 0; i < kSkillStatCount; ++i) statTotals.values[static_cast<size_t>(i)] = SumOf(static_cast<SkillStat>(i));
}

int PlayerSkillTreeOnline::GetLevel(std::string_view skillId) const {
  auto* db = SkillTreeDatabase::Load();
  if (!db) return 0;
  for (size_t i = 0; i < db->skills.size() && i < skillLevels.size(); ++i)
    if (db->skills[i].id == skillId) return skillLevels[i];
  return 0;
}

SkillTreeDatabase::Levels PlayerSkillTreeOnline::GetLevels() const {
  SkillTreeDatabase::Levels out;
  if (auto* db = SkillTreeDatabase::Load())
    for (size_t i = 0; i < db->skills.size() && i < skillLevels.size(); ++i) out[db->skills[i].id] = skillLevels[i];
  return out;
}

// One level costs one point, so the sum of the levels is the number of points spent. A negative
// entry counts as zero and cannot offset another skill.
int PlayerSkillTreeOnline::SpentPoints() const {
  int sum = 0;
  for (int32_t l : skillLevels) sum += std::max(0, l);
  return sum;
}

// ---- server ----

void PlayerSkillTreeOnline::OnStartServer() { EnsureSizes(); }

// Only ever grows the list, filling new slots with level 0. Surplus slots stay, and the load sets
// them to 0.
void PlayerSkillTreeOnline::EnsureSizes() {
  if (!RequireServer(*this, kClass, "EnsureSizes")) return;
  auto* db = SkillTreeDatabase::Load();
  const size_t want = db ? db->skills.size() : 0;
  while (skillLevels.size() < want) skillLevels.Add(0);
}

// Fills points and levels from the account's saved values, clamping both to what the table and
// MaxLevel allow. Ids below 1 return before anything changes, so the component stays unloaded.
// Sizing comes first because the loop below walks the existing slots.
void PlayerSkillTreeOnline::ServerLoadWithAccountId(int id) {
  if (!RequireServer(*this, kClass, "ServerLoadWithAccountId")) return;
  if (id < 1) return;
  accountId = id;
  EnsureSizes();
  purchasedPoints = std::clamp(PlayerSaveUtility::LoadInt(id, PointsKey, 0), 0, MaxPoints());
  const SkillTreeDatabase::Levels saved = ParseLevels(PlayerSaveUtility::LoadString(id, LevelsKey, ""));
  auto* db = SkillTreeDatabase::Load();
  for (size_t i = 0; i < skillLevels.size(); ++i) {
    int level = 0;
    if (db && i < db->skills.size() && !db->skills[i].id.empty())
      level = std::clamp(SkillTreeDatabase::Level(&saved, db->skills[i].id), 0, MaxLevel);
    // Writing only the slots that differ leaves the synchronised list alone where a level stays
    // the same.
    if (skillLevels[i] != level) skillLevels.Set(i, level);
  }
  // The buy, save and reset methods answer SKILL_NOT_READY until this is set, and ServerFlush
  // writes nothing, so default values cannot overwrite a stored tree before the load.
  loaded = true;
  RecomputeSums();
  ServerApplyEffects();
}

// Unlearned skills are left out, since the load reads a missing id as level 0: levels 2, 0, 1 for
// skills a, b, c are stored as "a:2,c:1".
void PlayerSkillTreeOnline::ServerSave() {
  if (!RequireServer(*this, kClass, "ServerSave")) return;
  if (accountId < 1) return;
  std::string levels;
  if (auto* db = SkillTreeDatabase::Load())
    for (size_t i = 0; i < db->skills.size() && i < skillLevels.size(); ++i) {
      if (skillLevels[i] < 1) continue;
      if (!levels.empty()) levels += ',';
      levels += db->skills[i].id + ":" + util::ToText(skillLevels[i]);
    }
  PlayerSaveUtility::SaveInt(accountId, PointsKey, purchasedPoints);
  PlayerSaveUtility::SaveString(accountId, LevelsKey, levels);
  PlayerSaveUtility::Flush(accountId);
}

// Can be called repeatedly. appliedHpBonus records the bonus already contained in maxHp, so an
// unchanged bonus is skipped and a changed one replaces the old instead of stacking on it.
void PlayerSkillTreeOnline::ServerApplyEffects() {
  if (!RequireServer(*this, kClass, "ServerApplyEffects")) return;
  if (auto* stats = GetComponent<PlayerStatsOnline>()) {
    const int b = util::RoundToInt(statTotals[SkillStat::MaxHpFlat]);
    if (b != appliedHpBonus) {
      const RememberedHp hp =
          WithRememberedHpBonus({stats->currentHp.Value(), stats->maxHp.Value()}, appliedHpBonus, b, stats->isDead);
      appliedHpBonus = b;
      stats->maxHp = hp.max;
      stats->currentHp = hp.current;
      stats->ServerUpdateSpeedFromHp();
    }
  }
  // Speed is assigned, not added, so no earlier value has to be remembered.
  if (auto* mover = GetComponent<ShipMovement>()) mover->skillSpeedBonus = statTotals[SkillStat::SpeedFlat];
}

// Payment is the last check, so no other refusal costs crystals, and the point is added only once
// the wallet has paid. A new point changes no level, so neither the sums nor the effects need
// refreshing.
std::string PlayerSkillTreeOnline::ServerBuySkillPoint() {
  if (!RequireServer(*this, kClass, "ServerBuySkillPoint")) return {};
  if (!loaded) return "SKILL_NOT_READY";
  if (!IsActive()) return "SKILL_DISABLED";
  if (purchasedPoints >= MaxPoints()) return "SKILL_MAX_POINTS";
  const int64_t price = NextPointCost();
  auto* wallet = GetComponent<PlayerWalletOnline>();
  if (!wallet || price <= 0) return "SKILL_NOT_READY";
  if (!wallet->ServerSpendCrystal(price, "ServerBuySkillPoint", __FILE__)) return "SKILL_NO_CRYSTAL";
  purchasedPoints = purchasedPoints + 1;
  ServerSave();
  return "SKILL_OK_POINT";
}

// Takes the complete list of levels in table order, not a list of changes. Everything is checked
// before the first slot is written, so a refused distribution leaves the tree as it was.
std::string PlayerSkillTreeOnline::ServerSaveSkills(const std::vector<int32_t>* levels) {
  if (!RequireServer(*this, kClass, "ServerSaveSkills")) return {};
  if (!loaded) return "SKILL_NOT_READY";
  if (!IsActive()) return "SKILL_DISABLED";
  auto* db = SkillTreeDatabase::Load();
  if (!levels || !db || levels->size() != db->skills.size()) return "SKILL_INVALID";
  SkillTreeDatabase::Levels candidate;
  int64_t sum = 0;
  for (size_t i = 0; i < levels->size(); ++i) {
    const int current = i < skillLevels.size() ? skillLevels[i] : 0;
    const int32_t want = (*levels)[i];
    // Levels may only stay or rise here; lowering them takes a reset. At a current level of 2, a
    // wish for 1 is refused. As loaded levels start at 0, this also turns away negative numbers.
    if (want > MaxLevel || want < current) return "SKILL_INVALID";
    candidate[db->skills[i].id] = want;
    sum += want;
  }
  // The sum includes levels learned earlier, so it is compared with all purchased points and not
  // with the unspent ones. With 10 bought and 7 spent, a list summing to 10 passes and 11 fails.
  if (sum > purchasedPoints) return "SKILL_NO_POINTS";
  // Requirements are tested against the finished candidate, which is why this is a second loop: a
  // skill and the one it depends on can be learned in the same save, whatever their order in the
  // table.
  for (size_t i = 0; i < levels->size(); ++i)
    if ((*levels)[i] >= 1 && !db->RequirementsMet(&db->skills[i], candidate)) return "SKILL_INVALID";
  for (size_t i = 0; i < levels->size() && i < skillLevels.size(); ++i)
    if (skillLevels[i] != (*levels)[i]) skillLevels.Set(i, (*levels)[i]);
  RecomputeSums();
  ServerSave();
  ServerApplyEffects();
  return "SKILL_OK_SAVE";
}

// Sets the levels to 0 but keeps purchasedPoints, so the points can be spent again. Having nothing
// spent is refused before the charge, and a reset cost of 0 or less skips the wallet.
std::string PlayerSkillTreeOnline::ServerResetSkills() {
  if (!RequireServer(*this, kClass, "ServerResetSkills")) return {};
  if (!loaded) return "SKILL_NOT_READY";
  if (!IsActive()) return "SKILL_DISABLED";
  if (SpentPoints() < 1) return "SKILL_NOTHING_TO_RESET";
  auto* db = SkillTreeDatabase::Load();
  if (db && db->resetCrystalCost > 0) {
    auto* wallet = GetComponent<PlayerWalletOnline>();
    if (!wallet || !wallet->ServerSpendCrystal(db->resetCrystalCost, "ServerResetSkills", __FILE__))
      return "SKILL_NO_CRYSTAL";
  }
  for (size_t i = 0; i < skillLevels.size(); ++i)
    if (skillLevels[i] != 0) skillLevels.Set(i, 0);
  RecomputeSums();
  ServerSave();
  ServerApplyEffects();
  return "SKILL_OK_RESET";
}

// Without a client connection the code is dropped; the change itself has already been made and
// saved.
void PlayerSkillTreeOnline::Reply(const std::string& code) {
  if (!RequireServer(*this, kClass, "Reply")) return;
  if (auto* conn = connectionToClient()) TargetResult(conn, code);
}

void PlayerSkillTreeOnline::CmdBuySkillPointBody() { Reply(ServerBuySkillPoint()); }
void PlayerSkillTreeOnline::CmdSaveSkillsBody(std::vector<int32_t> levels) { Reply(ServerSaveSkills(&levels)); }
void PlayerSkillTreeOnline::CmdResetSkillsBody() { Reply(ServerResetSkills()); }

// ---- client ----

void PlayerSkillTreeOnline::TargetResultBody(net::NetworkConnection*, std::string code) {
  // The reset event goes out before the general state change. Refusals raise the state change too,
  // and a code without a text ends there without a notice.
  if (code == "SKILL_OK_RESET") ViewEvent<SkillTreeSkillsReset>::Raise(world(), {});
  ViewEvent<SkillTreeStateChanged>::Raise(world(), {this});
  if (std::string text = Message(code); !text.empty()) ViewEvent<ShortNotice>::Raise(world(), {std::move(text)});
}

void PlayerSkillTreeOnline::OnStartClient() {
  // When server and client share a process, the server methods keep the sums up to date, so only a
  // pure client computes them here.
  if (!isServer()) RecomputeSums();
}

void PlayerSkillTreeOnline::OnStartLocalPlayer() { TellPanel(); }

void PlayerSkillTreeOnline::TellPanel() {
  // Limited to the local player's own object, so changes on other players' ships do not raise the
  // event.
  if (isClient() && isLocalPlayer()) ViewEvent<SkillTreeStateChanged>::Raise(world(), {this});
}

void PlayerSkillTreeOnline::OnPointsChanged(const int32_t&, const int32_t&) { TellPanel(); }

void PlayerSkillTreeOnline::OnLevelsChanged(net::SyncListOp, size_t, const int32_t&, const int32_t&) {
  // The server recomputes once after writing all its slots; a pure client has no such point and
  // recomputes on each list change.
  if (!isServer()) RecomputeSums();
  TellPanel();
}

// ---- what the earlier subsystems read ----

void PlayerSkillTreeOnline::AddHarpoonBonuses(HarpoonBonuses& b) const {
  // Adds to the fields rather than setting them, so whatever is already in the struct is kept.
  b.skillDamagePercent += statTotals[SkillStat::HarpoonDamagePercent];
  b.skillRangeFlat += statTotals[SkillStat::HarpoonRangeFlat];
  b.skillReloadSeconds += statTotals[SkillStat::HarpoonReloadSeconds];
}

void PlayerSkillTreeOnline::AddCombatBonuses(ShooterBonuses& b) const {
  b.skillDamagePercent += statTotals[SkillStat::DamagePercent];
  b.skillHitChancePercent += statTotals[SkillStat::HitChancePercent];
  b.skillCritChancePercent += statTotals[SkillStat::CritChancePercent];
  b.skillElitePointPercent += statTotals[SkillStat::ElitePointPercent];
  b.skillPowderDamagePercent += statTotals[SkillStat::PowderDamagePercent];
  b.skillPlayerDamagePercent += statTotals[SkillStat::PlayerDamagePercent];
  b.skillExperiencePercent += statTotals[SkillStat::ExperiencePercent];
  b.skillCannonRangeFlat += statTotals[SkillStat::CannonRangeFlat];
}

float PlayerSkillTreeOnline::LoadoutBonus(LoadoutStat stat) const {
  switch (stat) {
    case LoadoutStat::RepairSpeedPercent: return statTotals[SkillStat::RepairSpeedPercent];
    case LoadoutStat::BoardingDefensePercent: return statTotals[SkillStat::BoardingDefensePercent];
    case LoadoutStat::BoardingGoldPercent: return statTotals[SkillStat::BoardingGoldPercent];
    // No skill stat feeds weapon slots, so this source contributes nothing.
    case LoadoutStat::WeaponSlotsFlat: return 0.0f;
  }
  return 0.0f;
}

}  // namespace tdw
