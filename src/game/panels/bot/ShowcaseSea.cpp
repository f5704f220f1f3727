// The showcase film's sea scenes and end card: the world map, the three bonus maps entered
// through the server half's command file, the chase and fight with the prepared rival, and
// the fade to the end card. Deadlines count real time, so a slowed game clock does not
// stretch them; plain waits count game time.
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/bonus_maps/BonusMapDatabase.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/ItemDatabase.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/items/ItemPanelUI.h"
#include "game/panels/maps/WorldMapUI.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

namespace {

// An empty handle counts as not on a bonus map, so a wait built on this runs to its deadline when
// the player or the component is gone.
bool OnBonus(const engine::Handle<MapLocationOnline>& loc) {
  return loc.Get() && MapRulesOnline::IsBonusMap(loc->mapNumber.Value());
}

// The row names an ammunition is picked by (built outside the routines' frames).
std::vector<std::string> Names(const char* a, const char* b) { return {a, b}; }

}  // namespace

// Opens and closes the world map, then plays the red, blue and green maps in turn. The red one is
// entered through the bag when its row can be clicked, the others by command. Panels and rows are
// held as handles and read again after each await, because the frames that pass may destroy them.
engine::Routine ShowcaseDirector::SceneMaps() {
  Mark("maps");
  auto* player = me();
  const engine::Handle<MapLocationOnline> loc(player ? player->GetComponent<MapLocationOnline>() : nullptr);
  const engine::Handle<WorldMapUI> map(world().FindObjectOfType<WorldMapUI>(true));
  if (auto* m = map.Get()) {
    Chapter("WORLD MAP", "Dozens of seas to explore", 4);
    if (m->openButton.Get() && m->openButton->gameObject().activeInHierarchy()) co_await ClickAt(m->openButton.Get(), 0.6f);
    else m->OpenMap();
    co_await engine::WaitSeconds(0.6);
    if (auto* m2 = map.Get(); m2 && m2->mapPanel.Get()) {
      co_await MoveCursorTo(ui::RectTransform::Of(m2->mapPanel.Get()), 0.6f);
      co_await Wiggle(1.6f);
    }
    // Tells whether the map is still up, so that CloseMap is called after the close click only if
    // the click did not do the job.
    const auto panelShown = [&] { return map.Get() && map->panelRoot.Get() && map->panelRoot->activeInHierarchy(); };
    if (auto* m3 = map.Get(); m3 && m3->closeButton.Get() && m3->closeButton->gameObject().activeInHierarchy()) {
      co_await ClickAt(m3->closeButton.Get(), 0.5f);
      if (panelShown()) map->CloseMap();
    } else if (auto* m4 = map.Get()) {
      m4->CloseMap();
      if (panelShown()) m4->CloseMap();
    }
  }

  Chapter("BONUS MAPS", "Red  \xE2\x80\xA2  Blue  \xE2\x80\xA2  Green", 5);
  if (auto* b = bottom.Get(); b && b->mapsPanelButton.Get()) co_await ClickAt(b->mapsPanelButton.Get(), 0.6f);
  co_await engine::WaitSeconds(1.2);
  engine::Handle<ItemPanelUI> bag;
  if (auto* b = bottom.Get(); b && b->itemPanel.Get())
    bag = engine::Handle<ItemPanelUI>(ItemPanelUI::GetOrCreateMapsPanel(b->itemPanel->GetComponent<ItemPanelUI>()));
  // The maps are found by their ids in the shipped table, never by their place in it.
  const std::string redItem = [] {
    const BonusMapDatabase* maps = BonusMapDatabase::Load();
    const BonusMapDatabase::MapDef* def = maps ? maps->Get(maps->IndexOfId("red")) : nullptr;
    return def ? def->mapItemId : std::string();
  }();
  // An id that is not in the table is only logged and no command goes out, so the wait that
  // follows ends without a map change.
  const auto enter = [this](std::string_view id) {
    if (auto c = EnterCommand(id)) Cmd(*c);
    else D(std::string("no bonus map \"") + std::string(id) + "\" in the table");
  };
  engine::Handle<ItemPanelRow> red;
  if (bag.Get()) {
    // The rows are collected as handles first, since the cursor visits them over many frames and a
    // row can vanish in between.
    std::vector<engine::Handle<ItemPanelRow>> rows;
    for (auto* row : bag->gameObject().GetComponentsInChildren<ItemPanelRow>())
      if (row->isActiveAndEnabled() && row->nameText.Get()) rows.emplace_back(row);
    for (auto& row : rows) {
      auto* r = row.Get();
      if (!r || !r->nameText.Get()) continue;
      co_await MoveCursorTo(ui::RectTransform::Of(&r->nameText->gameObject()), 0.35f);
      co_await engine::WaitSeconds(0.35);
      // A row matches by its item id or by "red" in its lowercased name. The loop goes on after a
      // match, so the cursor still passes over the remaining rows, and with several matches the
      // last one wins.
      if (auto* r2 = row.Get(); r2 && r2->nameText.Get() &&
                                ((r2->item && !redItem.empty() && r2->item->itemId == redItem) ||
                                 util::ToLowerInvariant(r2->nameText->text).find("red") != std::string::npos))
        red = row;
    }
  }
  // The red row is scrolled into the bag's view and clicked only once it is wholly shown.
  bool clicked = false;
  if (auto* r = red.Get(); r && r->button.Get()) {
    engine::Handle<ui::ScrollRect> scroll(r->GetComponentInParent<ui::ScrollRect>());
    if (auto* sc = scroll.Get()) co_await ScrollIntoView(sc, ui::RectTransform::Of(&r->gameObject()), 0.5f);
    co_await engine::WaitSeconds(0.2);
    if (auto* r2 = red.Get(); r2 && r2->button.Get()) {
      auto* sc = scroll.Get();
      ui::RectTransform* view =
          sc ? (sc->viewport.Get() ? sc->viewport.Get() : ui::RectTransform::Of(&sc->gameObject())) : nullptr;
      // A row without a scroll area around it is clicked directly. A row that is still cut off is
      // left alone, which keeps clicked false and sends the enter command instead.
      if (!view || WhollyInside(ScreenRect(ui::RectTransform::Of(&r2->gameObject())), ScreenRect(view))) {
        co_await ClickAt(r2->button.Get(), 0.5f);
        clicked = true;
      } else {
        D("the red row stays partly hidden in the bag");
      }
    }
  }
  if (!clicked) enter("red");
  // Gives the map change at most 20 real seconds. The scene carries on after the timeout as well,
  // so it cannot hang here.
  for (const double deadline = RealNow() + 20; !OnBonus(loc) && RealNow() < deadline;) co_await engine::NextFrame();
  if (auto* b = bag.Get(); b && b->root.Get() && b->root->activeInHierarchy()) b->Hide();
  co_await engine::WaitSeconds(1.2);

  Chapter("RED MAP", "Light them up with Fireworks!", 9);
  co_await SelectAmmo(std::string("flares"), Names("firework", "flare"));
  co_await FightNearestNpc(8);
  // The same order holds for each map: leave, wait until the player is out, and only then enter
  // the next one.
  Cmd("leave");
  co_await WaitLeft(loc.Get());
  enter("blue");
  co_await WaitBonus(loc.Get());
  Chapter("BLUE MAP", "New waves, new rewards", 6);
  co_await FightNearestNpc(5);
  Cmd("leave");
  co_await WaitLeft(loc.Get());
  enter("green");
  co_await WaitBonus(loc.Get());
  Chapter("GREEN MAP", "Hunt them all", 6);
  co_await FightNearestNpc(5);
  // The player is looked up again because the pointer from the top of the scene is many awaits and
  // map changes old.
  player = me();
  if (auto* combat = player ? player->GetComponent<PlayerCombatOnline>() : nullptr) combat->RequestStopAttack();
  Cmd("leave");
  co_await WaitLeft(loc.Get());
}

// Builds the command from the entry's index in the loaded table, so an id at index 2 gives
// "enter:2". A table that did not load or a negative index gives no command.
std::optional<std::string> ShowcaseDirector::EnterCommand(std::string_view mapId) {
  const BonusMapDatabase* maps = BonusMapDatabase::Load();
  const int index = maps ? maps->IndexOfId(mapId) : -1;
  if (index < 0) return std::nullopt;
  return "enter:" + std::to_string(index);
}

// Compares all four edges. In a view from 0 to 100, a row from -0.4 to 100.4 still passes, while
// one starting at -0.6 does not.
bool ShowcaseDirector::WhollyInside(const ScreenRectF& row, const ScreenRectF& view) {
  // Half a pixel of slack for the layout's rounding.
  constexpr float slack = 0.5f;
  return row.x >= view.x - slack && row.y >= view.y - slack && row.x + row.width <= view.x + view.width + slack &&
         row.y + row.height <= view.y + view.height + slack;
}

// Ending is tested first, so a missing rival or 17 seconds ends the chase even if the fight order
// was never given. With the rival there, 4.5 seconds gives nothing yet, 4.6 gives fight, and once
// toldToFight is set fight stays false.
ShowcaseDirector::ChaseCheck ShowcaseDirector::CheckChase(double since, bool rivalThere, bool toldToFight) {
  if (since >= 17 || !rivalThere) return {.end = true};
  return {.fight = !toldToFight && since > 4.5};
}

engine::Routine ShowcaseDirector::SceneChase() {
  Mark("chase");
  Cmd("chase");
  net::NetworkIdentity* found = FindRival();
  // Polls for up to 15 real seconds. The result only ends the loop; the rival is looked up afresh
  // after the next wait, as the raw pointer may be stale by then.
  for (const double deadline = RealNow() + 15; !found && RealNow() < deadline; found = FindRival())
    co_await engine::WaitSeconds(0.3);
  co_await engine::WaitSeconds(1.2);
  engine::Handle<net::NetworkIdentity> rival(FindRival());
  if (!rival.Get()) {
    D("no rival");
    co_return;
  }
  // Orders a move to where the rival is at this moment. He keeps moving, so the order is repeated
  // between the item steps and on each pass of the loop. The reference capture lets it see a rival
  // handle that is assigned later.
  const auto sail = [this, &rival] {
    auto* player = me();
    auto* input = player ? player->GetComponent<ShipMovementInput>() : nullptr;
    if (input && rival.Get()) input->RequestMoveFromClient(rival->gameObject().transform().position());
  };
  const auto combat = [this]() -> PlayerCombatOnline* {
    auto* player = me();
    return player ? player->GetComponent<PlayerCombatOnline>() : nullptr;
  };
  Chapter("PVP", "Speed Stone  \xE2\x80\xA2  Eagle Eye  \xE2\x80\xA2  Burning Ice", 22);
  sail();
  co_await SelectAmmo(std::string("burning_ice"), Names("burning ice", "burning"));
  sail();
  co_await UseItem(std::string("speed_stone"), std::string("speed"));
  SubCaption("Speed Stone");
  sail();
  co_await engine::WaitSeconds(0.8);
  co_await UseItem(std::string("eagle_eye"), std::string("eagle"));
  SubCaption("Eagle Eye");
  co_await Attack(rival.Get());
  SubCaption("Burning Ice");
  // The chase clock starts after the ammunition, items and first attack, so their length does not
  // eat into the 17 seconds.
  const double t0 = RealNow();
  bool toldToFight = false;
  for (;;) {
    // The rival's ship is looked up again at each check: a map change may show it anew.
    if (!rival.Get()) rival = engine::Handle<net::NetworkIdentity>(FindRival());
    const ChaseCheck check = CheckChase(RealNow() - t0, rival.Get() != nullptr, toldToFight);
    if (check.end) {
      Cmd("end");
      if (auto* c = combat()) c->RequestStopAttack();
      co_return;
    }
    if (check.fight) {
      toldToFight = true;
      Cmd("fight");
      SubCaption("He fights back!");
    }
    sail();
    // The attack is requested again only when it has lapsed, so a running one is not restarted
    // twice a second.
    if (auto* c = combat(); c && !c->IsAutoAttacking()) c->RequestAttackCurrentTarget();
    co_await engine::WaitSeconds(0.5);
  }
}

engine::Routine ShowcaseDirector::SceneEnd() {
  Mark("endcard");
  co_await Fade(0, 0.85f, 0.6f);
  if (auto* g = endGroup.Get()) {
    const engine::Handle<ui::CanvasGroup> card(g);
    g->alpha = 0;
    g->gameObject().SetActive(true);
    // The alpha follows game time, reaching 0.5 at 0.3 seconds. The loop stops short of 1, so the
    // full value is set after it.
    for (float t = 0; t < 0.6f; t += static_cast<float>(world().time().deltaTime)) {
      if (auto* c = card.Get()) c->alpha = t / 0.6f;
      co_await engine::NextFrame();
    }
    if (auto* c = card.Get()) c->alpha = 1;
  }
  co_await engine::WaitSeconds(3.2);
  // Starts from 0.85, the level the first fade ended on, so the picture does not jump.
  co_await Fade(0.85f, 1, 0.5f);
  co_await engine::WaitSeconds(0.4);
}

}  // namespace tdw
