/*
 * Loads the redeem codes from their JSON table, finds a code by its normalised form and decides
 * whether it has expired. EnsureSceneObject parses the whole table first and creates the world's
 * object only if no record was faulty. The expiry stays as text in the definition: Parse reads it
 * once to warn about a bad value, and IsExpired parses it again on each call.
 */
#include "game/market/RedeemCodeDatabase.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Reads a number from exactly n characters at a fixed position. The length check comes first so
// nothing is read past the end, and the comparison of p refuses a partial match: in "1a"
// from_chars succeeds but stops after the "1".
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  auto [p, ec] = std::from_chars(s.data() + at, s.data() + at + n, out);
  return ec == std::errc{} && p == s.data() + at + n;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> RedeemCodeDefinition::ParseExpiry(std::string_view raw) {
  using namespace std::chrono;
  const std::string text = util::Trim(raw);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The size test has to stay first, since it guards the indexing of positions 4 and 7. Columns
  // are fixed, so "2025-3-7" is refused for want of leading zeros.
  if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) ||
      !Digits(text, 8, 2, d))
    return std::nullopt;
  // After the date only a total length of 16 (minutes) or 19 (seconds) is accepted.
  // "2025-03-07T12:30Z" has 17 characters and is therefore refused.
  if (text.size() > 10) {
    if ((text[10] != ' ' && text[10] != 'T') || text.size() < 16 || text[13] != ':' || !Digits(text, 11, 2, h) ||
        !Digits(text, 14, 2, mi))
      return std::nullopt;
    if (text.size() == 19) {
      if (text[16] != ':' || !Digits(text, 17, 2, s)) return std::nullopt;
    } else if (text.size() != 16) {
      return std::nullopt;
    }
  }
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // ok() checks the day against its month and year, so 2025-02-30 is refused here although each
  // part was read as a number.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return sys_days{date} + hours{h} + minutes{mi} + seconds{s};
}

// The comparison is strict, so a code still works at the exact moment of its expiry. A bare date
// means its midnight: "2025-03-07" ends the code as 7 March begins in UTC, not at the end of that
// day.
bool RedeemCodeDefinition::IsExpired(std::chrono::system_clock::time_point nowUtc) const {
  if (util::IsNullOrWhiteSpace(expiryDate)) return false;
  const auto at = ParseExpiry(expiryDate);
  return at && nowUtc > *at;
}

// Uses the current world's clock when there is one and the system clock otherwise.
bool RedeemCodeDefinition::IsExpired() const {
  auto* w = engine::World::Current();
  return IsExpired(w ? w->utc().Now() : std::chrono::system_clock::now());
}

// "altın5" becomes "altin5" and then "ALTIN5", the same form as "ALTIN5" typed directly. Both
// sides of a comparison must pass through here.
std::string RedeemCodeDatabase::Normalize(std::string_view code) {
  std::string s = util::Trim(code);
  s = util::ReplaceAll(s, "ı", "i");
  s = util::ReplaceAll(s, "İ", "I");
  return util::ToUpperInvariant(s);
}

// Table codes are normalised on each lookup, so they may be stored in any case. If two normalise
// alike, the first wins. The pointer refers into codes and is valid only while that vector is
// unchanged.
const RedeemCodeDefinition* RedeemCodeDatabase::GetCode(std::string_view code) const {
  if (util::IsNullOrWhiteSpace(code)) return nullptr;
  const std::string wanted = Normalize(code);
  for (const auto& c : codes)
    if (!util::IsNullOrWhiteSpace(c.code) && Normalize(c.code) == wanted) return &c;
  return nullptr;
}

std::optional<std::vector<RedeemCodeDefinition>> RedeemCodeDatabase::Parse(const std::optional<std::string>& text,
                                                                           TableErrors& errors) {
  TableReader reader(File, errors);
  // Only faults added during this call decide the result, so the starting count is kept. Reading
  // goes on after a faulty record, which lets one load report the faults of several records.
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return std::nullopt;
  const util::Json* list = reader.Array(*root, "codes");
  if (!list) return std::nullopt;
  std::vector<RedeemCodeDefinition> out;
  for (size_t i = 0; i < list->size(); ++i) {
    const util::Json& obj = (*list)[i];
    TableReader::Record r(reader, obj, fmt::format("codes[{}]", i));
    if (!r.IsObject()) continue;
    r.OnlyMembers({"code", "expiryDate", "goldReward", "pearlReward", "mojoReward", "coinReward", "crystalReward",
                   "itemRewards", "premiumRewardId", "description"});
    RedeemCodeDefinition d;
    d.code = r.Id("code");
    d.expiryDate = r.Text("expiryDate", false);
    d.goldReward = r.Long("goldReward", 0);
    d.pearlReward = r.Long("pearlReward", 0);
    d.mojoReward = r.Int("mojoReward", 0, 0);
    d.coinReward = r.Long("coinReward", 0);
    d.crystalReward = r.Long("crystalReward", 0);
    d.premiumRewardId = r.Text("premiumRewardId", false);
    d.description = r.Text("description", false);
    if (const util::Json* items = util::FindMember(obj, "itemRewards")) {
      if (!items->is_array()) reader.Fail(r.label() + ".itemRewards", "dizi olmalı");
      else
        for (size_t k = 0; k < items->size(); ++k) {
          TableReader::Record e(reader, (*items)[k], fmt::format("{}.itemRewards[{}]", r.label(), k));
          if (!e.IsObject()) continue;
          e.OnlyMembers({"itemId", "amount"});
          RedeemItemReward item;
          item.itemId = e.Text("itemId", true);
          item.amount = e.Int("amount", 1, 1);
          d.itemRewards.push_back(std::move(item));
        }
    }
    if (!util::IsNullOrWhiteSpace(d.expiryDate) && !RedeemCodeDefinition::ParseExpiry(d.expiryDate))
      engine::Log::Warning("[RedeemCodeDatabase] {}: '{}' kodunun expiryDate değeri okunamadı ('{}'); kod süresiz geçerli.",
                           File, d.code, d.expiryDate);
    out.push_back(std::move(d));
  }
  if (reader.ErrorCount() != before) return std::nullopt;
  return out;
}

// A failed load creates nothing, so a later call reads the table again. The codes are assigned
// after the component has been added.
RedeemCodeDatabase* RedeemCodeDatabase::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.GetSingleton<RedeemCodeDatabase>()) return existing;
  TableErrors errors;
  auto list = Parse(engine::Resources::LoadText(world, File), errors);
  for (const auto& e : errors) engine::Log::Error("[RedeemCodeDatabase] {}", e);
  if (!list) return nullptr;
  auto* db = world.CreateObject("RedeemCodeDatabase")->AddComponent<RedeemCodeDatabase>();
  db->codes = std::move(*list);
  return db;
}

}  // namespace tdw
