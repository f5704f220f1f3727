/*
 * Holds the clash event's switch, bonuses and damage multipliers per ammo, and keeps them in a
 * JSON file. The values live in one service object of the current world, which the static
 * functions fetch through Current or Loaded; Loaded reads the file on first use. Setters clamp,
 * change the object and save it whole, and getters fall back to defaults when there is no world. A
 * multiplier of one is never stored, so an ammo missing from a table means "unchanged". Load and
 * Save share a flag that keeps an unreadable file from being overwritten before it is set aside.
 */
#include "game/combat/ClashEventSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerAuditLog.h"
#include "game/combat/ClashSword.h"
#include "game/combat/CombatEvents.h"
#include "game/combat/KeptFile.h"
#include "game/data/AmmoDatabase.h"
#include "game/common/AtomicFileUtility.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"

namespace tdw {

using engine::Log;
using nlohmann::ordered_json;

namespace {
// Table returns a reference, so the case without a world needs an object that outlives the call.
const std::unordered_map<std::string, float> kEmpty;

// std::clamp would hand a NaN straight back, since every comparison with it is false; here it
// becomes the lower bound.
float ClampF(float v, float lo, float hi) {
  if (std::isnan(v)) return lo;
  return std::clamp(v, lo, hi);
}

// A missing or null member gives the fallback, but a member of another type throws, which makes
// ParseFile reject the whole text instead of half applying it.
float Number(const ordered_json& o, const char* key, float fallback) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
  return it->get<float>();
}
}  // namespace

// Near one the tolerance is about 0.000001, so 1.0000005 counts as one and 1.001 does not. This
// decides whether a multiplier is stored at all.
bool ClashEventSettings::ApproximatelyOne(float v) {
  const float tolerance = std::max(0.000001f * std::max(std::fabs(v), 1.0f), 8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(1.0f - v) < tolerance;
}

// At most three decimals, without trailing zeros: 1.5 gives "1.5" and 2 gives "2".
std::string ClashEventSettings::F(float v) { return util::ToText(v, "0.###"); }

std::string ClashEventSettings::FilePath() {
  auto* w = engine::World::Current();
  return w ? (w->persistentDataPath() / "clash" / "clash_event.json").string() : std::string();
}

// Gives the service without reading the file; null when there is no current world.
ClashEventSettings* ClashEventSettings::Current() {
  auto* w = engine::World::Current();
  return w ? &w->Service<ClashEventSettings>() : nullptr;
}

// The entry for code that needs the saved values. The file is read at most once through here, as
// Load sets the flag even when it fails.
ClashEventSettings* ClashEventSettings::Loaded() {
  ClashEventSettings* s = Current();
  if (s && !s->loaded) s->Load();
  return s;
}

// Either a complete FileData or nothing with `error` filled; exceptions from the JSON library,
// such as a text in "enabled", end in the catch below. Ranges are left to Apply.
std::optional<ClashEventSettings::FileData> ClashEventSettings::ParseFile(std::string_view text, std::string& error) {
  try {
    const ordered_json j = ordered_json::parse(text);
    if (!j.is_object()) {
      error = "not an object";
      return std::nullopt;
    }
    FileData d;
    if (auto it = j.find("enabled"); it != j.end() && !it->is_null()) d.enabled = it->get<bool>();
    d.bpBonusPercent = Number(j, "bpBonusPercent", DefaultBpBonusPercent);
    d.swordBpBonusPercent = Number(j, "swordBpBonusPercent", DefaultSwordBpBonusPercent);
    d.swordDamageMultiplier = Number(j, "swordDamageMultiplier", DefaultSwordDamageMultiplier);
    if (auto it = j.find("swordCount"); it != j.end() && !it->is_null()) {
      if (!it->is_number()) throw std::runtime_error("\"swordCount\" is not a number");
      // Read as a double and clamped before the cast, because converting a value outside int's
      // range is undefined: 1e12 becomes 1000 here, and Apply then narrows it to MaxSwordCount.
      const double c = it->get<double>();
      d.swordCount = static_cast<int>(std::clamp(c, -1.0, 1000.0));
    }
    // An "ammo" that is not an array is ignored, and so are entries that are not objects. A wrong
    // type inside an entry's numbers still rejects the file.
    if (auto it = j.find("ammo"); it != j.end() && it->is_array())
      for (const auto& e : *it) {
        if (!e.is_object()) continue;
        AmmoMult m;
        if (auto id = e.find("id"); id != e.end() && id->is_string()) m.id = id->get<std::string>();
        m.npc = Number(e, "npc", 1);
        m.player = Number(e, "player", 1);
        // -1 marks "mult" as absent; from 0 up it replaces both separate values in Apply.
        m.mult = Number(e, "mult", -1);
        d.ammo.push_back(std::move(m));
      }
    return d;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

// The member names must match those ParseFile reads. The ordered JSON type writes them in the
// order they are set here.
std::string ClashEventSettings::FormatFile(const FileData& d) {
  ordered_json j;
  j["enabled"] = d.enabled;
  j["ammo"] = ordered_json::array();
  for (const auto& m : d.ammo) j["ammo"].push_back({{"id", m.id}, {"npc", m.npc}, {"player", m.player}, {"mult", m.mult}});
  j["bpBonusPercent"] = d.bpBonusPercent;
  j["swordBpBonusPercent"] = d.swordBpBonusPercent;
  j["swordDamageMultiplier"] = d.swordDamageMultiplier;
  j["swordCount"] = d.swordCount;
  return j.dump(2);
}

// Brings every value into its range, so a file edited by hand cannot exceed the limits of the
// setters. It adds to the tables without clearing them first.
void ClashEventSettings::Apply(const FileData& d) {
  enabled = d.enabled;
  bpBonusPercent = ClampF(d.bpBonusPercent, 0, MaxBonusPercent);
  swordBpBonusPercent = ClampF(d.swordBpBonusPercent, 0, MaxBonusPercent);
  swordDamageMultiplier = ClampF(d.swordDamageMultiplier, MinMultiplier, MaxMultiplier);
  swordCount = std::clamp(d.swordCount, 0, MaxSwordCount);
  for (const auto& m : d.ammo) {
    if (m.id.empty()) continue;
    // With npc 2, player 3 and mult 1.5 both targets get 1.5; with mult -1 they keep 2 and 3.
    const float npc = m.mult >= 0 ? m.mult : m.npc;
    const float player = m.mult >= 0 ? m.mult : m.player;
    for (auto [value, table] : {std::pair{npc, &npcMultipliers}, std::pair{player, &playerMultipliers}}) {
      if (ApproximatelyOne(value)) continue;
      (*table)[m.id] = ClampF(value, MinMultiplier, MaxMultiplier);
    }
  }
}

void ClashEventSettings::Load() {
  // Set before anything can fail, so a missing or broken file is not read again on each getter
  // call.
  loaded = true;
  const std::string path = FilePath();
  try {
    std::string text;
    bool fromFile = false, fromBackup = false;
    // A save is written asynchronously, so text still pending is newer than the file and is taken
    // first.
    if (!AtomicFileUtility::TryGetPending(path, text)) {
      KeptFile::ReadResult r = KeptFile::Read(path);
      fileUnreadable = r.unreadable;
      // Without text the defaults stay in force; an error is logged only if the read reported one.
      if (!r.text) {
        if (!r.error.empty()) Log::Error("[ClashEvent] okunamadı: {}", r.error);
        return;
      }
      text = std::move(*r.text);
      fromFile = true;
      fromBackup = r.fromBackup;
    }
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    std::string error;
    auto data = ParseFile(text, error);
    // The backup is tried only when the failed text came from the main file; pending text or text
    // that already came from the backup has no second source.
    if (!data && fromFile && !fromBackup) {
      // A file that does not parse: its backup is tried, and the file is kept aside before
      // the next save, so the operator's settings are never lost to defaults unseen.
      fileUnreadable = true;
      Log::Error("[ClashEvent] okunamadı: {}", error);
      if (auto bak = KeptFile::ReadBackup(path)) data = ParseFile(*bak, error);
    }
    if (!data) {
      Log::Error("[ClashEvent] okunamadı: {}", error);
      return;
    }
    // Reached only with a fully parsed text, so a failed one leaves the defaults untouched.
    Apply(*data);
  } catch (const std::exception& e) {
    Log::Error("[ClashEvent] okunamadı: {}", e.what());
  }
}

bool ClashEventSettings::Enabled() {
  auto* s = Loaded();
  return s && s->enabled;
}
// The stored bonus, also while the event is off; GetBpMultiplier is where the switch is applied.
float ClashEventSettings::BpBonusPercent() {
  auto* s = Loaded();
  return s ? s->bpBonusPercent : DefaultBpBonusPercent;
}
float ClashEventSettings::SwordBpBonusPercent() {
  auto* s = Loaded();
  return s ? s->swordBpBonusPercent : DefaultSwordBpBonusPercent;
}
float ClashEventSettings::SwordDamageMultiplier() {
  auto* s = Loaded();
  return s ? s->swordDamageMultiplier : DefaultSwordDamageMultiplier;
}
int ClashEventSettings::SwordCount() {
  auto* s = Loaded();
  return s ? s->swordCount : DefaultSwordCount;
}

float ClashEventSettings::GetBpMultiplier(bool holdsSword) {
  auto* s = Loaded();
  if (!s || !s->enabled) return 1.0f;
  return std::max(0.0f, 1.0f + (s->bpBonusPercent + (holdsSword ? s->swordBpBonusPercent : 0.0f)) / 100.0f);
}

// Ignores the event switch, so that saving and the status JSON see the real settings while the
// event is off.
float ClashEventSettings::GetStoredMultiplier(std::string_view ammoId, ClashTarget target) {
  auto* s = Loaded();
  if (!s || ammoId.empty()) return 1.0f;
  const auto& table = target == ClashTarget::Npc ? s->npcMultipliers : s->playerMultipliers;
  auto it = table.find(std::string(ammoId));
  return it == table.end() ? 1.0f : it->second;
}

float ClashEventSettings::GetDamageMultiplier(std::string_view ammoId, ClashTarget target) {
  if (!Enabled()) return 1.0f;
  // Against players a single ammo can be changed; against NPCs every ammo with an entry is.
  if (target == ClashTarget::Player && ammoId != PlayerExtraDamageAmmoId) return 1.0f;
  return GetStoredMultiplier(ammoId, target);
}

// Does not load the file, so a caller that needs the saved values must have gone through Loaded
// before. The reference points at the live table and shows later changes.
const std::unordered_map<std::string, float>& ClashEventSettings::Table(ClashTarget target) {
  auto* s = Current();
  if (!s) return kEmpty;
  return target == ClashTarget::Npc ? s->npcMultipliers : s->playerMultipliers;
}

void ClashEventSettings::SetEnabled(bool on) {
  auto* s = Loaded();
  if (!s) return;
  const bool was = s->enabled;
  s->enabled = on;
  Save();
  // Raised only when the event goes from on to off on an active server; switching off twice raises
  // it once. The switch is already changed by then, so listeners see the event as off.
  if (was && !on && net::NetworkServer::Active())
    if (auto* w = engine::World::Current()) GameEvent<ClashEventEnded>::Raise(*w, {});
}

void ClashEventSettings::SetMultiplier(std::string_view ammoId, ClashTarget target, float mult) {
  if (ammoId.empty()) return;
  auto* s = Loaded();
  if (!s) return;
  auto& table = target == ClashTarget::Npc ? s->npcMultipliers : s->playerMultipliers;
  const float v = ClampF(mult, MinMultiplier, MaxMultiplier);
  // Setting one removes the entry instead of storing it, which is how an ammo is reset.
  if (ApproximatelyOne(v)) table.erase(std::string(ammoId));
  else table[std::string(ammoId)] = v;
  Save();
}

void ClashEventSettings::SetBonuses(float bpPercent, float swordBpPercent, float swordDamageMult, int swords) {
  auto* s = Loaded();
  if (!s) return;
  s->swordCount = std::clamp(swords, 0, MaxSwordCount);
  s->bpBonusPercent = ClampF(bpPercent, 0, MaxBonusPercent);
  s->swordBpBonusPercent = ClampF(swordBpPercent, 0, MaxBonusPercent);
  s->swordDamageMultiplier = ClampF(swordDamageMult, MinMultiplier, MaxMultiplier);
  Save();
}

// Takes the object as it is, without loading, so the setters call Loaded first; otherwise defaults
// would replace the saved values. A failure is logged and the values in memory stay.
void ClashEventSettings::Save() {
  auto* s = Current();
  auto* w = engine::World::Current();
  if (!s || !w) return;
  try {
    const std::string path = FilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Collects the ids of both tables once each and sorted. An ammo found in one table only is
    // written with 1 for the other target, which Apply skips on the next load.
    std::set<std::string> ids;
    for (const auto& [id, v] : s->npcMultipliers) ids.insert(id);
    for (const auto& [id, v] : s->playerMultipliers) ids.insert(id);
    FileData d;
    d.enabled = s->enabled;
    d.bpBonusPercent = s->bpBonusPercent;
    d.swordBpBonusPercent = s->swordBpBonusPercent;
    d.swordDamageMultiplier = s->swordDamageMultiplier;
    d.swordCount = s->swordCount;
    for (const auto& id : ids)
      d.ammo.push_back({id, GetStoredMultiplier(id, ClashTarget::Npc), GetStoredMultiplier(id, ClashTarget::Player), -1});
    // The unreadable file must be set aside before the new one is written over it. If that throws,
    // the write is skipped and the flag stays set, so the next save tries again.
    if (s->fileUnreadable) {
      KeptFile::KeepUnreadable(path, w->utc().Now());
      s->fileUnreadable = false;
    }
    AtomicFileUtility::WriteAtomicAsync(path, FormatFile(d));
  } catch (const std::exception& e) {
    Log::Error("[ClashEvent] yazılamadı: {}", e.what());
  }
}

// Reports the defaults with "enabled" false when there is no world. Multipliers are the stored
// ones, so they can be seen before the event starts.
std::string ClashEventSettings::Json() {
  auto* s = Loaded();
  std::string out = "{\"enabled\":";
  out += s && s->enabled ? "true" : "false";
  out += ",\"bpBonus\":" + F(s ? s->bpBonusPercent : DefaultBpBonusPercent);
  out += ",\"swordBpBonus\":" + F(s ? s->swordBpBonusPercent : DefaultSwordBpBonusPercent);
  out += ",\"swordDamage\":" + F(s ? s->swordDamageMultiplier : DefaultSwordDamageMultiplier);
  out += ",\"swordCount\":" + std::to_string(s ? s->swordCount : DefaultSwordCount);
  out += ",\"swords\":" + ClashSword::StatusJson();
  out += ",\"ammo\":[";
  bool first = true;
  // Keeps the first ammo of each id and skips repeats. Healing ammo and entries without an id are
  // left out too, and without a database the array is empty.
  std::set<std::string, std::less<>> listed;
  if (const AmmoDatabase* table = AmmoDatabase::Instance())
    for (const auto& a : table->allAmmos) {
      if (a.ammoId.empty() || a.isHealAmmo || !listed.insert(a.ammoId).second) continue;
      if (!first) out += ',';
      first = false;
      out += "{\"id\":" + ServerAuditLog::JsonString(a.ammoId) + ",\"name\":" + ServerAuditLog::JsonString(a.displayName) +
             ",\"damage\":" + std::to_string(a.damagePerCannon) +
             ",\"npc\":" + F(GetStoredMultiplier(a.ammoId, ClashTarget::Npc)) +
             ",\"player\":" + F(GetStoredMultiplier(a.ammoId, ClashTarget::Player)) + "}";
    }
  out += "]}";
  return out;
}

}  // namespace tdw
