// The showcase's actions and waits on the filming bot (bot 1 with "-showcase", drawing every
// frame) beside a "-loadtest -showcaseserver" world that dresses it, on the fake clock: the
// error wrapper, the waits' time-outs, the picks of the hovers, and the ammunition and items
// reaching the server whether or not the cursor found their row.
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/bot/DrawingBots.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/login/SceneLoader.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;

constexpr int kHero = LoadTestMode::BotAccountBase + 1;

// The hero's client with its director, whose own run is stopped so the test plays its actions.
struct ActionRig {
  BotRig rig{false};
  std::unique_ptr<DrawingBot> bot;
  ShowcaseDirector* d = nullptr;

  ActionRig() {
    rig.StartServer({"-showcaseserver"}, false, true);
    bot = std::make_unique<DrawingBot>(rig, "1", std::vector<std::string>{"-showcase", "-demoout", Film().string()},
                                       test::DrawingBotOptions{.width = 1280, .height = 720, .drawEveryFrame = true});
    EXPECT_TRUE(Until([&] { return Director() != nullptr; }, 60));
    d = Director();
    engine::World::Scope s(w());
    d->StopAllRoutines();
    // Ready, and the loading screen that covers the game while it connects has gone.
    EXPECT_TRUE(Until([&] { return d->GameReady() && !w().FindObjectOfType<LoadingScreenUI>(); }, 120));
    d->top = engine::Handle<TopPanelUI>(w().FindObjectOfType<TopPanelUI>());
    d->bottom = engine::Handle<BottomPanelUI>(w().FindObjectOfType<BottomPanelUI>());
    // What the run prepares before its scenes: the drawn cursor and its pointer record.
    d->ped = std::make_unique<ui::PointerEventData>();
    d->ped->eventSystem = &ui::EventSystem::Of(w());
    d->BuildCursor();
    d->BuildOverlay();
  }
  engine::World& w() { return *bot->world; }
  std::filesystem::path Film() const { return rig.out() / "film"; }
  ShowcaseDirector* Director() {
    engine::World::Scope s(w());
    auto* harness = w().Find(ServerLogger::ObjectName);
    return harness ? harness->GetComponent<ShowcaseDirector>() : nullptr;
  }
  bool Until(const std::function<bool()>& done, double seconds) { return test::StepBots(rig, {bot.get()}, done, seconds); }
  // Runs one routine of the director to its end; the real seconds it took on the client.
  double Play(engine::Routine r, double bound = 60, const std::function<void()>& eachFrame = {}) {
    bool done = false;
    double t0 = 0, t1 = -1;
    {
      engine::World::Scope s(w());
      t0 = d->RealNow();
      d->StartRoutine([](engine::Routine inner, bool* flag, double* end, ShowcaseDirector* dd) -> engine::Routine {
        co_await std::move(inner);
        *end = dd->RealNow();
        *flag = true;
      }(std::move(r), &done, &t1, d));
    }
    EXPECT_TRUE(Until(
        [&] {
          if (eachFrame) eachFrame();
          return done;
        },
        bound));
    return t1 - t0;
  }
  engine::GameObject* ServerHero() { return rig.ServerPlayer(kHero); }
  std::vector<std::string> RunLog() const { return BotRig::Lines(Film() / "run_log.txt"); }
};

std::vector<std::string> Errors(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind("ERR ", 0) == 0) out.push_back(l);
  return out;
}

TEST(ShowcaseActions, HoversSpreadTheirPicksEvenly) {
  struct Case {
    int n, count;
    std::vector<int> cards, children;
  };
  const Case cases[] = {
      {7, 3, {0, 2, 4}, {1, 2, 3}},
      {2, 3, {0, 1}, {1, 1, 1}},
      {10, 3, {0, 3, 6}, {2, 4, 6}},
      {1, 3, {0}, {0, 0, 0}},
      {5, 0, {}, {}},
      {0, 3, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowcaseDirector::CardPicks(c.n, c.count), c.cards) << c.n << " cards, count " << c.count;
    EXPECT_EQ(ShowcaseDirector::ChildPicks(c.n, c.count), c.children) << c.n << " candidates, count " << c.count;
  }
}

TEST(ShowcaseActions, SafeEndsOnlyThePieceThatThrewAndTheWaitsGiveUpOnTime) {
  ActionRig r;
  ASSERT_NE(r.d, nullptr);
  engine::Handle<ui::Button> settings;
  {
    engine::World::Scope s(r.w());
    settings = r.d->top->settingsButton;
    ASSERT_TRUE(settings.Get());
    settings->onClick.AddListener([] { throw std::runtime_error("click broke"); });
  }
  std::vector<std::string> steps;
  auto scene = [](ShowcaseDirector* d, ui::Button* b, std::vector<std::string>* log) -> engine::Routine {
    log->push_back("start");
    co_await d->ClickAt(b, 0.2f);
    log->push_back("after click");
    co_await engine::NextFrame();
    if (!log->empty()) throw std::logic_error("scene step broke");
    log->push_back("not reached");
  };
  auto next = [](std::vector<std::string>* log) -> engine::Routine {
    co_await engine::NextFrame();
    log->push_back("next scene");
  };
  auto run = [](ShowcaseDirector* d, engine::Routine a, engine::Routine b) -> engine::Routine {
    co_await d->Safe(std::move(a), "settings");
    co_await d->Safe(std::move(b), "market");
  };
  r.Play(run(r.d, scene(r.d, settings.Get(), &steps), next(&steps)));
  EXPECT_EQ(steps, (std::vector<std::string>{"start", "after click", "next scene"}));
  EXPECT_EQ(Errors(r.RunLog()), (std::vector<std::string>{"ERR settings: std::runtime_error: click broke",
                                                          "ERR settings: std::logic_error: scene step broke"}));

  // The game is ready from the start: the check after 8 s of it ends the wait.
  const double inGame = r.Play(r.d->WaitInGame());
  EXPECT_GT(inGame, 8.0);
  EXPECT_LE(inGame, 8.5 + 2 * r.rig.dt);

  MapLocationOnline* loc = nullptr;
  {
    engine::World::Scope s(r.w());
    loc = r.d->me()->GetComponent<MapLocationOnline>();
  }
  ASSERT_NE(loc, nullptr);
  ASSERT_FALSE(MapRulesOnline::IsBonusMap(loc->mapNumber.Value()));
  // Never entered: 12 s of real time, then the final second.
  const double bonus = r.Play(r.d->WaitBonus(loc));
  EXPECT_GE(bonus, 13.0);
  EXPECT_LE(bonus, 13.0 + 3 * r.rig.dt);
  // No rival on this server: after looking 15 s the run log says so, and only the chase's
  // own marks are written.
  const size_t before = r.RunLog().size();
  r.Play(r.d->SceneChase());
  const auto log = r.RunLog();
  const std::vector<std::string> chaseLines(log.begin() + static_cast<long>(before), log.end());
  EXPECT_EQ(chaseLines, (std::vector<std::string>{"mark chase", "mark cmd_chase", "no rival"}));
  // Not on a bonus map: only the final 0.8 s.
  const double left = r.Play(r.d->WaitLeft(loc));
  EXPECT_GE(left, 0.8);
  EXPECT_LE(left, 0.8 + 3 * r.rig.dt);
}

TEST(ShowcaseActions, AmmunitionAndItemsReachTheServerWhetherOrNotTheCursorFoundThem) {
  ActionRig r;
  ASSERT_NE(r.d, nullptr);
  {
    engine::World::Scope s(r.w());
    if (auto* loc = LocalizationManager::Instance()) loc->SetLanguage(GameLanguage::English);
  }
  const auto selected = [&] {
    engine::World::Scope s(*r.rig.server());
    auto* hero = r.ServerHero();
    return hero ? hero->GetComponent<PlayerAmmoInventoryOnline>()->selectedAmmoId.Value() : std::string();
  };
  const auto amount = [&](const char* item) {
    engine::World::Scope s(*r.rig.server());
    auto* hero = r.ServerHero();
    return hero ? hero->GetComponent<PlayerItemInventoryOnline>()->GetItemAmount(item) : -1;
  };
  ASSERT_TRUE(r.Until([&] { return amount("speed_stone") > 0; }, 60)) << "the server half stocks the hero";

  // The row whose English name holds "flare" is clicked: the cursor ends on it.
  ScreenRectF flareRow{};
  std::string flareName;
  r.Play(r.d->SelectAmmo("flares", {"firework", "flare"}), 60, [&] {
    engine::World::Scope s(r.w());
    for (auto* row : r.w().FindObjectsOfType<AmmoPanelRow>())
      if (row->ammo && row->nameText.Get() && util::ToLowerInvariant(row->nameText->text).find("flare") != std::string::npos) {
        flareRow = ShowcaseDirector::ScreenRect(ui::RectTransform::Of(&row->gameObject()));
        flareName = row->nameText->text;
      }
  });
  EXPECT_FALSE(flareName.empty()) << "the bag showed the flares' row";
  const engine::Vec2 at = r.d->cursorPos;
  EXPECT_TRUE(at.x >= flareRow.x && at.x <= flareRow.x + flareRow.width && at.y >= flareRow.y &&
              at.y <= flareRow.y + flareRow.height)
      << flareName << " at " << flareRow.x << "," << flareRow.y << " cursor " << at.x << "," << at.y;
  EXPECT_TRUE(r.Until([&] { return selected() == "flares"; }, 10));

  // No row matches: the command selects it all the same.
  r.Play(r.d->SelectAmmo("burning_ice", {"no such ammunition"}));
  EXPECT_TRUE(r.Until([&] { return selected() == "burning_ice"; }, 10));

  // No hotbar icon has the hint: the item is used through its command.
  const int before = amount("speed_stone");
  r.Play(r.d->UseItem("speed_stone", "no such sprite"));
  EXPECT_TRUE(r.Until([&] { return amount("speed_stone") == before - 1; }, 10)) << "from " << before;

  // The shot is a PNG picture of the frame under the name asked for.
  r.Play(r.d->Shot("ammo"));
  const std::string png = BotRig::Read(r.Film() / "ammo.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(ShowcaseActions, TheChaseTellsTheRivalToFightAfterFourAndAHalfSecondsAndEndsAtSeventeenOrWhenItIsGone) {
  // The loop's checks every 0.5 s of real time from the attack's start: what is sent when.
  struct Case {
    double goneAt;  // the rival disappears then (never: 1e9)
    double fightAt, endAt;
  };
  const Case cases[] = {{1e9, 5.0, 17.0}, {10.0, 5.0, 10.0}, {10.2, 5.0, 10.5}, {3.0, -1, 3.0}};
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, double>> sent;
    bool told = false;
    for (int k = 0; k < 100; ++k) {
      const double t = 0.5 * k;
      const auto check = ShowcaseDirector::CheckChase(t, t < c.goneAt, told);
      if (check.end) {
        sent.emplace_back("end", t);
        break;
      }
      if (check.fight) told = true, sent.emplace_back("fight", t);
    }
    std::vector<std::pair<std::string, double>> want;
    if (c.fightAt >= 0) want.emplace_back("fight", c.fightAt);
    want.emplace_back("end", c.endAt);
    EXPECT_EQ(sent, want) << "rival gone at " << c.goneAt;
  }
}

}  // namespace
}  // namespace tdw
