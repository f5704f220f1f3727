// The whole trophy film: a load-test server running the film's server half and a filming bot
// ("-trophydemo") that draws offscreen, both on the fake clock. The bot fights the prepared
// computer ship until the renegade trophy unlocks, works the real trophy room, writes its
// timeline and completion file and gives the player's language back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "game/bot/DrawingBots.h"
#include "game/panels/bot/TrophyDemoDirector.h"
#include "game/data/LocalizationManager.h"
#include "game/admin_console/AdminConsoleActions.h"
#include "game/load_test/RunFixtures.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/WorldBlocker.h"
#include "game/npc/NpcSpawner.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/trophy_room/TrophyDialogsUI.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "render/Screen.h"
#include "ui/RectTransform.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "support/ChildProcess.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;

constexpr int kAccount = 990000001;

std::string Shipped(std::string_view name) { return RunFixtures::Instance() ? RunFixtures::Instance()->Resolve(name) : std::string(name); }

// The texts of the localisation table that read Turkish only: a key's Turkish text where its
// English one differs, and that is no key's English text (as the window check reads them).
std::set<std::string> TurkishOnlyTexts() {
  std::set<std::string> turkish, english;
  auto* m = LocalizationManager::Instance();
  if (!m || !m->database) return turkish;
  for (const auto& e : m->database->entries) {
    english.insert(e.english);
    if (!e.english.empty() && e.english != e.turkish && e.turkish.size() > 2) turkish.insert(e.turkish);
  }
  for (const auto& e : english) turkish.erase(e);
  return turkish;
}

// A text a person sees: shown, with ink, not faded out by its groups, on the screen.
bool Seen(ui::Text* t, const render::Screen& screen) {
  if (!t->isActiveAndEnabled() || t->renderedText().empty() || t->color.a * t->tint.a <= 0.05f) return false;
  for (auto* g = &t->gameObject(); g; g = g->parent())
    if (auto* group = g->GetComponent<ui::CanvasGroup>(); group && group->alpha <= 0.01f) return false;
  const ScreenRectF r = ShowcaseDirector::ScreenRect(ui::RectTransform::Of(&t->gameObject()));
  return r.width > 1 && r.height > 1 && r.x < static_cast<float>(screen.width) && r.y < static_cast<float>(screen.height) &&
         r.x + r.width > 0 && r.y + r.height > 0;
}

// Where the film's pictures go for a person to look at: "pictures/bot" beside the test program.
std::filesystem::path Picture(const std::string& file) {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "pictures" / "bot" / file;
}

std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
  test::ChildProcess p(program, args);
  p.ReadUntil("\x04never", std::chrono::seconds(120));
  EXPECT_EQ(p.Wait(std::chrono::seconds(120)), 0) << program << ": " << p.Output();
  return p.Output();
}

// The film's server and its filming bot, with what the server saw of the hero's room.
struct FilmRig {
  BotRig rig{false};
  std::unique_ptr<DrawingBot> bot;
  std::filesystem::path film;
  GameLanguage before = GameLanguage::Turkish;

  explicit FilmRig(std::vector<std::string> encoder) {
    // The shipped sea: the start map holds no frigate and the server half looks only on the
    // bot's own map, so the bot is sent to the lowest map that holds one as soon as it has
    // joined (SendToFrigateMap), as a person filming puts the account there first.
    rig.StartServer({"-trophydemoserver"}, true);
    film = rig.dir().path() / "film";
    std::vector<std::string> args{"-trophydemo", "-demoout", film.string()};
    args.insert(args.end(), encoder.begin(), encoder.end());
    bot = std::make_unique<DrawingBot>(rig, "1", args, test::DrawingBotOptions{.width = 960, .height = 540,
                                                                                   .drawEveryFrame = true});
    engine::World::Scope s(*bot->world);
    before = LocalizationManager::Instance()->CurrentLanguage();
  }
  engine::World& server() { return *rig.server(); }
  engine::World& client() { return *bot->world; }
  TrophyDemoDirector* director() {
    auto* h = client().Find(ServerLogger::ObjectName);
    return h ? h->GetComponent<TrophyDemoDirector>() : nullptr;
  }
  PlayerTrophyOnline* serverRoom() {
    auto* p = rig.ServerPlayer(kAccount);
    return p ? p->GetComponent<PlayerTrophyOnline>() : nullptr;
  }
  // Once the bot has joined: onto the lowest map (then layer) of the shipped spawner that
  // holds a frigate, the kind "Red Korsar" stands for, at the water nearest its centre.
  bool sentToFrigateMap = false;
  void SendToFrigateMap() {
    if (sentToFrigateMap || !rig.ServerPlayer(kAccount)) return;
    engine::World::Scope s(server());
    auto* spawner = server().FindObjectOfType<NpcSpawner>(true);
    ASSERT_NE(spawner, nullptr);
    std::optional<std::pair<int, int>> lowest;
    for (const auto& e : spawner->npcList)
      if (e.npcPrefab == "NpcBlackFrigate" && e.count > 0)
        lowest = std::min(lowest.value_or(std::pair(e.mapNumber, e.mapLayer)), std::pair(e.mapNumber, e.mapLayer));
    ASSERT_TRUE(lowest);
    const MapBox box = MapGridLayout::Instance()->GetMapBounds(lowest->first, lowest->second);
    const auto w = WorldBlocker::GetNearestWater({box.center.x, box.center.y});
    ASSERT_TRUE(AdminConsoleOps::Teleport(kAccount, w.x, w.y, lowest->first, lowest->second, "test").ok);
    sentToFrigateMap = true;
  }
  // One frame of both.
  void Frame() {
    SendToFrigateMap();
    rig.server()->Step(rig.dt);
    if (!bot->Quit()) bot->driver->Frame();
  }
  std::vector<nlohmann::json> Timeline() const {
    std::vector<nlohmann::json> out;
    for (const auto& line : BotRig::Lines(film / "timeline.jsonl")) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

const std::vector<std::pair<std::string, double>>& ScriptCaptions() {
  static const std::vector<std::pair<std::string, double>> captions{
      {"Every trophy is earned in battle.", 4},
      {"Hit the named ships and sea monsters to complete a trophy's tasks.", 5.5},
      {"Finish every task and the trophy unlocks!", 3.5},
      {"Open the Trophy Room from the top bar.", 3.2},
      // The shipped room shows six shelves; the walk's three are named as their titles read
      // in English (the deep's, the merchant's, the privateer's).
      {"Six shelves \xE2\x80\x94 each shelf has its own trophies.", 3},
      {"Shelf of the Deep: sea monster trophies.", 2.2},
      {"Merchant's Shelf: NPC fleet and boss trophies.", 2.2},
      {"Privateer's Shelf: PvP, boarding and tower trophies.", 2.4},
      {"Hover a trophy to see its tasks, your progress and its reward.", 5},
      {"Unlock a slot on the shelf first.", 3.2},
      {"Drag an unlocked trophy onto a slot of its own shelf.", 4.2},
      {"Its bonus is active right away.", 3.4},
      {"A trophy only fits on its own shelf.", 3.6},
      {"Level up the slot with pearls to raise its limit\xE2\x80\xA6", 4.2},
      {"\xE2\x80\xA6then level up the trophy itself. A trophy can't go above its slot's level.", 6.5},
      {"Right-click to take a trophy off the shelf and swap it any time.", 4.4},
  };
  return captions;
}

// What a film showed, watched frame by frame on the filming client.
struct FilmWatch {
  double unlockedAt = -1;
  // When the room's steps reached what they wait for, in the film's time (-1: never).
  double slotBoughtAt = -1, placedAt = -1, slotLevelledAt = -1, trophyLevelledAt = -1, removedAt = -1,
         placedAgainAt = -1;
  bool hunterEverHeldIt = false;
  int drags = 0;
  bool hoverShot = false, dragShot = false, refusalShot = false;
  // Focus marks whose rectangle was no control of the script's in the frame it was written.
  std::vector<std::string> strayFocus;
  size_t marksSeen = 0;
  // The client's own picture in the frame that wrote the room's focus mark.
  std::filesystem::path roomShot;
  // Texts on screen while recording that read a table's Turkish only ("caption | text").
  std::set<std::string> turkishShown;
  size_t textReads = 0;
};

// The screen areas the script emphasises, as a focus mark gives them.
std::vector<TrophyDemoDirector::FocusBox> Controls(engine::World& w) {
  std::vector<ui::RectTransform*> rects;
  const auto rectOf = [](auto& handle) -> ui::RectTransform* {
    return handle.Get() ? handle->gameObject().template GetComponent<ui::RectTransform>() : nullptr;
  };
  if (auto* top = TopPanelUI::Find(w)) rects.push_back(rectOf(top->trophyButton));
  if (auto* room = TrophyRoomPanelUI::Find(w); room && room->root.Get()) rects.push_back(ui::RectTransform::Of(room->root.Get()));
  if (auto* d = TrophyActivateShelfDialogUI::Find(w); d && d->root.Get()) rects.push_back(ui::RectTransform::Of(d->root.Get()));
  if (auto* d = TrophyLevelUpDialogUI::Find(w); d && d->root.Get()) rects.push_back(ui::RectTransform::Of(d->root.Get()));
  if (auto* p = TrophyInfoPanelUI::Find(w)) rects.push_back(p->panelRect.Get());
  for (auto* n : w.FindObjectsOfType<RewardMessageUI>(true)) rects.push_back(n->content.Get());
  std::vector<TrophyDemoDirector::FocusBox> out;
  for (auto* r : rects)
    if (r) out.push_back(TrophyDemoDirector::FocusOf(ShowcaseDirector::ScreenRect(r), render::Screen::Of(w).height));
  return out;
}

FilmWatch Play(FilmRig& f) {
  FilmWatch watch;
  std::set<std::string> turkishOnly;
  {
    engine::World::Scope s(f.client());
    turkishOnly = TurkishOnlyTexts();
  }
  EXPECT_GT(turkishOnly.size(), 100u);
  bool wasDragging = false;
  int visibleFrames = 0, afterDrop = -1, inDrag = 0;
  const std::string renegade = Shipped("t_renegade_colours");
  for (int i = 0; i < 200 * 30 && !f.bot->Quit(); ++i) {
    f.Frame();
    engine::World::Scope s(f.client());
    auto* d = f.director();
    if (!d || !d->timeline.isOpen()) continue;
    auto* t = d->trophy.Get();
    if (watch.unlockedAt < 0 && t && t->IsTrophyUnlocked(renegade)) watch.unlockedAt = d->RecTime();
    const auto marks = f.Timeline();
    for (; watch.marksSeen < marks.size(); ++watch.marksSeen) {
      const auto& m = marks[watch.marksSeen];
      if (m["type"] != "focus") continue;
      bool named = false;
      for (const auto& c : Controls(f.client()))
        named = named || (std::abs(c.x - m["x"].get<int>()) <= 1 && std::abs(c.y - m["y"].get<int>()) <= 1 &&
                          std::abs(c.w - m["w"].get<int>()) <= 1 && std::abs(c.h - m["h"].get<int>()) <= 1);
      if (!named) watch.strayFocus.push_back(m.dump());
      if (watch.roomShot.empty() && m["dur"] == 7.5) watch.roomShot = f.bot->driver->Shot(Picture("trophy_film_room.png"));
    }
    if (t) {
      const double now = d->RecTime();
      const auto first = [now](double& at, bool reached) {
        if (at < 0 && reached) at = now;
      };
      const bool inCaptain = t->GetTrophyInSlot(Shipped("shelf_2"), 0).value_or("") == renegade;
      first(watch.slotBoughtAt, t->GetSlotLevel(Shipped("shelf_2"), 0) >= 1);
      first(watch.placedAt, inCaptain);
      first(watch.slotLevelledAt, t->GetSlotLevel(Shipped("shelf_2"), 0) >= 2);
      first(watch.trophyLevelledAt, t->GetTrophyLevel(renegade) >= 2);
      first(watch.removedAt, watch.trophyLevelledAt >= 0 && !inCaptain);
      first(watch.placedAgainAt, watch.removedAt >= 0 && inCaptain);
      watch.hunterEverHeldIt = watch.hunterEverHeldIt || t->GetTrophyInSlot(Shipped("shelf_1"), 0).value_or("") == renegade;
    }
    // Every half second of the recording, the texts the client shows are read.
    if (i % 15 == 0) {
      ++watch.textReads;
      for (auto* t : f.client().FindObjectsOfType<ui::Text>())
        if (turkishOnly.count(t->text) && Seen(t, render::Screen::Of(f.client())))
          watch.turkishShown.insert(t->gameObject().name() + " | " + t->text);
    }
    if (d->dragging && !wasDragging) ++watch.drags, inDrag = 0, afterDrop = -1;
    if (!d->dragging && wasDragging) afterDrop = 0;
    wasDragging = d->dragging;
    // Pictures: the hover panel shown a while, the first drag halfway, the refusal's notice.
    auto* info = TrophyInfoPanelUI::Find(f.client());
    visibleFrames = info && info->canvasGroup->alpha >= 0.5f && watch.drags == 0 ? visibleFrames + 1 : 0;
    if (!watch.hoverShot && visibleFrames == 60)
      watch.hoverShot = !f.bot->driver->Shot(Picture("trophy_film_hover.png")).empty();
    if (!watch.dragShot && d->dragging && watch.drags == 1 && ++inDrag == 20)
      watch.dragShot = !f.bot->driver->Shot(Picture("trophy_film_drag.png")).empty();
    if (!watch.refusalShot && watch.drags == 2 && afterDrop >= 0 && ++afterDrop == 20)
      watch.refusalShot = !f.bot->driver->Shot(Picture("trophy_film_refusal.png")).empty();
  }
  return watch;
}

// What a finished film must hold, whatever encoder made its video.
void CheckFilm(FilmRig& f, const FilmWatch& watch) {
  ASSERT_TRUE(f.bot->Quit()) << "the film ends by itself";
  const std::string report = test::ReadText(f.rig.dir().path() / "server_out" / "trophydemo_server.csv");
  EXPECT_NE(report.find("teleport_near_korsar,True"), std::string::npos) << report;
  EXPECT_EQ(f.client().exitCode(), 0);
  EXPECT_EQ(test::ReadText(f.film / "done.txt").rfind("ok frames=", 0), 0u) << test::ReadText(f.film / "failed.txt");
  EXPECT_GT(std::stoll(test::ReadText(f.film / "done.txt").substr(10)), 30 * 60);

  const auto marks = f.Timeline();
  ASSERT_GE(marks.size(), 2u);
  EXPECT_EQ(marks.front()["type"], "meta");
  EXPECT_EQ(marks.front()["w"], 960);
  EXPECT_EQ(marks.front()["h"], 540);
  EXPECT_EQ(marks.back()["type"], "end");
  std::vector<std::pair<std::string, double>> captions;
  int focus = 0;
  double fightCaptionAt = -1, unlockCaptionAt = -1;
  for (const auto& m : marks) {
    if (m["type"] == "caption") captions.emplace_back(m["text"], m["dur"]);
    if (m["type"] == "caption" && m["text"] == ScriptCaptions()[1].first) fightCaptionAt = m["t"];
    if (m["type"] == "caption" && m["text"] == ScriptCaptions()[2].first) unlockCaptionAt = m["t"];
    focus += m["type"] == "focus";
  }
  auto want = ScriptCaptions();
  engine::World::Scope inClient(f.client());
  const auto* table = TrophyDatabase::Instance();
  ASSERT_NE(table, nullptr);
  want.emplace_back(std::to_string(table->allTrophies.size()) + " trophies. " + std::to_string(table->allShelves.size()) +
                        " shelves. Permanent bonuses.",
                    3.4);
  EXPECT_EQ(captions, want);
  // Each of the room's steps reached what it waits for while its own caption stood.
  std::map<std::string, double> captionAt;
  for (const auto& m : marks)
    if (m["type"] == "caption") captionAt.emplace(m["text"], m["t"]);
  const auto at = [&](size_t k) { return k < want.size() && captionAt.count(want[k].first) ? captionAt[want[k].first] : -1.0; };
  struct Step {
    const char* what;
    double reached;
    size_t caption;  // its caption's place in the script; the next one ends it
  };
  for (const Step& step : {Step{"the captain's slot bought", watch.slotBoughtAt, 9},
                           Step{"the renegade placed", watch.placedAt, 10},
                           Step{"the slot levelled", watch.slotLevelledAt, 13},
                           Step{"the trophy levelled", watch.trophyLevelledAt, 14},
                           Step{"the trophy taken off", watch.removedAt, 15},
                           Step{"the trophy placed again", watch.placedAgainAt, 15}}) {
    EXPECT_GT(step.reached, at(step.caption)) << step.what;
    EXPECT_LT(step.reached, at(step.caption + 1)) << step.what;
  }
  EXPECT_FALSE(watch.hunterEverHeldIt) << "the hunter's slot refuses the renegade";
  // The notices, the trophy button, the room twice, the hover panel and the dialogs.
  EXPECT_GE(focus, 10);
  EXPECT_TRUE(watch.strayFocus.empty()) << watch.strayFocus.front();

  // The fight ended in the frame that saw the trophy unlocked: 0.4 s before the next caption.
  ASSERT_GE(watch.unlockedAt, 0) << "the renegade never unlocked";
  EXPECT_NEAR(unlockCaptionAt - watch.unlockedAt, 0.4, 0.1);
  EXPECT_LT(unlockCaptionAt - fightCaptionAt, 30);
  EXPECT_EQ(watch.drags, 3) << "onto the captain's slot, onto the hunter's, and back";
  // The film is in English: no text on screen reads a table's Turkish only.
  EXPECT_GT(watch.textReads, 100u);
  std::string turkish;
  for (const auto& t : watch.turkishShown) turkish += "\n  " + t;
  EXPECT_TRUE(watch.turkishShown.empty()) << "texts in Turkish on screen (object | text):" << turkish;

  // The hunter's slot refused the renegade: it holds nothing the film put there.
  const std::string renegade = Shipped("t_renegade_colours");
  engine::World::Scope s(f.server());
  auto* room = f.serverRoom();
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->GetTrophyInSlot(Shipped("shelf_1"), 0).value_or(""), "");
  EXPECT_EQ(room->GetTrophyInSlot(Shipped("shelf_2"), 0).value_or(""), renegade);
  EXPECT_EQ(room->GetSlotLevel(Shipped("shelf_2"), 0), 2);
  EXPECT_EQ(room->GetTrophyLevel(renegade), 2);
  EXPECT_TRUE(room->IsTrophyUnlocked(renegade));
  engine::World::Scope c(f.client());
  EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), f.before);
}

// One run serves both: through Debian's software encoder where ffmpeg is installed (the video
// is then decoded and looked at), else through the test encoder, which counts the film's bytes
// instead of keeping them.
TEST(TrophyDemoFilm, FightsUntilTheTrophyUnlocksWorksTheRoomWritesItsTimelineAndPlays) {
  const std::string ffmpeg = test::FindProgram("ffmpeg"), ffprobe = test::FindProgram("ffprobe");
  const bool real = !ffmpeg.empty() && !ffprobe.empty();
  if (!real) setenv("TDW_FAKE_ENCODER", "count", 1);
  struct Unset {
    ~Unset() { unsetenv("TDW_FAKE_ENCODER"); }
  } unset;
  FilmRig f(real ? std::vector<std::string>{"-democodec", "x264", "-ffmpeg", ffmpeg}
                 : std::vector<std::string>{"-ffmpeg", TDW_FAKE_ENCODER});
  const FilmWatch watch = Play(f);
  CheckFilm(f, watch);
  EXPECT_TRUE(watch.hoverShot) << "pictures: hover panel";
  EXPECT_TRUE(watch.dragShot) << "pictures: drag";
  EXPECT_TRUE(watch.refusalShot) << "pictures: refusal";
  if (!real) GTEST_SKIP() << "ffmpeg is not installed: the film was counted, not encoded";
  const auto video = f.film / "raw.mp4";
  const std::string probe = RunTool(ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                              "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0",
                                              video.string()});
  char codec[32] = {};
  int width = 0, height = 0, frames = 0;
  ASSERT_EQ(std::sscanf(probe.c_str(), "%31[^,],%d,%d,%d", codec, &width, &height, &frames), 4) << probe;
  EXPECT_STREQ(codec, "h264");
  EXPECT_EQ(width, 960);
  EXPECT_EQ(height, 540);
  EXPECT_EQ(std::to_string(frames), test::ReadText(f.film / "done.txt").substr(10));

  // The room's mark lies on the room in the decoded film: inside its rectangle the film a
  // moment later shows what the client drew when the mark was written, and the sea before
  // the room opened looked otherwise.
  double before = -1, roomAt = -1;
  TrophyDemoDirector::FocusBox room;
  for (const auto& m : f.Timeline()) {
    if (m["type"] == "caption" && m["text"] == ScriptCaptions()[3].first) before = m["t"];
    if (roomAt < 0 && m["type"] == "focus" && m["dur"] == 7.5) {
      roomAt = m["t"];
      room = {m["x"].get<int>(), m["y"].get<int>(), m["w"].get<int>(), m["h"].get<int>()};
    }
  }
  ASSERT_GE(before, 0);
  ASSERT_GE(roomAt, 0);
  ASSERT_FALSE(watch.roomShot.empty());
  const auto decode = [&](const std::vector<std::string>& input, const std::string& name) {
    const auto raw = f.film / (name + ".rgb");
    std::vector<std::string> args{"-v", "error", "-y"};
    args.insert(args.end(), input.begin(), input.end());
    args.insert(args.end(), {"-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()});
    RunTool(ffmpeg, args);
    return test::ReadText(raw);
  };
  const std::string drawn = decode({"-i", watch.roomShot.string()}, "drawn");
  const std::string sea = decode({"-ss", std::to_string(before), "-i", video.string()}, "sea");
  const std::string film = decode({"-ss", std::to_string(roomAt + 0.3), "-i", video.string()}, "film");
  ASSERT_EQ(drawn.size(), 960u * 540u * 3u);
  ASSERT_EQ(sea.size(), drawn.size());
  ASSERT_EQ(film.size(), drawn.size());
  // Mean difference per colour channel inside the mark's rectangle (rows from the top, as
  // the mark's "y" counts them).
  const auto meanDiff = [&](const std::string& a, const std::string& b) {
    int64_t sum = 0, n = 0;
    for (int y = std::max(0, room.y + 4); y < std::min(540, room.y + room.h - 4); ++y)
      for (int x = std::max(0, room.x + 4); x < std::min(960, room.x + room.w - 4); ++x)
        for (int k = 0; k < 3; ++k, ++n) {
          const size_t i = (static_cast<size_t>(y) * 960 + x) * 3 + k;
          sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
        }
    return n ? static_cast<double>(sum) / static_cast<double>(n) : 0.0;
  };
  EXPECT_LT(meanDiff(film, drawn), 8) << "the encoded film shows the room where the mark says";
  EXPECT_GT(meanDiff(sea, drawn), 4 * meanDiff(film, drawn)) << "the sea before the room looked otherwise";
}

TEST(TrophyDemoFilm, ARecorderThatCannotStartLeavesTheReasonTheLanguageAndANonZeroExit) {
  FilmRig f({"-ffmpeg", (std::filesystem::path("/nonexistent") / "encoder").string()});
  for (int i = 0; i < 90 * 30 && !f.bot->Quit(); ++i) f.Frame();
  ASSERT_TRUE(f.bot->Quit());
  EXPECT_NE(f.client().exitCode(), 0);
  EXPECT_FALSE(std::filesystem::exists(f.film / "done.txt"));
  EXPECT_EQ(test::ReadText(f.film / "failed.txt").rfind("recorder did not start: ", 0), 0u);
  engine::World::Scope c(f.client());
  EXPECT_EQ(LocalizationManager::Instance()->CurrentLanguage(), f.before);
}

}  // namespace
}  // namespace tdw
