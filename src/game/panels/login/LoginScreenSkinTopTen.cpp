// The login screen's top-ten list: the ten players with the most experience, read from the
// website, cached for the client world and refreshed every 600 s while a login screen is
// shown. Part of LoginScreenSkin (same builders and palette).
#include <algorithm>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "engine/World.h"
#include "game/common/TidewatchApiClient.h"
#include "game/common/WebsiteSettings.h"
#include "game/panels/login/LoginScreenSkin.h"
#include "game/panels/login/LoginSprites.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/login/SimpleLoginUI.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Json.h"
#include "web/HttpClient.h"

namespace tdw {
namespace {

using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;

template <typename T> RectTransform* RectOf(const T* c) { return c ? RectTransform::Of(&c->gameObject()) : nullptr; }

// Used from the fourth row on, to set those names back a little from the first three.
constexpr Color kRowNameColor = Color::FromBytes(214, 208, 196, 255);

}  // namespace

// The cache belongs to the world, not to this screen, so a login screen built later in the same
// world can show the last list without waiting.
LoginScreenSkin::TopCache& LoginScreenSkin::Cache(engine::World& world) { return world.Service<TopCache>(); }

std::string LoginScreenSkin::FormatXp(int64_t v) { return LocalizationManager::Amount(v); }

// Gives nullopt when the body is not a JSON object or "topExp" is missing or no array; an empty
// array is a valid answer without entries. Elements that are not objects are skipped and missing
// members get defaults. So [5, {"playerName": "Ada"}] yields one entry with score 0, which
// SelectTop then drops.
std::optional<LoginScreenSkin::TopResponse> LoginScreenSkin::ParseTopResponse(std::string_view body) {
  auto doc = util::ParseJson(body);
  if (!doc || !doc->is_object()) return std::nullopt;
  const util::Json* arr = util::FindMember(*doc, "topExp");
  if (!arr || !arr->is_array()) return std::nullopt;
  TopResponse r;
  for (const auto& e : *arr) {
    if (!e.is_object()) continue;
    TopEntry t;
    t.rank = util::GetOr<int32_t>(e, "rank", 0);
    t.playerName = util::GetOr(e, "playerName", "");
    t.score = util::GetOr<int64_t>(e, "score", 0);
    r.topExp.push_back(std::move(t));
  }
  return r;
}

// Unusable entries go first, so they cannot take up one of the places. The stable sort keeps the
// website's order among equal scores: 50, 0, 70, 50 becomes 70, 50, 50 with the earlier 50 still
// ahead.
std::vector<LoginScreenSkin::TopEntry> LoginScreenSkin::SelectTop(std::vector<TopEntry> entries) {
  std::erase_if(entries, [](const TopEntry& e) { return e.score < 1 || e.playerName.empty(); });
  std::stable_sort(entries.begin(), entries.end(), [](const TopEntry& a, const TopEntry& b) { return a.score > b.score; });
  if (entries.size() > static_cast<size_t>(TopCount)) entries.resize(static_cast<size_t>(TopCount));
  return entries;
}

// Creates all rows once, hidden and empty; ShowTopPlayers later only fills and toggles them. The
// refresh loop is started last, when everything it writes to exists.
void LoginScreenSkin::BuildTopPlayers() {
  auto* root = canvas.Get();
  auto* shadow = NewImage("TopPlayersShadow", root, LoginSprites::Plate());
  shadow->type = ui::ImageType::Sliced;
  // The shadow reaches 18 units past the panel on each side: it starts at 82 instead of 100 and at
  // -16 instead of -34, and is 36 wider and higher.
  Place(RectOf(shadow), {0, ArtFraction}, {82, -16}, {TopW + 36, 362}, Vec2{0, 1});
  auto* panelImg = NewImage("TopPlayers", root, LoginSprites::Bar());
  panelImg->type = ui::ImageType::Sliced;
  Place(RectOf(panelImg), {0, ArtFraction}, {100, -34}, {TopW, 326}, Vec2{0, 1});
  auto* panel = RectOf(panelImg);

  auto* title = NewText("Title", panel, 19, LabelGold, TextAnchor::MiddleCenter);
  title->fontStyle = ui::FontStyle::Bold;
  Strip(RectOf(title), {0, 1}, {1, 1}, {0.5f, 1}, {16, -36}, {-16, -4});
  Outline(title);
  topTitle = title;

  auto* rope = NewRope("TitleRope", panel);
  Strip(RectOf(rope), {0, 1}, {1, 1}, {0.5f, 0.5f}, {14, -43}, {-14, -37});

  // Drops the handles of an earlier build, so that index i always means row i of this panel.
  topRows.clear();
  for (int i = 0; i < TopCount; ++i) {
    const float fi = static_cast<float>(i);
    auto* bg = NewImage("Row" + std::to_string(i + 1), panel, nullptr);
    bg->color = i % 2 == 0 ? Color(1, 0.9f, 0.7f, 0.05f) : Color::Clear();
    auto* row = RectOf(bg);
    // The first row begins 46 below the panel's top, just under the rope that ends at 43, and each
    // further row lies TopRowH lower.
    Strip(row, {0, 1}, {1, 1}, {0.5f, 1}, {12, -46 - TopRowH * fi - TopRowH}, {-12, -46 - TopRowH * fi});
    auto* num = NewText("Num", row, 15, TextWhite, TextAnchor::MiddleCenter);
    num->fontStyle = ui::FontStyle::Bold;
    Place(RectOf(num), {0, 0.5f}, {4, 0}, {28, 26});
    auto* name = NewText("Name", row, 16, TextWhite, TextAnchor::MiddleLeft);
    Strip(RectOf(name), {0, 0}, {0.62f, 1}, {0.5f, 0.5f}, {40, 0}, {0, 0});
    name->richText = false;  // names show markup characters as they are
    auto* score = NewText("Score", row, 15, LabelGold, TextAnchor::MiddleRight);
    Strip(RectOf(score), {0.62f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, 0});
    Outline(num);
    Outline(name);
    Outline(score);
    row->gameObject().SetActive(false);
    topRows.push_back({&row->gameObject(), num, name, score});
  }

  auto* empty = NewText("Empty", panel, 14, TextMuted, TextAnchor::MiddleCenter);
  Strip(RectOf(empty), {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 10}, {-10, -50});
  topEmpty = empty;

  auto& cache = Cache(world());
  // A list from an earlier screen is shown right away, even when it is due for a refresh.
  if (cache.list) ShowTopPlayers(&*cache.list);
  StartRoutine(TopPlayersLoop());
}

// Rows beyond the list are hidden, so a shorter list leaves no old names behind, and null hides
// them all. The labels are refreshed from the cache, not from the argument, so callers store the
// list there first.
void LoginScreenSkin::ShowTopPlayers(const std::vector<TopEntry>* list) {
  for (size_t i = 0; i < topRows.size(); ++i) {
    auto& r = topRows[i];
    auto* row = r.row.Get();
    if (!row) continue;
    if (!list || i >= list->size()) {
      row->SetActive(false);
      continue;
    }
    row->SetActive(true);
    const TopEntry& e = (*list)[i];
    const bool podium = i < 3;
    if (auto* t = r.num.Get()) {
      // The number is the place in the sorted list; the rank sent by the website is not used here.
      t->text = std::to_string(i + 1);
      t->color = i == 0 ? GoldNum : i == 1 ? Silver : i == 2 ? Bronze : TextMuted;
      t->fontSize = podium ? 18.0f : 15.0f;
    }
    if (auto* t = r.name.Get()) {
      t->text = e.playerName;
      t->color = podium ? TextWhite : kRowNameColor;
    }
    if (auto* t = r.score.Get()) t->text = FormatXp(e.score);
  }
  RefreshTopPlayersLabels();
}

void LoginScreenSkin::RefreshTopPlayersLabels() {
  if (auto* t = topTitle.Get())
    t->text = L("LOGIN_TOP10_TITLE", "En İyi 10 Kaptan") + "  <size=70%><color=#B2ACA0>" +
              L("LOGIN_TOP10_SUB", "Tecrübe Puanı") + "</color></size>";
  if (auto* t = topEmpty.Get()) {
    const auto& cache = Cache(world());
    // The line in the middle stands for two states: no list yet means loading, an empty list means
    // there is no ranking.
    const bool none = !cache.list || cache.list->empty();
    t->gameObject().SetActive(none);
    t->text = !cache.list ? L("LOGIN_TOP10_LOADING", "Sıralama yükleniyor...") : L("LOGIN_TOP10_EMPTY", "Henüz sıralama yok.");
  }
}

// Replaces the cached list with the given one, without filtering or sorting. Names and scores are
// paired up to the shorter of the two, so 3 names and 2 scores give 2 rows.
void LoginScreenSkin::PreviewTopPlayers(const std::vector<std::string>& names, const std::vector<int64_t>& scores) {
  std::vector<TopEntry> list;
  for (size_t i = 0; i < names.size() && i < scores.size(); ++i)
    list.push_back({static_cast<int32_t>(i + 1), names[i], scores[i]});
  auto& cache = Cache(world());
  cache.list = std::move(list);
  ShowTopPlayers(&*cache.list);
}

// Runs without an end of its own. It fetches only when there is no list or the list is too old, so
// a new screen with a recent list starts by waiting.
engine::Routine LoginScreenSkin::TopPlayersLoop() {
  for (;;) {
    auto& cache = Cache(world());
    double age = world().time().realtimeSinceStartup() - cache.time;
    if (!cache.list || age >= TopRefreshSeconds) {
      co_await FetchTopPlayers();
      // The fetch may have replaced the list while this routine was suspended, so the age is taken
      // again from the cache.
      age = world().time().realtimeSinceStartup() - Cache(world()).time;
    }
    // A list 200 s old waits the other 400 s. After a failed refresh the old time stays, the
    // remainder is zero or less, and the wait is 5 s. Without any list it is 60 s.
    const double wait = Cache(world()).list ? std::max(5.0, TopRefreshSeconds - age) : 60.0;
    auto pause = engine::WaitSecondsRealtime(wait);
    co_await pause;
  }
}

engine::Routine LoginScreenSkin::FetchTopPlayers() {
  std::string base;
  if (auto* api = WebClient()) base = api->baseUrl;
  if (base.empty()) base = WebsiteBaseUrl(world());
  // Trimming keeps a base that ends in a slash from giving a double slash in the path.
  web::Request req = web::Request::Get(web::TrimTrailingSlashes(base) + "/api/leaderboard");
  req.headers.push_back({"Accept", "application/json"});
  req.timeout = std::chrono::milliseconds(15000);
  auto pending = web::Start(world(), std::move(req));
  // The pending request stays in this coroutine's frame during the wait, so the bare pointer in
  // the test remains valid.
  auto answered = engine::WaitUntil([p = pending.get()] { return p->Done(); });
  co_await answered;
  const web::Response& res = pending->Get();
  if (!res.Ok() || res.body.empty()) co_return;  // failures leave the cache and the panel as they are
  auto parsed = ParseTopResponse(res.body);
  if (!parsed) co_return;
  auto& cache = Cache(world());
  // List and time are stored before the panel is filled, because the labels read the cache.
  cache.list = SelectTop(std::move(parsed->topExp));
  cache.time = world().time().realtimeSinceStartup();
  ShowTopPlayers(&*cache.list);
}

}  // namespace tdw
