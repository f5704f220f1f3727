/*
 * Runs the whole film as one coroutine, while LateUpdate drives the camera beside it. Run prepares
 * sound, settings and overlay, waits until the hero enters the arena, sets t0, and from then on
 * cues titles, fades and the end of recording by the film clock. LateUpdate hides the game
 * interface from the start but leaves the camera alone while t0 is negative; afterwards it picks
 * the shot, works out its target and places the view through Snap. Both sides share focus, zoom,
 * cam and t0. Success and failure alike end the captures, restore the player's settings and then
 * request the quit.
 */
#include "game/panels/bot/IslandWarDirector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/DemoTimeline.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/load_test/IslandWarRules.h"
#include "game/load_test/LoadTestMode.h"
#include "game/maps/MapLocationOnline.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/maps/SeaMapCoordinateOverlay.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/AudioManager.h"
#include "game/shell/FogOfWar.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/SeaCameraController.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

namespace {

using engine::Vec2;
using Shot = IslandWarDirector::Shot;

// Rows must stay in rising order of end, since ShotClock steps forward only and takes each row's
// start from the end before it. The closing 99 lies well past the last cue, so the final shot
// never completes: at 60 s its progress is (60 - 52.5) / 46.5, about 0.16, and the size has gone
// from 10 to only about 10.16.
constexpr std::array<Shot, 14> kShots{{{4.2f, 0, 11.5f, 9.5f},
                                       {7.8f, 1, 6.2f, 5.4f},
                                       {11.2f, 3, 8.5f, 7},
                                       {15, 0, 7.2f, 10},
                                       {18.6f, 1, 5.6f, 6.6f},
                                       {22, 2, 9, 7.5f},
                                       {27, 5, 12, 9.5f},
                                       {31, 4, 6.4f, 5.4f},
                                       {35, 1, 6, 7},
                                       {39, 4, 7.5f, 6},
                                       {43.5f, 2, 7, 9},
                                       {48, 5, 8.5f, 11.5f},
                                       {52.5f, 0, 9, 8},
                                       {99, 5, 10, 11}}};
// Uses kinds 0 to 3 only, because ShotTarget looks for towers in island mode alone. A row of kind
// 4 or 5 here would frame both fleets.
constexpr std::array<Shot, 13> kSeaShots{{{4.5f, 2, 7.5f, 6.5f},
                                          {8, 3, 7, 6},
                                          {12, 0, 12, 8.5f},
                                          {16, 1, 5.6f, 6.4f},
                                          {20, 3, 6.5f, 8},
                                          {24.5f, 0, 8, 11},
                                          {28.5f, 1, 6.6f, 5.4f},
                                          {33, 2, 7.5f, 9},
                                          {37, 3, 6, 7},
                                          {42, 0, 11, 7.5f},
                                          {47, 1, 6, 7.5f},
                                          {52.5f, 0, 8, 12},
                                          {99, 0, 11, 12}}};
constexpr std::array<Shot, 13> kAmbushShots{{{4.5f, 1, 5.6f, 7},
                                             {9, 0, 9, 13},
                                             {13, 3, 6.5f, 5.8f},
                                             {17, 1, 6, 7.5f},
                                             {22, 0, 13, 10},
                                             {26, 3, 6, 7},
                                             {30, 2, 6, 7.5f},
                                             {35, 0, 10, 8},
                                             {39, 1, 5.4f, 6.2f},
                                             {44, 3, 7.5f, 6},
                                             {48, 2, 6, 8},
                                             {52.5f, 0, 8, 11.5f},
                                             {99, 0, 10, 11}}};

Vec2 Pos(const engine::GameObject& g) {
  const auto p = g.transform().position();
  return {p.x, p.y};
}

}  // namespace

// --- the rules ---

std::span<const Shot> IslandWarDirector::Shots() { return kShots; }
std::span<const Shot> IslandWarDirector::SeaShots() { return kSeaShots; }
std::span<const Shot> IslandWarDirector::AmbushShots() { return kAmbushShots; }
// An unknown mode gets the island list, as it gets the island texts below.
std::span<const Shot> IslandWarDirector::ShotsFor(std::string_view mode) {
  if (mode == "sea") return SeaShots();
  if (mode == "ambush") return AmbushShots();
  return Shots();
}
std::string IslandWarDirector::TitleText(std::string_view mode) {
  if (mode == "sea") return "OPEN SEA WAR";
  if (mode == "ambush") return "AMBUSH";
  return "ISLAND WAR";
}
std::string IslandWarDirector::ChapterText(std::string_view mode) {
  if (mode == "sea") return "FLEET 300 RULES THE SEA";
  if (mode == "ambush") return "NO WAY OUT";
  return "ISLAND CAPTURED";
}

// Neighbouring shots differ by 2.399 radians, about 137 degrees, so the drift turns sharply at
// each cut yet is the same in every run. Shot 3 gives 7.197 mod 6.283 = 0.914, a direction of
// about (0.61, 0.79).
Vec2 IslandWarDirector::DriftDir(int shot) {
  const double a = std::fmod(shot * 2.399, 6.283);
  return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}
// The two axes swing at different rates, about 4.8 s and 7 s a cycle, so the sway does not trace a
// plain circle. It takes the film clock, not the shot's, and therefore runs on through cuts.
Vec2 IslandWarDirector::Wobble(double now) {
  return {static_cast<float>(0.22 * std::sin(1.3 * now)), static_cast<float>(0.22 * std::cos(0.9 * now))};
}
// The exponential makes the easing independent of the frame rate: two steps of dt/2 close the same
// share of the gap as one of dt. At 1/30 s the share is about 0.11, and a zero dt moves nothing.
float IslandWarDirector::FollowFactor(double dt) { return std::clamp(static_cast<float>(1 - std::exp(-3.5 * dt)), 0.0f, 1.0f); }
// The floor of 0.1 s keeps an empty span from dividing by zero. For a shot from 4.2 to 7.8, time
// 6.0 gives 0.5.
float IslandWarDirector::Progress(double now, double start, double end) {
  return std::clamp(static_cast<float>((now - start) / std::max(end - start, 0.1)), 0.0f, 1.0f);
}

// Map numbers below 1 count as neither place, so a location not yet set cannot pass for another
// map. The arena's map on a different layer does count as elsewhere. Once set, seenElsewhere stays
// set.
bool IslandWarDirector::ArenaWatch::Ready(int mapNumber, int mapLayer) {
  const bool arena = mapNumber == islandwar::ArenaMap && mapLayer == islandwar::ArenaLayer;
  if (!arena && mapNumber >= 1) seenElsewhere = true;
  return arena && seenElsewhere;
}

// A long frame may pass several rows, yet reports a single cut. With the island list at row 0 and
// now = 9, it takes row 1 (4.2 to 7.8), then row 2 (7.8 to 11.2), and stops there. Only the first
// call starts from index -1.
bool IslandWarDirector::ShotClock::Advance(std::span<const Shot> list, double now) {
  if (list.empty()) return false;
  bool cut = false;
  const auto take = [&](int k) {
    // Reads the outgoing row's end, so it has to come before end is overwritten below.
    start = index < 0 ? 0 : end;
    index = k;
    end = list[static_cast<size_t>(k)].end;
    cut = true;
  };
  if (index < 0) take(0);
  while (now >= end && index + 1 < static_cast<int>(list.size())) take(index + 1);
  return cut;
}

// --- start ---

std::string IslandWarDirector::Mode() { return LoadTestMode::StrArg("-warmode", "island"); }

// Returns at once; the film clock stays at 0 until Run reaches the arena.
void IslandWarDirector::Begin(net::NetworkIdentity* player) {
  me = player;
  // Numbers are written through the invariant formatter throughout, so the "en-US" culture
  // the film asks for is what every text shows already.
  outDir = DemoOutputFolder(world(), "islandwar");
  StartRoutine(Run());
}

// Unscaled time keeps the cues in step with the recorder, which films in real time, even if the
// game's time scale changes.
double IslandWarDirector::Now() const { return t0 < 0 ? 0 : world().time().unscaledTime - t0; }

// A moment already past returns without waiting, so a late cue runs at once and does not push back
// the ones after it.
engine::Routine IslandWarDirector::At(double seconds) {
  while (Now() < seconds) co_await engine::NextFrame();
}

// Averages the living members of the two war fleets, or of one when a tag is given; players with
// other tags never pull the view. With nobody left it falls back to the hero, and without a hero
// to the origin.
Vec2 IslandWarDirector::FleetCenter(std::optional<std::string_view> tag) const {
  Vec2 sum{0, 0};
  int n = 0;
  for (auto* guild : world().FindObjectsOfType<PlayerGuildOnline>()) {
    auto* stats = guild->GetComponent<PlayerStatsOnline>();
    if (!stats || stats->isDead.Value()) continue;
    const std::string& t = guild->guildTag.Value();
    if (t != islandwar::TagA && t != islandwar::TagB) continue;
    if (tag && t != *tag) continue;
    sum += Pos(guild->gameObject());
    ++n;
  }
  if (n > 0) return {sum.x / n, sum.y / n};
  const net::NetworkIdentity* hero = me.Get();
  return hero ? Pos(*hero->Owner()) : Vec2{0, 0};
}

// Kinds 4 and 5 share one loop: 4 returns at the first standing tower, so only 5 builds up a sum.
// When no tower stands, n is 0 for both and the view goes to fleet A.
Vec2 IslandWarDirector::ShotTarget(int kind) const {
  switch (kind) {
    case 1: return me ? Pos(*me->Owner()) : FleetCenter(std::nullopt);
    case 2: return FleetCenter(islandwar::TagA);
    case 3: return FleetCenter(islandwar::TagB);
    case 4:
    case 5: {
      if (Mode() != "island") break;
      Vec2 sum{0, 0};
      int n = 0;
      for (auto* tower : world().FindObjectsOfType<IslandTowerIdentity>()) {
        if (tower->islandId != islandwar::IslandId || tower->currentHp.Value() < 1) continue;
        if (kind == 4) return Pos(tower->gameObject());
        sum += Pos(tower->gameObject());
        ++n;
      }
      if (n > 0) return {sum.x / n, sum.y / n};
      return FleetCenter(islandwar::TagA);
    }
    default: break;
  }
  return FleetCenter(std::nullopt);
}

void IslandWarDirector::Snap() {
  render::Camera* c = cam.Get();
  if (!c) return;
  auto& t = c->gameObject().transform();
  // Keeps the camera's own depth; only x and y follow the focus.
  t.SetPosition({focus.x, focus.y, t.position().z});
  c->orthographicSize = zoom;
}

// Called again every half second, because panels can open during the film. The name test spares
// the film's own overlay, which would otherwise vanish with the rest.
void IslandWarDirector::HideGameUi() {
  for (auto* canvas : world().FindObjectsOfType<ui::Canvas>())
    if (canvas->enabled() && canvas->isRootCanvas() && canvas->renderMode != ui::RenderMode::WorldSpace &&
        canvas->gameObject().name() != OverlayName)
      canvas->SetEnabled(false);
  for (auto* frames : world().FindObjectsOfType<ScreenFrameManager>()) frames->SetEnabled(false);
  for (auto* overlay : world().FindObjectsOfType<SeaMapCoordinateOverlay>()) overlay->gameObject().SetActive(false);
  for (auto* fog : world().FindObjectsOfType<FogOfWar>()) fog->gameObject().SetActive(false);
}

// --- settings ---

void IslandWarDirector::RestoreSettings() { settings_.Restore(world()); }

// Covers a quit in the middle of the film, when Run does not get to its own ending.
void IslandWarDirector::OnApplicationQuit() {
  if (auto* cap = audioCap.Get()) cap->End();
  RestoreSettings();
}

// --- the run ---

engine::Routine IslandWarDirector::Fail(std::string reason) {
  failure = reason;
  engine::Log::Warning("[IslandWarDirector] Film yarıda kaldı: {}", reason);
  if (auto* cap = audioCap.Get()) cap->End();
  // The failure may come before the recorder exists, as when the hero is lost on the way to the
  // arena. Waiting for End lets the encoder close its file before the quit.
  if (auto* r = rec.Get(); r && !r->ended()) co_await r->End();
  std::ofstream(outDir / "failed.txt", std::ios::binary | std::ios::trunc) << reason << '\n';
  RestoreSettings();
  world().RequestQuit(ExitFailed);
}

engine::Routine IslandWarDirector::Run() {
  // Preparation: sound on and in English while filming; the player's choices come back.
  auto& sound = audio::AudioSystem::Of(world());
  sound.SetPaused(false);
  sound.SetMasterVolume(1);
  settings_.Apply(world());
  ui::EventSystem::Of(world()).enabled = false;
  render::Cursor::Of(world()).SetSystemPointerHidden(world(), true);
  // Borrows the first font found on the game's reward notices; font stays null if none has one.
  for (auto* notices : world().FindObjectsOfType<RewardMessageUI>(true))
    if (auto* t = notices->messageText.Get(); t && t->font) {
      font = t->font;
      break;
    }
  BuildOverlay();
  // Starts fully black, so the recording opens on black and the later fade reveals the battle.
  if (auto* f = fade.Get()) f->color = {0, 0, 0, 1};

  // The arena: the hero must come to it from another map, as the server half places it
  // there when it starts the battle's clock.
  const double deadline = world().time().unscaledTime + ArenaWaitSeconds;
  ArenaWatch watch;
  // The handle is read anew each frame, since the hero can disappear between frames. Arrival is
  // tested before the deadline, so reaching the arena on the last frame still counts.
  for (;;) {
    const net::NetworkIdentity* hero = me.Get();
    if (!hero) {
      co_await Fail("hero gone");
      co_return;
    }
    auto* location = hero->Owner()->GetComponent<MapLocationOnline>();
    if (location && watch.Ready(location->mapNumber.Value(), location->mapLayer.Value())) break;
    if (world().time().unscaledTime >= deadline) {
      co_await Fail("arena never reached");
      co_return;
    }
    for (auto* bonus : world().FindObjectsOfType<LoginBonusPanelUI>(true))
      if (bonus->IsShown()) bonus->Hide();
    co_await engine::NextFrame();
  }

  // From here LateUpdate moves the camera, even before recording begins.
  t0 = world().time().unscaledTime;
  cam = render::Camera::Main(world());
  // Otherwise the game's own camera controller would go on following the player against Snap.
  for (auto* follow : world().FindObjectsOfType<SeaCameraController>(true)) follow->SetFollowPlayer(false);
  co_await engine::WaitSeconds(0.6);

  focus = FleetCenter(std::nullopt);
  zoom = 11.5f;
  Snap();
  auto* recorder = gameObject().AddComponent<TrophyDemoDirector::FrameRecorder>();
  // Stored before Begin so that Fail can find the recorder and end it if the encoder does not
  // start.
  rec = recorder;
  const auto started = recorder->Begin((outDir / "raw.mp4").string(),
                                       TrophyDemoDirector::FrameRecorder::EncoderProgram(world().args()));
  if (!started) {
    co_await Fail("recorder did not start: " + started.reason);
    co_return;
  }
  auto* capture = gameObject().AddComponent<ClashDemoDirector::AudioCapture>();
  // The handle is set only when sound capture started; without it the film goes on with picture
  // alone.
  if (capture->Begin(outDir / "audio.wav")) audioCap = capture;
  // Not awaited: the fade runs while the title cue below is reached.
  StartRoutine(Fade(1, 0, 0.7f));

  co_await At(0.5);
  StartRoutine(ShowGroup(titleGroup, 0.2f, 2.2f, 0.4f));
  co_await At(46.9);
  Chapter(ChapterText(Mode()), 3.6f);
  co_await At(islandwar::EndCardAt);
  StartRoutine(ShowGroup(endGroup, 0.8f, 5.4f, 0));
  co_await At(59.2);
  // Awaited, unlike the opening fade, so that recording cannot stop before the picture is black.
  co_await Fade(0, 1, 0.7f);
  co_await engine::WaitSeconds(0.25);

  // Sound ends first because waiting for the recorder can take many seconds, which would otherwise
  // be added to the audio.
  if (auto* cap = audioCap.Get()) cap->End();
  if (auto* r = rec.Get()) co_await r->End();
  // Looked up again after the wait, during which the component may have been destroyed. ExitStatus
  // has a meaning only once End has finished.
  auto* r = rec.Get();
  const bool ok = r && WriteRecordingCompletion(outDir, outDir / "raw.mp4", r->ExitStatus(),
                                                DemoDone::ModeFrames(r->FramesWritten()));
  if (!ok) failure = "encoder did not finish the film";
  RestoreSettings();
  world().RequestQuit(ok ? LoadTestMode::Bot::ExitDone : ExitFailed);
}

// --- camera ---

void IslandWarDirector::LateUpdate() {
  const double unscaled = world().time().unscaledTime;
  if (unscaled >= nextHide) {
    nextHide = unscaled + 0.5;
    HideGameUi();
  }
  render::Camera* c = cam.Get();
  // If the hero disappears during the film, the camera stays where it was last placed.
  if (!c || !me || t0 < 0) return;
  c->rect = {0, 0, 1, 1};
  const double now = Now();
  const auto list = ShotsFor(Mode());
  const bool cut = shots.Advance(list, now);
  if (cut) driftDir = DriftDir(shots.index);
  const Shot& shot = list[static_cast<size_t>(shots.index)];
  const Vec2 target = ShotTarget(shot.kind);
  const float p = Progress(now, shots.start, shots.end);
  // Slides from -2.4 to +2.4 units along driftDir over the shot, crossing the target at half time;
  // at p = 0.25 the offset is -1.2.
  const Vec2 drift{driftDir.x * (4.8f * p - 2.4f), driftDir.y * (4.8f * p - 2.4f)};
  const Vec2 wanted = target + Wobble(now) + drift;
  // A cut jumps straight to the new target; easing would show the camera sweeping across the map.
  if (cut) {
    focus = wanted;
  } else {
    const float k = FollowFactor(world().time().deltaTime);
    focus = {focus.x + (wanted.x - focus.x) * k, focus.y + (wanted.y - focus.y) * k};
  }
  // Size follows progress directly, without the easing used for focus, so it overrides the zoom
  // Run set before recording.
  zoom = SizeAt(shot, p);
  Snap();
}

}  // namespace tdw
