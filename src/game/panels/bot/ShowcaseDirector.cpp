/*
 * Starts the showcase, writes its log, server commands and timeline marks, and finds the players,
 * NPCs, controls and screen rectangles that the scenes act on. Begin settles the output folder
 * first and then starts either the dump or the full run. A command is appended to the command file
 * and then marked; a mark goes to the log and, while a timeline is open and a recorder exists, to
 * the timeline as well. The finders search the world afresh on each call and return plain pointers
 * or null, so code that waits across frames must search again or keep a handle.
 */
#include "game/panels/bot/ShowcaseDirector.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/CommandLine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/load_test/LoadTestMode.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/RankDatabase.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

// Lowers both sides, so callers may pass either in any case.
bool SameIgnoringCase(std::string_view a, std::string_view b) { return util::ToLowerInvariant(a) == util::ToLowerInvariant(b); }
bool ContainsIgnoringCase(std::string_view hay, std::string_view needle) {
  return util::ToLowerInvariant(hay).find(util::ToLowerInvariant(needle)) != std::string::npos;
}
std::string Trimmed(std::string_view s) {
  // The casts to unsigned char are needed because isspace is undefined for negative values, which
  // bytes of UTF-8 text can be. Text made only of spaces comes back empty.
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}
// Accepts null and gives the first text at or below the object, which the finders treat as a
// control's label.
const ui::Text* FirstText(const engine::GameObject* o) { return o ? o->GetComponentInChildren<ui::Text>() : nullptr; }

// `root` must not be null; both callers check it first. The order of the component search is kept,
// so "first match" means the same in each finder.
std::vector<ui::Selectable*> ActiveSelectables(engine::GameObject* root) {
  std::vector<ui::Selectable*> out;
  for (auto* s : root->GetComponentsInChildren<ui::Selectable>())
    if (s->isActiveAndEnabled()) out.push_back(s);
  return out;
}

}  // namespace

const std::array<const char*, 60>& ShowcaseDirector::RankNames() {
  // The size is fixed at 60: a longer list would not compile, while a shorter one would leave null
  // pointers at the end.
  static const std::array<const char*, 60> names{
      "Gullwing",   "Driftmane",  "Anchorfist", "Wavecutter", "Reefrunner", "Coralhelm",  "Barnaclaw",  "Gloomsail",
      "Fogbellow",  "Brinefang",  "Kelpmoor",   "Squalljaw",  "Spindrift",  "Skerryhawk", "Dunmarrow",  "Brinecall",
      "Foamrider",  "Keelbrand",  "GaleFinch",  "Mossjaw",    "Tarrowind",  "Quillfen",   "RustKeel",   "Sablecrest",
      "Gullhaven",  "Orvantis",   "Wrackley",   "Peltrow",    "Skarvik",    "Hollowtide", "Ferrowen",   "Cobbleray",
      "Murkhallow", "Driftmere",  "Vellwater",  "Ombrick",    "Tallowbey",  "Reefquill",  "Harrowgale", "Ivelmoor",
      "Prawnbeck",  "Kestrowe",   "Lurchwick",  "Fathomric",  "Grisolde",   "Marlowin",   "Zephrane",   "Cindergull",
      "Ostrevan",   "Bramblesea", "Quorvick",   "Wendlow",    "Taskerby",   "Nimbrel",    "Varrowick",  "Ebbhollow",
      "Krestlow",   "Sternhaven", "Yarrowby",   "Helmsgrave"};
  return names;
}

// --- start and switches ---

bool ShowcaseDirector::HasArg(std::string_view name) { return LoadTestMode::HasArg(name); }

std::string ShowcaseDirector::StrArg(std::string_view name, std::string_view def) {
  return LoadTestMode::StrArg(name, def);
}

void ShowcaseDirector::Begin(net::NetworkIdentity*) {
  // Numbers are written through the invariant formatter throughout, so the "en-US" culture
  // the film asks for is already what every text shows; the C locale stays untouched.
  outDir = StrArg("-demoout", (world().persistentDataPath() / "showcase").string());
  // The error_code form reports a failure without throwing, so the routine below starts in either
  // case.
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  // The folder must be settled by now, as the routines write their pictures into it.
  StartRoutine(HasArg("-showcasedump") ? Dump() : Run());
}

void ShowcaseDirector::D(std::string_view s) {
  // Without an open log this does nothing, so callers need not check.
  if (!dump) return;
  std::fwrite(s.data(), 1, s.size(), dump.get());
  std::fputc('\n', dump.get());
  // Flushed after each line, so what was logged is still there if the process ends abruptly.
  std::fflush(dump.get());
}

std::filesystem::path ShowcaseDirector::CommandPath() { return LoadTestMode::LogDir() / CommandFile; }

void ShowcaseDirector::Cmd(std::string_view c) {
  // The file steers the server: it is made readable and writable by this user only, and a
  // link put in its place is not followed.
  const std::filesystem::path path = CommandPath();
  // The newline is joined on first so that a single append writes the whole command line.
  const std::string line = std::string(c) + "\n";
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    D(std::string("cmd fail ") + std::strerror(errno));
  } else {
    const ssize_t n = ::write(fd, line.data(), line.size());
    // A write that stops early returns a count and sets no error, so it is reported in words of
    // its own.
    if (n != static_cast<ssize_t>(line.size())) D(std::string("cmd fail ") + (n < 0 ? std::strerror(errno) : "short write"));
    ::close(fd);
  }
  std::string mark = "cmd_" + std::string(c);
  // Colons become underscores, so the command "a:b" is marked as "cmd_a_b".
  std::replace(mark.begin(), mark.end(), ':', '_');
  Mark(mark);
}

void ShowcaseDirector::Mark(std::string_view type) {
  D("mark " + std::string(type));
  // The log line above is written in any case; the timeline entry also needs the recorder, whose
  // running time places it.
  if (!timeline.isOpen()) return;
  if (auto* r = rec.Get()) timeline.Mark(r->Seconds(), type);
}

// --- finders ---

net::NetworkIdentity* ShowcaseDirector::me() const { return net::NetworkClient::For(world()).localPlayer(); }

std::optional<int32_t> ShowcaseDirector::FakeRankId(const RankDatabase& db) {
  // Gives no id for a table of two ranks or fewer, or when fewer than two ids are positive.
  if (db.ranks.size() <= 2) return std::nullopt;
  std::vector<int32_t> ids;
  for (const auto& r : db.ranks)
    if (r.rankId > 0) ids.push_back(r.rankId);
  if (ids.size() < 2) return std::nullopt;
  // The middle is taken by id, so the order of the table does not matter.
  std::sort(ids.begin(), ids.end());
  const int count = static_cast<int>(ids.size());
  // With two ids the upper bound (0) is below the lower one (1): the upper wins, index 0.
  const int idx = count - 2 < 1 ? 0 : std::max(1, std::min(count / 2, count - 2));
  return ids[static_cast<size_t>(idx)];
}

void ShowcaseDirector::FakeRankProgress(RankPanelUI* rk) {
  auto* player = me();
  auto* rank = player ? player->GetComponent<PlayerRankOnline>() : nullptr;
  const RankDatabase* db = RankDatabase::Instance();
  if (!rank || !db) return;
  const std::optional<int32_t> id = FakeRankId(*db);
  if (!id) return;
  // The rank and the three progress fields are set before the panel is refreshed, so that it
  // redraws with the new values.
  rank->ClientShowRank(*id, HeroRankPoint);
  rank->nextRankNeededPoint = FakeNextRankPoint;
  rank->lowerRankTopPoint = FakeLowerRankTopPoint;
  rank->HasRankProgress = true;
  // The panel is optional; without one the values are still set.
  if (rk) rk->Refresh();
  D("fake rank mid=" + util::ToText(*id));
}

net::NetworkIdentity* ShowcaseDirector::FindRival() const {
  // The name must match exactly. A match without a network identity is passed over and the search
  // goes on.
  for (auto* p : world().FindObjectsOfType<PlayerShipProfileOnline>())
    if (p->isActiveAndEnabled() && p->gameObject().activeInHierarchy() && p->playerName.Value() == RivalName)
      if (auto* id = p->GetComponent<net::NetworkIdentity>()) return id;
  return nullptr;
}

std::optional<size_t> ShowcaseDirector::NearestIndex(std::span<const engine::Vec2> points, engine::Vec2 from) {
  std::optional<size_t> best;
  float bestD = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const float d = std::hypot(points[i].x - from.x, points[i].y - from.y);
    // `best` tells whether a point has been seen yet, so the initial 0 in bestD is never compared.
    // An empty span leaves it unset.
    if (!best || d < bestD) best = i, bestD = d;  // a tie keeps the first found
  }
  return best;
}

NpcIdentityOnline* ShowcaseDirector::NearestNpc() const {
  auto* player = me();
  if (!player) return nullptr;
  const auto at = player->gameObject().transform().position();
  // The two lists run in parallel: NearestIndex answers with a position in `points` that is used
  // for `npcs`, so entries must be added to both together.
  std::vector<NpcIdentityOnline*> npcs;
  std::vector<engine::Vec2> points;
  for (auto* npc : world().FindObjectsOfType<NpcIdentityOnline>()) {
    if (!npc->isActiveAndEnabled() || !npc->gameObject().activeInHierarchy() || npc->currentHp.Value() <= 0) continue;
    const auto p = npc->gameObject().transform().position();
    npcs.push_back(npc);
    points.push_back({p.x, p.y});
  }
  // Only x and y count; depth is ignored. With no living NPC the index is empty and the result is
  // null.
  const auto i = NearestIndex(points, {at.x, at.y});
  return i ? npcs[*i] : nullptr;
}

ShipSkinButtonUI* ShowcaseDirector::FindSkinButton(ShipPanelUI* sp, std::string_view name) {
  if (!sp || !sp->skinContent) return nullptr;
  std::vector<ShipSkinButtonUI*> cards;
  for (auto* c : sp->skinContent->gameObject().GetComponentsInChildren<ShipSkinButtonUI>())
    if (c->isActiveAndEnabled()) cards.push_back(c);
  // A design named by its table name shows under its name in the language shown.
  std::string shown(name);
  // Without a table, or without an entry of that name, `shown` stays equal to `name` and the
  // second round below finds nothing new.
  if (const ShipSkinDatabase* table = ShipSkinDatabase::Instance())
    for (const auto& def : table->skins)
      if (def && SameIgnoringCase(def->skinName, name)) shown = ShipSkinDatabase::ShownName(*def);
  // The given name is tried before the shown one. For each, a full match on any card beats a
  // partial one, so "Red" does not pick an earlier "Dark Red" while a card named "Red" exists.
  for (std::string_view wanted : {name, std::string_view(shown)}) {
    for (auto* c : cards)
      if (c->skinNameText && SameIgnoringCase(Trimmed(c->skinNameText->text), wanted)) return c;
    for (auto* c : cards)
      if (c->skinNameText && ContainsIgnoringCase(c->skinNameText->text, wanted)) return c;
  }
  return nullptr;
}

ui::Selectable* ShowcaseDirector::FindByText(engine::GameObject* root, std::span<const std::string> texts) {
  if (!root) return nullptr;
  const auto controls = ActiveSelectables(root);
  // The outer loop runs over the texts, so an earlier text wins over a later one wherever their
  // controls stand. All full matches are tried before the partial ones.
  for (const std::string& want : texts)
    for (auto* c : controls)
      if (const ui::Text* t = FirstText(&c->gameObject()); t && SameIgnoringCase(Trimmed(t->text), want)) return c;
  for (const std::string& want : texts)
    for (auto* c : controls)
      if (const ui::Text* t = FirstText(&c->gameObject()); t && ContainsIgnoringCase(t->text, want)) return c;
  // A dropdown's opened list lives outside the root.
  if (root->GetComponent<ui::Dropdown>())
    for (auto* toggle : root->world().FindObjectsOfType<ui::Toggle>())
      for (const std::string& want : texts)
        if (const ui::Text* t = FirstText(&toggle->gameObject()); t && SameIgnoringCase(Trimmed(t->text), want))
          return toggle;
  return nullptr;
}

ui::Selectable* ShowcaseDirector::FindNamed(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  // Unlike the search by text, this compares the object's name exactly, including case.
  for (auto* c : ActiveSelectables(root))
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

std::string ShowcaseDirector::PathOf(const engine::GameObject* t) {
  std::string path;
  // Climbs to the root and puts each parent in front, giving a path such as "Canvas/Panel/Button".
  // Null gives an empty path.
  for (; t; t = t->parent()) path = path.empty() ? t->name() : t->name() + "/" + path;
  return path;
}

std::string ShowcaseDirector::TextOf(const engine::GameObject* o) {
  const ui::Text* t = FirstText(o);
  return t ? t->text : std::string();
}

ScreenRectF ShowcaseDirector::ScreenRect(ui::RectTransform* r) {
  if (!r) return {};
  // Stays null for an overlay canvas, which is drawn without a camera. For the other modes the
  // root canvas decides, since a control may sit in a nested one.
  render::Camera* cam = nullptr;
  if (auto* canvas = r->gameObject().GetComponentInParent<ui::Canvas>())
    if (auto* root = canvas->rootCanvas(); root && root->renderMode != ui::RenderMode::ScreenSpaceOverlay)
      cam = root->worldCamera.Get();
  engine::Vec3 corners[4];
  r->GetWorldCorners(corners);
  // Corners 0 and 2 lie diagonally opposite, so the two are enough to span the rectangle.
  const engine::Vec2 a = ui::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  const engine::Vec2 b = ui::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
  // The minimum and the absolute differences keep the size from going negative when an element is
  // mirrored: (300, 200) and (100, 260) give x 100, y 200, width 200, height 60.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace tdw
