// The showcase director's interface dump: instead of filming, the bot opens the panels the
// tour drives, page by page, by invoking their buttons' click events, and writes for each page
// every visible control with its path, class, text and screen rectangle to "dump.txt", with a
// screenshot beside it. The tour's lookups by names and texts meet exactly what is listed here.
#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/items/MojoBonusMapsPanel.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/maps/WorldMapUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/ranking/BattleRankListPanelUI.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkIdentity.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Selectable.h"
#include "ui/Toggle.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using Director = ShowcaseDirector;
using Handle = engine::Handle<engine::GameObject>;

// Null is a normal result. Steps that cannot go on without a window pass it through Need, while
// the optional panels are tested and skipped.
template <typename T>
T* FindAny(engine::World& w) {
  return w.FindObjectOfType<T>(true);
}

// Chooses the object to list for a panel: its `root` if that is set, else the panel's own object.
// A null panel gives null, which DumpTree takes as the whole scene, so callers check the panel
// first.
engine::GameObject* WindowOf(engine::Component* panel, const Handle& root) {
  if (!panel) return nullptr;
  return root.Get() ? root.Get() : &panel->gameObject();
}

// Turns a missing object into an exception such as "marketButton missing". Dump runs each step
// under Safe, so the error goes to the run log, the rest of that step is dropped and the next step
// still runs.
template <typename T>
T& Need(T* p, const char* what) {
  if (!p) throw std::runtime_error(std::string(what) + " missing");
  return *p;
}

// Presses a button the way its listeners see a click, without the pointer.
void Press(const engine::Handle<ui::Button>& b, const char* what) { Need(b.Get(), what).onClick.Invoke(); }

// The window's other buttons: a missing one is passed over, as a click that does nothing.
void PressIfThere(const engine::Handle<ui::Button>& b) {
  if (auto* button = b.Get()) button->onClick.Invoke();
}

// A page the window does not have lists nothing under its header (not the whole scene).
void DumpPage(Director& d, std::string_view label, const Handle& page) {
  if (page.Get()) d.DumpTree(label, page.Get());
  else d.D("==== " + std::string(label));
}

// "Open" a top-bar button: the bar is found after the first step.
void Open(Director& d, engine::Handle<ui::Button> TopPanelUI::*button, const char* what) {
  // `button` is a pointer to member, so the handle is read from the bar at the moment of the call.
  // Both the bar and the button must be there; either one missing throws.
  Press(Need(d.top.Get(), "TopPanelUI").*button, what);
}

std::string Round(float v) { return util::ToText(v, "0"); }

// Depth first, a parent before its children and siblings in list order, so the first exact match
// wins. It does not look at whether an object is active, so the caller has to report that itself.
engine::GameObject* FindObjectNamed(engine::GameObject* o, std::string_view name) {
  if (o->name() == name) return o;
  for (auto* ch : o->children())
    if (auto* hit = FindObjectNamed(ch, name)) return hit;
  return nullptr;
}

// Runs before Dump has found the top bar, so nothing here may use Open. The language is switched
// first, so that the texts listed by the later steps are the English ones.
engine::Routine StepIntro(Director* d) {
  if (auto* loc = LocalizationManager::Instance()) loc->SetLanguage(GameLanguage::English);
  if (auto* bonus = LoginBonusPanelUI::Instance()) bonus->Hide();
  co_await engine::WaitSeconds(1);
  const auto& screen = render::Screen::Of(d->world());
  // The name stays empty without a player or a profile, and the screen line is still written.
  std::string name;
  if (auto* player = d->me())
    if (auto* profile = player->GetComponent<PlayerShipProfileOnline>()) name = profile->playerName.Value();
  d->D("screen " + util::ToText(screen.width) + "x" + util::ToText(screen.height) + " name=" + name);
  co_await d->Shot("00_world");
  // Without a root the list covers the whole scene and has no SCROLL lines.
  d->DumpTree("HUD", nullptr);
}

engine::Routine StepSettings(Director* d) {
  // Panels are kept as handles, not raw pointers, because a window may be destroyed while the
  // routine waits. Each use after a wait resolves the handle again, and Need ends the step if the
  // window is gone.
  const engine::Handle<SettingsPanelUI> sp(&Need(FindAny<SettingsPanelUI>(d->world()), "SettingsPanelUI"));
  Open(*d, &TopPanelUI::settingsButton, "settingsButton");
  co_await engine::WaitSeconds(1);
  Need(sp.Get(), "SettingsPanelUI").ShowGeneral();
  co_await engine::WaitSeconds(0.6);
  d->DumpTree("settings_general", WindowOf(sp.Get(), Need(sp.Get(), "SettingsPanelUI").root));
  co_await d->Shot("01_settings_general");
  Need(sp.Get(), "SettingsPanelUI").ShowGraphics();
  co_await engine::WaitSeconds(0.6);
  d->DumpTree("settings_graphics", WindowOf(sp.Get(), Need(sp.Get(), "SettingsPanelUI").root));
  co_await d->Shot("02_settings_graphics");
  Need(sp.Get(), "SettingsPanelUI").Hide();
  co_await engine::WaitSeconds(0.4);
}

engine::Routine StepMarket(Director* d) {
  const engine::Handle<MarketPanelUI> mp(&Need(FindAny<MarketPanelUI>(d->world()), "MarketPanelUI"));
  // Asks for the window anew at every call, so the result is not carried over the waits between
  // the three pages.
  const auto window = [&] { return WindowOf(&Need(mp.Get(), "MarketPanelUI"), mp->root); };
  Open(*d, &TopPanelUI::marketButton, "marketButton");
  co_await engine::WaitSeconds(1);
  d->DumpTree("market_items", window());
  co_await d->Shot("03_market_items");
  // Only the window itself is opened through the top bar; its pages are switched by calling the
  // panel directly.
  Need(mp.Get(), "MarketPanelUI").ShowBlackMarketPage();
  co_await engine::WaitSeconds(0.8);
  d->DumpTree("market_black", window());
  co_await d->Shot("04_market_black");
  Need(mp.Get(), "MarketPanelUI").ShowAuctionPage();
  co_await engine::WaitSeconds(0.8);
  d->DumpTree("market_auction", window());
  co_await d->Shot("05_market_auction");
  Need(mp.Get(), "MarketPanelUI").Hide();
  co_await engine::WaitSeconds(0.4);
}

engine::Routine StepRanking(Director* d) {
  const engine::Handle<RankingPanelUI> rp(&Need(FindAny<RankingPanelUI>(d->world()), "RankingPanelUI"));
  const auto window = [&] { return WindowOf(&Need(rp.Get(), "RankingPanelUI"), rp->root); };
  Open(*d, &TopPanelUI::rankingButton, "rankingButton");
  co_await engine::WaitSeconds(1.5);
  d->DumpTree("ranking", window());
  co_await d->Shot("06_ranking");
  // A vertical position of 0 is the bottom of a list. Every active scroll view in the window is
  // moved, since the step does not know which one holds the ranking.
  for (auto* sr : window()->GetComponentsInChildren<ui::ScrollRect>())
    if (sr->isActiveAndEnabled()) sr->SetVerticalNormalizedPosition(0);
  co_await engine::WaitSeconds(0.6);
  co_await d->Shot("07_ranking_bottom");
  Need(rp.Get(), "RankingPanelUI").Hide();
  co_await engine::WaitSeconds(0.4);
  // This panel and the battle rank list below are optional and are opened with Show, not with a
  // bar button. Without one, its listing and its picture are left out and the step goes on. After
  // each wait the handle is tested again, so a panel that vanished costs only its listing.
  if (const engine::Handle<RankPanelUI> rank(FindAny<RankPanelUI>(d->world())); rank.Get()) {
    rank->Show();
    co_await engine::WaitSeconds(0.8);
    if (auto* rk = rank.Get()) d->DumpTree("rankpanel", WindowOf(rk, rk->root));
    co_await d->Shot("08_rankpanel");
    if (auto* rk = rank.Get()) rk->Hide();
  }
  if (const engine::Handle<BattleRankListPanelUI> list(FindAny<BattleRankListPanelUI>(d->world())); list.Get()) {
    list->Show();
    co_await engine::WaitSeconds(0.8);
    if (auto* bl = list.Get()) d->DumpTree("battlerank", &bl->gameObject());
    co_await d->Shot("09_battlerank");
    if (auto* bl = list.Get()) bl->Hide();
  }
}

// Shows each skin category in turn and writes the cards it offers. It needs the design page to be
// open already, and ends without a log line if the panel or its dropdown is not there. The handle
// is passed by value, so the routine owns its copy across the waits.
engine::Routine DesignCategories(Director* d, engine::Handle<ShipPanelUI> sp) {
  if (!sp.Get() || !sp->skinCategoryDropdown.Get()) co_return;
  const engine::Handle<ui::Dropdown> dd = sp->skinCategoryDropdown;
  std::string line = "skin categories: ";
  for (const auto& option : dd->options) line += option.text + " | ";
  d->D(line);
  // The dropdown is tested before its size is read, on every pass, because the window may go away
  // during the waits; the loop then just ends. With three options the pictures are
  // 12_ship_design_cat0, cat1 and cat2.
  for (int i = 0; dd.Get() && i < static_cast<int>(dd->options.size()); ++i) {
    dd->SetValue(i);
    co_await engine::WaitSeconds(0.7);
    co_await d->Shot("12_ship_design_cat" + util::ToText(i));
    std::string cards = "cat " + util::ToText(i) + " buttons: ";
    // Only cards that are active in this category are listed, as name/text pairs. If the content
    // is missing, the line is still written and ends after "buttons: ".
    if (auto* p = sp.Get(); p && p->skinContent.Get())
      for (auto* card : p->skinContent->gameObject().GetComponentsInChildren<ShipSkinButtonUI>())
        if (card->isActiveAndEnabled()) cards += card->gameObject().name() + "/" + Director::TextOf(&card->gameObject()) + " ; ";
    d->D(cards);
  }
}

engine::Routine StepShip(Director* d) {
  const engine::Handle<ShipPanelUI> sp(&Need(FindAny<ShipPanelUI>(d->world()), "ShipPanelUI"));
  // Returns a reference that is good only until the next wait, so every statement below calls it
  // again instead of keeping the result.
  const auto panel = [&]() -> ShipPanelUI& { return Need(sp.Get(), "ShipPanelUI"); };
  Open(*d, &TopPanelUI::shipPanelButton, "shipPanelButton");
  co_await engine::WaitSeconds(1);
  d->DumpTree("ship_general", WindowOf(&panel(), panel().root));
  co_await d->Shot("10_ship_general");
  // The window built here opens its design page from the ships tab; a window with the older
  // change-design button opens it from there.
  Press(panel().changeDesignButton.Get() ? panel().changeDesignButton : panel().shipsTabButton, "changeDesignButton");
  co_await engine::WaitSeconds(0.8);
  DumpPage(*d, "ship_design", panel().designPage);
  co_await d->Shot("11_ship_design");
  // Must come while the design page is open, so before the press that closes it.
  co_await DesignCategories(d, sp);
  PressIfThere(panel().closeDesignPageButton);
  co_await engine::WaitSeconds(0.4);
  // From here on a missing tab button leaves the window on the page it shows. The listing still
  // refers to the page asked for: a page that is absent or inactive gives just its header, though
  // the picture is taken all the same.
  PressIfThere(panel().depotTabButton);
  co_await engine::WaitSeconds(0.8);
  DumpPage(*d, "ship_depot", panel().depotPage);
  co_await d->Shot("13_ship_depot");
  PressIfThere(panel().supportTabButton);
  co_await engine::WaitSeconds(0.8);
  DumpPage(*d, "ship_support", panel().supportPage);
  co_await d->Shot("14_ship_support");
  // Lists the window once more from its root, which adds the controls outside the pages. Controls
  // of hidden pages are filtered out by DumpTree.
  d->DumpTree("ship_all", WindowOf(&panel(), panel().root));
  panel().Hide();
  co_await engine::WaitSeconds(0.4);
}

engine::Routine StepCastleTrophy(Director* d) {
  engine::GameObject* castleButton = nullptr;
  // Each search overwrites the variable, so it ends null when no root object holds the button, and
  // the loop stops at the first hit.
  for (auto* root : d->world().RootObjects())
    if ((castleButton = FindObjectNamed(root, "CastleButton"))) break;
  // The active state is written because the search also finds hidden buttons. The button is only
  // reported; the panel below is opened through its own Open.
  d->D(castleButton ? "castle button " + Director::PathOf(castleButton) +
                          " active=" + util::ToText(castleButton->activeInHierarchy())
                    : std::string("castle button missing"));
  if (const engine::Handle<CastlePanelUI> castle(CastlePanelUI::Instance()); castle.Get()) {
    castle->Open();
    co_await engine::WaitSeconds(1);
    if (auto* c = castle.Get()) d->DumpTree("castle", &c->gameObject());
    co_await d->Shot("15_castle");
    if (auto* c = castle.Get()) c->OpenDetails(0, 0);
    co_await engine::WaitSeconds(0.8);
    co_await d->Shot("16_castle_details");
    if (auto* c = castle.Get()) c->Close();
  }
  // The trophy button is required while the room itself is optional. The castle part is already
  // finished here, so a missing button loses only the trophy listing and picture.
  Open(*d, &TopPanelUI::trophyButton, "trophyButton");
  co_await engine::WaitSeconds(1.2);
  // Looked up after the press and the wait, so a room that comes into being only when opened is
  // found too.
  if (const engine::Handle<TrophyRoomPanelUI> room(TrophyRoomPanelUI::Instance()); room.Get()) {
    d->DumpTree("trophy", &room->gameObject());
    co_await d->Shot("17_trophy");
    if (auto* r = room.Get()) PressIfThere(r->closeButton);
  }
}

engine::Routine StepGuild(Director* d) {
  const engine::Handle<GuildPanelUI> gp(&Need(FindAny<GuildPanelUI>(d->world()), "GuildPanelUI"));
  const auto panel = [&]() -> GuildPanelUI& { return Need(gp.Get(), "GuildPanelUI"); };
  Open(*d, &TopPanelUI::guildButton, "guildButton");
  co_await engine::WaitSeconds(1.2);
  d->DumpTree("guild", WindowOf(&panel(), panel().root));
  co_await d->Shot("18_guild");
  // The two tabs are optional: each is tested before Press, which would otherwise throw and end
  // the step. A missing tab shows up as a gap in the picture numbers, 19 or 20.
  if (panel().taxesTabButton.Get()) {
    Press(panel().taxesTabButton, "taxesTabButton");
    co_await engine::WaitSeconds(0.8);
    d->DumpTree("guild_tax", WindowOf(&panel(), panel().root));
    co_await d->Shot("19_guild_tax");
  }
  // The members page gets a picture but no listing.
  if (panel().membersTabButton.Get()) {
    Press(panel().membersTabButton, "membersTabButton");
    co_await engine::WaitSeconds(0.8);
    co_await d->Shot("20_guild_members");
  }
  panel().Hide();
  co_await engine::WaitSeconds(0.4);
}

engine::Routine StepQuests(Director* d) {
  Open(*d, &TopPanelUI::questButton, "questButton");
  co_await engine::WaitSeconds(1.2);
  // The window is looked for only after the button was pressed. If it is not found, the second
  // press is left out as well, since it would toggle a window this step knows nothing about.
  if (const engine::Handle<QuestPanelUI> qp(FindAny<QuestPanelUI>(d->world())); qp.Get()) {
    d->DumpTree("quest", WindowOf(qp.Get(), qp->panelRoot));
    co_await d->Shot("21_quest");
    Open(*d, &TopPanelUI::questButton, "questButton");  // the window toggles closed
    co_await engine::WaitSeconds(0.4);
  }
}

engine::Routine StepWorldMap(Director* d) {
  const engine::Handle<WorldMapUI> map(FindAny<WorldMapUI>(d->world()));
  if (!map.Get()) co_return;
  map->OpenMap();
  co_await engine::WaitSeconds(1);
  // Goes through DumpPage because `panelRoot` may be empty, and an empty root given to DumpTree
  // would list the whole scene under this label.
  if (auto* m = map.Get()) DumpPage(*d, "worldmap", m->panelRoot);
  co_await d->Shot("22_worldmap");
  if (auto* m = map.Get()) m->CloseMap();
}

engine::Routine StepItems(Director* d) {
  if (const engine::Handle<BottomPanelUI> bottom(FindAny<BottomPanelUI>(d->world())); bottom.Get()) {
    d->DumpTree("bottom", &bottom->gameObject());
    if (bottom->itemPanelButton.Get()) {
      // This one is opened with a pointer click sent to the object, not by invoking the button's
      // click event as Press does.
      Director::ClickUi(&bottom->itemPanelButton->gameObject());
      co_await engine::WaitSeconds(0.8);
      // Goes from the bar to its item panel at each call, and gives null if either is gone. Need
      // then throws, which also drops the hotbar, ammo and bonus panel lines at the end of this
      // step.
      const auto items = [&]() -> ItemPanelUI* {
        auto* b = bottom.Get();
        return b && b->itemPanel.Get() ? b->itemPanel->GetComponent<ItemPanelUI>() : nullptr;
      };
      // May stay null when there is no player or no inventory, and is handed to Refresh as it is.
      // The raw pointer is used before the next wait, so it needs no handle.
      PlayerItemInventoryOnline* inventory = nullptr;
      if (auto* player = d->me()) inventory = player->GetComponent<PlayerItemInventoryOnline>();
      Need(items(), "ItemPanelUI").Refresh(inventory);
      co_await engine::WaitSeconds(0.5);
      d->DumpTree("items", &Need(items(), "ItemPanelUI").gameObject());
      co_await d->Shot("23_items");
      Need(items(), "ItemPanelUI").Hide();
    }
  }
  // Hotbar and ammo panel are listed as they stand, without being opened or photographed. An
  // inactive one gives only its header; one that does not exist gives no line.
  if (auto* hotbar = FindAny<HotbarPanelUI>(d->world())) d->DumpTree("hotbar", &hotbar->gameObject());
  if (auto* ammo = FindAny<AmmoPanelUI>(d->world())) d->DumpTree("ammo", &ammo->gameObject());
  auto* mojo = FindAny<MojoBonusMapsPanel>(d->world());
  d->D("mojo bonus panel " + (mojo ? Director::PathOf(&mojo->gameObject()) : std::string("none")));
}

}  // namespace

// The header line is written in every case, so an empty section means that the page was reached
// but showed nothing. An inactive root yields that line alone.
void ShowcaseDirector::DumpTree(std::string_view label, engine::GameObject* root) {
  D("==== " + std::string(label));
  std::vector<ui::Selectable*> controls;
  if (!root) controls = world().FindObjectsOfType<ui::Selectable>();
  else if (root->activeInHierarchy()) controls = root->GetComponentsInChildren<ui::Selectable>();
  for (auto* c : controls) {
    engine::GameObject& go = c->gameObject();
    if (!go.activeInHierarchy()) continue;
    std::string text = TextOf(&go);
    // Keeps one control on one line, even when its label has several.
    std::replace(text.begin(), text.end(), '\n', ' ');
    const ScreenRectF r = ScreenRect(ui::RectTransform::Of(&go));
    // The "on=" field stays empty for controls that are not toggles, so a toggle that is off can
    // be told from a plain button.
    const auto* toggle = dynamic_cast<const ui::Toggle*>(c);
    // A plain button comes out in the form: path [type] 'text' rect=(10,20,200,40) on=, with x, y,
    // width and height in that order.
    D("  " + PathOf(&go) + " [" + c->TypeName() + "] '" + text + "' rect=(" + Round(r.x) + "," + Round(r.y) + "," +
      Round(r.width) + "," + Round(r.height) + ") on=" + (toggle ? util::ToText(toggle->isOn()) : std::string()));
  }
  if (!root || !root->activeInHierarchy()) return;
  for (auto* sr : root->GetComponentsInChildren<ui::ScrollRect>()) {
    if (!sr->gameObject().activeInHierarchy()) continue;
    // Counts direct children only. A scroll view without a content object gives -1, which keeps it
    // apart from an empty list with 0.
    const int count = sr->content.Get() ? static_cast<int>(sr->content->gameObject().children().size()) : -1;
    D("  SCROLL " + PathOf(&sr->gameObject()) + " content=" + util::ToText(count));
  }
}

// Drives the whole dump run. `outDir` must be set before, and the log is opened ahead of the wait
// for the game, so that every later line has a file to go to. The steps run strictly one after
// another, as each opens and closes windows on the same screen.
engine::Routine ShowcaseDirector::Dump() {
  dump.reset(std::fopen((outDir / "dump.txt").c_str(), "wb"));
  co_await WaitInGame();
  co_await Safe(StepIntro(this), "intro");
  // Open reads this handle, so it has to be set before the first step that presses a bar button.
  // Without a bar, those steps end with "TopPanelUI missing".
  top = engine::Handle<TopPanelUI>(FindAny<TopPanelUI>(world()));
  co_await Safe(StepSettings(this), "Ayarlar");
  co_await Safe(StepMarket(this), "Market");
  co_await Safe(StepRanking(this), "S\xC4\xB1ralama");
  co_await Safe(StepShip(this), "Gemi paneli");
  co_await Safe(StepCastleTrophy(this), "Kale + kupa");
  co_await Safe(StepGuild(this), "Filo");
  co_await Safe(StepQuests(this), "G\xC3\xB6revler");
  co_await Safe(StepWorldMap(this), "D\xC3\xBCnya haritas\xC4\xB1");
  co_await Safe(StepItems(this), "E\xC5\x9Fyalar / hotbar");

  // The line is written even when parts are unknown: no map component leaves the map empty, and no
  // player leaves the position empty too.
  std::string location = "location map=";
  auto* player = me();
  if (auto* loc = player ? player->GetComponent<MapLocationOnline>() : nullptr) location += loc->MapCode();
  location += " pos=";
  if (player) {
    const engine::Vec3 p = player->gameObject().transform().position();
    location += "(" + util::ToText(p.x, "0.00") + ", " + util::ToText(p.y, "0.00") + ", " + util::ToText(p.z, "0.00") + ")";
  }
  D(location);
  D("done");
  // Closes the log before "done.txt" appears, so whoever waits for that file finds a complete
  // dump.
  dump.reset();
  std::ofstream done(outDir / "done.txt", std::ios::binary | std::ios::trunc);
  done << "dump ok";
  done.close();
  // Code 0 says that the run reached its end, not that each step worked: a step that threw leaves
  // its ERR line in the dump and the run still ends here.
  world().RequestQuit(0);
}

}  // namespace tdw
