/*
 * Holds the server's guilds in memory, keeps them in preferences with a mirror text file beside
 * each record, and collects the daily tax. Start loads the table, takes any tax that is due and
 * then leaves the checking to a loop. Loading prefers the preferences and falls back to the mirror
 * files when they are blank, copying a restored guild back into the preferences. The guilds list
 * owns the records and byId_ points into it, so both must change together, which Put and Erase do.
 * Changes to a record last only once ServerSaveGuild has written them.
 */
#include "game/guild/GuildManagerOnline.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ValueTransaction.h"
#include "game/common/GameEvent.h"
#include "game/common/Saturating.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/guild/GuildStoreEvents.h"
#include "game/guild/GuildStoreText.h"
#include "game/login_bonus/GameDayRestartTime.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "net/NetworkServer.h"
#include "util/NumberFormat.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {

using engine::Log;
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kClass = "GuildManagerOnline";

// Key(7, "Tax") gives "Season_1_Guild_7_Tax". PreferenceShardOf reads the number back out of this
// shape, so the two must stay in step.
std::string Key(int guildId, std::string_view suffix) {
  return std::string("Season_1_Guild_") + std::to_string(guildId) + "_" + std::string(suffix);
}
std::string PlayerKey(int accountId) { return GuildManagerOnline::PlayerGuildKey + std::to_string(accountId); }
std::string GuildFile(int id) { return "guild_" + std::to_string(id) + ".dat"; }
std::string PlayerFile(int accountId) { return "player_guild_" + std::to_string(accountId) + ".dat"; }

// The lines of a text as a reader of lines sees them: a last line break ends the last line.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines = util::Split(text, '\n');
  // Only one empty line is dropped, so an empty last field survives: "a\n\n" gives "a" and "". The
  // mirror is read by line position and needs its empty fields kept.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (auto& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  return lines;
}

// One member is written as id:name:rank:level, with semicolons between members. Nothing is
// escaped, so a name holding either separator would break the list; CleanMemberName strips both.
std::string SerializeMembers(const std::vector<GuildMemberData>& members) {
  std::string out;
  for (const auto& m : members)
    out += std::to_string(m.accountId) + ":" + m.playerName + ":" + std::to_string(static_cast<int>(m.rank)) + ":" +
           std::to_string(m.level) + ";";
  while (!out.empty() && out.back() == ';') out.pop_back();
  return out;
}
// The fields are id:name:level, without the rank, since every applicant is read back as a plain
// member.
std::string SerializeApplications(const std::vector<GuildMemberData>& apps) {
  std::string out;
  for (const auto& a : apps) out += std::to_string(a.accountId) + ":" + a.playerName + ":" + std::to_string(a.level) + ";";
  while (!out.empty() && out.back() == ';') out.pop_back();
  return out;
}
void ParseMembers(std::string_view raw, GuildData& g) {
  if (raw.empty()) return;
  for (const auto& piece : util::Split(raw, ';')) {
    auto f = util::Split(piece, ':');
    if (f.size() < 3) continue;
    auto id = util::ParseInt(f[0]);
    auto rank = util::ParseInt(f[2]);
    // A piece with an unreadable id or rank is skipped alone, and the rest of the list still
    // loads.
    if (!id || !rank) continue;
    int level = 1;
    if (f.size() >= 4)
      if (auto l = util::ParseInt(f[3])) level = *l;
    // When an id appears twice, the later entry only replaces the rank; name and level stay those
    // of the first. Entries with three fields get level 1.
    if (GuildMemberData* known = g.GetMember(*id)) known->rank = static_cast<GuildRank>(*rank);
    else g.members.emplace_back(*id, f[1], level, static_cast<GuildRank>(*rank));
  }
}
void ParseApplications(std::string_view raw, GuildData& g) {
  if (raw.empty()) return;
  for (const auto& piece : util::Split(raw, ';')) {
    auto f = util::Split(piece, ':');
    if (f.size() < 2) continue;
    auto id = util::ParseInt(f[0]);
    // Applicants who are already members are dropped here, so the members must be parsed first. Of
    // two applications with one id the first stays.
    if (!id || *id < 1 || g.HasMember(*id) || g.HasApplication(*id)) continue;
    int level = 1;
    if (f.size() >= 3)
      if (auto l = util::ParseInt(f[2])) level = *l;
    g.applications.emplace_back(*id, f[1], level, GuildRank::Member);
  }
}
void SplitTags(std::string_view raw, std::vector<std::string>& into) {
  if (raw.empty()) return;
  for (auto& t : util::Split(raw, ',')) into.push_back(std::move(t));
}
int64_t ParseLongOr0(std::string_view text) { return util::ParseLong(text).value_or(0); }
}  // namespace

// ---- lifecycle ----

void GuildManagerOnline::Awake() { world().SetSingleton<GuildManagerOnline>(this); }
void GuildManagerOnline::OnDestroy() { world().ClearSingleton<GuildManagerOnline>(this); }

void GuildManagerOnline::Start() {
  // A scene object of the server: it starts with the server, and no guild is ever loaded
  // on a client.
  if (started_ || !net::NetworkServer::For(world()).active()) return;
  started_ = true;
  // The guilds must be in the table before the tax runs, because the collection walks that table.
  ServerLoadGuilds();
  ServerCollectTaxIfNewDay();
  // Operators (and the end-to-end runs) read from this line that the store is up and the
  // day's tax has been taken.
  Log::Info("[GuildManager] {} filo yüklendi.", guilds.size());
  StartRoutine(TaxLoop());
}

// Checks at intervals instead of waiting for an exact moment, so a new tax day is noticed within
// one interval. The routine ends for good once the server is no longer active.
engine::Routine GuildManagerOnline::TaxLoop() {
  while (true) {
    co_await engine::WaitSeconds(TaxCheckSeconds);
    if (!Server("TaxLoop")) co_return;
    ServerCollectTaxIfNewDay();
  }
}

bool GuildManagerOnline::Server(std::string_view op) const {
  return RequireServer(net::NetworkServer::Active(), kClass, op);
}

// Gives the group a key belongs to, or an empty text for keys of other shapes.
// "Season_1_Guild_12_Tax" goes to "Season_1_Guild_12", so one guild's keys stay together.
// "Season_1_Player_Guild_1234" goes to "Season_1_Player_Guild_12", so a hundred accounts share a
// group.
std::string GuildManagerOnline::PreferenceShardOf(std::string_view key) {
  constexpr std::string_view guildPrefix = "Season_1_Guild_", playerPrefix = "Season_1_Player_Guild_";
  auto digitsAfter = [&](std::string_view prefix, size_t& end) {
    end = prefix.size();
    while (end < key.size() && key[end] >= '0' && key[end] <= '9') ++end;
    return end > prefix.size();
  };
  size_t end = 0;
  // The size test must come before key[end], as the digits may run to the end of the key.
  if (key.starts_with(guildPrefix) && digitsAfter(guildPrefix, end) && end < key.size() && key[end] == '_')
    return std::string(key.substr(0, end));
  if (key.starts_with(playerPrefix) && digitsAfter(playerPrefix, end) && end == key.size()) {
    const auto id = util::ParseLong(key.substr(playerPrefix.size())).value_or(0);
    return "Season_1_Player_Guild_" + std::to_string(id / 100);
  }
  return {};
}

// ---- texts ----

std::string GuildManagerOnline::L(std::string_view key, std::string_view turkishFallback) {
  auto* m = LocalizationManager::Instance();
  if (!m) return std::string(turkishFallback);
  std::string text = m->Get(key, "");
  // A text equal to its own key counts as not translated, as does a blank one, and the Turkish
  // fallback is used.
  if (util::IsNullOrWhiteSpace(text) || text == key) return std::string(turkishFallback);
  return text;
}

// ---- mirror files ----

std::string GuildManagerOnline::MirrorPath(std::string_view fileName) const {
  return (world().persistentDataPath() / std::string(fileName)).string();
}

// A failed write is logged and goes no further, so the caller carries on with the preferences
// already saved.
void GuildManagerOnline::WriteMirror(const std::string& fileName, std::string_view text, std::string_view what) {
  // Inside a move of value the text joins its transaction (see ValueTransaction).
  try {
    AtomicFileUtility::WriteAtomic(MirrorPath(fileName), text);
  } catch (const std::exception& e) {
    Log::Error("[GuildManager] {} dosyaya yazılamadı: {}", what, e.what());
  }
}

// Removes the backup along with the file, so the old content does not stay behind there. Errors
// are ignored, as either one may not exist.
void GuildManagerOnline::DeleteMirror(const std::string& fileName) {
  std::error_code ec;
  const std::string path = MirrorPath(fileName);
  fs::remove(path, ec);
  fs::remove(AtomicFileUtility::BakPath(path), ec);
}

std::optional<std::string> GuildManagerOnline::ReadMirror(const std::string& fileName) const {
  // A text still queued in a transaction is newer than the one on disk, so it is looked up first.
  if (std::string queued; AtomicFileUtility::TryGetPending(MirrorPath(fileName), queued)) return queued;
  auto path = AtomicFileUtility::ResolveReadPath(MirrorPath(fileName));
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- loading ----

void GuildManagerOnline::RestoreFromMirror(int id, const std::vector<std::string>& lines) {
  // Needs at least eight lines, which the caller checks. Everything goes into the preferences
  // because the loading code reads the remaining fields from there.
  auto& p = Prefs();
  p.SetString(Key(id, "Name"), lines[0]);
  p.SetString(Key(id, "Tag"), lines[1]);
  if (auto v = util::ParseInt(lines[2])) p.SetInt(Key(id, "LeaderId"), *v);
  p.SetString(Key(id, "LeaderName"), lines[3]);
  p.SetString(Key(id, "Date"), lines[4]);
  p.SetString(Key(id, "BankGold"), lines[5]);
  p.SetString(Key(id, "BankPearl"), lines[6]);
  if (auto v = util::ParseInt(lines[7])) p.SetInt(Key(id, "Tax"), *v);
  static constexpr const char* later[] = {"Members", "Enemies", "Friends", "Logs", "Applications"};
  for (size_t i = 0; i < 5 && 8 + i < lines.size(); ++i) p.SetString(Key(id, later[i]), lines[8 + i]);
  // The description is the fourteenth line and is stored there in encoded form, so it has to be
  // decoded first.
  if (lines.size() >= 14) p.SetString(Key(id, "Description"), DecodeDescriptionLine(lines[13]));
  p.Save();
}

// Rebuilds the table from nothing, so every pointer to an earlier record is invalid afterwards.
// With no list in either place the table stays empty.
void GuildManagerOnline::ServerLoadGuilds() {
  if (!Server("ServerLoadGuilds")) return;
  guilds.clear();
  byId_.clear();
  auto& p = Prefs();
  std::string list = p.GetString(GuildListKey, "");
  if (util::IsNullOrWhiteSpace(list))
    if (auto file = ReadMirror("guild_list.dat")) list = util::Trim(*file);
  if (util::IsNullOrWhiteSpace(list)) return;
  for (const auto& piece : util::Split(list, ',')) {
    auto parsed = util::ParseInt(piece);
    if (!parsed) continue;
    const int id = *parsed;
    std::string name = p.GetString(Key(id, "Name"), ""), tag = p.GetString(Key(id, "Tag"), "");
    // Name and tag stand for the whole record: if either is blank, the guild is restored from its
    // mirror. If they are still blank after that, the guild is left out of the table.
    if (util::IsNullOrWhiteSpace(name) || util::IsNullOrWhiteSpace(tag)) {
      if (auto file = ReadMirror(GuildFile(id))) {
        auto lines = Lines(*file);
        if (lines.size() >= 8) {
          RestoreFromMirror(id, lines);
          name = lines[0];
          tag = lines[1];
        }
      }
    }
    if (util::IsNullOrWhiteSpace(name) || util::IsNullOrWhiteSpace(tag)) continue;
    auto g = std::make_unique<GuildData>();
    g->guildId = id;
    g->guildName = name;
    g->guildTag = tag;
    g->leaderAccountId = p.GetInt(Key(id, "LeaderId"), 0);
    g->leaderName = p.GetString(Key(id, "LeaderName"), "Player");
    g->createDate = p.GetString(Key(id, "Date"), "-");
    g->bankGold = ParseLongOr0(p.GetString(Key(id, "BankGold"), "0"));
    g->bankPearl = ParseLongOr0(p.GetString(Key(id, "BankPearl"), "0"));
    g->taxPercent = p.GetInt(Key(id, "Tax"), 5);
    g->description = p.GetString(Key(id, "Description"), "");
    ParseMembers(p.GetString(Key(id, "Members"), ""), *g);
    // The leader must be in the member list, because ServerGetPlayerGuild accepts only listed
    // members. A leader missing there is added at level 1.
    if (!g->HasMember(g->leaderAccountId))
      g->members.emplace_back(g->leaderAccountId, g->leaderName, 1, GuildRank::Leader);
    SplitTags(p.GetString(Key(id, "Enemies"), ""), g->enemyTags);
    SplitTags(p.GetString(Key(id, "Friends"), ""), g->friendTags);
    g->logs = DeserializeLogs(p.GetString(Key(id, "Logs"), ""));
    // Entries that grew too old since the last save are dropped at loading.
    TrimLogs(g.get());
    ParseApplications(p.GetString(Key(id, "Applications"), ""), *g);
    Put(std::move(g));
  }
  // A second pass is needed because an applicant may belong to a guild later in the list. Only
  // with the full table can ServerGetPlayerGuild find it.
  for (auto& g : guilds)
    std::erase_if(g->applications, [&](const GuildMemberData& a) { return ServerGetPlayerGuild(a.accountId) != nullptr; });
}

// Takes ownership of the record. With a known id the new record takes the old one's place and the
// old one is destroyed, so pointers to it must not be used again. The list holds unique pointers,
// so its growth does not move the records that byId_ points to.
void GuildManagerOnline::Put(std::unique_ptr<GuildData> g) {
  const int id = g->guildId;
  if (auto it = byId_.find(id); it != byId_.end()) {
    for (auto& slot : guilds)
      if (slot.get() == it->second) {
        slot = std::move(g);
        it->second = slot.get();
        return;
      }
  }
  guilds.push_back(std::move(g));
  byId_[id] = guilds.back().get();
}

// Takes the guild out of memory only; its preferences and files remain. The record is destroyed
// here, so callers must be done with their pointer.
void GuildManagerOnline::Erase(int guildId) {
  auto it = byId_.find(guildId);
  if (it == byId_.end()) return;
  GuildData* g = it->second;
  byId_.erase(it);
  std::erase_if(guilds, [&](const auto& p) { return p.get() == g; });
}

// ---- saving ----

void GuildManagerOnline::ServerSaveGuild(GuildData* g) {
  if (!Server("ServerSaveGuild")) return;
  if (!g || g->guildId < 1) return;
  // A record the table does not hold joins it as a copy that the table owns.
  if (ServerGetGuildById(g->guildId) != g) {
    Put(std::make_unique<GuildData>(*g));
    // The table's copy is what gets saved from here on. Later changes through the caller's own
    // pointer no longer reach the table.
    g = ServerGetGuildById(g->guildId);
  }
  const int id = g->guildId;
  const std::string members = SerializeMembers(g->members), enemies = util::Join(g->enemyTags, ","),
                    friends = util::Join(g->friendTags, ","), logs = SerializeLogs(g->logs),
                    apps = SerializeApplications(g->applications);
  // The bank amounts are 64-bit and are stored as text; loading reads them with ParseLongOr0,
  // where an unreadable text counts as 0.
  const std::string gold = std::to_string(g->bankGold), pearl = std::to_string(g->bankPearl);
  auto& p = Prefs();
  p.SetString(Key(id, "Name"), g->guildName);
  p.SetString(Key(id, "Tag"), g->guildTag);
  p.SetInt(Key(id, "LeaderId"), g->leaderAccountId);
  p.SetString(Key(id, "LeaderName"), g->leaderName);
  p.SetString(Key(id, "Date"), g->createDate);
  p.SetString(Key(id, "BankGold"), gold);
  p.SetString(Key(id, "BankPearl"), pearl);
  p.SetInt(Key(id, "Tax"), g->taxPercent);
  p.SetString(Key(id, "Description"), g->description);
  p.SetString(Key(id, "Members"), members);
  p.SetString(Key(id, "Enemies"), enemies);
  p.SetString(Key(id, "Friends"), friends);
  p.SetString(Key(id, "Logs"), logs);
  p.SetString(Key(id, "Applications"), apps);
  p.Save();

  std::string file;
  for (const std::string* line : {&g->guildName, &g->guildTag}) file += *line + "\n";
  file += std::to_string(g->leaderAccountId) + "\n" + g->leaderName + "\n" + g->createDate + "\n" + gold + "\n" + pearl +
          "\n" + std::to_string(g->taxPercent) + "\n" + members + "\n" + enemies + "\n" + friends + "\n" + logs + "\n" +
          apps + "\n" + EncodeDescriptionLine(g->description) + "\n";
  WriteMirror(GuildFile(id), file, "Filo " + std::to_string(id));
  for (const auto& m : g->members) {
    auto known = playerFileWritten_.find(m.accountId);
    // Saving a guild again skips members whose file was already written with this id, so a changed
    // bank balance does not rewrite a file for each member.
    if (known != playerFileWritten_.end() && known->second == id) continue;
    WriteMirror(PlayerFile(m.accountId), std::to_string(id), "Oyuncu filosu " + std::to_string(m.accountId));
    playerFileWritten_[m.accountId] = id;
  }
}

void GuildManagerOnline::ServerSaveGuildList() {
  if (!Server("ServerSaveGuildList")) return;
  std::vector<int> ids;
  for (const auto& g : guilds) ids.push_back(g->guildId);
  // Guilds 12, 3 and 7 are written as "3,7,12", whatever their order in the table.
  std::sort(ids.begin(), ids.end());
  std::string list;
  for (int id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  Prefs().SetString(GuildListKey, list);
  Prefs().Save();
  WriteMirror("guild_list.dat", list, "GuildList");
}

// Only works out the number; ServerSaveNextGuildId has to store it.
int GuildManagerOnline::ServerGetNextGuildId() {
  if (!Server("ServerGetNextGuildId")) return 0;
  int64_t stored = Prefs().GetInt(NextGuildIdKey, 0);
  if (stored < 1)
    if (auto file = ReadMirror("next_guild_id.dat")) stored = util::ParseInt(util::Trim(*file)).value_or(0);
  int64_t highest = 0;
  for (const auto& g : guilds) highest = std::max<int64_t>(highest, g->guildId);
  // Takes the largest candidate. With 5 stored and guild 8 present the result is 9, so no living
  // guild's id is handed out. With 12 stored and 8 the highest, it is 12, which keeps the ids of
  // removed guilds from coming back.
  return static_cast<int>(std::max<int64_t>({stored, highest + 1, 1}));
}

void GuildManagerOnline::ServerSaveNextGuildId(int nextId) {
  if (!Server("ServerSaveNextGuildId")) return;
  Prefs().SetInt(NextGuildIdKey, nextId);
  Prefs().Save();
  WriteMirror("next_guild_id.dat", std::to_string(nextId), "NextGuildId");
}

// ---- lookups ----

GuildData* GuildManagerOnline::ServerGetPlayerGuild(int accountId) {
  if (!Server("ServerGetPlayerGuild")) return nullptr;
  if (accountId < 1) return nullptr;
  int id = Prefs().GetInt(PlayerKey(accountId), 0);
  // Without a usable preference the account's mirror file is asked, and an unreadable number there
  // counts as no guild.
  if (id < 1) {
    auto file = ReadMirror(PlayerFile(accountId));
    if (!file) return nullptr;
    id = util::ParseInt(util::Trim(*file)).value_or(0);
    if (id < 1) return nullptr;
  }
  GuildData* g = ServerGetGuildById(id);
  // The stored id is only a hint. A member who was removed while the key stayed behind is not on
  // the list and gets null.
  return g && g->HasMember(accountId) ? g : nullptr;
}

GuildData* GuildManagerOnline::ServerGetGuildById(int guildId) const {
  auto it = byId_.find(guildId);
  return it == byId_.end() ? nullptr : it->second;
}

// A missing guild and an outsider both give Member, so this cannot be used to test membership. The
// leader's id still gives Leader when the list has no entry for it.
GuildRank GuildManagerOnline::ServerGetRank(const GuildData* g, int accountId) {
  if (!g) return GuildRank::Member;
  if (const GuildMemberData* m = g->GetMember(accountId)) return m->rank;
  return accountId == g->leaderAccountId ? GuildRank::Leader : GuildRank::Member;
}

void GuildManagerOnline::ServerSyncMemberLevel(int accountId, int newLevel) {
  if (!Server("ServerSyncMemberLevel")) return;
  GuildData* g = ServerGetPlayerGuild(accountId);
  GuildMemberData* m = g ? g->GetMember(accountId) : nullptr;
  // An unchanged level returns early, because a save writes the whole guild again.
  if (!m || m->level == newLevel) return;
  m->level = newLevel;
  ServerSaveGuild(g);
}

// ---- former guild ----

void GuildManagerOnline::ServerRecordGuildLeave(int accountId, int guildId) {
  if (!RequireServer(net::NetworkServer::Active(), kClass, "ServerRecordGuildLeave")) return;
  if (accountId < 1 || guildId < 1) return;
  // One guild and one time are kept per account, so a later leave replaces the earlier one.
  PlayerSaveUtility::SaveLong(accountId, PvpLeftGuildIdKey, guildId);
  PlayerSaveUtility::SaveLong(accountId, PvpLeftGuildAtKey, GuildStoreText::NowUnix());
  PlayerSaveUtility::Flush(accountId);
}

int GuildManagerOnline::ServerRecentFormerGuildId(int accountId) {
  if (!RequireServer(net::NetworkServer::Active(), kClass, "ServerRecentFormerGuildId")) return 0;
  if (accountId < 1) return 0;
  const int64_t leftAt = PlayerSaveUtility::LoadLong(accountId, PvpLeftGuildAtKey, 0);
  if (leftAt == 0) return 0;
  // The guild counts as recent while fewer than PlayerDamageExGuildSeconds have passed; at exactly
  // that many the answer is 0.
  if (GuildStoreText::NowUnix() - leftAt > PlayerDamageExGuildSeconds - 1) return 0;
  return static_cast<int>(PlayerSaveUtility::LoadLong(accountId, PvpLeftGuildIdKey, 0));
}

// ---- log ----

void GuildManagerOnline::AddLog(GuildData* g, std::string_view memberName, std::string_view action) {
  if (!RequireServer(net::NetworkServer::Active(), kClass, "AddLog")) return;
  if (!g) return;
  GuildLogEntry e;
  e.date = GuildStoreText::LocalNow("dd.MM HH:mm");
  // The separators must be gone before the entry is stored, because SerializeLogs joins the fields
  // without escaping.
  e.memberName = GuildStoreText::CleanLogText(memberName);
  e.action = GuildStoreText::CleanLogText(action);
  e.timestampUtc = GuildStoreText::NowUnix();
  // The newest entry goes first. TrimLogs cuts from the end and GetLogSnapshots reads from the
  // front, and both rely on this.
  g->logs.insert(g->logs.begin(), e);
  TrimLogs(g);
  const std::string data =
      "{\"guildId\":" + std::to_string(g->guildId) + ",\"tag\":" + ServerAuditLog::JsonString(g->guildTag) + "}";
  ServerAuditLog::Log("guild.log", AuditSeverity::Info, 0, e.memberName, "[" + g->guildTag + "] " + e.action,
                      std::nullopt, data);
}

void GuildManagerOnline::TrimLogs(GuildData* g) {
  if (!RequireServer(net::NetworkServer::Active(), kClass, "TrimLogs")) return;
  if (!g) return;
  if (g->logs.size() > static_cast<size_t>(MaxGuildLogEntries)) g->logs.resize(MaxGuildLogEntries);
  const int64_t oldest = GuildStoreText::NowUnix() - int64_t{GuildLogRetentionDays} * 86400;
  // Entries with time 0 have no known age and are kept here; only the count limit removes them.
  std::erase_if(g->logs, [&](const GuildLogEntry& e) { return e.timestampUtc > 0 && e.timestampUtc < oldest; });
}

// The date text and the numeric time are both written: the text is for display, the number for the
// age limit in TrimLogs.
std::string GuildManagerOnline::SerializeLogs(const std::vector<GuildLogEntry>& logs) {
  std::string out;
  for (size_t i = 0; i < logs.size(); ++i) {
    if (i) out += LogEntrySep;
    const auto& e = logs[i];
    out += e.date + LogFieldSep + e.memberName + LogFieldSep + e.action + LogFieldSep + std::to_string(e.timestampUtc);
  }
  return out;
}

std::vector<GuildLogEntry> GuildManagerOnline::DeserializeLogs(std::string_view raw) {
  std::vector<GuildLogEntry> out;
  if (raw.empty()) return out;
  for (const auto& piece : util::Split(raw, LogEntrySep)) {
    if (piece.empty()) continue;
    auto f = util::Split(piece, LogFieldSep);
    if (f.size() < 3) continue;
    GuildLogEntry e{f[0], f[1], f[2], 0};
    // Entries with three fields carry no time and get 0, which exempts them from the age limit.
    if (f.size() >= 4) e.timestampUtc = util::ParseLong(f[3]).value_or(0);
    out.push_back(std::move(e));
  }
  return out;
}

// ---- snapshots ----

std::vector<GuildMemberSnapshot> GuildData::GetMemberSnapshots() const {
  std::vector<GuildMemberSnapshot> out;
  out.reserve(members.size());
  for (const auto& m : members)
    out.push_back({m.accountId, m.playerName, m.level, m.rank, OnlineAccountRegistry::IsAccountCurrentlyOnline(m.accountId)});
  return out;
}

std::vector<GuildMemberSnapshot> GuildData::GetApplicationSnapshots() const {
  std::vector<GuildMemberSnapshot> out;
  out.reserve(applications.size());
  // Applicants are always reported as offline; no lookup is made for them.
  for (const auto& a : applications) out.push_back({a.accountId, a.playerName, a.level, a.rank, false});
  return out;
}

std::vector<GuildLogSnapshot> GuildData::GetLogSnapshots(int maxCount) const {
  std::vector<GuildLogSnapshot> out;
  for (const auto& e : logs) {
    // A limit of 0 or less gives an empty list.
    if (static_cast<int>(out.size()) >= maxCount) break;
    out.push_back({e.date, e.memberName, e.action});
  }
  return out;
}

// ---- account guild keys ----

void GuildManagerOnline::SetPlayerGuild(int accountId, int guildId) { Prefs().SetInt(PlayerKey(accountId), guildId); }

// The mirror file has to go too, since ServerGetPlayerGuild would fall back to it once the key is
// gone. Forgetting the written id lets the next save create the file again if the account rejoins.
void GuildManagerOnline::ClearPlayerGuild(int accountId) {
  Prefs().DeleteKey(PlayerKey(accountId));
  Prefs().Save();
  DeleteMirror(PlayerFile(accountId));
  playerFileWritten_.erase(accountId);
}

// ---- text cleaning ----

namespace GuildStoreText {

std::string DropControls(std::string_view text, std::string_view alsoDrop) {
  std::string out;
  out.reserve(text.size());
  // Works on code points, so a multi-byte letter is kept or dropped as a whole.
  const std::u32string cps = util::DecodeUtf8(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    // Controls and the characters that reorder or hide text: a tag must show as it is.
    if (PlayerTextGate::IsHiddenAt(cps, i)) continue;
    // The range test protects letters whose low byte looks like a separator: U+013A cast to a char
    // would become a colon and be dropped.
    if (c < 0x80 && alsoDrop.find(static_cast<char>(c)) != std::string_view::npos) continue;
    util::AppendUtf8(out, c);
  }
  return out;
}

std::string CleanMemberName(std::string_view name) { return DropControls(name, ":;"); }

std::string CleanLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != GuildManagerOnline::LogEntrySep && c != GuildManagerOnline::LogFieldSep && c != '\n' && c != '\r') out += c;
  return out;
}

std::string Upper(std::string_view text) { return util::ToUpperInvariant(text); }
std::string Lower(std::string_view text) { return util::ToLowerInvariant(text); }

}  // namespace GuildStoreText

}  // namespace tdw

// ---- daily tax ----

namespace tdw {

// Moves the clock back by the restart hour, so the day changes at that hour and not at midnight.
// With hour 3, 02:30 UTC on the 10th becomes 23:30 on the 9th and still belongs to the 9th.
std::string GuildManagerOnline::GetTaxDayKey() {
  auto* w = engine::World::Current();
  const auto now = w ? w->utc().Now() : std::chrono::system_clock::now();
  const auto* restart = w ? w->GetSingleton<GameDayRestartTime>() : nullptr;
  const int hour = restart ? restart->RestartHourUtc() : TaxHourUtc;
  return util::FormatUtc(now - std::chrono::hours(hour), "yyyy-MM-dd");
}

// The fraction is cut off: 1050 gold at 5 percent gives 52, and 19 gold gives 0, which the
// collection treats as nothing to pay.
int64_t GuildManagerOnline::TaxAmount(int64_t gold, int percent) {
  const float product = static_cast<float>(gold * static_cast<int64_t>(percent));
  return static_cast<int64_t>(product / 100.0f);
}

PlayerWalletOnline* GuildManagerOnline::ServerFindWallet(int accountId) {
  engine::GameObject* player = OnlineAccountRegistry::ServerFindSpawnedPlayer(accountId);
  return player ? player->GetComponent<PlayerWalletOnline>() : nullptr;
}

void GuildManagerOnline::ServerCollectTaxIfNewDay() {
  if (!Server("ServerCollectTaxIfNewDay")) return;
  const std::string day = GetTaxDayKey();
  // Any difference from the stored day counts as new. Several missed days therefore lead to one
  // collection, not one for each day.
  if (Prefs().GetString(TaxLastDayKey, "") == day) return;
  // The members' wallets, the banks and the day of the collection: one transaction, so a
  // crash neither loses the tax nor collects it twice.
  ValueTransaction tx;
  ServerCollectTax();
  // The day is noted even when nobody had anything to pay, so the loop does not try again until
  // the next day.
  Prefs().SetString(TaxLastDayKey, day);
  Prefs().Save();
}

void GuildManagerOnline::ServerCollectTax() {
  if (!Server("ServerCollectTax")) return;
  ValueTransaction tx;
  const std::string day = GetTaxDayKey();
  const auto& culture = LocalizationManager::CurrentNumberCulture();
  const std::string pattern = L("GUILD_LOG_TAX", "Vergi: {0} Altın");
  for (const auto& guild : guilds) {
    GuildData* g = guild.get();
    for (size_t i = 0; i < g->members.size(); ++i) {
      const int accountId = g->members[i].accountId;
      if (accountId < 1) continue;
      // A member already charged today (a collection that stopped half way) pays once.
      if (PlayerSaveUtility::LoadString(accountId, TaxPaidDayKey, "") == day) continue;
      int64_t amount = 0;
      // A spawned player is charged through the live wallet; the saved amount is changed directly
      // only for players who are not spawned.
      if (PlayerWalletOnline* wallet = ServerFindWallet(accountId)) {
        amount = TaxAmount(wallet->gold, g->taxPercent);
        // A failed or empty charge skips the rest, so the bank receives only what was really taken
        // and the member is not marked as having paid.
        if (amount < 1 || !wallet->ServerSpendGold(amount, "ServerCollectTax", __FILE__)) continue;
      } else {
        const int64_t stored = PlayerSaveUtility::LoadLong(accountId, "Wallet_Gold", 0);
        amount = TaxAmount(stored, g->taxPercent);
        // Stored gold must cover the amount, so the subtraction below cannot leave a negative
        // balance.
        if (amount < 1 || amount > stored) continue;
        PlayerSaveUtility::SaveLong(accountId, "Wallet_Gold", stored - amount);
      }
      // Written with the wallet's change, in the same flush of the account.
      PlayerSaveUtility::SaveString(accountId, TaxPaidDayKey, day);
      PlayerSaveUtility::Flush(accountId);
      // A bank near the 64-bit limit stops at the maximum instead of wrapping to a negative
      // amount.
      g->bankGold = AddSaturating<int64_t>(g->bankGold, amount);
      AddLog(g, g->members[i].playerName, GuildStoreText::Fill(pattern, util::ToText(amount, "N0", culture)));
    }
    // One save covers all members of the guild. The record is the table's own, so the save does
    // not go through Put and the list stays unchanged under the loop.
    ServerSaveGuild(g);
  }
}

}  // namespace tdw
