// The showcase's actions and waits: each shows with the drawn cursor what a player would do,
// then makes sure of the outcome through the game's own operations, so the film shows the
// same result when a synthetic click misses. `Safe` keeps an error inside one of them from
// ending more than that action.
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/bot/ShowcaseDirector.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/PlayerTargeting.h"
#include "game/maps/TargetableEntity.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/items/AmmoPanelUI.h"
#include "game/panels/market/MarketItemCardUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Screen.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Selectable.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

namespace {

using engine::Vec2;

// The error's type and message, as the run log shows it.
std::string Describe(std::exception_ptr e) {
  // An exception_ptr cannot be read directly, so the error is thrown again here and the catch
  // clauses below sort it by type.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    int status = 0;
    // The demangler returns a malloc'd string, or null with a non-zero status when it fails. In
    // that case the raw type name is used. The text is copied into `type` before the buffer is
    // freed, and freeing null does nothing.
    char* name = abi::__cxa_demangle(typeid(x).name(), nullptr, nullptr, &status);
    const std::string type = status == 0 && name ? name : typeid(x).name();
    std::free(name);
    return type + ": " + x.what();
  } catch (...) {
    return "unknown error";
  }
}

// Only `hay` is lowered, so `needle` must already be in lower case; a capital in it would never
// match.
bool ContainsLower(std::string_view hay, std::string_view needle) {
  return util::ToLowerInvariant(hay).find(needle) != std::string::npos;
}

bool Alive(const engine::Handle<engine::GameObject>& h) { return h.Get() && h.Get()->activeInHierarchy(); }

// Takes the first active and enabled object in the order the world lists them, or null when there
// is none.
template <typename T>
T* FirstActive(engine::World& w) {
  for (T* t : w.FindObjectsOfType<T>())
    if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

// Looks upwards from the object first and only then below it. The result can be null, which
// SelectAndAttack accepts.
TargetableEntity* TargetOf(engine::GameObject& go) {
  if (auto* te = go.GetComponentInParent<TargetableEntity>()) return te;
  return go.GetComponentInChildren<TargetableEntity>();
}

}  // namespace

// The waits below compare their deadlines with this clock instead of adding up frame times.
double ShowcaseDirector::RealNow() const { return world().time().realtimeSinceStartup(); }

// --- the wrapper ---

engine::Routine ShowcaseDirector::Safe(engine::Routine e, std::string name) {
  // The guard outlives this statement, so its callback captures a handle and a copy of the name.
  // If the director is gone by the time an error arrives, the handle gives null and nothing is
  // written.
  auto guard = std::make_shared<engine::RoutineGuard>();
  const engine::Handle<ShowcaseDirector> self(this);
  guard->report = [self, name](std::exception_ptr error) {
    if (auto* d = self.Get()) d->D("ERR " + name + ": " + Describe(error));
  };
  // The guard has to be attached before the next line, because awaiting moves the routine away.
  e.SetGuard(std::move(guard));
  co_await std::move(e);
}

// --- waits ---

bool ShowcaseDirector::GameReady() const {
  // Ready means connected, a local player with a map number of at least 1, and both the top and
  // the bottom panel active. A standard exception during the checks counts as not ready, so the
  // caller simply polls again.
  try {
    if (!net::NetworkClient::For(world()).isConnected()) return false;
    auto* player = me();
    auto* loc = player ? player->GetComponent<MapLocationOnline>() : nullptr;
    if (!loc || loc->mapNumber.Value() < 1) return false;
    return FirstActive<TopPanelUI>(world()) && FirstActive<BottomPanelUI>(world());
  } catch (const std::exception&) {
    return false;
  }
}

engine::Routine ShowcaseDirector::WaitInGame() {
  // Gives up after 180 seconds and returns just as it does on success, so a caller cannot tell the
  // two apart from the return alone.
  const double deadline = RealNow() + 180;
  std::optional<double> stableSince;
  while (RealNow() < deadline) {
    if (!GameReady()) {
      // One failed poll restarts the count, so the 8 seconds must pass without a gap. With polls
      // every half second, a game first seen ready at 10.0 is accepted at about 18.5, since
      // exactly 8 is not yet enough.
      stableSince.reset();
    } else if (!stableSince) {
      stableSince = RealNow();
    } else if (RealNow() - *stableSince > 8) {
      co_return;
    }
    co_await engine::WaitSeconds(0.5);
  }
}

engine::Routine ShowcaseDirector::WaitLeft(MapLocationOnline* l) {
  // The component may disappear while the loop is suspended, so it is looked up through a handle
  // on every pass. A vanished component ends the wait, as does the 12-second limit.
  const engine::Handle<MapLocationOnline> loc(l);
  const double deadline = RealNow() + 12;
  while (loc.Get() && MapRulesOnline::IsBonusMap(loc->mapNumber.Value()) && RealNow() < deadline)
    co_await engine::NextFrame();
  co_await engine::WaitSeconds(0.8);
}

engine::Routine ShowcaseDirector::WaitBonus(MapLocationOnline* l) {
  // The mirror image of WaitLeft: it loops while the map is not a bonus map, with the same time
  // limit and the same end when the component vanishes.
  const engine::Handle<MapLocationOnline> loc(l);
  const double deadline = RealNow() + 12;
  while (loc.Get() && !MapRulesOnline::IsBonusMap(loc->mapNumber.Value()) && RealNow() < deadline)
    co_await engine::NextFrame();
  co_await engine::WaitSeconds(1);
}

// --- clicks and panels ---

engine::Routine ShowcaseDirector::ClickAt(ui::Selectable* s, float dur) {
  // A missing or hidden control is skipped without moving the cursor or spending any time.
  if (!s || !s->gameObject().activeInHierarchy()) co_return;
  const engine::Handle<engine::GameObject> target(&s->gameObject());
  // Click takes no target, so the cursor must be brought over the control first.
  co_await MoveCursorTo(ui::RectTransform::Of(target.Get()), dur);
  co_await engine::WaitSeconds(0.08);
  co_await Click();
  co_await engine::WaitSeconds(0.12);
}

void ShowcaseDirector::ClickUi(engine::GameObject* go) { LoadTestMode::Bot::ClickUi(go); }

// Clicks the first active button whose name contains "close", then checks whether the panel still
// shows something and calls `fallback` if so. Both root and button are kept as handles because the
// click may destroy them.
engine::Routine ShowcaseDirector::CloseVia(engine::GameObject* r, std::function<void()> fallback) {
  if (!r) co_return;
  const engine::Handle<engine::GameObject> root(r);
  engine::Handle<engine::GameObject> close;
  for (auto* b : r->GetComponentsInChildren<ui::Button>())
    if (b->isActiveAndEnabled() && ContainsLower(b->gameObject().name(), "close")) {
      close = engine::Handle<engine::GameObject>(&b->gameObject());
      break;
    }
  if (auto* c = close.Get()) co_await ClickAt(c->GetComponent<ui::Button>(), 0.5f);
  // Gives the click a frame to take effect before the panel's state is read.
  co_await engine::NextFrame();
  // The root can stay active while its contents are hidden, so an active child with a
  // RectTransform is what marks the panel as possibly still open.
  if (auto* root_ = root.Get())
    for (auto* child : root_->children())
      if (child->activeSelf() && ui::RectTransform::Of(child)) {
        // The fallback runs when no close button exists any more or was ever found, or when the
        // button is still active. A button that exists but is now hidden means the click worked.
        // The break makes this happen at most once.
        if ((!close.Get() || Alive(close)) && fallback) fallback();
        break;
      }
  co_await engine::WaitSeconds(0.25);
}

void ShowcaseDirector::CloseAllPanels() {
  try {
    engine::World& w = world();
    // Each of these hides the first active panel of its type, and a type with no active panel is
    // skipped.
    if (auto* p = FirstActive<SettingsPanelUI>(w)) p->Hide();
    if (auto* p = FirstActive<MarketPanelUI>(w)) p->Hide();
    if (auto* p = FirstActive<RankingPanelUI>(w)) p->Hide();
    if (auto* p = FirstActive<ShipPanelUI>(w)) p->Hide();
    if (auto* p = FirstActive<GuildPanelUI>(w)) p->Hide();
    if (auto* c = CastlePanelUI::Instance()) c->Close();
    // The invite prompt opens by itself for a new account; it is no part of the film.
    if (auto* invite = w.GetSingleton<InvitePanelUI>(); invite && invite->IsOpen()) invite->Close();
  } catch (const std::exception& e) {
    D(std::string("close all: ") + e.what());
  }
}

// --- gliding over panels ---

std::vector<int> ShowcaseDirector::CardPicks(int n, int count) {
  std::vector<int> picks;
  if (n <= 0 || count <= 0) return picks;
  // Spreads the picks from the first card on: 10 cards and a count of 3 give step 3 and indices 0,
  // 3, 6. With 2 cards and a count of 5 the step is raised to 1 and the loop stops after 0, 1, so
  // no card is picked twice.
  const int step = std::max(1, n / count);
  for (int i = 0; i < n && i < count; ++i) picks.push_back((i * step) % n);
  return picks;
}

std::vector<int> ShowcaseDirector::ChildPicks(int n, int count) {
  std::vector<int> picks;
  if (n <= 0 || count <= 0) return picks;
  // Dividing by count + 1 keeps the picks away from the start: 10 children and a count of 3 give
  // step 2 and indices 2, 4, 6. Unlike CardPicks it returns exactly `count` entries, so 2 children
  // and a count of 3 give 1, 1, 1.
  const int step = std::max(1, n / (count + 1));
  for (int i = 0; i < count; ++i) picks.push_back(std::min(n - 1, (i + 1) * step));
  return picks;
}

engine::Routine ShowcaseDirector::HoverCards(engine::GameObject* r, int count, float each) {
  if (!r) co_return;
  // Handles, because the list is used across many frames and a card may be gone before its turn.
  std::vector<engine::Handle<ui::RectTransform>> cards;
  for (auto* c : r->GetComponentsInChildren<MarketItemCardUI>())
    if (c->isActiveAndEnabled())
      if (auto* rt = ui::RectTransform::Of(&c->gameObject())) cards.emplace_back(rt);
  // A panel without market cards is toured by its ordinary controls instead.
  if (cards.empty()) {
    co_await HoverChildren(r, count, each);
    co_return;
  }
  for (int i : CardPicks(static_cast<int>(cards.size()), count)) {
    co_await MoveCursorTo(cards[static_cast<size_t>(i)].Get(), each);
    co_await Wiggle(0.35f);
  }
}

engine::Routine ShowcaseDirector::HoverChildren(engine::GameObject* r, int count, float each) {
  if (!r) co_return;
  const auto& screen = render::Screen::Of(world());
  std::vector<engine::Handle<ui::RectTransform>> candidates;
  for (auto* s : r->GetComponentsInChildren<ui::Selectable>()) {
    if (!s->isActiveAndEnabled() || !s->gameObject().activeInHierarchy()) continue;
    // Close controls are left out so that the cursor does not linger on them.
    if (ContainsLower(s->gameObject().name(), "close")) continue;
    auto* rt = ui::RectTransform::Of(&s->gameObject());
    if (!rt) continue;
    const ScreenRectF sr = ScreenRect(rt);
    // Drops controls under 20 pixels wide or 14 high.
    if (sr.width < 20 || sr.height < 14) continue;
    // Drops only what lies wholly outside the screen; a control that is partly visible stays a
    // candidate.
    if (sr.x + sr.width < 0 || sr.y + sr.height < 0 || sr.x > screen.width || sr.y > screen.height) continue;
    candidates.emplace_back(rt);
  }
  if (candidates.empty()) {
    // With nothing to visit, the cursor wiggles for the `each` shares together: 3 stops of 0.5
    // give 1.5. A negative count is treated as 0.
    co_await Wiggle(each * static_cast<float>(std::max(0, count)));
    co_return;
  }
  for (int i : ChildPicks(static_cast<int>(candidates.size()), count)) {
    co_await MoveCursorTo(candidates[static_cast<size_t>(i)].Get(), each);
    co_await Wiggle(0.3f);
  }
}

// --- scrolling ---

engine::Routine ShowcaseDirector::ScrollTo(ui::ScrollRect* s, float target, float dur) {
  if (!s) co_return;
  const engine::Handle<ui::ScrollRect> sr(s);
  // The start is read once, so each frame interpolates between two fixed ends and rounding does
  // not build up.
  const float from = s->verticalNormalizedPosition();
  // A duration of 0 skips the loop, which also avoids dividing by it, and the list jumps straight
  // to the target.
  for (float t = 0; t < dur; t += static_cast<float>(world().time().deltaTime)) {
    if (!sr.Get()) co_return;
    sr->SetVerticalNormalizedPosition(from + (target - from) * std::clamp(Ease(t / dur), 0.0f, 1.0f));
    // Adds a small sine step to the cursor on each frame so that it sways while the list moves.
    cursorPos.y += 0.6f * std::sin(9 * t);
    co_await engine::NextFrame();
  }
  // The last pass of the loop still has t below dur, so the exact end position is set here.
  if (auto* v = sr.Get()) v->SetVerticalNormalizedPosition(target);
}

engine::Routine ShowcaseDirector::ScrollIntoView(ui::ScrollRect* s, ui::RectTransform* item, float dur) {
  if (!s || !item || !s->content.Get()) co_return;
  const engine::Handle<ui::ScrollRect> sr(s);
  // A scroll area without its own viewport is measured by its own rectangle.
  ui::RectTransform* viewRt = s->viewport.Get() ? s->viewport.Get() : ui::RectTransform::Of(&s->gameObject());
  const ScreenRectF V = ScreenRect(viewRt);
  const ScreenRectF I = ScreenRect(item);
  // An item already fully inside the view needs no scrolling.
  if (V.y <= I.y && I.y + I.height <= V.y + V.height && V.x <= I.x && I.x + I.width <= V.x + V.width) co_return;
  ui::RectTransform* content = s->content.Get();
  const engine::Vec3 scale = content->gameObject().transform().lossyScale();
  // The content's local size is scaled so that it can be set against the screen rectangles above.
  const float H = content->rect().height * scale.y;
  const float W = content->rect().width * scale.x;
  // The one-pixel margin skips content that practically fits and keeps the divisor below above 1.
  if (s->vertical && H > V.height + 1) {
    // The distance between the two centres is divided by the hidden length of the content. With
    // content 1000 high, a view of 400 and an item centred 150 lower, the change is -150 / 600 =
    // -0.25, so position 1.0 becomes 0.75. The clamp holds items near the ends within the range.
    const float target = std::clamp(
        s->verticalNormalizedPosition() + ((I.y + I.height / 2) - (V.y + V.height / 2)) / (H - V.height), 0.0f, 1.0f);
    co_await MoveCursorTo(ui::RectTransform::Of(&s->gameObject()), 0.3f);
    // The handle is read again after the cursor's move; ScrollTo returns at once on null.
    co_await ScrollTo(sr.Get(), target, dur);
    co_return;
  }
  // Reached only when the vertical branch did not apply, so a list that scrolls both ways is moved
  // vertically.
  if (s->horizontal && W > V.width + 1) {
    const float from = s->horizontalNormalizedPosition();
    const float target =
        std::clamp(from + ((I.x + I.width / 2) - (V.x + V.width / 2)) / (W - V.width), 0.0f, 1.0f);
    // ScrollTo drives the vertical position only, so the same easing is repeated here for the
    // horizontal one.
    for (float t = 0; t < dur; t += static_cast<float>(world().time().deltaTime)) {
      if (!sr.Get()) co_return;
      sr->SetHorizontalNormalizedPosition(from + (target - from) * std::clamp(Ease(t / dur), 0.0f, 1.0f));
      co_await engine::NextFrame();
    }
    if (auto* v = sr.Get()) v->SetHorizontalNormalizedPosition(target);
  }
}

// --- fighting ---

engine::Routine ShowcaseDirector::Attack(net::NetworkIdentity* target) {
  if (!target) co_return;
  co_await SelectAndAttack(&target->gameObject(), TargetOf(target->gameObject()));
}

engine::Routine ShowcaseDirector::SelectAndAttack(engine::GameObject* t, TargetableEntity* e) {
  // Selection comes before the attack, since both the button and the request act on the current
  // target. After each wait, objects are fetched again through handles or me().
  const engine::Handle<engine::GameObject> target(t);
  const engine::Handle<TargetableEntity> te(e);
  if (target.Get()) co_await MoveCursorWorld(target->transform().position(), 0.45f);
  co_await ClickRipple();
  auto* player = me();
  // Selects the target directly, so the outcome does not depend on the drawn click.
  if (auto* targeting = player ? player->GetComponent<PlayerTargeting>() : nullptr; targeting && te.Get())
    targeting->SelectTarget(te.Get());
  co_await engine::WaitSeconds(0.2);
  if (auto* b = bottom.Get(); b && b->attackButton.Get() && b->attackButton->gameObject().activeInHierarchy())
    co_await ClickAt(b->attackButton.Get(), 0.45f);
  player = me();
  // The request is sent only if the button click has not already started the auto-attack.
  if (auto* combat = player ? player->GetComponent<PlayerCombatOnline>() : nullptr; combat && !combat->IsAutoAttacking())
    combat->RequestAttackCurrentTarget();
  const auto& screen = render::Screen::Of(world());
  // Parks the cursor at 58 % of the width and 40 % of the height, which is (1113.6, 432) on a 1920
  // x 1080 screen.
  co_await MoveCursorTo(Vec2{0.58f * screen.width, 0.4f * screen.height}, 0.5f);
}

engine::Routine ShowcaseDirector::FightNearestNpc(float seconds) {
  const double end = RealNow() + seconds;
  engine::Handle<NpcIdentityOnline> current;
  while (RealNow() < end) {
    NpcIdentityOnline* c = current.Get();
    // A new target is sought once the current one is gone, hidden or below 1 hit point; until then
    // the loop only waits.
    if (!c || !c->gameObject().activeInHierarchy() || c->currentHp.Value() < 1) {
      current = engine::Handle<NpcIdentityOnline>(NearestNpc());
      if (auto* npc = current.Get()) {
        auto* player = me();
        if (player) {
          const engine::Vec3 at = player->gameObject().transform().position();
          const engine::Vec3 p = npc->gameObject().transform().position();
          const float dx = at.x - p.x, dy = at.y - p.y;
          const float dist = std::hypot(dx, dy);
          // Moves closer only from beyond 6 units, to a point 4.5 units from the NPC on the line
          // towards the player. An NPC at (0, 0) and a player at (10, 0) give (4.5, 0). The limit
          // also keeps `dist` from being zero in the division.
          if (dist > 6)
            if (auto* input = player->GetComponent<ShipMovementInput>())
              input->RequestMoveFromClient({p.x + 4.5f * dx / dist, p.y + 4.5f * dy / dist, 0});
        }
        co_await SelectAndAttack(&npc->gameObject(), TargetOf(npc->gameObject()));
      }
      // This pause also runs when no NPC was found; without it the loop would spin without
      // yielding a frame.
      co_await engine::WaitSeconds(0.3);
    }
    if (auto* alive = current.Get(); alive && alive->currentHp.Value() >= 1) co_await engine::WaitSeconds(0.3);
  }
}

// --- ammunition and items ---

engine::Routine ShowcaseDirector::SelectAmmo(std::string ammoId, std::vector<std::string> names) {
  auto* player = me();
  // Fetched before the panel work because the closing command needs it even when there is no
  // panel.
  const engine::Handle<PlayerAmmoInventoryOnline> inventory(player ? player->GetComponent<PlayerAmmoInventoryOnline>()
                                                                   : nullptr);
  engine::Handle<AmmoPanelUI> panel;
  if (auto* b = bottom.Get(); b && b->ammoPanel.Get()) panel = engine::Handle<AmmoPanelUI>(b->ammoPanel->GetComponent<AmmoPanelUI>());
  bool done = false;
  if (panel.Get()) {
    if (auto* b = bottom.Get(); b && b->cannonPanelButton.Get() && b->cannonPanelButton->gameObject().activeInHierarchy())
      co_await ClickAt(b->cannonPanelButton.Get(), 0.45f);
    // If the button click did not open the panel, or there was no button to click, it is opened
    // directly.
    if (auto* p = panel.Get(); p && (!p->root.Get() || !p->root->activeSelf())) p->Show(inventory.Get());
    co_await engine::WaitSeconds(0.4);
    engine::Handle<ui::Selectable> pick;
    if (auto* p = panel.Get())
      for (auto* row : p->gameObject().GetComponentsInChildren<AmmoPanelRow>()) {
        if (!row->isActiveAndEnabled()) continue;
        const std::string s = row->nameText.Get() ? util::ToLowerInvariant(row->nameText->text) : std::string();
        // The row's text has been lowered, so the entries of `names` must be in lower case. One
        // match is enough, and the first matching row wins.
        if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return s.find(n) != std::string::npos; }))
          continue;
        // Prefers the row's own button and falls back to the first selectable control below it.
        ui::Selectable* control = row->button.Get();
        if (!control) control = row->gameObject().GetComponentInChildren<ui::Selectable>();
        pick = engine::Handle<ui::Selectable>(control);
        break;
      }
    if (pick.Get()) {
      co_await ClickAt(pick.Get(), 0.45f);
      // Says only that a row was clicked; whether the ammunition really changed is checked at the
      // end.
      done = true;
    }
    co_await engine::WaitSeconds(0.3);
    if (auto* p = panel.Get(); p && p->root.Get() && p->root->activeSelf()) p->Hide();
  }
  // Sends the command when no row was clicked, or when the selected id still differs after the
  // click.
  if (auto* inv = inventory.Get(); inv && (!done || inv->selectedAmmoId.Value() != ammoId)) inv->CmdSelectAmmo(ammoId);
}

engine::Routine ShowcaseDirector::UseItem(std::string itemId, std::string spriteHint) {
  engine::Handle<ui::Image> icon;
  // Takes the first visible hotbar image whose sprite name contains `spriteHint`, which must be in
  // lower case.
  for (auto* img : world().FindObjectsOfType<ui::Image>()) {
    if (!img->sprite || !img->gameObject().activeInHierarchy() || !img->GetComponentInParent<HotbarPanelUI>()) continue;
    if (util::ToLowerInvariant(img->sprite->name).find(spriteHint) == std::string::npos) continue;
    icon = engine::Handle<ui::Image>(img);
    break;
  }
  if (auto* i = icon.Get()) {
    co_await MoveCursorTo(ui::RectTransform::Of(&i->gameObject()), 0.45f);
    co_await ClickRipple();
  }
  auto* player = me();
  // The command uses the item whether or not an icon was found; the icon only decides if the
  // cursor is shown going there.
  if (auto* items = player ? player->GetComponent<PlayerItemInventoryOnline>() : nullptr) items->CmdUseItem(itemId);
  co_await engine::WaitSeconds(0.25);
}

engine::Routine ShowcaseDirector::Shot(std::string n) {
  // `n` comes without an extension, and `outDir` must already have been set by Begin.
  co_await LoadTestMode::Bot::ShotTo(world(), outDir / (n + ".png"));
}

}  // namespace tdw
