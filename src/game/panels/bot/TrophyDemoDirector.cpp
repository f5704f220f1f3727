/*
 * Plays a fixed script in a running client and records it to raw.mp4: a ship fight that unlocks a
 * trophy, then a tour of the trophy room where a slot is bought, the trophy placed, levelled,
 * removed and placed again. Begin starts one long routine, Run, which waits on small helper
 * routines for cursor moves, clicks, drags, scrolling and attacks. Captions, zoom boxes and marks
 * go to a separate timeline file, stamped with the recorder's clock, so the recorder has to run
 * before the timeline is opened. A missing ship, button or shelf is mostly logged or passed over
 * and the script goes on. Both ways out, a recorder that fails to start and Finish, put the
 * player's language back before asking the program to quit.
 */
#include "game/panels/bot/TrophyDemoDirector.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/BotPanelSteps.h"
#include "game/panels/bot/FrameRecorder.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/load_test/LoadTestMode.h"
#include "game/load_test/RunFixtures.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/TargetableEntity.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/trophy_room/TrophyDialogsUI.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "game/trophy_room/TrophyText.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"

namespace tdw {

namespace {

using engine::Vec2;
using engine::Vec3;

// Blanks are cut by narrowing the half-open range [a, b) from both ends. For text of blanks only,
// a reaches b and the result is empty. The casts to unsigned char are needed because isspace is
// undefined for negative char values, which UTF-8 bytes can be.
std::string Trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// The shipped shelf or trophy that plays the film's role (the runs' fixture table).
std::string Shipped(std::string_view name) {
  // With no fixture table the name is used as it stands, so the script can still look it up.
  const auto* fixtures = RunFixtures::Instance();
  return fixtures ? fixtures->Resolve(name) : std::string(name);
}

// Height is ignored: only x and y count, so (0,0,0) and (3,4,9) are 5 apart.
float PlaneDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Both overloads pass null through, so a finder's result can be handed on without a check and the
// null is tested once at the end of the chain.
ui::RectTransform* RectOf(engine::GameObject* g) { return g ? g->GetComponent<ui::RectTransform>() : nullptr; }
template <class C>
ui::RectTransform* RectOf(const engine::Handle<C>& h) {
  return h.Get() ? h->gameObject().template GetComponent<ui::RectTransform>() : nullptr;
}

// The script works with slot 0 only, so a shelf is represented by its first slot, and an empty
// shelf counts as none.
ui::RectTransform* SlotRect(TrophyShelfUI* shelf) {
  if (!shelf || shelf->slots.empty()) return nullptr;
  return RectOf(shelf->slots.front());
}
TrophyShelfSlotUI* FirstSlot(TrophyShelfUI* shelf) {
  return shelf && !shelf->slots.empty() ? shelf->slots.front().Get() : nullptr;
}

// The notices' area, where it has content.
ui::RectTransform* NoticeContent(engine::World& world) {
  // A notices object whose content has no children is passed over, so a caller gets an area with
  // something in it to zoom on, or null.
  for (auto* notices : world.FindObjectsOfType<RewardMessageUI>(true))
    if (auto* c = notices->content.Get(); c && !c->gameObject().children().empty()) return c;
  return nullptr;
}

ui::RectTransform* NoticeArea(engine::World& world) {
  // Unlike NoticeContent this accepts an empty area, because it is used to enlarge the area before
  // there are any notices.
  for (auto* notices : world.FindObjectsOfType<RewardMessageUI>(true))
    if (auto* c = notices->content.Get()) return c;
  return nullptr;
}

}  // namespace

// --- start, switches, marks ---

void TrophyDemoDirector::Begin(net::NetworkIdentity* player) {
  me = player;
  // The film's names of ships, shelves and trophies go through the runs' fixture table,
  // which a client does not load by itself.
  RunFixtures::Ensure(world());
  // Numbers are written through the invariant formatter throughout, so the "en-US" culture
  // the film asks for is what every text shows already; the C locale stays untouched.
  outDir = StrArg("-demoout", (world().persistentDataPath() / DefaultFolder).string());
  // With an error code passed in, a failure to create the folder does not throw here.
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  StartRoutine(Run());
}

std::string TrophyDemoDirector::StrArg(std::string_view name, std::string_view def) {
  return LoadTestMode::StrArg(name, def);
}

// Reads 0 until the recorder exists. Timeline entries all take their time from here, which keeps
// them in step with the video rather than with game time.
double TrophyDemoDirector::RecTime() const {
  const auto* r = rec.Get();
  return r ? r->Seconds() : 0.0;
}

// Entries made while the timeline is closed are dropped silently, and Caption does the same.
void TrophyDemoDirector::Mark(std::string_view type) {
  if (timeline.isOpen()) timeline.Mark(RecTime(), type);
}

void TrophyDemoDirector::Caption(std::string_view text, double dur) {
  if (timeline.isOpen()) timeline.Caption(RecTime(), dur, text);
}

// Returns at once and lets the measuring run beside the script. The target is kept as a handle
// because it may be destroyed before it is measured.
void TrophyDemoDirector::Focus(ui::RectTransform* rt, double dur, double zoom) {
  if (!rt) return;
  StartRoutine(FocusNextFrame(engine::Handle<ui::RectTransform>(rt), dur, zoom));
}

// Turns a rectangle with its origin at the bottom left into whole pixels counted from the top
// left. The new y is the distance from the screen's top to the rectangle's top edge: with a height
// of 1080, y 100 and height 200 it is 1080 - (100 + 200) = 780.
TrophyDemoDirector::FocusBox TrophyDemoDirector::FocusOf(const ScreenRectF& r, int screenH) {
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(screenH - (r.y + r.height))),
          static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
}

engine::Routine TrophyDemoDirector::FocusNextFrame(engine::Handle<ui::RectTransform> rt, double dur, double zoom) {
  // A panel that has just opened or grown settles its layout over the next frame.
  co_await engine::NextFrame();
  co_await engine::EndOfFrame();
  // Resolved only after both waits: the target may be gone by now and the timeline may have been
  // closed. The time written is also that of the measurement, not of the call to Focus.
  auto* r = rt.Get();
  if (!r || !timeline.isOpen()) co_return;
  const FocusBox b = FocusOf(ShowcaseDirector::ScreenRect(r), render::Screen::Of(world()).height);
  timeline.Focus(RecTime(), dur, zoom, b.x, b.y, b.w, b.h);
}

// Ends when the condition holds or the time is up, and does not say which, so a caller that cares
// has to check again. A condition that already holds costs no frame. Unscaled time keeps the limit
// independent of the game's time scale.
engine::Routine TrophyDemoDirector::WaitFor(std::function<bool()> done, double timeout) {
  const double end = world().time().unscaledTime + timeout;
  while (!done() && world().time().unscaledTime < end) co_await engine::NextFrame();
}

// --- finders ---

std::string TrophyDemoDirector::ShipNameOf(std::string_view objectName) {
  // Makes a spawned object's name comparable with a ship's name: "Sea_Wolf (Clone)(Clone)" loses
  // both suffixes of 7 characters, becomes "Sea Wolf " and is then trimmed to "Sea Wolf".
  std::string s(objectName);
  for (size_t at; (at = s.find("(Clone)")) != std::string::npos;) s.erase(at, 7);
  std::replace(s.begin(), s.end(), '_', ' ');
  return Trimmed(s);
}

std::string TrophyDemoDirector::NpcName(const NpcIdentityOnline& npc) { return Trimmed(npc.npcName.Value()); }

// Picks the nearest active ship whose cleaned object name or whose own name matches exactly.
// Without a player there is nothing to measure from and the result is null.
NpcIdentityOnline* TrophyDemoDirector::FindNpc(std::string_view name) const {
  auto* self = me.Get();
  if (!self) return nullptr;
  const Vec3 at = self->gameObject().transform().position();
  NpcIdentityOnline* best = nullptr;
  float bestD = 0;
  for (auto* npc : world().FindObjectsOfType<NpcIdentityOnline>()) {
    if (!npc->isActiveAndEnabled() || !npc->gameObject().activeInHierarchy()) continue;
    // A ship is skipped only when both names differ, so a match on either one is enough.
    if (ShipNameOf(npc->gameObject().name()) != name && NpcName(*npc) != name) continue;
    const float d = PlaneDistance(npc->gameObject().transform().position(), at);
    if (!best || d < bestD) best = npc, bestD = d;  // a tie keeps the first found
  }
  return best;
}

// An unknown id yields the first shelf rather than null, so the tour still has something to show.
// Two different ids can therefore end up on the same shelf.
TrophyShelfUI* TrophyDemoDirector::Shelf(std::span<TrophyShelfUI* const> shelves, std::string_view id) {
  for (auto* s : shelves)
    if (s && s->shelfId == id) return s;
  return shelves.empty() ? nullptr : shelves.front();
}

// Null when the room, its list or the row is missing. The row is valid only until the next rebuild
// of the list, so look it up again after a wait instead of keeping the pointer.
TrophyListRowUI* TrophyDemoDirector::Row(TrophyRoomPanelUI* room, std::string_view trophyId) {
  auto* content = room ? room->trophyListContent.Get() : nullptr;
  if (!content) return nullptr;
  for (auto* row : content->gameObject().GetComponentsInChildren<TrophyListRowUI>(true))
    // The list is rebuilt after every change: the rows on their way out are not it.
    if (row->trophyId == trophyId && !row->gameObject().Destroyed()) return row;
  return nullptr;
}

size_t TrophyDemoDirector::ShelvesShown(TrophyRoomPanelUI* room) {
  size_t n = 0;
  // Handles whose shelf no longer exists do not count, which keeps the number in the caption equal
  // to the shelves that are there.
  if (room)
    for (const auto& s : room->shelfUis) n += s.Get() != nullptr;
  return n;
}

size_t TrophyDemoDirector::TrophiesListed(TrophyRoomPanelUI* room) {
  auto* content = room ? room->trophyListContent.Get() : nullptr;
  if (!content) return 0;
  // The template row may sit among the real ones under the same content, so it is left out of the
  // count, as are rows already being destroyed.
  const auto* templ = room->trophyListRowTemplate.Get();
  size_t n = 0;
  for (auto* row : content->gameObject().GetComponentsInChildren<TrophyListRowUI>(true))
    n += row != templ && !row->gameObject().Destroyed();
  return n;
}

std::string TrophyDemoDirector::ShelvesCaption(size_t shelves) {
  // Words cover 0 to 12 and digits take over from there: 0 gives "No shelves", 1 gives "One
  // shelf", 13 gives "13 shelves". The array index is the number itself, so the order of the words
  // matters.
  static constexpr const char* kWords[] = {"No",    "One",   "Two",   "Three", "Four",   "Five",  "Six",
                                           "Seven", "Eight", "Nine",  "Ten",   "Eleven", "Twelve"};
  const std::string count = shelves < std::size(kWords) ? kWords[shelves] : std::to_string(shelves);
  // The space after the last hex escape is needed: an "e" straight after it would be read as one
  // more hex digit.
  return count + (shelves == 1 ? " shelf" : " shelves") + " \xE2\x80\x94 each shelf has its own trophies.";
}

std::string TrophyDemoDirector::ShelfCaption(std::string_view shelfName, std::string_view holds) {
  return std::string(shelfName) + ": " + std::string(holds);
}

// Each noun is made singular by itself: 1 and 3 give "1 trophy. 3 shelves. Permanent bonuses."
std::string TrophyDemoDirector::ClosingCaption(size_t trophies, size_t shelves) {
  return std::to_string(trophies) + (trophies == 1 ? " trophy. " : " trophies. ") + std::to_string(shelves) +
         (shelves == 1 ? " shelf." : " shelves.") + " Permanent bonuses.";
}

// A missing shelf gives empty text, while a missing table is left to ShelfName, which is then
// given null.
std::string TrophyDemoDirector::ShelfTitle(const TrophyShelfUI* shelf) {
  if (!shelf) return {};
  const auto* table = TrophyDatabase::Instance();
  return TrophyText::ShelfName(table ? table->GetShelf(shelf->shelfId) : nullptr);
}

// Turns the wheel one notch at a time until the row lies fully inside the list's view. It gives up
// when the row or list is missing, when nothing is under the cursor, when the list stops moving,
// or after MaxWheelNotches.
engine::Routine TrophyDemoDirector::ScrollIntoView(engine::Handle<TrophyRoomPanelUI> room, std::string trophyId) {
  for (int notch = 0; notch < MaxWheelNotches && ped; ++notch) {
    // The list is rebuilt after every change: the row is looked up afresh each notch.
    auto* row = Row(room.Get(), trophyId);
    auto* scroll = row ? row->GetComponentInParent<ui::ScrollRect>() : nullptr;
    auto* content = scroll ? scroll->content.Get() : nullptr;
    if (!content) co_return;
    // A scroll area without a viewport of its own is measured by its own rectangle.
    ui::RectTransform* viewport = scroll->viewport.Get() ? scroll->viewport.Get() : RectOf(&scroll->gameObject());
    const ScreenRectF view = ShowcaseDirector::ScreenRect(viewport);
    const ScreenRectF r = ShowcaseDirector::ScreenRect(RectOf(&row->gameObject()));
    // A row below the view wants the wheel turned towards the player (a negative step).
    const float step = r.y < view.y ? -1.0f : r.y + r.height > view.y + view.height ? 1.0f : 0.0f;
    if (step == 0) co_return;
    // The cursor goes to the middle of the view once, before the first notch, so that the object
    // found under it lies in the list. A row already in view returns above, without any cursor
    // movement.
    if (notch == 0) {
      co_await MoveCursorTo(Vec2{view.x + view.width / 2, view.y + view.height / 2}, 0.6f);
      if (!ped) co_return;
    }
    engine::GameObject* top = TopUnderCursor();
    if (!top) co_return;
    // The content's position is compared before and after the wheel event, which is the only sign
    // that the list could still move.
    const Vec2 before = content->anchoredPosition;
    ped->position = cursorPos;
    ped->scrollDelta = {0, step};
    // The event climbs from the object under the cursor to the first parent that handles
    // scrolling, so it works whichever part of a row is hit.
    ui::ExecuteEvents::ExecuteHierarchy<ui::IScrollHandler>(top, [&](ui::IScrollHandler& h) { h.OnScroll(*ped); });
    // The same pointer data serves the whole script, so the wheel step is cleared and cannot leak
    // into a later event.
    ped->scrollDelta = {};
    const Vec2 after = content->anchoredPosition;
    // The list's end: it is clamped there and the row is as near as it gets.
    if (after.x == before.x && after.y == before.y) co_return;
    co_await engine::WaitSeconds(WheelNotch);
  }
}

// Sails into range if needed, selects the ship and starts the attack. It returns once the attack
// has been asked for. Watching the fight is left to the loop in Run.
engine::Routine TrophyDemoDirector::Attack(engine::Handle<NpcIdentityOnline> target) {
  auto* npc = target.Get();
  auto* self = me.Get();
  if (!npc || !self) co_return;
  // The marker may sit on the ship itself, above it or below it, so the parents are tried first
  // and then the children.
  engine::Handle<TargetableEntity> marker(npc->GetComponentInParent<TargetableEntity>());
  if (!marker) marker = npc->GetComponentInChildren<TargetableEntity>();
  engine::Handle<PlayerTargeting> targeting(self->GetComponent<PlayerTargeting>());
  const Vec3 to = npc->gameObject().transform().position();
  const Vec3 from = self->gameObject().transform().position();
  const float d = PlaneDistance(to, from);
  // Beyond 6.5 units the ship heads for the point 4.5 units short of the target on the line
  // between them. From (9,0) to a target at (0,0) that is (4.5,0).
  if (d > 6.5f) {
    const Vec3 near = d > 0 ? Vec3{to.x + (from.x - to.x) / d * 4.5f, to.y + (from.y - to.y) / d * 4.5f, to.z} : to;
    if (auto* input = self->GetComponent<ShipMovementInput>()) input->RequestMoveFromClient(near);
    // The wait grows with the way to go and stops at 4 s: a distance of 9 gives (9 - 4.5) / 2.4 =
    // 1.875 s, and from 14.1 units on the limit applies.
    co_await engine::WaitSeconds(std::min((d - 4.5f) / 2.4f, 4.0f));
  }
  // The target may have been destroyed during the approach, so its handle is read again before its
  // position is used.
  if (auto* t = target.Get()) co_await MoveCursorWorld(t->gameObject().transform().position(), 0.6f);
  co_await ClickRipple();
  // The selection is requested directly from the targeting component, so it does not depend on the
  // cursor hitting a ship that moves.
  if (auto* t = targeting.Get(); t && marker) t->SelectTarget(marker.Get());
  else Skipped("the fought ship's target marker");
  co_await engine::WaitSeconds(0.35);
  auto* bottom = world().FindObjectOfType<BottomPanelUI>(true);
  auto* button = bottom ? bottom->attackButton.Get() : nullptr;
  if (button) {
    co_await MoveCursorTo(RectOf(engine::Handle<ui::Button>(button)), 0.6f);
    co_await Click(0);
  }
  // The direct request is the fallback for a missing button, or for a click after which no
  // automatic attack is running.
  if (auto* s = me.Get())
    if (auto* combat = s->GetComponent<PlayerCombatOnline>(); combat && (!button || !combat->IsAutoAttacking()))
      combat->RequestAttackCurrentTarget();
  // Parks the cursor at a fixed share of the screen: at 1920 by 1080 that is about (1075, 389).
  const auto& screen = render::Screen::Of(world());
  co_await MoveCursorTo(Vec2{0.56f * screen.width, 0.36f * screen.height}, 0.8f);
}

// --- the script ---

engine::Routine TrophyDemoDirector::Run() {
  const auto* table = TrophyDatabase::Instance();
  // Resolved once and copied into the conditions below, so the fight, the drags and the checks all
  // speak of the same trophy.
  const std::string renegade = Shipped(Renegade);
  const std::string foughtShip = Shipped(FoughtShip);
  const auto unlocked = [this, renegade] { return trophy.Get() && trophy->IsTrophyUnlocked(renegade); };

  // Preparation: the server half's progress, the language, the pointer.
  if (auto* self = me.Get()) trophy = self->GetComponent<PlayerTrophyOnline>();
  // Waits at most 60 s for the account's progress. When the time is up the script goes on
  // regardless, and later steps cope with what is missing.
  const double prepEnd = world().time().unscaledTime + 60;
  while (world().time().unscaledTime < prepEnd) {
    const auto* def = table ? table->GetTrophy(renegade) : nullptr;
    auto* t = trophy.Get();
    // The room's load flag lives on the server; here the synchronised progress itself says
    // that the account's room has arrived.
    if (t && def && !def->unlockRequirements.empty()) {
      const auto progress = t->GetRequirementProgress(def);
      // The first task has to stand within PreparedShortBy of its goal. If the goal were 10 and
      // PreparedShortBy 1, a progress of 9 would end the wait.
      if (!progress.empty() && progress.front() >= def->unlockRequirements.front().Need() - PreparedShortBy) break;
    }
    co_await engine::WaitSecondsRealtime(0.5);
  }
  if (auto* loc = LocalizationManager::Instance()) {
    // The current language has to be saved before the switch, and the flag tells RestoreLanguage
    // that there is something to put back.
    originalLanguage = loc->CurrentLanguage();
    languageChanged = true;
    BotLanguage::Switch(*loc, GameLanguage::English);
  }
  // The monthly login window opens by itself after a login and would cover the room.
  BotPanelSteps::HideLoginBonus();
  auto& events = ui::EventSystem::Of(world());
  // Real mouse and touch input no longer reach the interface.
  events.enabled = false;
  // Has to exist before the first scroll, since ScrollIntoView does nothing without it.
  ped = std::make_unique<ui::PointerEventData>();
  ped->eventSystem = &events;
  const auto& screen = render::Screen::Of(world());
  cursorPos = {0.62f * screen.width, 0.4f * screen.height};
  BuildCursor();
  co_await engine::WaitSeconds(3);

  TrophyRoomPanelUI* room = TrophyRoomPanelUI::Find(world());
  // The raw pointer is good only until the next wait, so later steps go through this handle.
  engine::Handle<TrophyRoomPanelUI> roomH(room);
  // The panels are enlarged before the recorder starts, so the change of size is not in the video.
  if (room) ScaleUp(RectOf(room->root.Get()), 1.3f);
  else Skipped("the trophy room");
  if (auto* d = TrophyActivateShelfDialogUI::Find(world())) ScaleUp(RectOf(d->root.Get()), 1.35f);
  if (auto* d = TrophyLevelUpDialogUI::Find(world())) ScaleUp(RectOf(d->root.Get()), 1.35f);
  if (auto* p = TrophyInfoPanelUI::Find(world())) ScaleUp(p->panelRect.Get(), 1.3f);
  if (auto* n = NoticeArea(world())) ScaleUp(n, 1.45f);

  auto* recorder = gameObject().AddComponent<FrameRecorder>();
  rec = recorder;
  const auto started = recorder->Begin((outDir / "raw.mp4").string(), StrArg("-ffmpeg", "ffmpeg"));
  if (!started) {
    // Leaves the reason in a file in the output folder, so whoever started the run can read it
    // after the program has quit.
    std::ofstream(outDir / "failed.txt", std::ios::binary | std::ios::trunc) << "recorder did not start: " << started.reason
                                                                             << "\n";
    engine::Log::Warning("[TrophyDemoDirector] Kayıt başlamadı: {}", started.reason);
    finished = true;
    RestoreLanguage();
    world().RequestQuit(ExitFailed);
    co_return;
  }
  // Opened only once the recorder runs, because RecTime would otherwise stamp entries with 0. The
  // screen size goes in first, as the focus boxes that follow are in pixels of that screen.
  timeline.Open(outDir / "timeline.jsonl");
  timeline.Meta(RecTime(), screen.width, screen.height);
  co_await engine::WaitSeconds(0.2);

  // The fight.
  Caption("Every trophy is earned in battle.", 4);
  // The opening move is for show: the ship sails to 5 units from the target, and Attack later
  // decides whether to come closer.
  if (auto* target = FindNpc(foughtShip); target && me.Get()) {
    const Vec3 to = target->gameObject().transform().position();
    const Vec3 from = me->gameObject().transform().position();
    const float d = PlaneDistance(to, from);
    // The check for a distance above 0 avoids dividing by zero when both ships share a position.
    const Vec3 near = d > 0 ? Vec3{to.x + (from.x - to.x) / d * 5, to.y + (from.y - to.y) / d * 5, to.z} : to;
    engine::Handle<engine::GameObject> self(&me->gameObject());
    co_await MoveCursorWorld(near, 0.9f);
    // Started without waiting for it, so the ripple plays while the ship is already setting off.
    StartRoutine(ClickRipple());
    if (self)
      if (auto* input = self->GetComponent<ShipMovementInput>()) input->RequestMoveFromClient(near);
  }
  co_await engine::WaitSeconds(3.2);

  Caption("Hit the named ships and sea monsters to complete a trophy's tasks.", 5.5);
  // The 45 s are checked between passes only, so an attack begun just before the end still runs
  // through its own waits of up to 12 s and more.
  const double fightEnd = world().time().unscaledTime + 45;
  // The search repeats every half second, and this flag keeps it from logging the missing ship
  // each time.
  bool missingShipTold = false;
  while (!unlocked() && world().time().unscaledTime < fightEnd) {
    engine::Handle<NpcIdentityOnline> target(FindNpc(foughtShip));
    if (!target) {
      if (!missingShipTold) Skipped("the fought ship " + foughtShip);
      missingShipTold = true;
      co_await engine::WaitSeconds(0.5);
      continue;
    }
    co_await Attack(target);
    // After 12 s the attack is started afresh on whichever matching ship is nearest by then. The
    // watch ends sooner when the target is gone or inactive, or the trophy unlocks.
    const double watchEnd = world().time().unscaledTime + 12;
    while (target && target->gameObject().activeInHierarchy() && !unlocked() && world().time().unscaledTime < watchEnd)
      co_await engine::NextFrame();
  }
  co_await engine::WaitSeconds(0.4);
  if (auto* notices = NoticeContent(world())) Focus(notices, 3.5, 2.2);
  Caption("Finish every task and the trophy unlocks!", 3.5);
  co_await engine::WaitSeconds(3.6);
  // Ends the attack before the tour of the room, whether or not the trophy was unlocked in time.
  if (auto* self = me.Get())
    if (auto* combat = self->GetComponent<PlayerCombatOnline>()) combat->RequestStopAttack();
  co_await engine::WaitSeconds(0.6);

  // Opening the room and the shelves.
  Caption("Open the Trophy Room from the top bar.", 3.2);
  BotPanelSteps::HideLoginBonus();
  auto* top = TopPanelUI::Find(world());
  if (auto* button = top ? RectOf(top->trophyButton) : nullptr) {
    co_await MoveCursorTo(button, 1.1f);
    Focus(button, 1.6, 3);
    co_await engine::WaitSeconds(0.6);
    co_await Click(0);
    co_await engine::WaitSeconds(1.2);
  } else {
    Skipped("the top bar's trophy button");
  }
  std::vector<TrophyShelfUI*> shelves;
  if ((room = roomH.Get()))
    for (const auto& s : room->shelfUis)
      if (s.Get()) shelves.push_back(s.Get());
  const std::string s1 = Shipped("shelf_1"), s2 = Shipped("shelf_2"), s3 = Shipped("shelf_3");
  // Turned into handles before the next wait, so the raw pointers in the list are never used after
  // one.
  engine::Handle<TrophyShelfUI> hunter(Shelf(shelves, s1)), captain(Shelf(shelves, s2)), warlord(Shelf(shelves, s3));
  if (!FirstSlot(captain.Get()) || !FirstSlot(hunter.Get())) Skipped("a shelf's first slot");
  // Resolved again on each call, because the room may have gone between two steps.
  const auto roomRoot = [&] { return roomH.Get() ? RectOf(roomH->root.Get()) : nullptr; };
  Focus(roomRoot(), 7.5, 1.12);
  // The counts and names are the room's own, so the captions say what the picture shows.
  Caption(ShelvesCaption(ShelvesShown(roomH.Get())), 3);
  co_await engine::WaitSeconds(1.2);
  const auto title = [](const engine::Handle<TrophyShelfUI>& s) { return s.Get() ? RectOf(s->titleText) : nullptr; };
  co_await MoveCursorTo(title(hunter), 0.8f);
  Caption(ShelfCaption(ShelfTitle(hunter.Get()), "sea monster trophies."), 2.2);
  co_await engine::WaitSeconds(2.2);
  co_await MoveCursorTo(title(captain), 0.6f);
  Caption(ShelfCaption(ShelfTitle(captain.Get()), "NPC fleet and boss trophies."), 2.2);
  co_await engine::WaitSeconds(2.2);
  co_await MoveCursorTo(title(warlord), 0.6f);
  Caption(ShelfCaption(ShelfTitle(warlord.Get()), "PvP, boarding and tower trophies."), 2.4);
  co_await engine::WaitSeconds(2.5);

  // Hovering a trophy.
  // A row's picture, or the row itself where it has none.
  const auto rowIcon = [&](std::string_view id) -> ui::RectTransform* {
    auto* row = Row(roomH.Get(), id);
    if (!row) {
      Skipped("the row of " + std::string(id));
      return nullptr;
    }
    auto* icon = row->icon.Get();
    // A picture that exists but is inactive counts as none, as the cursor would be sent to
    // something not shown.
    return icon && icon->gameObject().activeInHierarchy() ? RectOf(row->icon) : RectOf(&row->gameObject());
  };
  const auto infoRect = [this]() -> ui::RectTransform* {
    auto* p = TrophyInfoPanelUI::Find(world());
    return p ? p->panelRect.Get() : nullptr;
  };
  Caption("Hover a trophy to see its tasks, your progress and its reward.", 5);
  co_await ScrollIntoView(roomH, Shipped(Ironjaw));
  if (auto* icon = rowIcon(Shipped(Ironjaw))) {
    co_await MoveCursorTo(icon, 1);
    co_await engine::WaitSeconds(0.15);
    // Comes after the cursor has reached the row, and Focus itself measures a frame later, so the
    // info panel has had time to appear and settle. The wiggle lasts as long as the zoom.
    Focus(infoRect(), 4.6, 1.55);
    co_await Wiggle(4.6f);
  }
  co_await ScrollIntoView(roomH, Shipped(FrozenHeart));
  if (auto* icon = rowIcon(Shipped(FrozenHeart))) {
    co_await MoveCursorTo(icon, 0.6f);
    co_await Wiggle(1.6f);
  }

  // Unlocking a slot.
  const auto slotLevel = [this](const std::string& shelf) { return trophy.Get() ? trophy->GetSlotLevel(shelf, 0) : 0; };
  // The same button and dialog serve both unlocking the slot and raising its level, so both steps
  // share these finders.
  const auto activate = [&]() -> ui::RectTransform* {
    auto* slot = FirstSlot(captain.Get());
    return slot ? RectOf(slot->activateButton) : nullptr;
  };
  const auto dialogRoot = [this]() -> ui::RectTransform* {
    auto* d = TrophyActivateShelfDialogUI::Find(world());
    return d ? RectOf(d->root.Get()) : nullptr;
  };
  const auto buyButton = [this]() -> ui::RectTransform* {
    auto* d = TrophyActivateShelfDialogUI::Find(world());
    return d ? RectOf(d->buyButton) : nullptr;
  };
  Caption("Unlock a slot on the shelf first.", 3.2);
  if (auto* button = activate()) {
    co_await MoveCursorTo(button, 1);
    co_await engine::WaitSeconds(0.3);
    co_await Click(0);
    co_await engine::WaitSeconds(0.5);
    if (auto* dialog = dialogRoot()) {
      Focus(dialog, 3.2, 1.45);
      co_await engine::WaitSeconds(1.4);
      co_await MoveCursorTo(buyButton(), 0.8f);
      co_await engine::WaitSeconds(0.3);
      co_await Click(0);
      // Waits for the slot's level itself rather than for the dialog to close. After 5 s the
      // script continues either way.
      co_await WaitFor([&] { return slotLevel(s2) > 0; }, 5);
      co_await engine::WaitSeconds(0.6);
    }
  }

  // Placing the trophy.
  const auto inCaptain = [&] { return trophy.Get() && trophy->GetTrophyInSlot(s2, 0).value_or("") == renegade; };
  // This routine reads its captures by reference while it runs, so it has to be awaited while the
  // named lambda and the locals of Run are alive. It ends without a drag if the row or the slot is
  // missing.
  const auto dragRenegade = [&](TrophyShelfUI* onto, float dur) -> engine::Routine {
    auto* row = Row(roomH.Get(), renegade);
    auto* slot = SlotRect(onto);
    if (!row || !slot) co_return;
    // The drag begins on the row's own drag source if it has one, then on its picture, then on the
    // whole row.
    engine::GameObject* source = row->dragSource.Get() ? &row->dragSource->gameObject()
                                 : row->icon.Get()     ? &row->icon->gameObject()
                                                       : &row->gameObject();
    co_await Drag(source, slot, dur);
  };
  Caption("Drag an unlocked trophy onto a slot of its own shelf.", 4.2);
  co_await ScrollIntoView(roomH, renegade);
  // The icon is looked up after the scroll, which may have moved or rebuilt the rows. Both ends of
  // the drag must exist before the cursor sets off.
  if (auto* icon = rowIcon(renegade); icon && SlotRect(captain.Get())) {
    co_await MoveCursorTo(icon, 1);
    co_await engine::WaitSeconds(0.3);
    Focus(roomRoot(), 3.2, 1.2);
    co_await dragRenegade(captain.Get(), 1.4f);
    co_await WaitFor(inCaptain, 5);
    co_await engine::WaitSeconds(0.5);
  }
  Caption("Its bonus is active right away.", 3.4);
  if (auto* slot = SlotRect(captain.Get())) {
    co_await MoveCursorTo(slot, 0.6f);
    Focus(infoRect(), 3.2, 1.5);
    co_await Wiggle(3.4f);
  }

  // The wrong shelf.
  Caption("A trophy only fits on its own shelf.", 3.6);
  co_await ScrollIntoView(roomH, renegade);
  if (auto* icon = rowIcon(renegade); icon && SlotRect(hunter.Get())) {
    co_await MoveCursorTo(icon, 0.9f);
    // No state is waited for here, because this drag shows a trophy on a shelf that is not its
    // own. The result is shown by a notice, if one appears.
    co_await dragRenegade(hunter.Get(), 1.2f);
    co_await engine::WaitSeconds(0.3);
    if (auto* notices = NoticeContent(world())) Focus(notices, 2.6, 1.8);
    co_await engine::WaitSeconds(2.8);
  }

  // Levelling the slot and the trophy.
  Caption("Level up the slot with pearls to raise its limit\xE2\x80\xA6", 4.2);
  if (auto* button = activate()) {
    co_await MoveCursorTo(button, 1);
    co_await Click(0);
    co_await engine::WaitSeconds(0.5);
    if (auto* dialog = dialogRoot()) {
      Focus(dialog, 2.6, 1.45);
      co_await engine::WaitSeconds(1.2);
      co_await MoveCursorTo(buyButton(), 0.7f);
      co_await Click(0);
      // The slot was brought to level 1 above, so a level above 1 shows that this second purchase
      // has arrived. It comes before the trophy's own upgrade because, as the next caption says,
      // the slot's level is the trophy's limit.
      co_await WaitFor([&] { return slotLevel(s2) > 1; }, 5);
      co_await engine::WaitSeconds(0.8);
    }
  }
  // The letter after the hex escape has to be outside a to f, or it would be read as part of the
  // escape. The "t" ends it.
  Caption("\xE2\x80\xA6then level up the trophy itself. A trophy can't go above its slot's level.", 6.5);
  if (auto* slot = SlotRect(captain.Get())) {
    co_await MoveCursorTo(slot, 0.8f);
    co_await engine::WaitSeconds(0.2);
    co_await Click(0);
    co_await engine::WaitSeconds(0.5);
    if (auto* d = TrophyLevelUpDialogUI::Find(world()); d && RectOf(d->root.Get())) {
      // The dialog is held by handle across the 2.2 s pause and asked again for its button
      // afterwards.
      engine::Handle<TrophyLevelUpDialogUI> dialog(d);
      Focus(RectOf(d->root.Get()), 4.2, 1.4);
      co_await engine::WaitSeconds(2.2);
      co_await MoveCursorTo(dialog.Get() ? RectOf(dialog->upgradeButton) : nullptr, 0.8f);
      co_await engine::WaitSeconds(0.3);
      co_await Click(0);
      co_await WaitFor([&] { return trophy.Get() && trophy->GetTrophyLevel(renegade) > 1; }, 5);
      co_await engine::WaitSeconds(0.6);
    }
    co_await MoveCursorTo(SlotRect(captain.Get()), 0.6f);
    Focus(infoRect(), 2.8, 1.5);
    co_await Wiggle(3);
  }

  // Removing and placing again.
  Caption("Right-click to take a trophy off the shelf and swap it any time.", 4.4);
  if (SlotRect(captain.Get())) {
    co_await engine::WaitSeconds(0.8);
    // Button 1 is the right button. The cursor is not moved first: it still rests at the slot,
    // where the levelling step left it, so a new step in between would have to bring it back.
    co_await Click(1);
    // An empty result means that the slot is free again, which the next drag relies on.
    co_await WaitFor([&] { return trophy.Get() && !trophy->GetTrophyInSlot(s2, 0); }, 5);
    co_await engine::WaitSeconds(0.8);
  }
  co_await ScrollIntoView(roomH, renegade);
  if (auto* icon = rowIcon(renegade); icon && SlotRect(captain.Get())) {
    co_await MoveCursorTo(icon, 0.9f);
    co_await dragRenegade(captain.Get(), 1.2f);
    co_await WaitFor(inCaptain, 5);
    co_await engine::WaitSeconds(1.2);
  }

  // Closing.
  const std::string closing = ClosingCaption(TrophiesListed(roomH.Get()), ShelvesShown(roomH.Get()));
  Caption(closing, 3.4);
  if (auto* close = roomH.Get() ? RectOf(roomH->closeButton) : nullptr) {
    co_await MoveCursorTo(close, 1.2f);
    co_await engine::WaitSeconds(0.4);
    co_await Click(0);
  }
  // With the close step the closing caption has 1.2 + 0.4 + 2.6 = 4.2 s, enough for its 3.4 s
  // before the recording ends.
  co_await engine::WaitSeconds(2.6);
  co_await Finish();
}

// The order matters: the end mark needs an open timeline and a live clock, the recorder then
// finishes the video, and only after that are the results written and the quit requested.
engine::Routine TrophyDemoDirector::Finish() {
  Mark("end");
  auto* r = rec.Get();
  if (r) co_await r->End();
  timeline.Close();
  // Read again because the recorder may have gone while its end was awaited. Without it the run
  // counts 0 frames and has no exit status.
  r = rec.Get();
  const int64_t frames = r ? r->FramesWritten() : 0;
  // The outcome of this call decides the program's exit code.
  const bool ok = WriteRecordingCompletion(outDir, outDir / "raw.mp4", r ? r->ExitStatus() : std::nullopt,
                                           DemoDone::Frames(frames));
  finished = true;
  RestoreLanguage();
  world().RequestQuit(ok ? LoadTestMode::Bot::ExitDone : ExitFailed);
}

// Only logs. Skipping the step is up to the caller, so a call here does not stop the script.
void TrophyDemoDirector::Skipped(std::string_view what) {
  engine::Log::Info("[TrophyDemoDirector] Bulunamadı, adım atlanıyor: {}", what);
}

void TrophyDemoDirector::RestoreLanguage() {
  // The flag makes a second call harmless: Finish restores the language and the quit it requests
  // may lead here again.
  if (!languageChanged) return;
  if (auto* loc = LocalizationManager::Instance()) BotLanguage::Switch(*loc, originalLanguage);
  languageChanged = false;
}

// Covers a quit in the middle of the script, when Run never reaches Finish and the switched
// language would otherwise stay.
void TrophyDemoDirector::OnApplicationQuit() { RestoreLanguage(); }

}  // namespace tdw
