/*
 * Keeps the server's ranking data and answers top-list, place and tier queries from it. Account
 * and guild records are read on first use, changed in memory and then queued for writing by a
 * flush, so a change needs both steps. Score rows, boards and rank-holder lists are derived
 * copies, renewed by a flag or by age. Update runs the start-up if Start could not, applies the
 * counted sunk-player history and refreshes guild totals. The daily reset turns rank points into
 * positions and positions into tiers.
 */
#include "game/ranking/RankingManagerOnline.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/combat/ClashEventSettings.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/StaffQuery.h"
#include "game/guild/GuildData.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "RankingManagerOnline";
namespace fs = std::filesystem;

std::string ReadWholeFile(const std::string& path) {
  // Binary mode leaves the line ends as they are in the file; SplitLines deals with the three
  // kinds.
  std::ifstream in(path, std::ios::binary);
  // Throwing keeps a file that cannot be opened apart from one that is empty; the callers catch it
  // and log.
  if (!in) throw std::runtime_error("dosya açılamadı: " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines ended by CR LF, LF or CR.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views point into `text`, so the caller's string has to outlive the returned lines.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair. Without it "7\r\n8" would give an empty line between 7
    // and 8.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only an unfinished last line is added here: "7\n" gives one line, not a second empty one.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool ParseInt32(std::string_view text, int32_t& out) {
  const std::string t = util::Trim(text);
  if (t.empty()) return false;
  const char* first = t.data();
  // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand.
  if (*first == '+') ++first;
  auto [p, ec] = std::from_chars(first, t.data() + t.size(), out);
  // The number must fill the whole trimmed text: "12x" is refused, and so is a value beyond 32
  // bits, which from_chars reports as out of range.
  return ec == std::errc() && p == t.data() + t.size();
}

// Higher score first, equal scores by the lower id.
bool Ahead(int64_t scoreA, int32_t idA, int64_t scoreB, int32_t idB) {
  // Ids differ between the rows of one list, so no two rows compare equal. Sorting, the bounded
  // heap and the count of rows ahead therefore agree on one order.
  return scoreA != scoreB ? scoreA > scoreB : idA < idB;
}

std::string NameOr(std::string name, std::string_view fallback) {
  return util::IsNullOrWhiteSpace(name) ? std::string(fallback) : name;
}

}  // namespace

// ---------------------------------------------------------------- life

RankingManagerOnline::~RankingManagerOnline() {
  // The task stores through a pointer to sunkSeedResult, so it has to end before that member does.
  // The exchange afterwards frees a result that no Update took over.
  WaitForSunkSeedTask();
  delete sunkSeedResult.exchange(nullptr);
}

RankingManagerOnline* RankingManagerOnline::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<RankingManagerOnline>(true)) return existing;
  return world.CreateObject(kObjectName)->AddComponent<RankingManagerOnline>();
}

void RankingManagerOnline::Awake() {
  // The first instance keeps the singleton; a later one does not replace it.
  if (!world().GetSingleton<RankingManagerOnline>()) world().SetSingleton<RankingManagerOnline>(this);
}

void RankingManagerOnline::OnDestroy() {
  world().ClearSingleton<RankingManagerOnline>(this);
  // The task also uses the world's audit service by reference, so it is waited for here and not
  // only in the destructor.
  WaitForSunkSeedTask();
}

void RankingManagerOnline::Start() { ServerStartUp(); }

void RankingManagerOnline::ServerStartUp() {
  // A host whose server opens after the scene started runs this on its first server frame.
  if (startedUp_ || !IsServer()) return;
  // Start and Update both lead here; the flag lets the loads run once.
  startedUp_ = true;
  EnsureDir();
  // After EnsureDir, since listing a folder that does not exist reports an error, and before the
  // loads, so that PlayerRecord can already tell which accounts have a file.
  ListScoreFiles();
  ServerLoadAccountList();
  ServerLoadGuildList();
  ServerLoadDailyRankCache();
  ServerLoadClashBoard();
  // Last, and without waiting: the history is counted in the background and merged by a later
  // Update, when the account list is loaded.
  ServerStartSunkSeedIfNeeded();
}

void RankingManagerOnline::Update() {
  if (!IsServer()) return;
  if (!startedUp_) ServerStartUp();
  // Only looks whether a result is there; ServerApplySunkSeed takes it. Merging from Update keeps
  // the background task away from the records.
  if (sunkSeedResult.load(std::memory_order_seq_cst)) ServerApplySunkSeed();
  guildXpTimer += world().time().deltaTime;
  if (guildXpTimer >= GuildXpUpdateInterval) {
    // Set to zero rather than reduced by the interval, so a very long frame leads to one refresh
    // and not to several in a row.
    guildXpTimer = 0;
    ServerUpdateGuildXpTotals();
  }
}

bool RankingManagerOnline::IsServer() const { return net::NetworkServer::For(const_cast<engine::World&>(world())).active(); }

bool RankingManagerOnline::Guard(std::string_view op) const { return RequireServer(IsServer(), kClass, op); }

bool RankingManagerOnline::IsStaff(int32_t accountId) { return StaffQuery::IsStaff(world(), accountId); }

// The ages of the cached lists are measured on this clock; guildXpTimer adds up deltaTime instead.
double RankingManagerOnline::Now() const { return world().time().unscaledTime; }

// ---------------------------------------------------------------- paths

std::string RankingManagerOnline::SaveDir() const { return (world().persistentDataPath() / "ranking").string(); }
std::string RankingManagerOnline::AccountFile() const { return (fs::path(SaveDir()) / "accounts.dat").string(); }
std::string RankingManagerOnline::GuildFile() const { return (fs::path(SaveDir()) / "guilds.dat").string(); }
std::string RankingManagerOnline::RankFile() const { return (fs::path(SaveDir()) / "daily_ranks.dat").string(); }
// ListScoreFiles takes this name apart again, so its prefix and suffix have to change together
// with this format.
std::string RankingManagerOnline::ScoreFile(int32_t id) const {
  return (fs::path(SaveDir()) / fmt::format("score_{}.dat", id)).string();
}
std::string RankingManagerOnline::GuildScoreFile(int32_t id) const {
  return (fs::path(SaveDir()) / fmt::format("guild_{}.dat", id)).string();
}
std::string RankingManagerOnline::SunkSeedMarkerFile() const {
  return (fs::path(SaveDir()) / "sunk_kills_seeded.dat").string();
}
std::string RankingManagerOnline::ClashBoardFile() const { return (fs::path(SaveDir()) / "clash_bp.json").string(); }

void RankingManagerOnline::EnsureDir() const {
  // The error-code form does not throw, so callers go on to their own file access even when the
  // folder could not be made.
  std::error_code ec;
  fs::create_directories(SaveDir(), ec);
}

// ---------------------------------------------------------------- records

int64_t RankingManagerOnline::ParseLong(std::string_view text) {
  // Read for every account of every list: no copy of the text.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // An empty text counts as 0, the same as a key that was never written.
  if (text.empty()) return 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(first, last, v);
  // Bad or overflowing text gives 0 as well: "250" and "+250" give 250, while "250x" gives 0. One
  // damaged value thus cannot stop a whole list from being built.
  return ec == std::errc() && p == last ? v : 0;
}

int RankingManagerOnline::ScoreColumn(std::string_view key) {
  // The position in this array is the column in ScoreRow::values. The switch in the other
  // ScoreColumn repeats the same numbers, so a new or moved key needs both changed; otherwise a
  // list would sort by another score.
  static constexpr std::string_view keys[kScoreColumns] = {XpKey,     EliteKey,    BattleKey,      NpcDamageKey,
                                                           PlayerDamageKey, SunkKillsKey, RankPointKey, TowerDamageKey,
                                                           MonsterDamageKey, MonsterKillsKey};
  for (int i = 0; i < kScoreColumns; ++i)
    if (keys[i] == key) return i;
  // Keys such as the name or the stored tier have no column; callers test for a negative result
  // before indexing.
  return -1;
}

int RankingManagerOnline::ScoreColumn(RankingType type) {
  // Guild XP and Clash points are not in the account records and fall to the default. The list
  // builders treat that -1 as score 0 instead of using it as an index.
  switch (type) {
    case RankingType::ExperiencePoints: return 0;
    case RankingType::ElitePoints: return 1;
    case RankingType::BattlePoints: return 2;
    case RankingType::NpcDamage: return 3;
    case RankingType::PlayerDamage: return 4;
    case RankingType::SunkPlayers: return 5;
    case RankingType::RankPoints: return 6;
    case RankingType::TowerDamage: return 7;
    case RankingType::MonsterDamage: return 8;
    case RankingType::MonsterKills: return 9;
    default: return -1;
  }
}

const std::vector<RankingManagerOnline::ScoreRow>& RankingManagerOnline::ScoreRows() {
  // Read before the IsStaff calls below: if the staff data changes during the build, the stored
  // number is already old and the next call builds again.
  const uint64_t generation = StaffQuery::Generation(world());
  // Three things end the cached table: a changed account list, a new staff generation, and age.
  // The age limit renews the stored staff flags even if the generation number stays the same.
  if (scoreRowsValid_ && generation == scoreRowsStaffGeneration_ && Now() - scoreRowsBuiltAt_ <= StaffRecheckSeconds)
    return scoreRows_;
  scoreRows_.clear();
  scoreRowOf_.clear();
  scoreRows_.reserve(knownAccounts.size());
  for (int32_t id : knownAccounts) {
    ScoreRow row;
    row.id = id;
    row.staff = IsStaff(id);
    // One walk over the record fills the columns, in place of a key search for each of them.
    for (const auto& [key, value] : PlayerRecord(id))
      if (int c = ScoreColumn(key); c >= 0) row.values[c] = ParseLong(value);
    // The size before push_back is the index this row is about to get. WritePlayerKey uses it to
    // update a single value without a rebuild.
    scoreRowOf_.emplace(id, scoreRows_.size());
    scoreRows_.push_back(row);
  }
  scoreRowsValid_ = true;
  scoreRowsStaffGeneration_ = generation;
  scoreRowsBuiltAt_ = Now();
  return scoreRows_;
}

RankingManagerOnline::Record RankingManagerOnline::ParseRecord(std::string_view text) {
  Record record;
  for (std::string_view line : SplitLines(text)) {
    if (util::IsNullOrWhiteSpace(line)) continue;
    const size_t tab = line.find('\t');
    // A line without a tab has no key and is skipped; the rest of the record still loads.
    if (tab == std::string_view::npos) continue;
    // Only the first tab separates, so a value may hold tabs itself. Through Set, a key that
    // occurs twice keeps its last value.
    Set(record, line.substr(0, tab), line.substr(tab + 1));
  }
  return record;
}

std::string RankingManagerOnline::FormatRecord(const Record& record) {
  std::string out;
  // Keys are written as they are, unlike values, so a key must hold neither a tab nor a line break
  // to be read back.
  for (const auto& [key, value] : record) {
    out += key;
    out += '\t';
    // A line break would end the line early and let the rest read as a key of its own.
    for (char c : value) out += (c == '\r' || c == '\n') ? ' ' : c;
    out += '\n';
  }
  return out;
}

std::string* RankingManagerOnline::Find(Record& record, std::string_view key) {
  // The result points into the record and is null for a missing key. Use it before the next Set
  // with a new key, which may move the entries.
  for (auto& [k, v] : record)
    if (k == key) return &v;
  return nullptr;
}

void RankingManagerOnline::Set(Record& record, std::string_view key, std::string_view value) {
  if (std::string* v = Find(record, key)) *v = value;
  else record.emplace_back(std::string(key), std::string(value));
}

RankingManagerOnline::Record RankingManagerOnline::LoadRecord(const std::string& path, bool mayBeOnDisk) {
  std::string text;
  // A queued text is newer than the file. It is looked for even when mayBeOnDisk is false, since a
  // write may be waiting for a file that does not exist yet.
  if (AtomicFileUtility::TryGetPending(path, text)) return ParseRecord(text);
  if (!mayBeOnDisk) return {};
  try {
    auto readPath = AtomicFileUtility::ResolveReadPath(path);
    // No file is an ordinary case: the account or guild simply starts with an empty record.
    if (!readPath) return {};
    return ParseRecord(ReadWholeFile(*readPath));
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] Read hata: {}", e.what());
    return {};
  }
}

void RankingManagerOnline::WriteRecord(const std::string& path, const Record& record) {
  try {
    EnsureDir();
    // The text is made at this point, so later changes to the record are not part of the queued
    // write and need a flush of their own.
    AtomicFileUtility::WriteAtomicAsync(path, FormatRecord(record));
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] Write hata: {}", e.what());
  }
}

RankingManagerOnline::Record& RankingManagerOnline::PlayerRecord(int32_t id) {
  auto it = playerCache.find(id);
  if (it == playerCache.end()) {
    // With a complete listing, only ids in it can have a file and the disk is spared for the
    // others. If the listing failed, the file is tried for each id.
    const bool mayBeOnDisk = !scoreFilesListed_ || scoreFileIds_.contains(id);
    // An empty result is cached too, so an account without a file is looked up once. The reference
    // returned below ends when ServerForgetAccount erases the entry.
    it = playerCache.emplace(id, LoadRecord(ScoreFile(id), mayBeOnDisk)).first;
  }
  return it->second;
}

void RankingManagerOnline::ListScoreFiles() {
  scoreFileIds_.clear();
  std::error_code ec;
  // BakPath of an empty path leaves the bare suffix, so the writer's naming is not repeated here.
  const std::string copySuffix = AtomicFileUtility::BakPath("");
  fs::directory_iterator dir(SaveDir(), ec), end;
  for (; !ec && dir != end; dir.increment(ec)) {
    // "score_<id>.dat", or the writer's copy of it.
    const std::string file = dir->path().filename().string();
    std::string_view name = file;
    // A file and its copy lead to the same id, and the set keeps it once; an account of which only
    // the copy exists is found as well.
    if (name.ends_with(copySuffix)) name.remove_suffix(copySuffix.size());
    constexpr std::string_view kPrefix = "score_", kSuffix = ".dat";
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    // Prefix and suffix have no character in common, so a name passing both tests has at least 10
    // characters and the length cannot wrap around. "score_42.dat" has 12, which leaves the 2 of
    // "42".
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    int32_t id = 0;
    if (ParseInt32(name, id) && id >= 1) scoreFileIds_.insert(id);
  }
  // A listing cut short must not count: PlayerRecord would take the ids it missed for accounts
  // without a file and start them empty.
  scoreFilesListed_ = !ec;
  if (ec) engine::Log::Warning("[RankingManager] {} listelenemedi ({}): kayıtlar diskten okunacak.", SaveDir(), ec.message());
}

RankingManagerOnline::Record& RankingManagerOnline::GuildRecord(int32_t id) {
  auto it = guildCache.find(id);
  // Guild files are not listed beforehand, so LoadRecord is called without the hint that
  // PlayerRecord gives.
  if (it == guildCache.end()) it = guildCache.emplace(id, LoadRecord(GuildScoreFile(id))).first;
  return it->second;
}

std::string RankingManagerOnline::ReadPlayerKey(int32_t id, std::string_view key, std::string_view def) {
  const std::string* v = Find(PlayerRecord(id), key);
  // The default stands in for a missing key only; a key stored with an empty value comes back
  // empty. The result is a copy and stays valid after later writes.
  return v ? *v : std::string(def);
}

std::string RankingManagerOnline::ReadGuildKey(int32_t id, std::string_view key, std::string_view def) {
  const std::string* v = Find(GuildRecord(id), key);
  return v ? *v : std::string(def);
}

void RankingManagerOnline::WritePlayerKey(int32_t id, std::string_view key, std::string_view value) {
  // Changes memory only. FlushPlayer has to follow for the value to reach the file, which lets
  // several keys share one write.
  Set(PlayerRecord(id), key, value);
  if (!scoreRowsValid_) return;
  // Keeps the cached score table in step with the record, so a score change costs no rebuild. An
  // id without a row is passed over; a new account saves the account list, which discards the
  // table.
  if (int c = ScoreColumn(key); c >= 0)
    if (auto it = scoreRowOf_.find(id); it != scoreRowOf_.end()) scoreRows_[it->second].values[c] = ParseLong(value);
}

void RankingManagerOnline::WriteGuildKey(int32_t id, std::string_view key, std::string_view value) {
  // Memory only, like WritePlayerKey; FlushGuild writes the record.
  Set(GuildRecord(id), key, value);
}

void RankingManagerOnline::FlushPlayer(int32_t id) {
  if (auto it = playerCache.find(id); it != playerCache.end()) {
    // From now on the id has a file. Without this, a record dropped from the cache would later be
    // taken for one that was never stored.
    scoreFileIds_.insert(id);
    WriteRecord(ScoreFile(id), it->second);
  }
}

void RankingManagerOnline::FlushGuild(int32_t id) {
  if (auto it = guildCache.find(id); it != guildCache.end()) WriteRecord(GuildScoreFile(id), it->second);
}

// ---------------------------------------------------------------- lists

bool RankingManagerOnline::LoadIdList(const std::string& path, std::set<int32_t>& into, const char* errorText) {
  into.clear();
  // The score rows are built from knownAccounts, so refilling that set makes them stale. Loading
  // the guild list leaves them alone.
  if (&into == &knownAccounts) scoreRowsValid_ = false;
  try {
    // A list still in the writer's queue is newer than the file.
    std::string text;
    if (!AtomicFileUtility::TryGetPending(path, text)) {
      auto readPath = AtomicFileUtility::ResolveReadPath(path);
      // False means just one thing, that there is no list file; ServerLoadAccountList starts the
      // migration on it.
      if (!readPath) return false;
      text = ReadWholeFile(*readPath);
    }
    for (std::string_view line : SplitLines(text)) {
      int32_t id = 0;
      // Lines that are not a whole number of 1 or more are left out, and the set drops repeated
      // ids.
      if (ParseInt32(line, id) && id >= 1) into.insert(id);
    }
  } catch (const std::exception& e) {
    engine::Log::Error("{}{}", errorText, e.what());
  }
  // Also reached after a read error, so an unreadable list does not set off the migration from the
  // preferences.
  return true;
}

void RankingManagerOnline::SaveIdList(const std::string& path, const std::set<int32_t>& ids, const char* errorText) {
  // Written whole at every first login of an account: each line made without a format string.
  std::string text;
  // Eight bytes a line is an estimate that saves regrowing; longer ids still fit, since append
  // grows the text.
  text.reserve(ids.size() * 8);
  char line[16];
  for (int32_t id : ids) {
    // The longest 32-bit number takes 11 characters, and the last byte is held back, so the line
    // break always has room.
    char* end = std::to_chars(line, line + sizeof line - 1, id).ptr;
    *end++ = '\n';
    text.append(line, end);
  }
  try {
    EnsureDir();
    // Through the writer: a login that registers a new account would otherwise wait for the
    // disk in the frame, and a burst of first logins wrote the whole list once each. Texts for
    // the same file queued meanwhile leave only the newest.
    AtomicFileUtility::WriteAtomicAsync(path, std::move(text));
  } catch (const std::exception& e) {
    engine::Log::Error("{}{}", errorText, e.what());
  }
}

void RankingManagerOnline::ServerLoadAccountList() {
  if (!Guard("ServerLoadAccountList")) return;
  if (!LoadIdList(AccountFile(), knownAccounts, "[RankingManager] AccountList hata: ")) MigrateAccountsFromPreferences();
}

void RankingManagerOnline::ServerSaveAccountList() {
  if (!Guard("ServerSaveAccountList")) return;
  // Called after knownAccounts has changed, so the cached rows no longer match the set.
  scoreRowsValid_ = false;
  SaveIdList(AccountFile(), knownAccounts, "[RankingManager] SaveAccountList hata: ");
}

void RankingManagerOnline::ServerLoadGuildList() {
  if (!Guard("ServerLoadGuildList")) return;
  // The result is not needed: without a file the guild set is simply empty, and there is no older
  // source to migrate from.
  LoadIdList(GuildFile(), knownGuilds, "[RankingManager] GuildList hata: ");
}

void RankingManagerOnline::ServerSaveGuildList() {
  if (!Guard("ServerSaveGuildList")) return;
  SaveIdList(GuildFile(), knownGuilds, "[RankingManager] SaveGuildList hata: ");
}

void RankingManagerOnline::MigrateAccountsFromPreferences() {
  const std::string text = world().prefs().GetString("Season_1_Ranking_AccountList", "");
  // With nothing to take over, no list is saved either, and the preference is looked at again when
  // the next load finds no file.
  if (util::IsNullOrWhiteSpace(text)) return;
  for (const std::string& part : util::Split(text, ',')) {
    int32_t id = 0;
    if (ParseInt32(part, id) && id >= 1) knownAccounts.insert(id);
  }
  // Writing the list makes later loads find it, so the migration is not repeated.
  ServerSaveAccountList();
}

// ---------------------------------------------------------------- accounts

void RankingManagerOnline::ServerRegisterPlayer(int32_t accountId, std::string_view playerName) {
  if (!Guard("ServerRegisterPlayer") || accountId < 1) return;
  // RegisterAccount only changes the record in memory; the flush after it does the writing.
  // ServerSavePlayerSnapshot uses the same split to add its scores before a single flush.
  RegisterAccount(accountId, playerName);
  FlushPlayer(accountId);
}

void RankingManagerOnline::RegisterAccount(int32_t accountId, std::string_view playerName) {
  // The insert reports true for a new id only, so the whole list is not rewritten each time a
  // known player is registered.
  if (knownAccounts.insert(accountId).second) ServerSaveAccountList();
  WritePlayerKey(accountId, NameKey, util::IsNullOrWhiteSpace(playerName) ? std::string_view("Player") : playerName);
}

void RankingManagerOnline::ServerSavePlayerSnapshot(int32_t accountId, std::string_view playerName, int64_t xp,
                                                    int64_t elitePoint, int64_t battlePoint, int64_t npcDamage,
                                                    int64_t playerDamage, int64_t /*guildXp*/, int32_t level,
                                                    int64_t towerDamage, int64_t monsterDamage, int64_t monsterKills) {
  if (!Guard("ServerSavePlayerSnapshot") || accountId < 1) return;
  // The record is written once, with the snapshot.
  RegisterAccount(accountId, playerName);
  auto setNumber = [&](const char* key, int64_t v) { WritePlayerKey(accountId, key, fmt::format("{}", v)); };
  // -1: leave what is stored.
  if (towerDamage >= 0) setNumber(TowerDamageKey, towerDamage);
  // Zero is a real value and is stored; only a negative one means that the caller does not know
  // the number.
  if (monsterDamage >= 0) setNumber(MonsterDamageKey, monsterDamage);
  if (monsterKills >= 0) setNumber(MonsterKillsKey, monsterKills);
  setNumber(XpKey, xp);
  setNumber(EliteKey, elitePoint);
  setNumber(BattleKey, battlePoint);
  setNumber(NpcDamageKey, npcDamage);
  setNumber(PlayerDamageKey, playerDamage);
  // Worked out anew from the totals handed in, so this replaces any change
  // ServerSetOfflineBattlePoint made to the rank points in between.
  setNumber(RankPointKey, CalculateRankPoint(xp, elitePoint, battlePoint, level));
  FlushPlayer(accountId);
}

int64_t RankingManagerOnline::CalculateRankPoint(int64_t xp, int64_t elitePoint, int64_t battlePoint, int32_t level) {
  // A level below 1 counts as 1, so the level share is at least 100.
  const int32_t levelTerm = std::max(level, 1) * 100;
  // Each share is rounded on its own: 12000 XP, 5000 elite points, 250 battle points and level 7
  // give 24 + 10 + 50 + 700 = 784. 499 XP adds nothing.
  return xp / 500 + elitePoint / 500 + battlePoint / 5 + levelTerm;
}

void RankingManagerOnline::ServerSetOfflineBattlePoint(int32_t accountId, int64_t battlePoint) {
  if (!Guard("ServerSetOfflineBattlePoint") || accountId < 1) return;
  // Both old values have to be read before the new battle points overwrite one of them.
  const int64_t oldBattle = ParseLong(ReadPlayerKey(accountId, BattleKey, "0"));
  const int64_t oldRank = ParseLong(ReadPlayerKey(accountId, RankPointKey, "0"));
  WritePlayerKey(accountId, BattleKey, fmt::format("{}", battlePoint));
  // The record holds no level, so the total cannot be worked out afresh; only the battle share is
  // exchanged. Going from 250 to 400 battle points turns 784 into 784 + 80 - 50 = 814. Dividing
  // the two values separately repeats the rounding of CalculateRankPoint.
  WritePlayerKey(accountId, RankPointKey, fmt::format("{}", std::max<int64_t>(0, oldRank + battlePoint / 5 - oldBattle / 5)));
  FlushPlayer(accountId);
}

void RankingManagerOnline::ServerSetOfflineNpcDamage(int32_t accountId, int64_t npcDamage) {
  if (!Guard("ServerSetOfflineNpcDamage") || accountId < 1) return;
  // A negative total is stored as 0. Rank points stay as they are, since NPC damage is no part of
  // them.
  WritePlayerKey(accountId, NpcDamageKey, fmt::format("{}", std::max<int64_t>(0, npcDamage)));
  FlushPlayer(accountId);
}

void RankingManagerOnline::ServerMoveAccount(int32_t fromId, int32_t toId, std::string_view playerName) {
  if (!Guard("ServerMoveAccount")) return;
  if (fromId == toId || fromId < 1 || toId < 1) return;
  // A target that is already known keeps its own record; nothing is merged into it.
  if (knownAccounts.contains(fromId) && !knownAccounts.contains(toId)) {
    Record copy = PlayerRecord(fromId);
    // The copy carries the scores and the stored tier. The daily tier cache is not moved, but
    // ServerGetRankIdByAccount falls back to the tier in the record. The registration that follows
    // sets the name and writes the file.
    playerCache[toId] = std::move(copy);
    ServerRegisterPlayer(toId, playerName);
  }
  // The old account goes in both cases, even if its record was not copied.
  ServerForgetAccount(fromId);
}

void RankingManagerOnline::ServerForgetAccount(int32_t accountId) {
  if (!Guard("ServerForgetAccount")) return;
  // Drops the record from memory and leaves the score file. Absence from knownAccounts is what
  // keeps the account out of the lists.
  playerCache.erase(accountId);
  dailyRankCache.erase(accountId);
  if (knownAccounts.erase(accountId) > 0) ServerSaveAccountList();
  scoreRowsValid_ = false;
  // The sorted sunk-player list may still show the account until its next rebuild.
  sunkBoard.dirty = true;
  // The row count tells whether the Clash board really lost a row, so its file is not written for
  // nothing.
  const size_t before = clashRows.rows.size();
  std::erase_if(clashRows.rows, [&](const ClashRow& r) { return r.id == accountId; });
  if (clashRows.rows.size() != before) {
    clashDirty = true;
    ServerSaveClashBoard();
  }
}

// ---------------------------------------------------------------- guilds

void RankingManagerOnline::ServerSaveGuildSnapshot(int32_t guildId, std::string_view guildName,
                                                   std::string_view guildTag, int64_t totalXp) {
  if (!Guard("ServerSaveGuildSnapshot") || guildId < 1) return;
  // The list is written only when the guild is new; the record itself is flushed below on each
  // call.
  if (knownGuilds.insert(guildId).second) ServerSaveGuildList();
  WriteGuildKey(guildId, "Name", guildName);
  WriteGuildKey(guildId, "Tag", guildTag);
  WriteGuildKey(guildId, "TotalXp", fmt::format("{}", totalXp));
  FlushGuild(guildId);
}

void RankingManagerOnline::ServerRemoveGuildSnapshot(int32_t guildId) {
  if (!Guard("ServerRemoveGuildSnapshot") || guildId < 1) return;
  const bool known = knownGuilds.erase(guildId) > 0;
  guildCache.erase(guildId);
  try {
    const std::string file = GuildScoreFile(guildId);
    // A queued write of the record must not bring the file back after the delete.
    if (std::string pending; AtomicFileUtility::TryGetPending(file, pending)) AtomicFileUtility::FlushPendingWrites(2000);
    // The copy at BakPath is removed along with the file. fs::remove reports a missing file by
    // returning false, so a guild that was never written passes without an exception.
    fs::remove(file);
    fs::remove(AtomicFileUtility::BakPath(file));
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] RemoveGuildSnapshot dosya silme hatası: {}", e.what());
  }
  // The record files are removed even for an unknown guild; the list changes only if the id was in
  // it.
  if (known) ServerSaveGuildList();
}

void RankingManagerOnline::ServerUpdateGuildXpTotals() {
  if (!Guard("ServerUpdateGuildXpTotals")) return;
  auto* guilds = GuildManagerOnline::Instance();
  if (!guilds) return;
  // Set once the guild manager is known to exist, so a call without it does not make old totals
  // count as fresh for ServerGetTopGuilds.
  lastGuildTotalsAt = Now();

  std::unordered_map<int32_t, int64_t> online;
  for (auto* profile : world().FindObjectsOfType<PlayerShipProfileOnline>()) {
    auto* id = profile->GetComponent<net::NetworkIdentity>();
    // Profiles without an identity, with a netId of 0 or without an account are passed over;
    // members behind them count with their stored XP.
    if (!id || id->netId() == 0 || profile->accountId < 1) continue;
    auto* stats = profile->GetComponent<PlayerStatsOnline>();
    if (!stats) continue;
    // currentXp is used only while totalXp is below 1, and a higher quest XP then wins. Total 0,
    // current 300 and quest 450 give 450.
    int64_t xp = stats->totalXp.Value() >= 1 ? stats->totalXp.Value() : stats->currentXp.Value();
    if (auto* level = profile->GetComponent<PlayerLevelOnline>()) xp = std::max<int64_t>(xp, level->questXp.Value());
    online[profile->accountId] = xp;
  }

  std::set<int32_t> seen;
  for (const auto& guild : guilds->ServerGetAllGuilds()) {
    if (!guild || guild->guildId < 1) continue;
    // Noted before anything can skip the guild, because an id missing from this set loses its
    // snapshot at the end.
    seen.insert(guild->guildId);
    int64_t total = 0;
    for (const auto& m : guild->members) {
      // Staff members add nothing to their guild, just as they are left out of the player lists.
      if (m.accountId < 1 || IsStaff(m.accountId)) continue;
      // The live value replaces the stored one and is not added to it. A member who is offline
      // counts with the XP of the last snapshot.
      if (auto it = online.find(m.accountId); it != online.end()) total += it->second;
      else total += ParseLong(ReadPlayerKey(m.accountId, XpKey, "0"));
    }
    const int32_t gid = guild->guildId;
    // Spares the file write for an unchanged guild. The test for a known id matters too: a guild
    // missing from the list has to go through the save to be added.
    if (knownGuilds.contains(gid) && ReadGuildKey(gid, "TotalXp", "") == fmt::format("{}", total) &&
        ReadGuildKey(gid, "Name", "") == guild->guildName && ReadGuildKey(gid, "Tag", "") == guild->guildTag)
      continue;
    ServerSaveGuildSnapshot(gid, guild->guildName, guild->guildTag, total);
  }
  // An empty answer from the guild manager is not taken as proof that the guilds are gone; without
  // this return each stored snapshot would be removed.
  if (seen.empty()) return;
  ServerLoadGuildList();
  // A copy, because ServerRemoveGuildSnapshot erases from knownGuilds while this loop runs.
  const std::set<int32_t> known = knownGuilds;
  for (int32_t gid : known)
    if (!seen.contains(gid)) ServerRemoveGuildSnapshot(gid);
}

// ---------------------------------------------------------------- top lists

int64_t RankingManagerOnline::ServerGetScore(int32_t accountId, RankingType type) {
  const char* key = nullptr;
  switch (type) {
    case RankingType::ExperiencePoints: key = XpKey; break;
    case RankingType::ElitePoints: key = EliteKey; break;
    case RankingType::BattlePoints: key = BattleKey; break;
    case RankingType::NpcDamage: key = NpcDamageKey; break;
    case RankingType::PlayerDamage: key = PlayerDamageKey; break;
    case RankingType::SunkPlayers: key = SunkKillsKey; break;
    case RankingType::RankPoints: key = RankPointKey; break;
    case RankingType::TowerDamage: key = TowerDamageKey; break;
    case RankingType::MonsterDamage: key = MonsterDamageKey; break;
    case RankingType::MonsterKills: key = MonsterKillsKey; break;
    default: return 0;
  }
  // Looks in the record itself, not in the cached rows, so it needs no table and also answers for
  // staff accounts.
  const std::string* v = Find(PlayerRecord(accountId), key);
  const int64_t value = v ? ParseLong(*v) : 0;
  // The same RankScore step as in the lists, so a single lookup and the list show the same number.
  return type == RankingType::RankPoints ? RankScore(value) : value;
}

std::vector<RankingEntry> RankingManagerOnline::ServerGetTop(RankingType type, int32_t limit) {
  if (!Guard("ServerGetTop")) return {};
  // These three kinds have their own sources and rules; what follows handles only scores held in
  // the account records.
  if (type == RankingType::ClashBattlePoints) return ServerGetTopClash(limit);
  if (type == RankingType::SunkPlayers) return ServerGetTopCounter(sunkBoard, limit);
  // Every change of the set is written to "accounts.dat" at once, so the set in memory is the
  // file: it is not read again for each list.
  if (type == RankingType::GuildXp) return ServerGetTopGuildsAsEntries(limit);
  std::vector<RankingEntry> all;
  const int column = ScoreColumn(type);
  const auto& table = ScoreRows();
  all.reserve(table.size());
  for (const ScoreRow& row : table) {
    if (row.staff) continue;
    int64_t score = column < 0 ? 0 : row.values[column];
    if (type == RankingType::RankPoints) score = RankScore(score);
    all.push_back({0, row.id, {}, score});
  }
  const auto order = [](const RankingEntry& a, const RankingEntry& b) { return Ahead(a.score, a.accountId, b.score, b.accountId); };
  // A limit below 1 still gives one row if there is one.
  const size_t n = std::min(all.size(), static_cast<size_t>(std::max(limit, 1)));
  // Sorts just the n rows that are kept; the order of the others is left open, and they are cut
  // off next.
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), all.end(), order);
  all.resize(n);
  int32_t ranked = 0;
  for (auto& e : all) {
    // Names are looked up after the cut, so only for the rows that are returned.
    e.playerName = ReadPlayerKey(e.accountId, NameKey, "Player");
    // Rows without a score stay listed but have no place: scores 50, 7 and 0 get the ranks 1, 2
    // and 0.
    e.rank = e.score >= 1 ? ++ranked : 0;
  }
  return all;
}

RankingManagerOnline::TopAndPlace RankingManagerOnline::ServerGetTopAndPlace(RankingType type, int32_t limit,
                                                                               int32_t ownId) {
  TopAndPlace out;
  if (!Guard("ServerGetTopAndPlace")) return out;
  const bool board = type == RankingType::ClashBattlePoints || type == RankingType::SunkPlayers ||
                     type == RankingType::GuildXp;
  if (board) {
    // The boards and the guild list are small and sorted at most every few seconds.
    std::vector<RankingEntry> all = ServerGetTop(type, 999999);
    // The own place is looked up in the long list before the cut, so it is known beyond the limit
    // too. For GuildXp the accountId field holds the guild id, and ownId is compared with that.
    for (const auto& e : all)
      if (ownId >= 1 && e.accountId == ownId) {
        out.ownRank = e.rank;
        out.own = e;
        break;
      }
    // A limit of 0 gives no rows here, only the own place; ServerGetTop would return one.
    if (all.size() > static_cast<size_t>(std::max(limit, 0))) all.resize(static_cast<size_t>(std::max(limit, 0)));
    out.rows = std::move(all);
    return out;
  }
  // One pass: the first `limit` rows by a bounded selection, and the own place as the count of
  // rows ahead of the own one.
  const size_t keep = static_cast<size_t>(std::max(limit, 0));
  const auto order = [](const RankingEntry& a, const RankingEntry& b) { return Ahead(a.score, a.accountId, b.score, b.accountId); };
  std::vector<RankingEntry> heap;  // the best `keep` so far, worst on top
  heap.reserve(keep + 1);
  const int column = ScoreColumn(type);
  // This call has to come before the use of scoreRowOf_ below, since it may rebuild both.
  const auto& table = ScoreRows();
  const auto scoreOf = [&](const ScoreRow& row) {
    const int64_t v = column < 0 ? 0 : row.values[column];
    return type == RankingType::RankPoints ? RankScore(v) : v;
  };
  bool ownListed = false;
  int64_t ownScore = 0;
  // An account that is unknown or staff gets no own place; ownRank and own are then left
  // untouched.
  if (auto it = scoreRowOf_.find(ownId); ownId >= 1 && it != scoreRowOf_.end() && !table[it->second].staff) {
    ownListed = true;
    ownScore = scoreOf(table[it->second]);
  }
  int32_t ahead = 0;
  for (const ScoreRow& row : table) {
    if (row.staff) continue;
    const int32_t id = row.id;
    const int64_t score = scoreOf(row);
    // Counted over the whole table and before the heap test, so the own place is right even when
    // the own row is not among the kept ones.
    if (ownListed && id != ownId && Ahead(score, id, ownScore, ownId)) ++ahead;
    if (keep == 0) continue;
    // Using "ahead" as the heap's less-than puts the worst kept row in front. With keep 2 and
    // scores 10, 30, 20, the heap first holds 10 and 30; 20 is ahead of 10 and takes its slot.
    if (heap.size() < keep) {
      heap.push_back({0, id, {}, score});
      std::push_heap(heap.begin(), heap.end(), order);
    } else if (Ahead(score, id, heap.front().score, heap.front().accountId)) {
      // pop_heap moves the worst row to the back, where its id and score are overwritten. Name and
      // rank are still unset at this point, so nothing old is carried over.
      std::pop_heap(heap.begin(), heap.end(), order);
      heap.back().accountId = id;
      heap.back().score = score;
      std::push_heap(heap.begin(), heap.end(), order);
    }
  }
  // Under the same order, sort_heap leaves the best row first, as ServerGetTop does.
  std::sort_heap(heap.begin(), heap.end(), order);
  int32_t ranked = 0;
  for (auto& e : heap) {
    e.playerName = ReadPlayerKey(e.accountId, NameKey, "Player");
    e.rank = e.score >= 1 ? ++ranked : 0;
  }
  out.rows = std::move(heap);
  if (ownListed) {
    // Positions count only scored rows, and every row ahead of a scored row is scored.
    out.ownRank = ownScore >= 1 ? ahead + 1 : 0;
    out.own = RankingEntry{out.ownRank, ownId, ReadPlayerKey(ownId, NameKey, "Player"), ownScore};
  }
  return out;
}

std::vector<GuildRankingEntry> RankingManagerOnline::ServerGetTopGuilds(int32_t limit) {
  if (!Guard("ServerGetTopGuilds")) return {};
  // Between the timed refreshes the totals are reused until they pass the age limit. A reader may
  // thus trigger the refresh, with its file writes.
  if (Now() - lastGuildTotalsAt > GuildTotalsMaxAgeSeconds) ServerUpdateGuildXpTotals();
  ServerLoadGuildList();
  std::vector<GuildRankingEntry> all;
  for (int32_t gid : knownGuilds)
    all.push_back({0, gid, ReadGuildKey(gid, "Name", ""), ReadGuildKey(gid, "Tag", ""),
                   ParseLong(ReadGuildKey(gid, "TotalXp", "0"))});
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return Ahead(a.totalXp, a.guildId, b.totalXp, b.guildId); });
  if (all.size() > static_cast<size_t>(std::max(limit, 1))) all.resize(static_cast<size_t>(std::max(limit, 1)));
  int32_t pos = 0;
  // Guilds are numbered straight through, those with 0 XP included, unlike the player lists, where
  // a score below 1 has rank 0.
  for (auto& g : all) g.rank = ++pos;
  return all;
}

std::vector<RankingEntry> RankingManagerOnline::ServerGetTopGuildsAsEntries(int32_t limit) {
  std::vector<RankingEntry> out;
  // Guild id and total go into the account and score fields, so one entry type serves both kinds
  // of list; the name becomes "[tag] name".
  for (const auto& g : ServerGetTopGuilds(limit))
    out.push_back({g.rank, g.guildId, "[" + g.guildTag + "] " + g.guildName, g.totalXp});
  return out;
}

bool RankingManagerOnline::ServerAddToCounter(CounterBoard& board, int32_t accountId, std::string_view playerName,
                                              int64_t amount) {
  // Only a positive amount counts, so a counter cannot go down by this path.
  if (!Guard("ServerAddToCounter") || accountId < 1 || amount <= 0) return false;
  if (knownAccounts.insert(accountId).second) ServerSaveAccountList();
  // A blank name or the placeholder must not overwrite a real name already stored.
  if (!util::IsNullOrWhiteSpace(playerName) && playerName != "Player") WritePlayerKey(accountId, NameKey, playerName);
  const std::string* stored = Find(PlayerRecord(accountId), board.key);
  const int64_t before = stored ? ParseLong(*stored) : 0;
  WritePlayerKey(accountId, board.key, fmt::format("{}", before + amount));
  // The sorted copy is out of date now. The record has changed in memory only; ServerAddSunkKill
  // flushes it when this returns true.
  board.dirty = true;
  return true;
}

void RankingManagerOnline::ServerAddSunkKill(int32_t accountId, std::string_view playerName) {
  if (ServerAddToCounter(sunkBoard, accountId, playerName, 1)) FlushPlayer(accountId);
}

std::vector<RankingEntry> RankingManagerOnline::ServerGetTopCounter(CounterBoard& board, int32_t limit) {
  if (!Guard("ServerGetTopCounter")) return {};
  // Both conditions are needed. Soon after a sort the older list is served and the flag stays set,
  // so the change appears once SunkListMinSeconds have passed. Many kills in a row then cost one
  // sort.
  if (board.dirty && Now() - board.sortedAt >= SunkListMinSeconds) {
    board.dirty = false;
    board.sortedAt = Now();
    board.sorted.clear();
    for (int32_t id : knownAccounts) {
      if (IsStaff(id)) continue;
      const std::string* v = Find(PlayerRecord(id), board.key);
      const int64_t value = v ? ParseLong(*v) : 0;
      // Accounts without a count are left out altogether, so the places below need no test for 0.
      if (value >= 1) board.sorted.push_back({0, id, ReadPlayerKey(id, NameKey, "Player"), value});
    }
    std::sort(board.sorted.begin(), board.sorted.end(),
              [](const auto& a, const auto& b) { return Ahead(a.score, a.accountId, b.score, b.accountId); });
    int32_t pos = 0;
    for (auto& e : board.sorted) e.rank = ++pos;
  }
  // At least one row is asked for, however small the limit; an empty board still gives none.
  const size_t n = std::min(board.sorted.size(), static_cast<size_t>(std::max(limit, 1)));
  return {board.sorted.begin(), board.sorted.begin() + static_cast<std::ptrdiff_t>(n)};
}

// ---------------------------------------------------------------- sunk-players seed

void RankingManagerOnline::ServerStartSunkSeedIfNeeded() {
  if (!Guard("ServerStartSunkSeedIfNeeded")) return;
  // The marker file stands for a history that has already been added; the flag stops a second
  // count while one is under way.
  if (sunkSeedRunning || fs::exists(SunkSeedMarkerFile())) return;
  sunkSeedRunning = true;
  ServerAuditLog::Service& audit = ServerAuditLog::For(world());
  audit.EnsurePathsCached();
  // Fixed before the task starts, so the period counted does not depend on when the task gets to
  // run.
  const int64_t cutOffMs = world().utc().UnixMilliseconds();
  std::atomic<SunkSeedMap*>* slot = &sunkSeedResult;
  // The task touches the audit files and the one hand-over field only; the component waits
  // for it before it goes.
  sunkSeedTask_ = engine::BackgroundTask::Start([&audit, slot, cutOffMs] {
    try {
      // The unique_ptr owns the map until the store hands it over. If counting throws, the slot
      // stays null and no marker is written, so the next start can count again.
      auto counted = std::make_unique<SunkSeedMap>(audit.CountPlayerKills(SunkSeedDays, cutOffMs));
      slot->store(counted.release(), std::memory_order_seq_cst);
    } catch (const std::exception& e) {
      engine::Log::Warning("[RankingManager] Batırılan Oyuncular aktarımı hatası: {}", e.what());
    }
  });
}

void RankingManagerOnline::WaitForSunkSeedTask() {
  // Without a started task there is nothing to wait for. OnDestroy and the destructor both come
  // through here.
  if (sunkSeedTask_.Valid()) sunkSeedTask_.Wait();
}

void RankingManagerOnline::ServerApplySunkSeed() {
  if (!Guard("ServerApplySunkSeed")) return;
  // Takes ownership and clears the slot in one step, so the next Update does not apply the same
  // result again.
  std::unique_ptr<SunkSeedMap> counted(sunkSeedResult.exchange(nullptr, std::memory_order_seq_cst));
  if (!counted) return;
  // The marker comes first: history added without it would be added again at the next start.
  try {
    EnsureDir();
    // Written directly and not through the queue, so a failure is thrown here, before any count
    // has been changed.
    AtomicFileUtility::WriteAtomic(SunkSeedMarkerFile(),
                                   fmt::format("{:%FT%T}Z", std::chrono::floor<std::chrono::milliseconds>(world().utc().Now())));
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] Aktarım işareti yazılamadı: {}", e.what());
    // Nothing is added: the next start seeds again from the same history.
    sunkSeedRunning = false;
    return;
  }
  bool anyNew = false;
  for (const auto& [id, row] : *counted) {
    if (id < 1 || row.count < 1) continue;
    // The insert stands on the left on purpose: with anyNew first, the || would skip the insert
    // after the first new account.
    anyNew = knownAccounts.insert(id).second || anyNew;
    // A stored name wins over the one from the history, which may be older.
    if (util::IsNullOrWhiteSpace(ReadPlayerKey(id, NameKey, ""))) WritePlayerKey(id, NameKey, NameOr(row.name, "Player"));
    const std::string* stored = Find(PlayerRecord(id), SunkKillsKey);
    // Added to the stored count, because sinkings may have been counted since the start: 12 from
    // the history and 3 stored give 15.
    WritePlayerKey(id, SunkKillsKey, fmt::format("{}", row.count + (stored ? ParseLong(*stored) : 0)));
    FlushPlayer(id);
  }
  // One write of the list for the whole seed, after the loop, instead of one for each new account.
  if (anyNew) ServerSaveAccountList();
  sunkSeedRunning = false;
  sunkBoard.dirty = true;
}

// ---------------------------------------------------------------- Clash board

std::string RankingManagerOnline::ClashJson(const std::vector<ClashRow>& rows, bool indented) {
  // The ordered type keeps id, name and bp in the order they are set here.
  nlohmann::ordered_json doc;
  doc["rows"] = nlohmann::ordered_json::array();
  for (const auto& r : rows) {
    nlohmann::ordered_json row;
    row["id"] = r.id;
    // A name never given is written as null, which the loader reads back as no name; an empty name
    // stays an empty text.
    if (r.name) row["name"] = *r.name;
    else row["name"] = nullptr;
    row["bp"] = r.bp;
    doc["rows"].push_back(std::move(row));
  }
  // An indent of -1 makes nlohmann::json write the document on one line.
  return doc.dump(indented ? 2 : -1);
}

void RankingManagerOnline::ServerLoadClashBoard() {
  if (!Guard("ServerLoadClashBoard")) return;
  try {
    std::string text;
    const std::string file = ClashBoardFile();
    if (!AtomicFileUtility::TryGetPending(file, text))
      if (auto readPath = AtomicFileUtility::ResolveReadPath(file)) text = ReadWholeFile(*readPath);
    // No file leaves the text blank; that is not an error, and the board keeps its present rows.
    if (!util::IsNullOrWhiteSpace(text)) {
      const auto doc = nlohmann::json::parse(text);
      if (doc.is_object() && doc.contains("rows") && doc["rows"].is_array()) {
        // Rows are gathered in a local board first. A row with a wrong type makes value() throw,
        // and the present board then remains as it was instead of being half filled.
        ClashRows board;
        for (const auto& r : doc["rows"]) {
          ClashRow row;
          // The default serves only for a missing field; a field of the wrong type is an error.
          row.id = r.value("id", 0);
          if (r.contains("name") && r["name"].is_string()) row.name = r["name"].get<std::string>();
          row.bp = r.value("bp", int64_t{0});
          board.rows.push_back(std::move(row));
        }
        clashRows = std::move(board);
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] Clash sıralaması okunamadı: {}", e.what());
  }
  // Set whatever the outcome of the read, so the sorted list is rebuilt from the rows now in
  // memory.
  clashDirty = true;
  // A board left from an event that ended while the server was down is archived now.
  if (!ClashEventSettings::Enabled()) ServerOnClashEnded();
}

void RankingManagerOnline::ServerSaveClashBoard() {
  try {
    EnsureDir();
    AtomicFileUtility::WriteAtomicAsync(ClashBoardFile(), ClashJson(clashRows.rows, true));
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] Clash sıralaması yazılamadı: {}", e.what());
  }
}

void RankingManagerOnline::ServerAddClashBp(int32_t accountId, std::string_view playerName, int64_t amount) {
  if (!Guard("ServerAddClashBp") || accountId < 1 || amount <= 0) return;
  // A search by id keeps the board at one row for each account, so points add up instead of making
  // a second row.
  auto it = std::find_if(clashRows.rows.begin(), clashRows.rows.end(), [&](const ClashRow& r) { return r.id == accountId; });
  if (it == clashRows.rows.end()) {
    clashRows.rows.push_back({accountId, std::nullopt, 0});
    // Taken anew, because push_back may move the rows and end the earlier iterator.
    it = clashRows.rows.end() - 1;
  }
  // The latest name that is not blank wins; a blank one leaves the earlier name.
  if (!util::IsNullOrWhiteSpace(playerName)) it->name = std::string(playerName);
  it->bp += amount;
  clashDirty = true;
  ServerSaveClashBoard();
}

void RankingManagerOnline::ServerOnClashEnded() {
  // The empty-board test makes a second call harmless, so the start-up load and the
  // ClashEventEnded listener may both end the same event.
  if (!Guard("ServerOnClashEnded") || clashRows.rows.empty()) return;
  std::vector<ClashRow> rows = clashRows.rows;
  // Works on a copy. Equal points keep the board's row order here, while the live list puts the
  // lower id first. Staff rows stay in the archive, though ServerGetTopClash leaves them out.
  std::stable_sort(rows.begin(), rows.end(), [](const ClashRow& a, const ClashRow& b) { return a.bp > b.bp; });
  // UTC time down to the second keeps the results of successive events in separate files.
  const std::string archive = fmt::format("clash_bp_ended_{:%Y%m%d_%H%M%S}.json",
                                          std::chrono::floor<std::chrono::seconds>(world().utc().Now()));
  try {
    EnsureDir();
    AtomicFileUtility::WriteAtomicAsync((fs::path(SaveDir()) / archive).string(), ClashJson(rows, true));
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] Clash sonucu arşivlenemedi: {}", e.what());
  }
  ServerAuditLog::Signal("clash.ranking", 0, std::string(),
                         fmt::format("Clash Sıralaması bitti: {} oyuncu, sonuç ranking/{}", rows.size(), archive),
                         AuditSeverity::Notice);
  // The emptied board is also saved below; otherwise the next start would load the old rows and
  // archive them again.
  clashRows = ClashRows{};
  clashSorted.clear();
  clashDirty = true;
  ServerSaveClashBoard();
}

std::vector<RankingEntry> RankingManagerOnline::ServerGetTopClash(int32_t limit) {
  if (!Guard("ServerGetTopClash")) return {};
  // While the event is off, the list is empty even if the board still holds rows.
  if (!ClashEventSettings::Enabled()) return {};
  // Same scheme as ServerGetTopCounter: a change within ClashListMinSeconds of the last sort stays
  // flagged, and the older list is returned until then.
  if (clashDirty && Now() - clashSortedAt >= ClashListMinSeconds) {
    clashDirty = false;
    clashSortedAt = Now();
    clashSorted.clear();
    for (const auto& r : clashRows.rows)
      if (r.bp >= 1 && !IsStaff(r.id)) clashSorted.push_back({0, r.id, r.name && !r.name->empty() ? *r.name : "Player", r.bp});
    std::sort(clashSorted.begin(), clashSorted.end(),
              [](const auto& a, const auto& b) { return Ahead(a.score, a.accountId, b.score, b.accountId); });
    int32_t pos = 0;
    for (auto& e : clashSorted) e.rank = ++pos;
  }
  const size_t n = std::min(clashSorted.size(), static_cast<size_t>(std::max(limit, 1)));
  return {clashSorted.begin(), clashSorted.begin() + static_cast<std::ptrdiff_t>(n)};
}

// ---------------------------------------------------------------- daily tiers

int32_t RankingManagerOnline::GetRankIdByPosition(int32_t position) {
  // The first entry whose limit reaches the position wins, so RankThresholds has to run from the
  // smallest limit to the largest. A position beyond the last limit gets tier 11.
  for (const auto& [maxPos, tier] : RankThresholds)
    if (maxPos >= position) return tier;
  return 11;
}

int32_t RankingManagerOnline::GetMaxPositionForRank(int32_t rankId) {
  // The result 0 means that no such tier exists. RankDatabase::Parse relies on this to refuse
  // unknown ids.
  for (const auto& [maxPos, tier] : RankThresholds)
    if (tier == rankId) return maxPos;
  return 0;
}

int32_t RankingManagerOnline::GetLowerRankId(int32_t rankId) {
  // Looks for the highest tier below the given one without relying on the table's order. With the
  // tiers 11 to 19, 15 gives 14, and 11 gives 0 for none.
  int32_t best = 0;
  for (const auto& [maxPos, tier] : RankThresholds)
    if (tier < rankId && tier > best) best = tier;
  return best;
}

int32_t RankingManagerOnline::GetNextRankId(int32_t rankId) {
  // Here 0 means "none found yet" as well as "none", which works because tiers are positive: 15
  // gives 16 and 19 gives 0.
  int32_t best = 0;
  for (const auto& [maxPos, tier] : RankThresholds)
    if (tier > rankId && (best == 0 || tier < best)) best = tier;
  return best;
}

void RankingManagerOnline::ServerDailyReset() {
  if (!Guard("ServerDailyReset")) return;
  ServerLoadAccountList();
  // Cleared before the new places are given, so an account that no longer qualifies does not keep
  // yesterday's tier in the cache.
  dailyRankCache.clear();
  std::vector<std::pair<int32_t, int64_t>> candidates;
  for (int32_t id : knownAccounts) {
    if (IsStaff(id)) continue;
    const int64_t points = ParseLong(ReadPlayerKey(id, RankPointKey, "0"));
    // Level 1 alone is worth 100 rank points, so an account that has earned nothing else does not
    // take up a place.
    if (points > 100) {
      candidates.emplace_back(id, points);
    } else if (ReadPlayerKey(id, RankIdKey, "") != "0") {
      // An account never ranked has no stored tier; it reads as an empty text, differs from "0"
      // and is written once. Later resets find "0" and skip the write.
      WritePlayerKey(id, RankIdKey, "0");
      FlushPlayer(id);
    }
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const auto& a, const auto& b) { return Ahead(a.second, a.first, b.second, b.first); });
  int32_t position = 0;
  // Remembers the ids by place, because the cache has no such order; ServerSaveDailyRankCache
  // writes the file from it.
  dailyRankOrder_.clear();
  for (const auto& [id, points] : candidates) {
    dailyRankOrder_.push_back(id);
    // Counted up before use, so the best account is at position 1, the first that the thresholds
    // know.
    const int32_t tier = GetRankIdByPosition(++position);
    dailyRankCache[id] = tier;
    WritePlayerKey(id, RankIdKey, fmt::format("{}", tier));
    FlushPlayer(id);
  }
  ServerUpdateGuildXpTotals();
  ServerSaveDailyRankCache();
  // Last, because it reads the tiers from the cache filled above.
  ServerApplyRanksToOnlinePlayers();
}

void RankingManagerOnline::ServerLoadDailyRankCache() {
  if (!Guard("ServerLoadDailyRankCache")) return;
  dailyRankCache.clear();
  try {
    auto readPath = AtomicFileUtility::ResolveReadPath(RankFile());
    if (!readPath) return;
    const std::string text = ReadWholeFile(*readPath);
    for (std::string_view line : SplitLines(text)) {
      if (util::IsNullOrWhiteSpace(line)) continue;
      const size_t tab = line.find('\t');
      if (tab == std::string_view::npos) continue;
      int32_t id = 0, tier = 0;
      // Both columns have to be whole numbers; otherwise the line is skipped. If an id occurs
      // twice, its last line counts.
      if (ParseInt32(line.substr(0, tab), id) && ParseInt32(line.substr(tab + 1), tier)) dailyRankCache[id] = tier;
    }
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] DailyRankCache hata: {}", e.what());
  }
}

void RankingManagerOnline::ServerSaveDailyRankCache() {
  if (!Guard("ServerSaveDailyRankCache")) return;
  // Position order after a reset; entries it did not make follow in id order.
  std::string text;
  // Holds the ids already written, so an id appears on one line only and the second loop adds just
  // what the first left out.
  std::set<int32_t> written;
  for (int32_t id : dailyRankOrder_)
    if (auto it = dailyRankCache.find(id); it != dailyRankCache.end() && written.insert(id).second)
      text += fmt::format("{}\t{}\n", id, it->second);
  for (const auto& [id, tier] : dailyRankCache)
    if (!written.contains(id)) text += fmt::format("{}\t{}\n", id, tier);
  try {
    EnsureDir();
    AtomicFileUtility::WriteAtomicAsync(RankFile(), text);
  } catch (const std::exception& e) {
    engine::Log::Error("[RankingManager] SaveDailyRank hata: {}", e.what());
  }
}

void RankingManagerOnline::ServerApplyRanksToOnlinePlayers() {
  if (!Guard("ServerApplyRanksToOnlinePlayers")) return;
  for (auto* rank : world().FindObjectsOfType<PlayerRankOnline>()) {
    auto* profile = rank->GetComponent<PlayerShipProfileOnline>();
    if (!profile) continue;
    // Only players with a cached tier are touched.
    if (auto it = dailyRankCache.find(profile->accountId); it != dailyRankCache.end()) rank->rankId = it->second;
  }
}

int32_t RankingManagerOnline::ServerGetRankIdByAccount(int32_t accountId) {
  if (!Guard("ServerGetRankIdByAccount") || accountId < 1) return 0;
  // Staff get the fixed tier before points or cache are looked at.
  if (IsStaff(accountId)) return StaffFixedRankId;
  // Asked before the cache, so an account whose points fell to 100 or less since the reset shows
  // no tier at once.
  if (ServerGetRankPointByAccount(accountId) <= 100) return 0;
  if (auto it = dailyRankCache.find(accountId); it != dailyRankCache.end()) return it->second;
  int32_t tier = 0;
  // The tier in the record answers for accounts missing from the cache, for instance after
  // ServerMoveAccount. A missing or unreadable value gives 0.
  return ParseInt32(ReadPlayerKey(accountId, RankIdKey, ""), tier) ? tier : 0;
}

int64_t RankingManagerOnline::ServerGetRankPointByAccount(int32_t accountId) {
  if (!Guard("ServerGetRankPointByAccount") || accountId < 1) return 0;
  return ParseLong(ReadPlayerKey(accountId, RankPointKey, "0"));
}

void RankingManagerOnline::EnsureRankHolderCache() {
  // One time stamp covers the tier minimums, the tier leaders and the sorted points. They are
  // rebuilt together, so a query never mixes two states; answers may lag behind the records by up
  // to RankHolderMinCacheSeconds.
  if (Now() - rankHolderMinCacheTime <= RankHolderMinCacheSeconds) return;
  rankHolderMinCacheTime = Now();
  rankHolderMinPoint.clear();
  rankHolderMax.clear();
  for (const auto& [id, tier] : dailyRankCache) {
    if (IsStaff(id)) continue;
    const int64_t points = ParseLong(ReadPlayerKey(id, RankPointKey, "0"));
    // The lowest points among a tier's holders. Points are read as they are now, while the tiers
    // date from the last reset, so a tier's range can move during the day.
    if (auto it = rankHolderMinPoint.find(tier); it == rankHolderMinPoint.end() || points < it->second)
      rankHolderMinPoint[tier] = points;
    // The leader's id is kept next to the points, because callers need to leave that account out
    // or look up its name. On equal points the first one met stays.
    if (auto it = rankHolderMax.find(tier); it == rankHolderMax.end() || points > it->second.second)
      rankHolderMax[tier] = {id, points};
  }
  rankPointsDesc.clear();
  // Goes over the known accounts and not the tier holders, as this list answers for places whose
  // tier has no holder. It uses the same limit of 100 and the same order as the daily reset.
  for (int32_t id : knownAccounts) {
    if (IsStaff(id)) continue;
    const int64_t points = ParseLong(ReadPlayerKey(id, RankPointKey, "0"));
    if (points > 100) rankPointsDesc.emplace_back(id, points);
  }
  std::sort(rankPointsDesc.begin(), rankPointsDesc.end(),
            [](const auto& a, const auto& b) { return Ahead(a.second, a.first, b.second, b.first); });
}

namespace {
// The points of the m-th entry, the excluded account skipped; none when the list is shorter.
std::optional<int64_t> NthPoints(const std::vector<std::pair<int32_t, int64_t>>& desc, int32_t m, int32_t exclude) {
  // With 900, 700 and 500 points, m = 2 and the 900 account excluded, 700 is the first and 500 the
  // second, so 500 is returned. Nothing matches an m below 1.
  int32_t seen = 0;
  for (const auto& [id, points] : desc) {
    if (exclude >= 1 && id == exclude) continue;
    if (++seen == m) return points;
  }
  return std::nullopt;
}
}  // namespace

int64_t RankingManagerOnline::ServerGetRankHolderMinPoint(int32_t rankId, int32_t excludeAccountId) {
  if (!IsServer()) return 0;
  if (rankId < 1) return -1;
  EnsureRankHolderCache();
  // An account that already holds this tier has nothing to reach there, which -1 tells the caller.
  if (excludeAccountId >= 1)
    if (auto it = dailyRankCache.find(excludeAccountId); it != dailyRankCache.end() && it->second == rankId) return -1;
  if (auto it = rankHolderMinPoint.find(rankId); it != rankHolderMinPoint.end()) return it->second;
  // No holder is known, so the points at the tier's last place are used instead.
  const int32_t m = GetMaxPositionForRank(rankId);
  if (m < 1) return -1;
  // Fewer than m other accounts in the list means that a place is free, so no points are needed:
  // 0.
  return NthPoints(rankPointsDesc, m, excludeAccountId).value_or(0);
}

int64_t RankingManagerOnline::ServerGetLowerRankTopPoint(int32_t lowerRankId, int32_t currentRankId,
                                                         int32_t excludeAccountId) {
  if (!IsServer()) return 0;
  if (lowerRankId < 1) return -1;
  ServerLoadAccountList();
  EnsureRankHolderCache();
  // If the leader of the lower tier is the excluded account itself, it is no rival, and the search
  // goes on by position.
  if (auto it = rankHolderMax.find(lowerRankId); it != rankHolderMax.end() && it->second.first != excludeAccountId)
    return it->second.second;
  const int32_t m = GetMaxPositionForRank(currentRankId);
  if (m < 1 || m > 2147483646) return -1;
  // Takes the account at the last place of the current tier, counted without the excluded one. If
  // the list is shorter, nobody is close behind, and the result is -1, not 0 as in
  // ServerGetRankHolderMinPoint.
  return NthPoints(rankPointsDesc, m, excludeAccountId).value_or(-1);
}

bool RankingManagerOnline::ServerGetTopRankHolder(std::string& name, int64_t& points, int32_t& rankId) {
  if (!IsServer()) {
    // The outputs are set on this path too, so a caller never sees what they held before.
    name.clear();
    points = 0;
    rankId = 0;
    return false;
  }
  ServerLoadAccountList();
  EnsureRankHolderCache();
  name.clear();
  points = 0;
  rankId = 0;
  // The highest tier is looked up in the table, without relying on its order.
  for (const auto& [maxPos, tier] : RankThresholds) rankId = std::max(rankId, tier);
  if (auto it = rankHolderMax.find(rankId); it != rankHolderMax.end()) {
    name = ReadPlayerKey(it->second.first, NameKey, "Player");
    points = it->second.second;
    return true;
  }
  // Nobody holds the top tier, as before the first reset, so the account with the most rank points
  // is named. rankId still gives the top tier, not that account's own.
  if (!rankPointsDesc.empty()) {
    name = ReadPlayerKey(rankPointsDesc.front().first, NameKey, "Player");
    points = rankPointsDesc.front().second;
    return true;
  }
  return false;
}

}  // namespace tdw
