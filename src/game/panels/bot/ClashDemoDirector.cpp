/*
 * Films a scripted scene of the clash event: it waits until the hero enters the arena, then plays
 * a timetable of camera shots, captions and real attacks while a recorder takes the frames. Run
 * leads through preparation, waiting, recording and closing, and Timeline holds the timetable,
 * measured from t0. Update and LateUpdate work alongside it, keeping popups away and easing the
 * camera toward the point that shot and zoom ask for, so the script merely changes those two.
 * Settings altered in Prepare are put back by Restore at the end, on failure and on quitting.
 */
#include "game/panels/bot/ClashDemoDirector.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/panels/bot/AudioCapture.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/DemoTimeline.h"
#include "game/combat/ClashSword.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/LocalizationManager.h"
#include "game/load_test/LoadTestMode.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/TargetableEntity.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/AudioManager.h"
#include "game/shell/SeaCameraController.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "render/Camera.h"
#include "render/Cursor.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

namespace tdw {

namespace {

using engine::Vec2;
using engine::Vec3;

// t = 0 gives a and t = 1 gives b. t is not clamped.
Vec3 Lerp3(Vec3 a, Vec3 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }

}  // namespace

// Entry counts once the hero has been seen on another map, so one who is already in the arena at
// login does not start the film. A map number of 0 or less is no sighting. For the maps 0, arena,
// 3, arena the answers are false, false, false, true.
bool ClashDemoDirector::ArenaEntry::Enters(int map, int layer) {
  const bool inArena = map == ArenaMap && layer == ArenaLayer;
  if (map > 0 && !inArena) seenAway = true;
  return seenAway && inArena;
}

std::string ClashDemoDirector::StrArg(std::string_view name, std::string_view def) {
  return LoadTestMode::StrArg(name, def);
}

void ClashDemoDirector::Begin(net::NetworkIdentity* player) {
  // Numbers go through the invariant formatter throughout, so the "en-US" culture the film
  // asks for is what every text shows already.
  me = player;
  outDir = DemoOutputFolder(world(), "clashdemo");
  StartRoutine(Run());
}

// Film time in unscaled seconds. It stays 0 while t0 is negative, so marks set during the
// preparation are stamped 0.00.
double ClashDemoDirector::Now() const { return t0 < 0 ? 0 : world().time().unscaledTime - t0; }

// Waits for a moment of the film, not for a duration, so delays do not add up. If the step before
// ended at 4.5, At(4.2) returns at once and the next cue is on time again.
engine::Routine ClashDemoDirector::At(double t) {
  while (Now() < t) co_await engine::NextFrame();
}

// Bots are recognised by account number, the common base plus their index. Inactive ships are
// passed over, and null means that the bot is not there now, which callers must expect.
net::NetworkIdentity* ClashDemoDirector::FindBot(int index) const {
  const int account = LoadTestMode::BotAccountBase + index;
  for (auto* p : world().FindObjectsOfType<PlayerShipProfileOnline>())
    if (p->accountId.Value() == account && p->gameObject().activeInHierarchy())
      if (auto* id = p->GetComponent<net::NetworkIdentity>()) return id;
  return nullptr;
}

// Reads the first entry of the last sword state and accepts it just when it lies on the arena map.
// On false, position is left as it was.
bool ClashDemoDirector::TrySword(Vec3& position) const {
  const ClashSwordStateMsg& s = ClashSword::ClientState();
  if (!s.active || !s.maps || s.maps->empty() || (*s.maps)[0] != ArenaMap) return false;
  if (!s.positions || s.positions->empty()) return false;
  position = (*s.positions)[0];
  return true;
}

bool ClashDemoDirector::HeroHoldsSword() const {
  const ClashSwordStateMsg& s = ClashSword::ClientState();
  auto* hero = me.Get();
  if (!hero || !s.holderNetIds) return false;
  const auto& ids = *s.holderNetIds;
  return std::find(ids.begin(), ids.end(), hero->netId()) != ids.end();
}

// Works from the given view alone and reads nothing from the world. Without a hero it falls back
// to the origin, and a missing bot or sword falls back to the hero.
Vec3 ClashDemoDirector::ShotPoint(const ShotView& v) {
  const Vec3 h = v.hero.value_or(Vec3{0, 0, 0});
  switch (v.shot) {
    case Shot::Stack: {
      Vec3 sum{0, 0, 0};
      int n = 0;
      // The mean runs over those of bots 1 to 12 that are present, so one missing ship shifts the
      // picture a little and does not drag it toward the origin.
      for (int i = 1; i <= 12; ++i)
        if (const auto& b = v.bots[static_cast<size_t>(i)]) {
          sum = sum + *b;
          ++n;
        }
      const float k = static_cast<float>(n);
      const Vec3 mean = n > 0 ? Vec3{sum.x / k, sum.y / k, sum.z / k} : h;
      // The view drifts right by 0.11 units a second, starting 1.2 to the left: at 10 s the offset
      // is -0.1, at 20 s it is +1.0.
      return {mean.x + 0.11f * static_cast<float>(v.now) - 1.2f, mean.y + 0.3f, mean.z};
    }
    case Shot::Duel:
      return v.bots[Rival] ? Lerp3(h, *v.bots[Rival], 0.5f) : h;
    case Shot::Sword:
      // While the sword is free, the view lies between hero and sword. Once the hero holds it, the
      // dummy takes over, but within 9 units: with the hero at 0 and the dummy 5 to the right, the
      // centre is 2 to the right. Further away, the camera stays on the hero.
      if (!v.heroHoldsSword && v.sword) return Lerp3(h, *v.sword, 0.45f);
      if (const auto& d = v.bots[Dummy]; d && std::hypot(d->x - h.x, d->y - h.y) <= 9) return Lerp3(h, *d, 0.4f);
      return h;
    case Shot::None:
      break;
  }
  return h;
}

Vec3 ClashDemoDirector::ShotCenter() const {
  ShotView v;
  v.shot = shot;
  v.now = Now();
  if (auto* hero = me.Get()) v.hero = hero->gameObject().transform().position();
  for (int i = 1; i <= BotCount; ++i)
    if (auto* b = FindBot(i)) v.bots[static_cast<size_t>(i)] = b->gameObject().transform().position();
  Vec3 sw;
  if (TrySword(sw)) v.sword = sw;
  v.heroHoldsSword = HeroHoldsSword();
  return ShotPoint(v);
}

// The log line has to come first, because the text is moved into the list afterwards.
void ClashDemoDirector::Mark(std::string what) {
  engine::Log::Info("[ClashDemo] {:.2f} {}", Now(), what);
  marks.emplace_back(Now(), std::move(what));
}

// Jumps to the shot without easing, for cuts made while the picture is black. shot and zoom must
// be set before the call; the depth of the camera is kept.
void ClashDemoDirector::SnapCamera() {
  auto* c = cam.Get();
  if (!c || shot == Shot::None || !me.Get()) return;
  const Vec3 p = ShotCenter();
  auto& t = c->gameObject().transform();
  t.SetPosition({p.x, p.y, t.position().z});
  c->orthographicSize = zoom;
}

void ClashDemoDirector::MoveCamera() {
  auto* c = cam.Get();
  if (!c || shot == Shot::None || !me.Get()) return;
  // The share of the remaining way covered in this frame. The exponential makes the pace
  // independent of the frame rate: half a second covers 1 - exp(-1.1), about 67 %, whether in one
  // step or in thirty.
  const float a = std::clamp(1 - std::exp(-2.2f * world().time().deltaTime), 0.0f, 1.0f);
  const Vec3 target = ShotCenter();
  auto& t = c->gameObject().transform();
  const Vec3 at = t.position();
  t.SetPosition({at.x + (target.x - at.x) * a, at.y + (target.y - at.y) * a, at.z});
  c->orthographicSize += (zoom - c->orthographicSize) * a;
}

void ClashDemoDirector::HidePopups() {
  if (auto* lb = LoginBonusPanelUI::Instance()) lb->Hide();
  // A new test account is asked for a friend's code once, some seconds after its login: the
  // prompt would cover the film.
  if (auto* invite = InvitePanelUI::Instance(); invite && invite->IsOpen()) invite->Close();
}

void ClashDemoDirector::Update() {
  PlaceCursor();
  if (t0 >= 0 && !finished) HidePopups();
}

void ClashDemoDirector::LateUpdate() {
  AnimateSwords();
  MoveCamera();
}

void ClashDemoDirector::AnimateSwords() {
  if (swordFrames.empty()) return;
  const auto n = static_cast<int64_t>(swordFrames.size());
  // Shows 8 pictures a second and starts over after the last. With 6 pictures at 2 s, floor(16) %
  // 6 picks index 4. The check for an empty list above also keeps the remainder from dividing by
  // zero.
  const auto k = static_cast<size_t>(static_cast<int64_t>(std::floor(8 * world().time().time)) % n);
  for (auto& h : swordImages)
    if (auto* img = h.Get()) img->sprite = swordFrames[k];
}

// Covers a quit in the middle of the film. Run and Fail make the same two calls before they
// request a quit, so End and Restore have to bear being repeated.
void ClashDemoDirector::OnApplicationQuit() {
  if (auto* cap = audioCap.Get()) cap->End();
  Restore();
}

// --- preparation ---

void ClashDemoDirector::Prepare() {
  auto& sound = audio::AudioSystem::Of(world());
  sound.SetPaused(false);
  sound.SetMasterVolume(1);
  settings.Apply(world());
  // Nothing but the script acts on the interface.
  ui::EventSystem::Of(world()).enabled = false;
  render::Cursor::Of(world()).SetSystemPointerHidden(world(), true);
  BuildOverlay();
  // Starts from full black, which hides the arena until Timeline fades in. The fade image is
  // looked up after BuildOverlay for that reason.
  if (auto* f = fade.Get()) f->color = {0, 0, 0, 1};
}

void ClashDemoDirector::Restore() { settings.Restore(world()); }

// Leaves the reason in a file next to the recording, closed before the quit is requested. An error
// while creating the folder is swallowed, so the clean-up below still runs.
void ClashDemoDirector::Fail(std::string_view why) {
  engine::Log::Warning("[ClashDemo] {}", why);
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  std::ofstream out(outDir / "failed.txt", std::ios::binary | std::ios::trunc);
  out << why << '\n';
  out.close();
  if (auto* cap = audioCap.Get()) cap->End();
  Restore();
  Mark("failed");
  finished = true;
  world().RequestQuit(ExitFailed);
}

// --- the film ---

engine::Routine ClashDemoDirector::Run() {
  Mark("prepare");
  Prepare();
  Mark("arena");
  const double deadline = world().time().unscaledTime + ArenaWaitSeconds;
  for (;;) {
    HidePopups();
    auto* hero = me.Get();
    auto* loc = hero ? hero->GetComponent<MapLocationOnline>() : nullptr;
    // The entry is tested before the deadline, so an arrival in the last frame still counts.
    if (loc && arenaEntry.Enters(loc->mapNumber.Value(), loc->mapLayer.Value())) break;
    if (world().time().unscaledTime >= deadline) {
      Fail("the hero did not reach the arena within 600 s");
      co_return;
    }
    co_await engine::NextFrame();
  }
  // Starts the film's clock. From here on Now() runs and Update takes over hiding the popups,
  // which the loop above did until now.
  t0 = world().time().unscaledTime;
  HidePopups();
  cam = render::Camera::Main(world());
  camCtl = SeaCameraController::Find(world());
  // With following left on, the controller and MoveCamera would both move the same camera.
  if (auto* ctl = camCtl.Get()) ctl->SetFollowPlayer(false);
  shot = Shot::Stack;
  zoom = 7.8f;
  co_await engine::NextFrame();
  SnapCamera();

  auto* r = gameObject().AddComponent<TrophyDemoDirector::FrameRecorder>();
  rec = r;
  const auto started = r->Begin((outDir / "raw.mp4").string(), TrophyDemoDirector::FrameRecorder::EncoderProgram(world().args()));
  if (!started) {
    Fail("the recorder did not start: " + started.reason);
    co_return;
  }
  // Sound is optional: without a device, or if the capture does not begin, the film is recorded
  // without it. audioCap is set after a successful Begin, so End is not called on a capture that
  // did not start.
  if (audio::AudioSystem::Of(world()).hasDevice())
    if (auto* c = cam.Get()) {
      auto* cap = c->gameObject().AddComponent<AudioCapture>();
      if (cap->Begin(outDir / "audio.wav")) audioCap = cap;
    }
  co_await Timeline();
  if (finished) co_return;

  Mark("closing");
  if (auto* cap = audioCap.Get()) cap->End();
  if (auto* rr = rec.Get()) {
    // The recorder must have ended before its exit status and frame count are read. pickedUp goes
    // along, since the frames expected of the film depend on whether the sword was taken.
    co_await rr->End();
    const bool ok = WriteRecordingCompletion(outDir, outDir / "raw.mp4", rr->ExitStatus(),
                                             DemoDone::ClashFrames(rr->FramesWritten(), pickedUp));
    Restore();
    Mark("done");
    finished = true;
    world().RequestQuit(ok ? 0 : ExitFailed);
  }
}

// Steps that are awaited hold up the timetable; those given to StartRoutine run beside it, as the
// title does during the first fade. Each At waits for an absolute time, so a step that overruns
// delays the next cue but not the whole rest.
engine::Routine ClashDemoDirector::Timeline() {
  const auto icon = BloodyIcon();
  Mark("title");
  StartRoutine(Fade(1, 0, 1.2f));
  StartRoutine(ShowGroup(titleGroup, 0.2f, 3.3f, 0.5f));
  co_await At(HeroAttack1At);
  Mark("attack 7");
  co_await AttackBot(Victim1);
  co_await At(4.2);
  Mark("caption fleets");
  Caption("The Clash Event is on \u2014 fleets collide!", 3.6f);
  co_await At(8.4);
  Mark("caption ammo");
  Caption("<color=#FF5A5A>Bloody Ammo</color> hits players much harder!", 4.2f, icon);
  co_await At(HeroAttack2At);
  Mark("attack 8");
  co_await AttackBot(Victim2);
  co_await At(13.4);
  Mark("caption bonus");
  Caption("<color=#FFCF5C>+20%</color> bonus on all BP you earn during the event!", 4);
  co_await At(19.3);
  Mark("fade duel");
  // The fade is awaited, so the picture is black by about 19.9 s, before the cut at 20.6 s. Moving
  // the cut closer would let the camera's jump be seen.
  co_await Fade(0, 1, 0.6f);
  co_await At(20.6);
  Mark("shot duel");
  shot = Shot::Duel;
  zoom = 6.2f;
  SnapCamera();
  StartRoutine(Fade(1, 0, 0.6f));
  Chapter("ONE ON ONE", 2.2f);
  co_await At(HeroDuelAttackAt);
  Mark("attack 13");
  co_await AttackBot(Rival);
  co_await At(24.6);
  Mark("caption shots");
  Caption("Normal shots vs. <color=#FF5A5A>Bloody Ammo</color> \u2014 see the difference!", 5, icon);
  co_await At(32.8);
  Mark("caption sunk");
  Caption("Sunk! Event-boosted BP is yours.", 2.4f);
  co_await At(35.2);
  Mark("fade sword");
  co_await Fade(0, 1, 0.6f);
  co_await At(36.6);
  Mark("shot sword");
  shot = Shot::Sword;
  zoom = 6;
  SnapCamera();
  StartRoutine(Fade(1, 0, 0.6f));
  co_await At(37.4);
  Mark("chapter sword");
  Chapter("CLASH SWORD", 2);
  co_await At(38.4);
  Mark("caption sword");
  Caption("The <color=#FFCF5C>Clash Sword</color> has appeared \u2014 sail over it to grab it!", 3.8f);
  co_await At(HeroToSwordAt);
  Mark("sword step");
  // Returns whether or not the sword was picked up; the result is left in pickedUp for the closing
  // in Run.
  co_await SwordStep();
  Mark("caption holder");
  Caption("Sword holder: <color=#FFCF5C>x1.25 damage</color> to everything, <color=#FFCF5C>+50% extra BP</color>!",
          4.6f);
  co_await At(HeroDummyAttackAt);
  Mark("attack 14");
  co_await AttackBot(Dummy);
  co_await At(48.2);
  Mark("caption drop");
  Caption("Get sunk and you drop it \u2014 the sword reappears on another map!", 4.2f);
  co_await At(EndCardAt);
  Mark("end card");
  HideCursor();
  StartRoutine(ShowGroup(endGroup, 0.8f, 4.6f, 0));
  co_await At(58.4);
  Mark("fade end");
  co_await Fade(0, 1, 0.7f);
  co_await engine::WaitSeconds(0.25);
}

engine::Routine ClashDemoDirector::SwordStep() {
  pickedUp = false;
  Vec3 sw;
  if (TrySword(sw)) {
    ShowCursor();
    co_await MoveCursorWorld(sw, 0.9f);
    StartRoutine(ClickRipple());
    if (auto* hero = me.Get())
      if (auto* input = hero->GetComponent<ShipMovementInput>()) input->RequestMoveFromClient(sw);
    co_await MoveCursorTo({cursorPos.x + 140, cursorPos.y - 90}, 0.7f);
    // The server decides who holds the sword, so the step watches the received state for up to 9 s
    // and goes on as soon as the hero has it. Reading the state once more after the loop makes a
    // timeout count as not picked up.
    const double until = world().time().unscaledTime + 9;
    while (!HeroHoldsSword() && world().time().unscaledTime < until) co_await engine::NextFrame();
    pickedUp = HeroHoldsSword();
  }
  co_await engine::WaitSeconds(0.5);
}

engine::Routine ClashDemoDirector::AttackBot(int index) {
  auto* bot = FindBot(index);
  // A bot that is absent costs the film one attack; the timetable goes on.
  if (!bot) co_return;
  TargetableEntity* entity = bot->gameObject().GetComponentInChildren<TargetableEntity>(true);
  if (!entity) entity = bot->gameObject().GetComponentInParent<TargetableEntity>();
  // Held by handle, because the bot can be sunk or leave while the cursor is on its way. The hero
  // is likewise fetched again after the waits.
  const engine::Handle<TargetableEntity> target(entity);
  ShowCursor();
  co_await MoveCursorWorld(bot->gameObject().transform().position(), 0.8f);
  StartRoutine(ClickRipple());
  auto* hero = me.Get();
  if (auto* targeting = hero ? hero->GetComponent<PlayerTargeting>() : nullptr; targeting && target.Get())
    targeting->SelectTarget(target.Get());
  co_await engine::WaitSeconds(0.3);
  if (auto* bar = world().FindObjectOfType<BottomPanelUI>())
    if (auto* button = bar->attackButton.Get(); button && button->gameObject().activeInHierarchy()) {
      co_await MoveCursorTo(ScreenCenter(button->GetComponent<ui::RectTransform>()), 0.6f);
      StartRoutine(ClickRipple());
      button->onClick.Invoke();
      co_await engine::WaitSeconds(0.15);
    }
  hero = me.Get();
  // Asks for the attack directly if the button was hidden or had no effect. The check for a
  // running attack keeps a second request from following a click that worked.
  if (auto* combat = hero ? hero->GetComponent<PlayerCombatOnline>() : nullptr; combat && !combat->IsAutoAttacking())
    combat->RequestAttackCurrentTarget();
  co_await MoveCursorTo(RestPoint(), 0.8f);
}

}  // namespace tdw
