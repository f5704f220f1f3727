// The window check: every row of the client's window table opened as a player opens it, on
// the real game scene of a logged-in account with real data, at 1280x720 and at 1920x1080,
// saved as PNG and measured from the laid-out interface: no two texts overlap, no text is cut
// by its box or by the screen, every button shows a picture or a text, text stands out from
// what is drawn behind it at 4.5:1 at least, and the window closes with its close button and
// with Escape, the newest first; a main window opened over another closes the older one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/panels/bokor/BokorPanelUI.h"
#include "game/events/WinterEventManager.h"
#include "game/panels/design_editor/ShipDesignPanelUI.h"
#include "game/panels/events/EventCalendarUI.h"
#include "game/panels/hud/WindowStack.h"
#include "game/admin/AdminSystem.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/AnnouncementPopupUI.h"
#include "game/panels/hud/WindowTable.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/market/RedeemPanelUI.h"
#include "game/panels/skill_tree/SkillTreePanelUI.h"
#include "game/panels/social/GroupPanelUI.h"
#include "game/panels/social/WarBoardPanelUI.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/CameraRig.h"
#include "render/ImageCodec.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {
namespace {

using Rect = clientdriver::ClientDriver::PixelRect;

// What a window shows, found as the interface objects active under its root.
struct Shown {
  std::vector<ui::Text*> texts;
  std::vector<ui::Button*> buttons;
};

Shown Collect(engine::GameObject* root) {
  Shown s;
  for (auto* t : root->GetComponentsInChildren<ui::Text>())
    if (t->isActiveAndEnabled() && !t->renderedText().empty() && t->color.a * t->tint.a > 0.05f) s.texts.push_back(t);
  for (auto* b : root->GetComponentsInChildren<ui::Button>())
    if (b->isActiveAndEnabled()) s.buttons.push_back(b);
  return s;
}

bool Inside(const engine::GameObject* a, const engine::GameObject* b) {
  for (auto* g = a; g; g = g->parent())
    if (g == b) return true;
  return false;
}

// The pixels a text's laid-out lines cover inside its box.
std::optional<Rect> Ink(clientdriver::ClientDriver& d, ui::Text* t) {
  auto box = d.RectOf(&t->gameObject());
  auto* rt = ui::RectTransform::Of(&t->gameObject());
  if (!box || !rt || rt->rect().width <= 0) return std::nullopt;
  const float scale = box->width / rt->rect().width;
  const auto& L = t->layout();
  const float w = L.width * scale, h = L.height * scale;
  const float innerX = box->x + t->margin.left * scale, innerY = box->y + t->margin.top * scale;
  const float innerW = box->width - (t->margin.left + t->margin.right) * scale;
  const float innerH = box->height - (t->margin.top + t->margin.bottom) * scale;
  const int a = static_cast<int>(t->alignment), col = a % 3, row = a / 3;
  const float x = innerX + (col == 0 ? 0 : col == 1 ? (innerW - w) / 2 : innerW - w);
  const float y = innerY + (row == 0 ? 0 : row == 1 ? (innerH - h) / 2 : innerH - h);
  return Rect{x, y, w, h};
}

// The part of a rectangle that the masks above a text (scroll views) let through; none when
// they hide all of it.
std::optional<Rect> Clipped(clientdriver::ClientDriver& d, ui::Text* t, Rect r) {
  for (auto* g = t->Owner()->parent(); g; g = g->parent()) {
    if (!g->GetComponent<ui::Mask>() && !g->GetComponent<ui::RectMask2D>()) continue;
    auto m = d.RectOf(g);
    if (!m) continue;
    const float x0 = std::max(r.x, m->x), y0 = std::max(r.y, m->y);
    const float x1 = std::min(r.x + r.width, m->x + m->width), y1 = std::min(r.y + r.height, m->y + m->height);
    if (x1 - x0 < 1 || y1 - y0 < 1) return std::nullopt;
    r = Rect{x0, y0, x1 - x0, y1 - y0};
  }
  return r;
}

float Luminance(render::Color c) {
  auto lin = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(render::Color a, render::Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The mean colour of a picture's pixels in a rectangle (pixels as saved: y down).
render::Color MeanIn(const render::Texture& pic, const Rect& r) {
  double sr = 0, sg = 0, sb = 0;
  int n = 0;
  const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(pic.width(), static_cast<int>(r.x + r.width));
  const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(pic.height(), static_cast<int>(r.y + r.height));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const render::Color c = pic.GetPixel(x, pic.height() - 1 - y);
      sr += c.r, sg += c.g, sb += c.b, ++n;
    }
  if (n == 0) return render::Color::Black();
  return {static_cast<float>(sr / n), static_cast<float>(sg / n), static_cast<float>(sb / n), 1};
}

std::string Name(const engine::GameObject* g) {
  std::string s;
  for (auto* p = g; p && s.size() < 120; p = p->parent()) s = p->name() + (s.empty() ? "" : "/" + s);
  return s;
}

// The faults of one shown window, one line each.
std::vector<std::string> Measure(clientdriver::ClientDriver& d, engine::GameObject* root, const std::filesystem::path& picture,
                                 int width, int height) {
  std::vector<std::string> faults;
  const Shown s = Collect(root);
  std::vector<std::pair<ui::Text*, Rect>> ink;
  for (ui::Text* t : s.texts)
    if (auto r = Ink(d, t); r && r->width > 0 && r->height > 0)
      if (auto seen = Clipped(d, t, *r)) ink.emplace_back(t, *seen);

  // Cut: by the box (characters cut away or an ellipsis) or by the screen.
  for (const auto& [t, r] : ink) {
    if (t->isTruncated()) faults.push_back("text cut by its box: \"" + t->renderedText() + "\" (" + Name(t->Owner()) + ")");
    if (r.x < -1 || r.y < -1 || r.x + r.width > width + 1 || r.y + r.height > height + 1)
      faults.push_back("text off the screen: \"" + t->renderedText() + "\" (" + Name(t->Owner()) + ")");
  }
  // Overlap: the lines of one text over each other (a negative line spacing), then two texts
  // whose lines cover the same pixels (by more than a rounding).
  for (const auto& [t, r] : ink) {
    const auto& lines = t->layout().lines;
    for (size_t i = 1; i < lines.size(); ++i)
      if (lines[i].top < lines[i - 1].top + lines[i - 1].height * 0.75f)
        faults.push_back("lines over each other: \"" + t->renderedText() + "\" (" + Name(t->Owner()) + ")");
  }
  for (size_t i = 0; i < ink.size(); ++i)
    for (size_t j = i + 1; j < ink.size(); ++j) {
      const Rect &a = ink[i].second, &b = ink[j].second;
      const float ox = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
      const float oy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
      if (ox > 2 && oy > 2)
        faults.push_back("texts overlap: \"" + ink[i].first->renderedText() + "\" and \"" + ink[j].first->renderedText() + "\"");
    }
  // Buttons: a picture or a text of their own.
  for (ui::Button* b : s.buttons) {
    bool visible = false;
    for (auto* img : b->Owner()->GetComponentsInChildren<ui::Image>())
      visible |= img->isActiveAndEnabled() && img->color.a * img->tint.a > 0.1f && (img->sprite || img->color.a > 0.1f);
    for (auto* t : b->Owner()->GetComponentsInChildren<ui::Text>()) visible |= t->isActiveAndEnabled() && !t->renderedText().empty();
    if (auto r = d.RectOf(b->Owner()); r && (r->width < 4 || r->height < 4)) visible = false;
    if (!visible) faults.push_back("button shows nothing: " + Name(b->Owner()));
  }
  // Labels: a plain box of a button (no picture) with a label that says nothing.
  for (ui::Button* b : s.buttons) {
    bool picture = false, labelled = false, hasLabel = false;
    for (auto* img : b->Owner()->GetComponentsInChildren<ui::Image>())
      picture |= img->isActiveAndEnabled() && img->sprite && img->color.a * img->tint.a > 0.1f;
    for (auto* t : b->Owner()->GetComponentsInChildren<ui::Text>(true)) {
      hasLabel = true;
      labelled |= t->isActiveAndEnabled() && !util::IsNullOrWhiteSpace(t->renderedText());
    }
    // The trophy list's info box empties its caption by design (a click on an unlocked row
    // opens the level-up dialog).
    const bool captionless = b->Owner()->name() == "Info" && b->Owner()->parent() && b->Owner()->parent()->name() == "TrophyRow";
    if (hasLabel && !picture && !labelled && !captionless) faults.push_back("button without text: " + Name(b->Owner()));
  }
  // Words: no localisation key ("QUEST_ABANDON_BUTTON") or table id ("speed_stone") shown raw,
  // and numbers in the client's one format: grouped by three with "." from 1.000 on.
  static const std::regex rawKey(R"((^|[^A-Za-z0-9_])([A-Z][A-Z0-9]*(_[A-Z0-9]+)+|[a-z][a-z0-9]*(_[a-z0-9]+)+)($|[^A-Za-z0-9_]))");
  static const std::regex ungrouped(R"((^|[^0-9.,:/x#%\-])[0-9]{4,}($|[^0-9.,:/x%\-]))");
  static const std::regex commaGrouped(R"((^|[^0-9.,])[0-9]{1,3}(,[0-9]{3})+($|[^0-9,]))");
  for (const auto& [t, r] : ink) {
    const std::string text = std::regex_replace(t->renderedText(), std::regex("<[^>]*>"), " ");
    if (std::regex_search(text, rawKey)) faults.push_back("raw key or id: \"" + text + "\" (" + Name(t->Owner()) + ")");
    if (std::regex_search(text, ungrouped) || std::regex_search(text, commaGrouped))
      faults.push_back("number in another format: \"" + text + "\" (" + Name(t->Owner()) + ")");
  }
  // Contrast: the text's colour against the frame drawn without the window's texts.
  std::vector<ui::Text*> hidden;
  for (auto& [t, r] : ink)
    if (t->enabled()) {
      t->SetEnabled(false);
      hidden.push_back(t);
    }
  const auto back = d.Shot(picture.parent_path() / (picture.stem().string() + "-behind.png"));
  for (ui::Text* t : hidden) t->SetEnabled(true);
  auto bytes = engine::ReadFileText(back);
  auto pic = bytes ? render::ImageCodec::Decode(*bytes) : nullptr;
  if (!pic) {
    faults.push_back("the frame behind the texts could not be read");
    return faults;
  }
  for (const auto& [t, r] : ink) {
    const render::Color behind = MeanIn(*pic, r);
    const render::Color fg = t->color * t->tint;
    float ratio = Contrast(fg, behind);
    // An outline stands between the glyphs and what lies behind them.
    if (t->outlineWidth > 0 || t->outlineShare > 0) ratio = std::max(ratio, Contrast(fg, t->outlineColor));
    if (ratio < 4.5f) {
      char line[64];
      std::snprintf(line, sizeof line, "%.2f:1", ratio);
      faults.push_back("text hard to read (" + std::string(line) + "): \"" + t->renderedText() + "\" (" + Name(t->Owner()) + ")");
    }
  }
  return faults;
}

engine::GameObject* FindIn(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name && root->activeInHierarchy()) return root;
  for (auto* b : root->GetComponentsInChildren<ui::Button>())
    if (b->Owner()->name() == name && b->isActiveAndEnabled()) return b->Owner();
  return nullptr;
}

// While a window is being worked on, TDW_WINDOW_ROWS ("spy panel,quests") runs only those
// rows of the table check; unset, every row.
bool Chosen(const WindowRow& row) {
  const char* rows = std::getenv("TDW_WINDOW_ROWS");
  if (!rows || !*rows) return true;
  std::stringstream in(rows);
  for (std::string name; std::getline(in, name, ',');)
    if (name == row.name) return true;
  return false;
}

struct WindowCheck : testing::Test {
  test::CameraRig rig;
  std::filesystem::path pictures = std::filesystem::temp_directory_path() / "tidewatch-windows";

  void SetUp() override {
    std::filesystem::create_directories(pictures);
    rig.StartClient(1280, 720);
    ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    engine::World::Scope s(*rig.server);
    rig.ServerShip()->GetComponent<PlayerWalletOnline>()->ServerAddGold(12'345'678, TDW_CALLER);
    // Enough pearls that the design editor asks before a move instead of refusing it.
    rig.ServerShip()->GetComponent<PlayerWalletOnline>()->ServerAddPearl(20'000, TDW_CALLER);
  }
  WindowStack* Stack() { return rig.client->FindObjectOfType<WindowStack>(true); }
  // The account becomes an Admin on the server; true once its client knows.
  bool MakeAdmin(clientdriver::ClientDriver& d) {
    {
      engine::World::Scope s(*rig.server);
      rig.ServerShip()->GetComponent<AdminSystem>()->role = StaffRole::Admin;
    }
    auto* own = rig.ClientShip()->GetComponent<AdminSystem>();
    return d.WaitUntil([&] { return own->IsAdmin(); }, 10) && (d.Seconds(1.2), true);
  }
  engine::GameObject* ShownRoot(const WindowRow& row) {
    engine::World::Scope s(*rig.client);
    return row.shown ? row.shown(*rig.client) : nullptr;
  }
  // Closes whatever is open, newest first.
  void CloseAll(clientdriver::ClientDriver& d) {
    for (int i = 0; i < 20 && Stack()->CloseTopmost(); ++i) d.Frames(2);
    d.Frames(2);
  }
  // The windows the game opens by itself after a first login, closed: the day's login
  // calendar a moment after the login, then the invite window once for a new account.
  void SettleFirstLogin(clientdriver::ClientDriver& d) {
    ASSERT_TRUE(d.WaitUntil([&] { return PlayerLoginBonusOnline::DayRewardArrivedAt(*rig.client) >= 0; }, 30));
    d.Seconds(0.5);
    CloseAll(d);
    ASSERT_TRUE(d.WaitUntil([&] {
      auto* invite = rig.client->FindObjectOfType<InvitePanelUI>(true);
      return invite && invite->prompted;
    }, 60));
    CloseAll(d);
  }
  // Opens a row as a player does: its opener, or the window that holds its opener.
  bool Open(clientdriver::ClientDriver& d, const WindowRow& row) {
    if (row.name == "market confirmation") {
      if (!Open(d, *FindWindowRow("market")) || !d.Click("Buy_cannon_bronze")) return false;
    } else if (row.name == "market auction page") {
      if (!Open(d, *FindWindowRow("market")) || !d.Click("AuctionTab")) return false;
    } else if (row.name == "castle details") {
      if (!Open(d, *FindWindowRow("castles")) || !d.Click("Slot0")) return false;
    } else if (row.name == "redeem code") {
      if (!Open(d, *FindWindowRow("ship")) || !d.Click("RedeemCodeButton")) return false;
    } else if (row.name == "login calendar") {
      // As the day's first login opens it.
      engine::World::Scope s(*rig.client);
      LoginBonusPanelUI::ShowPanel(*rig.client, 1);
    } else if (row.name == "invite") {
      // As the game opens it for a new account.
      engine::World::Scope s(*rig.client);
      auto* invite = rig.client->FindObjectOfType<InvitePanelUI>(true);
      if (!invite) return false;
      invite->Open();
    } else if (row.name == "design editor") {
      // The editor works only in a safe haven, and closes itself elsewhere: the ship goes to
      // haven 31/1 first; its head button stands over the haven's spot, away from this ship's
      // view, so the window opens as that button does.
      {
        engine::World::Scope s(*rig.server);
        if (auto* map = rig.ServerShip()->GetComponent<MapLocationOnline>(); map && map->mapNumber != 31)
          map->ServerSetMap(31, 1);
      }
      if (!d.WaitUntil([&] { return rig.ClientShip()->GetComponent<MapLocationOnline>()->mapNumber == 31; }, 10)) return false;
      engine::World::Scope s(*rig.client);
      auto* editor = ShipDesignPanelUI::Instance();
      if (!editor) return false;
      editor->Toggle();
    } else if (row.name == "bokor chalice") {
      // Like the design editor: only in a safe haven, opened as its icon over the spot does.
      {
        engine::World::Scope s(*rig.server);
        if (auto* map = rig.ServerShip()->GetComponent<MapLocationOnline>(); map && map->mapNumber != 31)
          map->ServerSetMap(31, 1);
      }
      if (!d.WaitUntil([&] { return rig.ClientShip()->GetComponent<MapLocationOnline>()->mapNumber == 31; }, 10)) return false;
      engine::World::Scope s(*rig.client);
      auto* bokor = BokorPanelUI::Instance();
      if (!bokor) return false;
      bokor->Toggle();
    } else if (row.name == "design confirmation") {
      // A slot of the sailed design dropped on the stash asks before removing it.
      if (!Open(d, *FindWindowRow("design editor"))) return false;
      engine::GameObject* stash = nullptr;
      {
        engine::World::Scope s(*rig.client);
        if (auto* editor = ShipDesignPanelUI::Instance(); editor && editor->stashBg.Get()) stash = editor->stashBg->Owner();
      }
      auto r = stash ? d.RectOf(stash) : std::nullopt;
      if (!r || !d.Drag("Slot0", {r->x + r->width / 2, r->y + r->height / 2})) return false;
    } else if (row.name == "skill tree") {
      // Its top-bar button stays dimmed while opening is switched off: shown directly.
      engine::World::Scope s(*rig.client);
      auto* tree = SkillTreePanelUI::Find(*rig.client);
      if (!tree || !tree->window.Get()) return false;
      tree->window->SetActive(true);
    } else if (row.name == "rank page") {
      if (!Open(d, *FindWindowRow("rankings")) || !d.Click("RankPanelButton")) return false;
    } else if (row.name == "battle ranks") {
      if (!Open(d, *FindWindowRow("rankings")) || !d.Click("BattleRankButton")) return false;
    } else if (row.name == "announcement") {
      // As a staff announcement without a title of its own arrives (the window names it).
      AnnouncementPopupUI::Show(*rig.client, "", "Bakım bu gece 03:00'te başlıyor; limanda kalın.");
    } else if (row.name == "winter event") {
      // The winter event runs; its row on the event calendar opens the window.
      {
        engine::World::Scope s(*rig.server);
        if (auto* winter = WinterEventManager::Instance(); winter && !winter->eventActive.Value())
          winter->ServerSetActive(true);
      }
      engine::GameObject* winterRow = nullptr;
      const bool listed = d.WaitUntil([&] {
        engine::World::Scope s(*rig.client);
        if (auto* cal = rig.client->FindObjectOfType<EventCalendarUI>(true))
          for (auto& r : cal->rows)
            if (r.id == "winter" && r.go.Get() && r.go->activeInHierarchy()) winterRow = r.go.Get();
        return winterRow != nullptr;
      }, 20);
      const auto rect = listed ? d.RectOf(winterRow) : std::nullopt;
      if (!rect || !d.ClickAt({rect->x + rect->width / 2, rect->y + rect->height / 2})) return false;
    } else if (row.name == "admin panel") {
      // A local Admin's top-bar button.
      if (!MakeAdmin(d) || !d.Click(row.opener)) return false;
      // It opens with the keyboard in its search field: a first Escape leaves the field.
      if (!d.WaitUntil([&] { return ShownRoot(row) != nullptr; }, 10)) return false;
      d.Frames(2);
      d.Key(render::Key::Escape);
    } else if (row.name == "event duration") {
      // Start on a row of the admin window's events page asks the days.
      if (!Open(d, *FindWindowRow("admin panel")) || !d.Click("EventsButton")) return false;
      AdminPanelUI* panel = AdminPanelUI::Instance(*rig.client);
      if (!panel || !d.WaitUntil([&] { return panel->eventsList.Get() && !panel->eventsList->children().empty(); }, 10))
        return false;
      engine::World::Scope s(*rig.client);
      engine::GameObject* start = panel->eventsList->children().front()->FindChild("Start");
      if (!start) return false;
      start->GetComponent<ui::Button>()->onClick.Invoke();
      // The days field has the keyboard: a first Escape leaves it, the question stays.
      d.Frames(2);
      d.Key(render::Key::Escape);
    } else if (row.name == "spy panel") {
      // It opens with the keyboard in its name field: a first Escape leaves the field.
      if (!d.Click(row.opener) || !d.WaitUntil([&] { return ShownRoot(row) != nullptr; }, 10)) return false;
      d.Frames(2);
      d.Key(render::Key::Escape);
    } else if (row.name == "daily missions") {
      if (!Open(d, *FindWindowRow("quests")) || !d.Click("DailyMissionsTab")) return false;
    } else if (row.name == "island pages") {
      // A guildless account founds a guild through the window's form first.
      if (!Open(d, *FindWindowRow("guild"))) return false;
      auto* guild = GuildPanelUI::Find(*rig.client);
      const auto member = [&] { return guild && guild->hasGuildPage.Get() && guild->hasGuildPage->activeInHierarchy(); };
      if (!member()) {
        if (!d.Click("CreateNameInput")) return false;
        d.Type("Liman Filosu");
        if (!d.Click("CreateTagInput")) return false;
        d.Type("LMN");
        if (!d.Click("CreateButton") || !d.WaitUntil(member, 20)) return false;
      }
      if (!d.Click("IslandsTabButton")) return false;
    } else if (row.name == "tower panel") {
      // The islands page lists tower slots only for an island the guild owns, and the
      // account's guild owns none: the window opens as a slot of island 1 opens it.
      if (!Open(d, *FindWindowRow("island pages"))) return false;
      engine::World::Scope s(*rig.client);
      auto* tower = GuildTowerManagePanelUI::Find(*rig.client);
      if (!tower) return false;
      tower->Open(1, 0);
    } else if (row.name == "group panel" || row.name == "war board") {
      // Their top-bar buttons are hidden by the menu strip: opened as those buttons do.
      engine::World::Scope s(*rig.client);
      if (row.name == "group panel") {
        if (!GroupPanelUI::Instance()) return false;
        GroupPanelUI::Instance()->Open();
      } else {
        if (!WarBoardPanelUI::Instance()) return false;
        WarBoardPanelUI::Instance()->Open();
      }
    } else if (!row.opener.empty()) {
      if (!d.Click(row.opener)) return false;
    } else {
      return false;
    }
    return d.WaitUntil([&] { return ShownRoot(row) != nullptr; }, 20);
  }
};

// One run per screen size, each on a client of its own, so that the two sizes run side by side.
struct WindowCheckAtSize : WindowCheck, testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(WindowCheckAtSize, EveryWindowOfTheTableIsTidyAndClosesWithItsButtonAndEscape) {
  ASSERT_NE(Stack(), nullptr) << "the game scene holds the window stack";
  ASSERT_GE(WindowTable().size(), 12u);
  std::vector<std::string> report;
  {
    const auto [width, height] = GetParam();
    clientdriver::ClientDriver d(*rig.client, {.width = width, .height = height, .pictureDir = pictures});
    d.beside = [&](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    ASSERT_TRUE(d.ready());
    ASSERT_NO_FATAL_FAILURE(SettleFirstLogin(d));
    for (const WindowRow& row : WindowTable()) {
      if (!Chosen(row)) continue;
      const std::string tag = std::string(row.name) + " " + std::to_string(width) + "x" + std::to_string(height);
      SCOPED_TRACE(tag);
      ASSERT_TRUE(Open(d, row)) << "opens through \"" << row.opener << "\": " << d.lastError();
      d.Seconds(0.4);
      engine::GameObject* root = ShownRoot(row);
      ASSERT_NE(root, nullptr);
      std::string file = std::string(row.name) + "-" + std::to_string(width) + ".png";
      std::replace(file.begin(), file.end(), ' ', '_');
      const auto picture = d.Shot(file);
      ASSERT_FALSE(picture.empty()) << d.lastError();
      report.push_back(tag + ": " + picture.string());
      {
        engine::World::Scope s(*rig.client);
        for (const std::string& f : Measure(d, root, picture, width, height)) ADD_FAILURE() << tag << ": " << f;
      }
      // An opaque frame, clear of the HUD and, for a main window, of every other open window.
      {
        engine::World::Scope s(*rig.client);
        ui::Image* frame = WindowStack::FrameOf(root);
        const auto box = frame ? d.RectOf(frame->Owner()) : std::nullopt;
        if (!frame || !box) {
          ADD_FAILURE() << tag << ": no frame";
        } else {
          if (frame->color.a * frame->tint.a < 0.95f)
            ADD_FAILURE() << tag << ": see-through frame (" << Name(frame->Owner()) << ", alpha " << frame->color.a * frame->tint.a << ")";
          const auto overlaps = [](const Rect& a, const Rect& b) {
            return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 2 &&
                   std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 2;
          };
          for (std::string_view part : WindowStack::HudParts()) {
            engine::GameObject* hud = d.Find(part);
            const auto r = hud && hud->activeInHierarchy() && !Inside(hud, root) ? d.RectOf(hud) : std::nullopt;
            if (r && overlaps(*box, *r)) ADD_FAILURE() << tag << ": overlaps the HUD's " << part;
          }
          if (row.kind == WindowKind::Main)
            for (const WindowRow* other : Stack()->OpenRows()) {
              engine::GameObject* o = other && other->name != row.name && other->kind != WindowKind::Dialog ? other->shown(*rig.client) : nullptr;
              ui::Image* of = o && !Inside(o, root) && !Inside(root, o) ? WindowStack::FrameOf(o) : nullptr;
              const auto r = of ? d.RectOf(of->Owner()) : std::nullopt;
              if (r && overlaps(*box, *r)) ADD_FAILURE() << tag << ": covers the open " << other->name << " window";
            }
        }
      }
      // The newest window is the top-most: the pointer at its middle reaches it.
      if (auto r = d.RectOf(root); r && row.kind != WindowKind::Side) {
        engine::GameObject* top = d.TopmostAt({r->x + r->width / 2, r->y + r->height / 2});
        EXPECT_TRUE(top == nullptr || Inside(top, root)) << tag << ": covered by " << (top ? Name(top) : "");
      }

      // Its close button closes it; then Escape closes it again once reopened.
      if (!row.closeButton.empty()) {
        engine::GameObject* close = FindIn(root, row.closeButton);
        ASSERT_NE(close, nullptr) << "close button \"" << row.closeButton << "\"";
        auto r = d.RectOf(close);
        ASSERT_TRUE(r);
        ASSERT_TRUE(d.ClickAt({r->x + r->width / 2, r->y + r->height / 2})) << d.lastError();
        d.Frames(3);
        EXPECT_EQ(ShownRoot(row), nullptr) << "closes with its close button";
        CloseAll(d);
        ASSERT_TRUE(Open(d, row)) << d.lastError();
        d.Frames(2);
      }
      const size_t openBefore = Stack()->OpenRows().size();
      d.Key(render::Key::Escape);
      d.Frames(3);
      EXPECT_EQ(ShownRoot(row), nullptr) << "closes with Escape";
      EXPECT_EQ(Stack()->OpenRows().size(), openBefore - 1) << "Escape closes the newest window only";
      CloseAll(d);
    }
  }

  // Two main windows never stand together: the newer closes the older; Escape then closes
  // the newer and leaves nothing open.
  {
    clientdriver::ClientDriver d(*rig.client, {.width = 1280, .height = 720, .pictureDir = pictures});
    d.beside = [&](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    CloseAll(d);
    const WindowRow& quests = *FindWindowRow("quests");
    const WindowRow& market = *FindWindowRow("market");
    ASSERT_TRUE(Open(d, quests));
    ASSERT_TRUE(Open(d, market));
    d.Frames(2);
    EXPECT_EQ(ShownRoot(quests), nullptr) << "the market closes the older quest window";
    EXPECT_NE(ShownRoot(market), nullptr);
    d.Key(render::Key::Escape);
    d.Frames(2);
    EXPECT_EQ(ShownRoot(market), nullptr);
    EXPECT_TRUE(Stack()->OpenRows().empty());
  }
  for (const auto& line : report) std::printf("picture: %s\n", line.c_str());
}
INSTANTIATE_TEST_SUITE_P(TwoSizes, WindowCheckAtSize, testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Each window opened once in Turkish, the language switched to English, then every window
// opened again: no text of it still reads a key's Turkish text where the English one differs.
// Texts that are also some key's English text, or of two characters or less, tell nothing.
TEST_F(WindowCheck, EveryWindowOfTheTableFollowsAChangeOfLanguage) {
  clientdriver::ClientDriver d(*rig.client, {.width = 1280, .height = 720, .pictureDir = pictures});
  d.beside = [&](double dt) {
    engine::World::Scope s(*rig.server);
    rig.server->Step(dt);
  };
  ASSERT_TRUE(d.ready());
  std::set<std::string> turkishOnly, english;
  {
    engine::World::Scope s(*rig.client);
    auto* m = LocalizationManager::Instance();
    ASSERT_TRUE(m && m->database);
    ASSERT_EQ(m->CurrentLanguage(), GameLanguage::Turkish);
    for (const auto& e : m->database->entries) {
      english.insert(e.english);
      if (!e.english.empty() && e.english != e.turkish && e.turkish.size() > 2) turkishOnly.insert(e.turkish);
    }
  }
  for (const auto& e : english) turkishOnly.erase(e);
  ASSERT_GT(turkishOnly.size(), 100u);

  ASSERT_NO_FATAL_FAILURE(SettleFirstLogin(d));
  for (const WindowRow& row : WindowTable()) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Open(d, row)) << d.lastError();
    CloseAll(d);
  }
  {
    engine::World::Scope s(*rig.client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::English);
  }
  d.Frames(2);
  std::vector<std::string> stale;
  for (const WindowRow& row : WindowTable()) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Open(d, row)) << d.lastError();
    d.Seconds(0.4);
    engine::GameObject* root = ShownRoot(row);
    ASSERT_NE(root, nullptr);
    {
      engine::World::Scope s(*rig.client);
      for (ui::Text* t : Collect(root).texts)
        if (turkishOnly.count(t->text)) stale.push_back(std::string(row.name) + " | " + Name(t->Owner()) + " | " + t->text);
    }
    // A few windows saved to look at in English.
    if (row.name == "settings" || row.name == "ship" || row.name == "rankings" || row.name == "trophy room") {
      std::string file = std::string(row.name) + "-english.png";
      std::replace(file.begin(), file.end(), ' ', '_');
      std::printf("picture: %s\n", d.Shot(file).string().c_str());
    }
    CloseAll(d);
  }
  {
    engine::World::Scope s(*rig.client);
    LocalizationManager::Instance()->SetLanguage(GameLanguage::Turkish);
  }
  std::string lines;
  for (const auto& l : stale) lines += "\n  " + l;
  EXPECT_TRUE(stale.empty()) << stale.size() << " texts still in Turkish after the switch to English (window | object | text):"
                             << lines;
}

}  // namespace
}  // namespace tdw
