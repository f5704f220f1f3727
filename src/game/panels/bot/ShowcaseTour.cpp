// The showcase film's run and its interface tour: the bot waits for its prepared hero, makes
// the client ready for filming, records the scenes one after the other and quits. Each scene
// drives the real panels with the drawn cursor; where a click misses, the panel's own
// operation shows the same page.
#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/common/GameMessages.h"
#include "game/data/LocalizationManager.h"
#include "game/load_test/RunFixtures.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/ranking/BattleRankListPanelUI.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/settings/SettingsGraphicsUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/ScreenFrameManager.h"
#include "net/NetworkIdentity.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "util/Text.h"

namespace tdw {

namespace {

using engine::Vec2;
using Handle = engine::Handle<engine::GameObject>;

// Run waits for a player with exactly this name, and the made-up ranking and the player's own row
// show it too. The prepared hero must carry the same spelling, or Run waits out its 90 seconds.
constexpr const char* HeroName = "Saltvane";

// Scenes use this to get hold of a panel before the click that opens it, so the result may still
// be inactive. Use FindActive where the panel has to be on screen already.
template <typename T>
T* FindAny(engine::World& w) {
  return w.FindObjectOfType<T>(true);
}
// Returns the first component that is active and enabled, or null. Callers use it after a click,
// so that null means the panel did not open.
template <typename T>
T* FindActive(engine::World& w) {
  for (T* t : w.FindObjectsOfType<T>())
    if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

// The object a panel's searches look inside: its root when it has one, else its own object.
engine::GameObject* WindowOf(engine::Component* panel, const Handle& root) {
  if (!panel) return nullptr;
  return root.Get() ? root.Get() : &panel->gameObject();
}

// In this test and the next one an empty handle counts as not shown, so callers need no separate
// null check.
bool ActiveIn(const engine::Handle<ui::Button>& b) { return b.Get() && b->gameObject().activeInHierarchy(); }
bool Shown(const Handle& h) { return h.Get() && h->activeInHierarchy(); }

// Hands out handles, not pointers, because callers scroll the areas one by one across many frames.
// A null root gives an empty list, so a window that has gone simply means nothing to scroll.
std::vector<engine::Handle<ui::ScrollRect>> ActiveScrolls(engine::GameObject* root) {
  std::vector<engine::Handle<ui::ScrollRect>> out;
  if (!root) return out;
  for (auto* sr : root->GetComponentsInChildren<ui::ScrollRect>())
    if (sr->isActiveAndEnabled()) out.emplace_back(sr);
  return out;
}

ui::RectTransform* RectOf(const engine::Component* c) { return c ? ui::RectTransform::Of(&c->gameObject()) : nullptr; }

// Builds a log line such as "A | B | " from the active cards, with "?" for a card that has no name
// text. The ship scene logs it before and after the category change, so the two can be compared.
std::string SkinLine(ShipPanelUI* sp) {
  std::string line;
  if (!sp || !sp->skinContent.Get()) return line;
  for (auto* card : sp->skinContent->gameObject().GetComponentsInChildren<ShipSkinButtonUI>())
    if (card->isActiveAndEnabled()) line += (card->skinNameText.Get() ? card->skinNameText->text : std::string("?")) + " | ";
  return line;
}

void SetLanguage(GameLanguage language) {
  if (auto* loc = LocalizationManager::Instance()) loc->SetLanguage(language);
}

}  // namespace

// --- plan, fake ranking, stored settings ---

std::vector<std::string> ShowcaseDirector::ScenePlan(std::string_view scenes) {
  // "all" is matched as the whole argument only. Otherwise the text is split at commas and just
  // ship, chase and maps are kept, in the given order and with repeats: "chase,,ship" gives chase
  // and ship, while "all,ship" gives ship alone. Spaces are not trimmed, so " ship" is dropped. A
  // list like this never gets the end card, and an empty one films no scene.
  if (scenes == "all")
    return {"intro", "settings", "market", "ranking", "ship", "castle", "fleet", "quests", "maps", "chase", "end"};
  std::vector<std::string> plan;
  size_t start = 0;
  for (;;) {
    const size_t comma = scenes.find(',', start);
    const std::string_view item = scenes.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (item == "ship" || item == "chase" || item == "maps") plan.emplace_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return plan;
}

// Builds 60 rows that look the same on each run, since no random source is used. The gap to the
// next row is 95000 plus m modulo 61000: the first scores are 9850000, 9747081 and 9636243. The
// hero's row takes its own score, and the rows below count down from that. RankNames must not be
// empty, because its size is the divisor that picks a name.
std::vector<RankingEntry> ShowcaseDirector::FakeRanking() {
  std::vector<RankingEntry> rows;
  const auto& names = RankNames();
  int64_t score = 9850000, m = 7919;
  size_t name = 0;
  for (int r = 1; r <= 60; ++r) {
    if (r == HeroRankPos) {
      score = HeroRankPoint;
      rows.push_back({r, 990000001, HeroName, HeroRankPoint});
    } else {
      rows.push_back({r, 970000000 + r, names[name % names.size()], score});
      // Moves on only for the made-up captains, so the hero's row does not use up a name from the
      // list.
      ++name;
    }
    score -= (m % 61000) + 95000;
    m += 7919;
  }
  return rows;
}

// Notes the player's own language, fog and frame settings before Run changes them. Whether the key
// existed is kept as well, because a default of 0 could not be told from a stored 0. Calling this
// after the changes would record the film's values as the player's.
void ShowcaseDirector::KeepStoredSettings() {
  auto& prefs = world().prefs();
  storedSettings.clear();
  for (const char* key : {LocalizationManager::PrefsKey, FogOfWar::PrefKey, ScreenFrameManager::PrefKey})
    storedSettings.push_back({key, prefs.HasKey(key), prefs.GetInt(key, 0)});
}

// Can be called more than once: the list is emptied at the end, so later calls return at once.
// That matters because the normal end, the failure paths, quitting and destruction all come
// through here. Before KeepStoredSettings has run there is nothing to put back.
void ShowcaseDirector::RestoreStoredSettings() {
  if (storedSettings.empty()) return;
  auto& prefs = world().prefs();
  for (const StoredSetting& s : storedSettings) {
    // A key that was absent before is deleted, not written as 0, so the game goes back to its own
    // default.
    if (s.had) prefs.SetInt(s.key, s.value);
    else prefs.DeleteKey(s.key);
  }
  prefs.Save();
  storedSettings.clear();
}

// Covers a window closed in the middle of a scene, when Run never reaches its own restore. The
// destroy handler does the same for an object removed without a quit.
void ShowcaseDirector::OnApplicationQuit() { RestoreStoredSettings(); }
void ShowcaseDirector::OnDestroy() { RestoreStoredSettings(); }

// Ends the run with an error: leaves the reason in failed.txt, puts the settings back and asks for
// the quit. It does not stop the calling routine, so a caller has to co_return right after it.
void ShowcaseDirector::Fail(std::string_view reason) {
  D("failed: " + std::string(reason));
  std::error_code ec;
  // A done.txt left by an earlier run would otherwise sit beside failed.txt and report success.
  // The error code overload keeps a missing file from throwing.
  std::filesystem::remove(outDir / "done.txt", ec);
  std::ofstream out(outDir / "failed.txt", std::ios::binary | std::ios::trunc);
  out << reason;
  // Closing first flushes the text, so the check below also notices a write that fails only at
  // that point.
  out.close();
  if (!out) engine::Log::Error("[ShowcaseDirector] failed.txt yazılamadı: {}", (outDir / "failed.txt").string());
  engine::Log::Error("[ShowcaseDirector] Çekim başarısız: {}", reason);
  timeline.Close();
  RestoreStoredSettings();
  dump.reset();
  world().RequestQuit(ExitFailed);
}

// --- the run ---

engine::Routine ShowcaseDirector::Run() {
  dump.reset(std::fopen((outDir / "run_log.txt").c_str(), "wb"));
  if (!dump) {
    Fail("run log not writable: " + (outDir / "run_log.txt").string());
    co_return;
  }
  // Called again after the wait for the hero, as the bars found first may have been replaced by
  // then.
  const auto findBars = [this] {
    top = engine::Handle<TopPanelUI>(FindAny<TopPanelUI>(world()));
    bottom = engine::Handle<BottomPanelUI>(FindAny<BottomPanelUI>(world()));
  };
  // Gives an empty text while there is no player or profile yet, which keeps the wait below going.
  const auto heroName = [this]() -> std::string {
    auto* player = me();
    auto* profile = player ? player->GetComponent<PlayerShipProfileOnline>() : nullptr;
    return profile ? profile->playerName.Value() : std::string();
  };
  co_await WaitInGame();
  findBars();
  // Waits at most 90 real seconds. After that the run goes on with whichever player is there, and
  // the "start name=" log line shows which one it was.
  for (const double deadline = RealNow() + 90; heroName() != HeroName && RealNow() < deadline;)
    co_await engine::WaitSeconds(0.5);
  co_await WaitInGame();
  findBars();
  co_await engine::WaitSeconds(3);
  D("start name=" + heroName());

  const std::string scenes = StrArg("-scenes", "all");
  // Has to come before the language, fog and frame calls below, since it records what is stored at
  // this moment.
  KeepStoredSettings();
  // The full film starts in Turkish so that the settings scene can show the switch to English. A
  // partial plan has no settings scene, so it starts in English.
  SetLanguage(scenes == "all" ? GameLanguage::Turkish : GameLanguage::English);
  FogOfWar::SetEnabled(true);
  if (auto* frames = ScreenFrameManager::Instance()) frames->ApplyFrame(ScreenFrameManager::FullscreenIndex);
  if (auto* bonus = LoginBonusPanelUI::Instance()) bonus->Hide();
  CloseAllPanels();

  if (auto* es = ui::EventSystem::Current()) {
    es->enabled = false;  // real pointer, touch and keys no longer reach the interface
    ped = std::make_unique<ui::PointerEventData>();
    ped->eventSystem = es;
  }
  BuildCursor();
  BuildOverlay();
  const auto& screen = render::Screen::Of(world());
  // The starting point is a share of the screen, so it fits any resolution: 1920 by 1080 gives
  // 1056 and 486.
  cursorPos = {0.55f * screen.width, 0.45f * screen.height};
  co_await engine::WaitSeconds(1);

  auto* recorder = gameObject().AddComponent<TrophyDemoDirector::FrameRecorder>();
  rec = engine::Handle<TrophyDemoDirector::FrameRecorder>(recorder);
  const auto video = outDir / "raw.mp4";
  const auto started = recorder->Begin(video.string(), StrArg("-ffmpeg", "ffmpeg"));
  if (!started) {
    Fail("encoder did not start: " + started.reason);
    co_return;
  }
  if (!timeline.Open(outDir / "timeline.jsonl")) {
    Fail("timeline not writable: " + (outDir / "timeline.jsonl").string());
    co_return;
  }

  for (const std::string& name : ScenePlan(scenes)) {
    // Any name not listed here falls through to the end card. A scene added to ScenePlan therefore
    // needs its own branch, or the end card plays in its place.
    engine::Routine scene = name == "intro"      ? SceneIntro()
                            : name == "settings" ? SceneSettings()
                            : name == "market"   ? SceneMarket()
                            : name == "ranking"  ? SceneRanking()
                            : name == "ship"     ? SceneShip()
                            : name == "castle"   ? SceneCastleTrophy()
                            : name == "fleet"    ? SceneFleet()
                            : name == "quests"   ? SceneQuests()
                            : name == "maps"     ? SceneMaps()
                            : name == "chase"    ? SceneChase()
                                                 : SceneEnd();
    // Each scene is awaited before the next one is created, so two scenes never drive the cursor
    // at once.
    co_await Safe(std::move(scene), name);
  }

  Mark("end");
  if (auto* r = rec.Get()) co_await r->End();
  timeline.Close();
  // Read again because End took frames to finish and the recorder may be gone. A missing recorder
  // counts as a failed recording, and the order of the test below keeps it from being
  // dereferenced.
  auto* r = rec.Get();
  const int64_t frames = r ? r->FramesWritten() : 0;
  if (!r || !WriteRecordingCompletion(outDir, video, r->ExitStatus(), DemoDone::Frames(frames))) {
    // The completion wrote "failed.txt" with the encoder's status and its last lines.
    D("failed: encoder status " + (r && r->ExitStatus() ? std::to_string(*r->ExitStatus()) : std::string("none")));
    // Fail is not used here because it would overwrite failed.txt and lose the encoder's last
    // lines. Its other closing steps are repeated instead.
    RestoreStoredSettings();
    dump.reset();
    world().RequestQuit(ExitFailed);
    co_return;
  }
  RestoreStoredSettings();
  dump.reset();
  world().RequestQuit(0);
}

// --- the interface tour ---

engine::Routine ShowcaseDirector::SceneIntro() {
  Mark("intro");
  if (auto* player = me()) {
    const engine::Vec3 at = player->gameObject().transform().position();
    // The point 6 right and 2.5 up may lie on land, so the nearest water is taken instead. A ship
    // at 10, 20 asks for 16, 22.5.
    const Vec2 water = WorldBlocker::GetNearestWater({at.x + 6, at.y + 2.5f});
    if (auto* input = player->GetComponent<ShipMovementInput>()) input->RequestMoveFromClient({water.x, water.y, 0});
  }
  // Started without awaiting, so the title plays while the cursor moves. The move and the wait
  // below keep the scene open for it.
  StartRoutine(Title("SALTVANE", "Captain  Saltvane", 3.2f));
  const auto& screen = render::Screen::Of(world());
  co_await MoveCursorTo(Vec2{0.6f * screen.width, 0.5f * screen.height}, 1.2f);
  co_await engine::WaitSeconds(2.4);
}

// Switches the language to English on screen, walks through the resolutions and turns the fog off
// and on. Later scenes look for English button texts, so the language is forced if the clicks do
// not change it.
engine::Routine ShowcaseDirector::SceneSettings() {
  Mark("settings");
  Chapter("SETTINGS", "Language  \xE2\x80\xA2  Screen size  \xE2\x80\xA2  Fog of war", 15);
  const engine::Handle<SettingsPanelUI> sp(FindAny<SettingsPanelUI>(world()));
  if (auto* t = top.Get()) co_await ClickAt(t->settingsButton.Get(), 0.7f);
  co_await engine::WaitSeconds(0.6);
  if (auto* p = sp.Get()) co_await ClickAt(p->generalTabButton.Get(), 0.5f);
  co_await engine::WaitSeconds(0.4);

  engine::Handle<ui::Dropdown> dropdown;
  if (auto* p = sp.Get()) {
    engine::GameObject* window = WindowOf(p, p->root);
    // Prefers the dropdown that belongs to the language control, because the window may hold
    // others. The first dropdown found is only the fallback.
    if (auto* lang = window->GetComponentInChildren<LanguageDropdownUI>(true)) dropdown = lang->dropdown;
    if (!dropdown.Get()) dropdown = engine::Handle<ui::Dropdown>(window->GetComponentInChildren<ui::Dropdown>(true));
  }
  if (!dropdown.Get()) {
    SetLanguage(GameLanguage::English);
  } else {
    co_await ClickAt(dropdown.Get(), 0.6f);
    co_await engine::WaitSeconds(0.5);
    const std::string english[] = {"English"};
    ui::Selectable* item = dropdown.Get() ? FindByText(&dropdown->gameObject(), english) : nullptr;
    if (item) co_await ClickAt(item, 0.5f);
    else if (auto* dd = dropdown.Get()) dd->SetValue(1);
    co_await engine::WaitSeconds(0.3);
    if (auto* loc = LocalizationManager::Instance(); loc && loc->CurrentLanguage() != GameLanguage::English)
      loc->SetLanguage(GameLanguage::English);
    co_await engine::WaitSeconds(0.9);
  }

  if (auto* p = sp.Get()) co_await ClickAt(p->graphicsTabButton.Get(), 0.5f);
  co_await engine::WaitSeconds(0.5);
  engine::Handle<SettingsGraphicsUI> graphics;
  if (auto* p = sp.Get()) graphics = engine::Handle<SettingsGraphicsUI>(WindowOf(p, p->root)->GetComponentInChildren<SettingsGraphicsUI>(true));
  if (graphics.Get()) {
    // The toggle is passed by value so that the routine owns its handle while it is suspended. The
    // closure is a named local for a similar reason: its captured pointer is read after awaits, so
    // it must outlive them.
    const auto press = [this](engine::Handle<ui::Toggle> t, float dur, double after) -> engine::Routine {
      if (!t.Get()) co_return;
      co_await ClickAt(t.Get(), dur);
      // Covers a click that missed as well as one that switched the toggle off.
      if (auto* tt = t.Get(); tt && !tt->isOn()) tt->SetIsOn(true);
      co_await engine::WaitSeconds(after);
    };
    // Member pointers let each step read the toggle from the live panel, which may disappear
    // during the previous press. Maximum comes last, so that is the size the film continues with.
    for (auto member : {&SettingsGraphicsUI::resolution1024x768, &SettingsGraphicsUI::resolution1280x720,
                        &SettingsGraphicsUI::resolution1600x900, &SettingsGraphicsUI::resolution1920x1080,
                        &SettingsGraphicsUI::resolutionMaximum})
      if (auto* g = graphics.Get()) co_await press(g->*member, 0.35f, 0.75);
    if (auto* g = graphics.Get()) co_await press(g->fogOffToggle, 0.45f, 1.6);
    // Fog goes back on last, matching the state Run set up, so later scenes are filmed with it.
    if (auto* g = graphics.Get()) co_await press(g->fogOnToggle, 0.4f, 1.4);
  }
  if (auto* p = sp.Get()) co_await ClickAt(p->closeButton.Get(), 0.5f);
  if (auto* p = sp.Get(); p && Shown(p->root)) p->Hide();
  co_await engine::WaitSeconds(0.3);
}

engine::Routine ShowcaseDirector::SceneMarket() {
  Mark("market");
  Chapter("MARKET", "Black Market  \xE2\x80\xA2  Auction House", 12);
  const engine::Handle<MarketPanelUI> mp(FindAny<MarketPanelUI>(world()));
  if (auto* t = top.Get()) co_await ClickAt(t->marketButton.Get(), 0.7f);
  co_await engine::WaitSeconds(0.9);
  if (!mp.Get()) co_return;
  // Worked out anew at each use, so a panel destroyed during an await gives null and not a stale
  // window.
  const auto window = [&] { return mp.Get() ? WindowOf(mp.Get(), mp->root) : nullptr; };
  co_await HoverCards(window(), 3, 0.45f);

  // English texts are enough here: this scene runs only in the full plan, after the settings scene
  // has set English. Without a match the page is opened directly.
  const std::string black[] = {"Black Market", "Black"};
  if (auto* c = FindByText(window(), black)) co_await ClickAt(c, 0.55f);
  else if (auto* m = mp.Get()) m->ShowBlackMarketPage();
  // Catches a click that landed without changing the page. The auction page below gets the same
  // second check.
  if (auto* m = mp.Get(); m && !Shown(m->blackMarketPage)) m->ShowBlackMarketPage();
  co_await engine::WaitSeconds(0.6);
  if (auto* m = mp.Get()) co_await HoverCards(m->blackMarketPage.Get(), 3, 0.45f);
  co_await engine::WaitSeconds(0.4);

  const std::string auction[] = {"Auction"};
  if (auto* c = FindByText(window(), auction)) co_await ClickAt(c, 0.55f);
  else if (auto* m = mp.Get()) m->ShowAuctionPage();
  if (auto* m = mp.Get(); m && !Shown(m->auctionPage)) m->ShowAuctionPage();
  co_await engine::WaitSeconds(0.7);
  if (auto* m = mp.Get()) co_await HoverCards(m->auctionPage.Get(), 3, 0.5f);
  co_await engine::WaitSeconds(0.8);
  // The fallback is built before the await: a closure made inside the awaited call was
  // destroyed twice by the compiler, which broke the panel's handles.
  std::function<void()> hideMarket = [mp] {
    if (auto* m = mp.Get()) m->Hide();
  };
  co_await CloseVia(window(), std::move(hideMarket));
}

engine::Routine ShowcaseDirector::SceneRanking() {
  Mark("ranking");
  Chapter("RANKINGS", "Top captains  \xE2\x80\xA2  Your rank  \xE2\x80\xA2  Next rank requirements", 18);
  const engine::Handle<RankingPanelUI> rp(FindAny<RankingPanelUI>(world()));
  if (auto* t = top.Get()) co_await ClickAt(t->rankingButton.Get(), 0.7f);
  co_await engine::WaitSeconds(1.2);
  co_await engine::WaitSeconds(0.3);
  if (!rp.Get()) co_return;
  const auto window = [&] { return rp.Get() ? WindowOf(rp.Get(), rp->root) : nullptr; };
  try {
    // The prepared rows go in after the 1.5 seconds given to the panel to open. If the panel
    // throws, the error is logged and the scene goes on with what the panel already shows.
    rp->DisplayRanking(FakeRanking(), HeroRankPos);
    rp->DisplayMyRow(HeroName, HeroRankPoint);
  } catch (const std::exception& e) {
    D(std::string("fake ranking: ") + e.what());
  }
  co_await engine::WaitSeconds(0.3);

  engine::Handle<ui::ScrollRect> list;
  for (auto& sr : ActiveScrolls(window()))
    if (sr->content.Get() && sr->content->gameObject().children().size() > 10) {
      list = sr;
      break;
    }
  if (list.Get()) {
    co_await MoveCursorTo(RectOf(list.Get()), 0.5f);
    co_await ScrollTo(list.Get(), 0.25f, 1.8f);
    co_await Wiggle(1);
  }
  if (auto* p = rp.Get()) co_await ClickAt(p->rankButton.Get(), 0.6f);
  co_await engine::WaitSeconds(0.8);

  // Copied out of the ranking panel so that the rank panel can still be reached and hidden at the
  // end, even if the ranking panel is gone by then.
  engine::Handle<RankPanelUI> rank = rp.Get() ? rp->rankPanel : engine::Handle<RankPanelUI>();
  if (rank.Get()) {
    co_await engine::WaitSeconds(0.7);
    try {
      FakeRankProgress(rank.Get());
    } catch (const std::exception& e) {
      D(std::string("fake rank: ") + e.what());
    }
    co_await engine::WaitSeconds(0.2);
    if (auto* rk = rank.Get())
      for (auto& sr : ActiveScrolls(WindowOf(rk, rk->root))) {
        co_await MoveCursorTo(RectOf(sr.Get()), 0.4f);
        co_await ScrollTo(sr.Get(), 0, 2);
      }
    const auto pointAt = [this](engine::Handle<ui::Text> t, float dur, float wiggle) -> engine::Routine {
      if (!t.Get()) co_return;
      co_await MoveCursorTo(RectOf(t.Get()), dur);
      co_await Wiggle(wiggle);
    };
    if (auto* rk = rank.Get()) co_await pointAt(rk->nextRankText, 0.5f, 1);
    if (auto* rk = rank.Get()) co_await pointAt(rk->currentRankText, 0.4f, 0.8f);
    if (auto* rk = rank.Get()) co_await pointAt(rk->lowerRankText, 0.4f, 0.8f);
  }

  Chapter("BATTLE POINTS", "Earn BP in battle and climb the battle ranks", 6);
  ui::Selectable* battle = nullptr;
  // The button is looked for in the rank panel first, then in the ranking window. No frame passes
  // between the search and the click, so a plain pointer is enough.
  if (auto* rk = rank.Get()) battle = FindNamed(WindowOf(rk, rk->root), "BattleRankButton");
  if (!battle) battle = FindNamed(window(), "BattleRankButton");
  if (battle) co_await ClickAt(battle, 0.55f);
  co_await engine::WaitSeconds(0.8);
  if (auto* list2 = FindActive<BattleRankListPanelUI>(world())) {
    const engine::Handle<BattleRankListPanelUI> bl(list2);
    for (auto& sr : ActiveScrolls(&list2->gameObject())) {
      co_await MoveCursorTo(RectOf(sr.Get()), 0.4f);
      co_await ScrollTo(sr.Get(), 0.3f, 1.6f);
      co_await ScrollTo(sr.Get(), 0, 1);
    }
  }
  co_await engine::WaitSeconds(1);
  std::function<void()> hideRanking = [rp] {
    if (auto* p = rp.Get()) p->Hide();
  };
  co_await CloseVia(window(), std::move(hideRanking));
  // The rank panel and the battle list are closed on their own, as closing the ranking window need
  // not take them with it. Left open, they would cover the next scene.
  if (auto* rk = rank.Get(); rk && Shown(rk->root)) rk->Hide();
  if (auto* bl = FindActive<BattleRankListPanelUI>(world())) bl->Hide();
}

engine::Routine ShowcaseDirector::SceneShip() {
  Mark("ship");
  Chapter("SHIP PANEL", "Legendary designs for your ship", 24);
  const engine::Handle<ShipPanelUI> sp(FindAny<ShipPanelUI>(world()));
  if (auto* t = top.Get()) co_await ClickAt(t->shipPanelButton.Get(), 0.7f);
  co_await engine::WaitSeconds(1.1);
  if (!sp.Get()) co_return;
  const auto window = [&] { return sp.Get() ? WindowOf(sp.Get(), sp->root) : nullptr; };

  // Uses the panel's own design button if it is showing, else a button with one of the texts
  // below, which cover English and Turkish labels.
  ui::Selectable* design = ActiveIn(sp->changeDesignButton) ? sp->changeDesignButton.Get() : nullptr;
  const std::string ships[] = {"Ships", "Gemiler", "Gemi"};
  if (!design) design = FindByText(window(), ships);
  if (design) co_await ClickAt(design, 0.6f);
  // Opens the page directly if the click did not, since the category and skin steps below work on
  // its contents.
  if (auto* p = sp.Get(); p && p->designPage.Get() && !p->designPage->activeInHierarchy()) p->ShowDesignPage();
  co_await engine::WaitSeconds(0.8);
  D("skins visible: " + SkinLine(sp.Get()));

  if (auto* p = sp.Get(); p && p->skinCategoryDropdown.Get()) {
    const engine::Handle<ui::Dropdown> dd = p->skinCategoryDropdown;
    int target = -1;
    // Takes the first option whose lowercased text holds the English or the Turkish word. With
    // none, the second option is used if there is one. If the target is already selected, the
    // clicks are skipped, because choosing it again would change nothing.
    for (size_t i = 0; i < dd->options.size() && target < 0; ++i) {
      const std::string t = util::ToLowerInvariant(dd->options[i].text);
      if (t.find("special") != std::string::npos || t.find("\xC3\xB6zel") != std::string::npos) target = static_cast<int>(i);
    }
    if (target < 0 && dd->options.size() > 1) target = 1;
    if (target >= 0 && dd->value() != target) {
      // Copied because the dropdown may change or go away while its list opens.
      const std::string text = dd->options[static_cast<size_t>(target)].text;
      co_await ClickAt(dd.Get(), 0.5f);
      co_await engine::WaitSeconds(0.45);
      const std::string want[] = {text};
      if (auto* item = dd.Get() ? FindByText(&dd->gameObject(), want) : nullptr) co_await ClickAt(item, 0.45f);
      // Sets the option directly when its entry was not found or the click did not take.
      if (auto* d2 = dd.Get(); d2 && d2->value() != target) d2->SetValue(target);
      co_await engine::WaitSeconds(0.8);
    }
  }
  D("skins after category: " + SkinLine(sp.Get()));

  engine::Handle<ui::ScrollRect> scroll;
  if (auto* p = sp.Get(); p && p->skinContent.Get())
    scroll = engine::Handle<ui::ScrollRect>(p->skinContent->gameObject().GetComponentInParent<ui::ScrollRect>());
  // Comes before Instance so that the table exists when the designs are resolved. Should there
  // still be none, the role names themselves are searched for.
  RunFixtures::Ensure(world());
  const RunFixtures* fixtures = RunFixtures::Instance();
  static constexpr const char* designs[] = {"Champion Gala", "Champion Fener", "Champion Madrid", "Champion Barca"};
  for (size_t i = 0; i < std::size(designs); ++i) {
    // The film names its designs by role; the fixture table gives the shipped design.
    ShipSkinButtonUI* card = FindSkinButton(sp.Get(), fixtures ? fixtures->Resolve(designs[i]) : std::string(designs[i]));
    if (!card) {
      // A missing design costs only its own shot; the loop goes on to the next.
      D(std::string("skin not found ") + designs[i]);
      continue;
    }
    const engine::Handle<ShipSkinButtonUI> c(card);
    if (scroll.Get()) co_await ScrollIntoView(scroll.Get(), RectOf(card), 0.55f);
    SubCaption("Champions League");
    if (auto* cc = c.Get()) {
      ui::Selectable* press = cc->button.Get();
      // A card without its own button is clicked on the first selectable inside it.
      if (!press) press = cc->gameObject().GetComponentInChildren<ui::Selectable>();
      co_await ClickAt(press, 0.45f);
    }
    // The fourth and last design stays on screen for 1.6 seconds, the others for 1.
    co_await engine::WaitSeconds(i + 1 == std::size(designs) ? 1.6 : 1.0);
  }
  if (auto* p = sp.Get()) co_await ClickAt(p->closeDesignPageButton.Get(), 0.5f);
  co_await engine::WaitSeconds(0.4);

  Chapter("DEPOT & SUPPORTS", "Store your gear  \xE2\x80\xA2  Hire support crew", 7);
  if (auto* p = sp.Get()) co_await ClickAt(p->depotTabButton.Get(), 0.55f);
  co_await engine::WaitSeconds(0.6);
  if (auto* p = sp.Get()) co_await HoverChildren(p->depotPage.Get(), 3, 0.4f);
  if (auto* p = sp.Get()) co_await ClickAt(p->supportTabButton.Get(), 0.55f);
  co_await engine::WaitSeconds(0.6);
  if (auto* p = sp.Get()) co_await HoverChildren(p->supportPage.Get(), 3, 0.45f);
  co_await engine::WaitSeconds(0.5);
  if (auto* p = sp.Get()) co_await ClickAt(p->closeButton.Get(), 0.5f);
  if (auto* p = sp.Get(); p && Shown(p->root)) p->Hide();
}

engine::Routine ShowcaseDirector::SceneCastleTrophy() {
  Mark("castle");
  Chapter("CASTLES", "Unlock slots  \xE2\x80\xA2  Power up your fleet", 6);
  const engine::Handle<CastlePanelUI> castle(CastlePanelUI::Instance());
  ui::Selectable* castleButton = nullptr;
  // The button is found by its object name among the active ones. If there is none, or the click
  // does nothing, Open below shows the panel all the same.
  for (auto* s : world().FindObjectsOfType<ui::Selectable>())
    if (s->gameObject().name() == "CastleButton" && s->gameObject().activeInHierarchy()) {
      castleButton = s;
      break;
    }
  if (castleButton) co_await ClickAt(castleButton, 0.7f);
  if (auto* c = castle.Get(); c && !c->IsOpen()) c->Open();
  co_await engine::WaitSeconds(1);
  if (castle.Get()) {
    co_await HoverChildren(&castle->gameObject(), 2, 0.45f);
    if (auto* c = castle.Get()) c->OpenDetails(0, 0);
    co_await engine::WaitSeconds(0.6);
    if (auto* c = castle.Get()) co_await HoverChildren(&c->gameObject(), 3, 0.45f);
    co_await engine::WaitSeconds(0.6);
    if (auto* c = castle.Get()) c->Close();
  }

  Chapter("TROPHY ROOM", "Earn trophies  \xE2\x80\xA2  Permanent bonuses", 6);
  if (auto* t = top.Get()) co_await ClickAt(t->trophyButton.Get(), 0.6f);
  co_await engine::WaitSeconds(1);
  const engine::Handle<TrophyRoomPanelUI> room(TrophyRoomPanelUI::Instance());
  if (!room.Get()) co_return;
  std::vector<engine::Handle<ui::Image>> icons;
  // Keeps the first three icons at most, as handles, since the cursor spends over a second on
  // each.
  for (auto* row : room->gameObject().GetComponentsInChildren<TrophyListRowUI>())
    if (row->isActiveAndEnabled() && row->icon.Get() && icons.size() < 3) icons.push_back(row->icon);
  for (auto& icon : icons) {
    if (!icon.Get()) continue;
    co_await MoveCursorTo(RectOf(icon.Get()), 0.4f);
    co_await Wiggle(1);
  }
  if (auto* r = room.Get()) co_await ClickAt(r->closeButton.Get(), 0.5f);
  // Closes by firing the button's own click handlers, so whatever the panel does on a real click
  // happens here too.
  if (auto* r = room.Get(); r && Shown(r->root) && r->closeButton.Get()) r->closeButton->onClick.Invoke();
}

engine::Routine ShowcaseDirector::SceneFleet() {
  Mark("fleet");
  Chapter("FLEETS", "Taxes  \xE2\x80\xA2  Donations  \xE2\x80\xA2  Members", 10);
  const engine::Handle<GuildPanelUI> gp(FindAny<GuildPanelUI>(world()));
  if (auto* t = top.Get()) co_await ClickAt(t->guildButton.Get(), 0.6f);
  co_await engine::WaitSeconds(1.1);
  if (!gp.Get()) co_return;
  if (gp->taxesTabButton.Get()) {
    co_await ClickAt(gp->taxesTabButton.Get(), 0.5f);
    co_await engine::WaitSeconds(0.6);
  }
  // Holds a member pointer and not a button, so each pass reads the button from the panel as it is
  // then.
  struct Point {
    engine::Handle<ui::Button> GuildPanelUI::*button;
    float move, wiggle;
  };
  // The cursor only points at these buttons and never clicks them, so the scene sets no tax and
  // makes no donation or payment. Buttons that are not showing are passed over.
  for (const Point& p : {Point{&GuildPanelUI::taxSetButton, 0.5f, 0.9f}, Point{&GuildPanelUI::donateButton, 0.5f, 0.9f},
                         Point{&GuildPanelUI::payButton, 0.4f, 0.6f}}) {
    auto* g = gp.Get();
    if (!g || !ActiveIn(g->*p.button)) continue;
    co_await MoveCursorTo(RectOf((g->*p.button).Get()), p.move);
    co_await Wiggle(p.wiggle);
  }
  if (auto* g = gp.Get(); g && g->membersTabButton.Get()) {
    co_await ClickAt(g->membersTabButton.Get(), 0.5f);
    co_await engine::WaitSeconds(1);
  }
  if (auto* g = gp.Get()) {
    auto scrolls = ActiveScrolls(WindowOf(g, g->root));
    if (!scrolls.empty()) co_await ScrollTo(scrolls.front().Get(), 0.4f, 1);
  }
  co_await engine::WaitSeconds(0.6);
  if (auto* g = gp.Get()) co_await ClickAt(g->closeButton.Get(), 0.5f);
  if (auto* g = gp.Get(); g && Shown(g->root)) g->Hide();
}

engine::Routine ShowcaseDirector::SceneQuests() {
  Mark("quests");
  Chapter("QUESTS", "Complete quests  \xE2\x80\xA2  Level up", 5);
  if (auto* t = top.Get()) co_await ClickAt(t->questButton.Get(), 0.6f);
  co_await engine::WaitSeconds(1);
  // Searched after the click and only among active panels. If the quest panel did not open, both
  // the hovering and the closing are skipped, so the toggle below cannot open it by mistake.
  const engine::Handle<QuestPanelUI> qp(FindActive<QuestPanelUI>(world()));
  if (qp.Get()) co_await HoverChildren(WindowOf(qp.Get(), qp->panelRoot), 3, 0.45f);
  co_await engine::WaitSeconds(0.6);
  if (auto* q = qp.Get()) {
    const engine::Handle<TopPanelUI> bar = top;
    // The fallback presses the quest button of the top bar a second time to close the panel. It
    // holds its own copy of the bar's handle, so it does not depend on this object.
    std::function<void()> toggleQuests = [bar] {
      if (auto* t = bar.Get(); t && t->questButton.Get()) t->questButton->onClick.Invoke();
    };
    co_await CloseVia(WindowOf(q, q->panelRoot), std::move(toggleQuests));
  }
}

}  // namespace tdw
