// The showcase's actions and waits on the filming bot (bot 1 with "-showcase", drawing every
// frame) beside a "-loadtest -showcaseserver" world that dresses it, on the fake clock: the
// error wrapper, the waits' time-outs, the picks of the hovers, and the ammunition and items
// reaching the server whether or not the cursor found their row.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

#include "game/bot/DrawingBots.h"
#include "game/bot/view/ShowcaseDirector.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/login/SceneLoader.h"
#include "net/NetworkServer.h"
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

  std::unique_ptr<DrawingBot> rival;

  explicit ActionRig(bool withRival = false) {
    rig.StartServer({"-showcaseserver"});
    bot = std::make_unique<DrawingBot>(rig, "1", std::vector<std::string>{"-showcase", "-demoout", Film().string()},
                                       test::DrawingBotOptions{.width = 1280, .height = 720, .drawEveryFrame = true});
    if (withRival)
      rival = std::make_unique<DrawingBot>(rig, "2", std::vector<std::string>{"-showcaseidle"},
                                           test::DrawingBotOptions{.width = 640, .height = 360});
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
  bool Until(const std::function<bool()>& done, double seconds) {
    std::vector<DrawingBot*> all{bot.get()};
    if (rival) all.push_back(rival.get());
    return test::StepBots(rig, all, done, seconds);
  }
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
  ActionRig r(true);
  ASSERT_NE(r.d, nullptr);
  ASSERT_TRUE(r.Until([&] {
    engine::World::Scope s(r.w());
    return r.d->FindRival() != nullptr;
  }, 120)) << "the server half names the rival";
  // One chase: the times (since the attack began, on the client's real clock) at which each
  // command reached the run log, and the marks and lines it wrote.
  struct Chase {
    std::vector<std::string> lines;
    std::map<std::string, std::vector<double>> at;
  };
  const auto chase = [&](double goneAfter) {
    const size_t from = r.RunLog().size();
    std::optional<double> t0;
    bool gone = false;
    Chase c;
    r.Play(r.d->SceneChase(), 90, [&] {
      engine::World::Scope s(r.w());
      const double now = r.d->RealNow();
      if (!t0 && r.d->subText.Get() && r.d->subText->text == "Burning Ice") t0 = now;
      const auto log = r.RunLog();
      for (size_t i = from + c.lines.size(); i < log.size(); ++i) {
        c.lines.push_back(log[i]);
        if (log[i].rfind("mark cmd_", 0) == 0) c.at[log[i].substr(9)].push_back(t0 ? now - *t0 : -1);
      }
      if (t0 && !gone && now - *t0 >= goneAfter) {
        gone = true;
        engine::World::Scope ss(*r.rig.server());
        if (auto* ship = r.rig.ServerPlayer(LoadTestMode::BotAccountBase + 2)) net::NetworkServer::For(*r.rig.server()).Destroy(ship);
      }
    });
    return c;
  };
  const double frame = r.rig.dt;

  // Reaching 17 s: one "fight" just after 4.5 s, one "end" at 17 s.
  Chase full = chase(1e9);
  ASSERT_EQ(full.at["fight"].size(), 1u);
  ASSERT_EQ(full.at["end"].size(), 1u);
  EXPECT_EQ(full.at["chase"].size(), 1u);
  EXPECT_GT(full.at["fight"][0], 4.5);
  EXPECT_LE(full.at["fight"][0], 5.0 + 3 * frame);
  EXPECT_GE(full.at["end"][0], 17.0);
  EXPECT_LE(full.at["end"][0], 17.5 + 3 * frame);

  // The rival gone 10 s in: "end" at the next check.
  Chase cut = chase(10);
  ASSERT_EQ(cut.at["fight"].size(), 1u);
  ASSERT_EQ(cut.at["end"].size(), 1u);
  EXPECT_LE(cut.at["fight"][0], 5.0 + 3 * frame);
  EXPECT_GE(cut.at["end"][0], 10.0);
  EXPECT_LE(cut.at["end"][0], 10.5 + 4 * frame);

  // No rival any more: the run log says so and only the chase's own marks are written.
  Chase none = chase(1e9);
  std::vector<std::string> marks;
  for (const auto& l : none.lines)
    if (l.rfind("mark ", 0) == 0) marks.push_back(l.substr(5));
  EXPECT_EQ(marks, (std::vector<std::string>{"chase", "cmd_chase"}));
  EXPECT_NE(std::find(none.lines.begin(), none.lines.end(), "no rival"), none.lines.end());
}

}  // namespace
}  // namespace tdw
