/*
 * Sends the rankings to the website from a running server. ServerStartUp runs its body once, reads
 * the key and fills the timer. An empty apiKey is the off switch that Update tests each frame.
 * When the timer is full, Update starts SyncTopLists, which posts a fresh payload and waits for
 * the answer as a routine, so the frame is not held up.
 */
#include "game/ranking/LeaderboardWebSync.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "game/common/WebsiteSettings.h"
#include "game/ranking/RankingManagerOnline.h"
#include "net/NetworkServer.h"
#include "util/Text.h"
#include "web/HttpClient.h"

namespace tdw {

namespace {

nlohmann::ordered_json PlayerRows(const std::vector<RankingEntry>& rows) {
  // Starting from an array makes an empty list come out as [] and not as null.
  auto out = nlohmann::ordered_json::array();
  for (const auto& r : rows) {
    nlohmann::ordered_json o;
    o["rank"] = r.rank;
    o["accountId"] = r.accountId;
    o["playerName"] = r.playerName;
    o["score"] = r.score;
    out.push_back(std::move(o));
  }
  return out;
}

// Loopback only by the address itself (127.0.0.0/8 or ::1): a host name is never trusted,
// even one that resolves to loopback today, since what it resolves to can change.
bool IsLoopbackHost(std::string_view host) {
  // An IPv6 host in a URL stands in brackets, which inet_pton does not accept: "[::1]" becomes
  // "::1".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string text(host);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return ::inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace

std::string LeaderboardUpdatePayload::ToJson() const {
  nlohmann::ordered_json doc;
  doc["apiKey"] = apiKey;
  doc["onlineCount"] = onlineCount;
  doc["xp"] = PlayerRows(xp);
  doc["elite"] = PlayerRows(elite);
  doc["battle"] = PlayerRows(battle);
  auto guilds = nlohmann::ordered_json::array();
  for (const auto& g : fleets) {
    nlohmann::ordered_json o;
    o["rank"] = g.rank;
    o["guildId"] = g.guildId;
    o["guildName"] = g.guildName;
    o["guildTag"] = g.guildTag;
    o["totalXp"] = g.totalXp;
    guilds.push_back(std::move(o));
  }
  doc["fleets"] = std::move(guilds);
  // Invalid UTF-8 in a name is replaced rather than throwing.
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

LeaderboardWebSync* LeaderboardWebSync::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  // Returning the one already there keeps repeated calls from adding a second publisher.
  if (auto* existing = world.FindObjectOfType<LeaderboardWebSync>(true)) return existing;
  return world.CreateObject(kObjectName)->AddComponent<LeaderboardWebSync>();
}

std::string LeaderboardWebSync::ApiKeyFileSetting(const engine::World& world) {
  // A switch with a blank value counts as not given and falls back to the default file.
  if (auto v = world.args().Value(kApiKeyFileSwitch); v && !util::IsNullOrWhiteSpace(*v)) return *v;
  return (world.persistentDataPath() / kDefaultApiKeyFile).string();
}

bool LeaderboardWebSync::IsAllowedAddress(std::string_view url) {
  auto parsed = web::ParseUrl(url);
  if (!parsed) return false;
  if (parsed->scheme == "https") return true;
  return parsed->scheme == "http" && IsLoopbackHost(parsed->host);
}

void LeaderboardWebSync::Awake() {
  if (!world().GetSingleton<LeaderboardWebSync>()) world().SetSingleton<LeaderboardWebSync>(this);
  // An address or key path already set on the component wins over the settings. Slashes at the end
  // of the base are trimmed because kPath begins with one.
  if (webApiUrl.empty()) webApiUrl = web::TrimTrailingSlashes(WebsiteBaseUrl(world())) + kPath;
  if (apiKeyFilePath.empty()) apiKeyFilePath = ApiKeyFileSetting(world());
}

void LeaderboardWebSync::OnDestroy() { world().ClearSingleton<LeaderboardWebSync>(this); }

void LeaderboardWebSync::Start() { ServerStartUp(); }

void LeaderboardWebSync::ServerStartUp() {
  // Leaving before started_ is set lets Update try again on later frames until the server is
  // active.
  if (started_ || !net::NetworkServer::For(world()).active()) return;
  // Set before the file is looked at, so a missing key file is reported once and not on every
  // frame. A file added later is not picked up by this component.
  started_ = true;
  // A full timer makes the first push go out on the next Update instead of one whole interval
  // later.
  timer = syncIntervalSeconds;
  std::error_code ec;
  if (!std::filesystem::exists(apiKeyFilePath, ec)) {
    engine::Log::Error("[LeaderboardWebSync] Key dosyası bulunamadı: {}. Sync devre dışı.", apiKeyFilePath);
    return;
  }
  std::ifstream in(apiKeyFilePath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Trimming drops the line end that editors add, which would otherwise become part of the key. A
  // file of nothing but white space leaves the key empty, and the sync stays off.
  apiKey = util::Trim(text.str());
  struct stat st {};
  if (::stat(apiKeyFilePath.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0)
    engine::Log::Warning("[LeaderboardWebSync] Key dosyasını başka kullanıcılar da okuyabiliyor: {} (chmod 600 önerilir).",
                         apiKeyFilePath);
  if (!apiKey.empty() && !IsAllowedAddress(webApiUrl)) {
    engine::Log::Error(
        "[LeaderboardWebSync] Adres ne https ne de yerel (loopback) bir http adresi: {}. Sync devre dışı.", webApiUrl);
    // Emptying the key is what stops Update from pushing to this address.
    apiKey.clear();
  }
}

void LeaderboardWebSync::Update() {
  // A host whose server opens after the scene started reads the key on its first server frame.
  if (!started_) ServerStartUp();
  if (!started_ || apiKey.empty()) return;
  timer += world().time().deltaTime;
  if (timer < syncIntervalSeconds) return;
  // The overshoot is dropped rather than carried over, so one very long frame leads to a single
  // push and not to several in a row.
  timer = 0;
  StartRoutine(SyncTopLists());
}

LeaderboardUpdatePayload LeaderboardWebSync::BuildPayload() {
  LeaderboardUpdatePayload p;
  p.apiKey = apiKey;
  p.onlineCount = static_cast<int32_t>(net::NetworkServer::For(world()).connections().size());
  // Without a ranking manager the four lists stay empty; SyncTopLists checks for it first and
  // sends nothing in that case.
  if (auto* ranking = RankingManagerOnline::Instance()) {
    p.xp = ranking->ServerGetTop(RankingType::ExperiencePoints, topCount);
    p.elite = ranking->ServerGetTop(RankingType::ElitePoints, topCount);
    p.battle = ranking->ServerGetTop(RankingType::BattlePoints, topCount);
    p.fleets = ranking->ServerGetTopGuilds(topCount);
  }
  return p;
}

engine::Routine LeaderboardWebSync::SyncTopLists() {
  ++pushesStarted;
  if (!RankingManagerOnline::Instance()) {
    engine::Log::Warning("[LeaderboardWebSync] RankingManagerOnline bulunamadı, sync atlandı.");
    // A skipped push counts as finished too, so the two counters are equal whenever no push is
    // under way.
    ++pushesFinished;
    co_return;
  }
  web::Request req = web::Request::PostJson(webApiUrl, BuildPayload().ToJson());
  req.timeout = std::chrono::milliseconds(15000);
  auto pending = web::Start(world(), std::move(req));
  // A named awaiter: GCC 12 mishandles temporaries with destructors in co_await operands.
  auto answered = engine::WaitUntil([p = pending.get()] { return p->Done(); });
  co_await answered;
  const web::Response& res = pending->Get();
  if (!res.Ok())
    engine::Log::Warning("[LeaderboardWebSync] Gönderim hatası: {}",
                         res.error.empty() ? "HTTP " + std::to_string(res.status) : res.error);
  ++pushesFinished;
}

}  // namespace tdw
