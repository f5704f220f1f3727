/*
 * Works out whether the pearl promotion is running, how many seconds it has left and by what
 * number a pack's pearls are multiplied. The state is one PearlEventState per world, filled by
 * whichever comes first: Install, SetConfig or the first Config call. Install and SetConfig are
 * given their world, whereas Config and what builds on it use the current one and find no config
 * without it. The time left is worked out from the clock at each call and is not stored.
 */
#include "game/market/PearlEventManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/market/StarterPackDefinition.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kFile = "PearlEventConfig.json";

// What one world knows of the asset: looked for once, warned about once.
struct PearlEventState {
  std::optional<PearlEventConfig> config;
  bool loaded = false;
  bool warnedMissing = false;
  bool broken = false;
};

PearlEventState* State() {
  auto* w = engine::World::Current();
  return w ? &w->Service<PearlEventState>() : nullptr;
}

void LoadInto(engine::World& world, PearlEventState& s) {
  if (s.loaded) return;
  // Set before the file is read, so a missing or broken file is not tried again at every query.
  s.loaded = true;
  auto text = engine::Resources::LoadText(world, kFile);
  if (!text) return;
  TableErrors errors;
  s.config = PearlEventConfig::Parse(kFile, text, errors);
  for (const auto& e : errors) engine::Log::Error("[PearlEventManager] {}", e);
  s.broken = !errors.empty();
}

}  // namespace

std::optional<PearlEventConfig> PearlEventConfig::Parse(std::string_view file, const std::optional<std::string>& text,
                                                        TableErrors& errors) {
  TableReader reader(file, errors);
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  PearlEventConfig c;
  TableReader::Record r(reader, *root, "PearlEventConfig");
  r.OnlyMembers({"startYear", "startMonth", "startDay", "startHourUtc", "startMinuteUtc", "durationHours",
                 "pearlMultiplier"});
  // The date is checked when the window is evaluated, as the promotion's rules say; the
  // reader only refuses what is not a number.
  constexpr int kAny = -1'000'000;
  // The struct's own values are the fallbacks: a file that holds only a startDay of 5 means 5
  // January 2026, 00:00 UTC, for one hour at three times the pearls.
  c.startYear = r.Int("startYear", c.startYear, kAny);
  c.startMonth = r.Int("startMonth", c.startMonth, kAny);
  c.startDay = r.Int("startDay", c.startDay, kAny);
  c.startHourUtc = r.Int("startHourUtc", c.startHourUtc, kAny);
  c.startMinuteUtc = r.Int("startMinuteUtc", c.startMinuteUtc, kAny);
  c.durationHours = r.Float("durationHours", c.durationHours, -1e9f);
  c.pearlMultiplier = r.Int("pearlMultiplier", c.pearlMultiplier, kAny);
  // One faulty member drops the whole config, so a window never runs on a mix of read values and
  // fallbacks.
  if (reader.ErrorCount() != before) return std::nullopt;
  return c;
}

bool PearlEventManager::Install(engine::World& world) {
  auto& s = world.Service<PearlEventState>();
  LoadInto(world, s);
  return !s.broken;
}

// Marking the state as loaded keeps the asset from replacing this config at a later query. An
// empty config means no promotion. Config returns a pointer into this state, so a pointer taken
// earlier should not be kept across this call.
void PearlEventManager::SetConfig(engine::World& world, std::optional<PearlEventConfig> config) {
  auto& s = world.Service<PearlEventState>();
  s.loaded = true;
  s.config = std::move(config);
}

const PearlEventConfig* PearlEventManager::Config() {
  auto* s = State();
  if (!s) return nullptr;
  LoadInto(*engine::World::Current(), *s);
  return s->config ? &*s->config : nullptr;
}

const PearlEventConfig* PearlEventManager::GetConfigOrWarn() {
  const PearlEventConfig* c = Config();
  if (c) return c;
  if (auto* s = State(); s && !s->warnedMissing) {
    s->warnedMissing = true;
    engine::Log::Warning(
        "[PearlEventManager] Yapılandırma dosyası \"{}\" bulunamadı; üçlü inci etkinliği hiç etkin olmayacak.",
        ResourcePath);
  }
  return nullptr;
}

bool PearlEventManager::IsPearlPack(std::string_view packId) {
  if (util::IsNullOrWhiteSpace(packId)) return false;
  constexpr std::string_view prefix = PearlPackIdPrefix;
  if (packId.size() < prefix.size()) return false;
  // Only the id's ASCII letters are lowered, so "Pearl_Pack_Big" matches, and the prefix constant
  // itself must stay in lower case.
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = packId[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

float PearlEventManager::GetSecondsRemaining(const PearlEventConfig& c, TimePoint now) {
  using namespace std::chrono;
  // month and day hold a single byte, so the numbers are clamped before the cast: 257 could
  // otherwise turn into month 1, while 0 and 255 both fail date.ok() below.
  const year_month_day date{year{c.startYear}, month{static_cast<unsigned>(std::clamp(c.startMonth, 0, 255))},
                            day{static_cast<unsigned>(std::clamp(c.startDay, 0, 255))}};
  const bool timeOk = c.startHourUtc >= 0 && c.startHourUtc <= 23 && c.startMinuteUtc >= 0 && c.startMinuteUtc <= 59;
  if (!date.ok() || c.startYear < 1 || c.startYear > 9999 || !timeOk) {
    engine::Log::Error(
        "[PearlEventManager] Yapılandırılan tarih veya saat geçersiz; yılı, ayı ve günü kontrol edin. {}",
        fmt::format("{:04}-{:02}-{:02} {:02}:{:02} bir takvim tarihi değil.", c.startYear, c.startMonth, c.startDay,
                    c.startHourUtc, c.startMinuteUtc));
    return 0;
  }
  const TimePoint start = sys_days{date} + hours{c.startHourUtc} + minutes{c.startMinuteUtc};
  // A negative duration counts as zero, which makes start and end equal and the window empty.
  const double durationSeconds = std::max(0.0, static_cast<double>(c.durationHours)) * 3600.0;
  const TimePoint end = start + duration_cast<system_clock::duration>(duration<double>(durationSeconds));
  // The start belongs to the window and the end does not: one hour from 00:00 gives 3600 at 00:00,
  // 2700 at 00:15 and 0 at 01:00.
  if (now < start || now >= end) return 0;
  return static_cast<float>(duration<double>(end - now).count());
}

float PearlEventManager::GetSecondsRemaining(const PearlEventConfig& config) {
  auto* w = engine::World::Current();
  // The world's own clock decides when there is a current world; the system clock only stands in
  // without one.
  return GetSecondsRemaining(config, w ? w->utc().Now() : std::chrono::system_clock::now());
}

float PearlEventManager::GetActiveEventSecondsRemaining() {
  const PearlEventConfig* c = GetConfigOrWarn();
  if (!c) return 0;
  return std::max(0.0f, GetSecondsRemaining(*c));
}

int PearlEventManager::GetPearlMultiplierFor(const StarterPackDefinition* pack) {
  // Other packs leave before the config is asked for, so they cannot use up the one warning about
  // a missing file.
  if (!pack || !IsPearlPack(pack->packId)) return 1;
  const PearlEventConfig* c = GetConfigOrWarn();
  if (!c) return 1;
  if (GetSecondsRemaining(*c) <= 0) return 1;
  return EffectiveMultiplier(c->pearlMultiplier);
}

}  // namespace tdw
