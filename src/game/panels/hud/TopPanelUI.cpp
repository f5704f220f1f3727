/*
 * Runs the button bar at the top of the screen and the timed logout it offers. BuildTopPanel
 * assembles the bar, the currency read-out and the countdown box while the bar is inactive, then
 * wakes it; Start wires the buttons to their panels, brings in the menu strip and starts the admin
 * button's polling. A logout passes from CanStartLogoutNow through BeginCountdown and
 * LogoutCountdown to LogoutSequence, which leaves the network and quits. logoutRoutine,
 * sequenceRoutine_ and warningRoutine hold the running steps, zero meaning none, and the countdown
 * and the warnings share one box.
 */
#include "game/panels/hud/TopPanelUI.h"

#include <cmath>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/ShipMovement.h"
#include "game/common/DedicatedServer.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/hud/HudWidgets.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/hud/TopBarMenu.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/shell/AudioManager.h"
#include "game/shell/LocalizedText.h"
#include "net/NetworkClient.h"
#include "net/NetworkManager.h"
#include "net/NetworkServer.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Log;
using render::Color;
using ui::RectTransform;

std::string TopPanelUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// Straight-line distance over all three axes. The extra millionth absorbs rounding, so a shift of
// exactly MoveTolerance still counts as standing still.
bool TopPanelUI::MovedTooFar(engine::Vec3 start, engine::Vec3 now) {
  const engine::Vec3 d = now - start;
  // Compared in doubles: 0.05 in floats lies a hair above or below the tolerance.
  const double dist = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
  return dist > MoveTolerance + 1e-6;
}

TopPanelUI* TopPanelUI::Find(engine::World& world) { return world.FindObjectOfType<TopPanelUI>(true); }

// The object that holds the buttons is taken to be the trophy button's parent, or this panel's own
// object when there is no such button or parent. The answer is kept and worked out again only once
// the kept handle is empty.
GameObject* TopPanelUI::ButtonBar() {
  if (!buttonBar.Get()) {
    GameObject* trophyParent = trophyButton.Get() ? trophyButton->Owner()->parent() : nullptr;
    buttonBar = trophyParent ? trophyParent : Owner();
  }
  return buttonBar.Get();
}

void TopPanelUI::Awake() { ButtonBar(); }

namespace {

// Finds the panel component on the object itself first, then among its children. An empty handle
// or an object without that component makes the click do nothing.
template <typename T>
void TogglePanelOf(GameObject* panel) {
  if (!panel) return;
  T* p = panel->GetComponent<T>();
  if (!p) p = panel->GetComponentInChildren<T>(true);
  if (p) p->Toggle();
}

// Accepts null, which counts as not owned.
template <typename T>
bool OwnedLocally(const T* c) {
  return c && (c->isLocalPlayer() || c->isOwned());
}

}  // namespace

// The sound plays before the panel is looked up, so it is heard when the click closes the window
// and even when no panel is set.
void TopPanelUI::OpenPanel(GameObject* panel, void (*toggle)(GameObject*)) {
  UIAudioManager::PlayOpen();
  toggle(panel);
}

void TopPanelUI::Start() {
  // A button the scene lacks is skipped, so a partial bar still gets its other buttons wired.
  auto wire = [](engine::Handle<ui::Button>& b, std::function<void()> fn) {
    if (auto* button = b.Get()) button->onClick.AddListener(std::move(fn));
  };
  wire(logoutButton, [this] { StartLogoutCountdown(); });
  wire(cancelLogoutButton, [this] { CancelLogoutByButton(); });
  // Settings toggles directly, without the opening sound OpenPanel would play here.
  wire(settingsButton, [this] { TogglePanelOf<SettingsPanelUI>(settingsPanel.Get()); });
  wire(marketButton, [this] { OpenPanel(marketPanel.Get(), &TogglePanelOf<MarketPanelUI>); });
  wire(logbookButton, [this] {
    UIAudioManager::PlayOpen();
    // The panel handle only tells whether the scene has a logbook; the toggle itself goes to the
    // shared instance.
    if (!logbookPanel.Get()) return;
    if (auto* log = LogbookPanelUI::Instance()) log->Toggle();
  });
  wire(shipPanelButton, [this] { OpenPanel(shipPanel.Get(), &TogglePanelOf<ShipPanelUI>); });
  wire(rankingButton, [this] { OpenPanel(rankingPanel.Get(), &TogglePanelOf<RankingPanelUI>); });
  wire(guildButton, [this] { OpenPanel(guildPanel.Get(), &TogglePanelOf<GuildPanelUI>); });
  wire(mojoButton, [this] { OpenPanel(mojoPanel.Get(), &TogglePanelOf<MojoPanelUI>); });
  wire(questButton, [this] { OpenPanel(questPanel.Get(), &TogglePanelOf<QuestPanelUI>); });
  wire(trophyButton, [this] { OpenPanel(trophyPanel.Get(), &TogglePanelOf<TrophyRoomPanelUI>); });
  if (auto* admin = adminButton.Get()) {
    // Hidden until RefreshAdminButtonNow finds a local player with the admin role.
    admin->Owner()->SetActive(false);
    // Wired exactly once, whatever the scene put there.
    admin->onClick.RemoveAllListeners();
    admin->onClick.AddListener([this] {
      // The role is read again at the click, from the local player's own object, so a button still
      // showing after the role was lost opens nothing.
      FindLocalComponents();
      auto* role = localStats.Get() ? localStats->GetComponent<AdminSystem>() : nullptr;
      if (!role || !role->IsAdmin()) return;
      if (auto* panel = world().FindObjectOfType<AdminPanelUI>(true)) panel->Toggle();
      else Log::Warning("[TopPanelUI] AdminPanelUI bulunamadı.");
    });
  }
  if (auto* box = logoutCountdownPanel.Get()) box->SetActive(false);
  if (auto* t = countdownText.Get()) t->text.clear();
  TopBarMenu::Ensure(this);
  // A role change updates the button at once instead of waiting for the next poll; the polling
  // covers a local player that appears without such an event.
  roleChanged_ = ViewEvent<LocalStaffRoleChanged>::Subscribe(world(), [this](const LocalStaffRoleChanged&) {
    RefreshAdminButtonNow();
  });
  // Ends a loop that is already running, so there are never two polling side by side.
  if (adminButtonRoutine) StopRoutine(adminButtonRoutine);
  adminButtonRoutine = StartRoutine(AdminButtonCheck());
}

// The subscription's callback captures this panel, so it has to end before the panel is gone.
void TopPanelUI::OnDestroy() { roleChanged_.Reset(); }

// --- admin button ---

engine::Routine TopPanelUI::AdminButtonCheck() {
  // A dedicated server has no local player to show a button to, so the loop ends before its first
  // check.
  if (DedicatedServer::ActiveIn(world())) co_return;
  for (;;) {
    RefreshAdminButtonNow();
    // The floor of 0.1 s keeps an interval of zero or less from scanning every frame.
    co_await engine::WaitSeconds(std::max(0.1f, adminButtonRefreshInterval));
  }
}

void TopPanelUI::RefreshAdminButtonNow() {
  auto* button = adminButton.Get();
  if (!button) return;
  AdminSystem* staff = nullptr;
  // The network client's local player is asked first. Only when it yields no AdminSystem are all
  // of them scanned for one that is local or owned here.
  if (auto* lp = net::NetworkClient::For(world()).localPlayer()) staff = lp->Owner()->GetComponent<AdminSystem>();
  if (!staff)
    for (auto* a : world().FindObjectsOfType<AdminSystem>(true))
      if (OwnedLocally(a)) {
        staff = a;
        break;
      }
  const bool admin = staff && staff->IsAdmin();
  // Written only when the state differs, so the repeated polls leave an unchanged button alone.
  if (button->Owner()->activeSelf() != admin) button->Owner()->SetActive(admin);
  // Its tooltip names the window in the language shown.
  if (auto* tip = button->Owner()->GetComponent<ItemTooltipTrigger>(); tip && admin)
    if (std::string title = LocalizationManager::Text("ADMIN_PANEL_TITLE", "Yönetim Paneli"); tip->title != title)
      tip->SetContent(title, "");
}

// --- logout ---

void TopPanelUI::FindLocalComponents() {
  if (auto* s = localStats.Get(); s && !s->Destroyed()) return;
  localStats = nullptr;
  localCombat = nullptr;
  localMovement = nullptr;
  for (auto* s : world().FindObjectsOfType<PlayerStatsOnline>(true)) {
    if (!s->isLocalPlayer()) continue;
    localStats = s;
    localCombat = s->GetComponent<PlayerCombatOnline>();
    localMovement = s->GetComponent<ShipMovement>();
    return;
  }
}

// Refuses while the local ship attacks or is under attack, its own attack being tested first, so
// that message wins when both hold. Without a local ship there is nothing to protect and the
// logout may start. withWarnings decides whether a refusal is shown or stays silent.
bool TopPanelUI::CanStartLogoutNow(bool withWarnings) {
  FindLocalComponents();
  if (auto* c = localCombat.Get(); c && c->IsAutoAttacking()) {
    if (withWarnings) ShowWarning(L("LOGOUT_BLOCKED_DURING_ATTACK", "Saldırı esnasında çıkış yapamazsın."));
    return false;
  }
  auto* stats = localStats.Get();
  if (!stats) return true;
  if (stats->IsUnderAttack()) {
    if (withWarnings) ShowWarning(L("LOGOUT_BLOCKED_UNDER_ATTACK", "Saldırı altındayken çıkış yapamazsın."));
    return false;
  }
  return true;
}

// The silent way in for an automatic logout. True means a logout is under way, whether begun now
// or earlier, so repeated calls do not restart the timer; false means combat blocks it and the
// caller may try again.
bool TopPanelUI::TryTriggerAutoLogout() {
  if (logoutRoutine || sequenceRoutine_) return true;
  if (!CanStartLogoutNow(false)) return false;
  BeginCountdown();
  return true;
}

void TopPanelUI::StartLogoutCountdown() {
  // A second click during the countdown or the final sequence is ignored, otherwise two routines
  // would run towards the same exit.
  if (logoutRoutine || sequenceRoutine_) return;
  if (!CanStartLogoutNow(true)) return;
  BeginCountdown();
}

void TopPanelUI::CancelLogoutByButton() { CancelWithMessage(L("LOGOUT_CANCELLED_GENERIC", "Çıkış iptal edildi.")); }

// Without a movement component the origin stands in. A countdown begun without a ship therefore
// compares origin with origin and sees no movement while that stays so.
engine::Vec3 TopPanelUI::ShipPosition() const {
  auto* m = localMovement.Get();
  return m ? m->Owner()->transform().position() : engine::Vec3{};
}

// Callers must have passed CanStartLogoutNow, which also refreshes the local handles used here. A
// sailing ship is told to stop first, because the countdown cancels itself on movement, and the
// place it is measured from is taken after that.
void TopPanelUI::BeginCountdown() {
  if (auto* m = localMovement.Get(); m && m->IsMoving()) m->CmdStopNow();
  logoutStartPosition = ShipPosition();
  // A warning stopped here never reaches its own clean-up, so the lines below undo what it did: it
  // had hidden the cancel button and filled the message text.
  if (warningRoutine) {
    StopRoutine(warningRoutine);
    warningRoutine = 0;
  }
  if (auto* box = logoutCountdownPanel.Get()) box->SetActive(true);
  if (auto* b = cancelLogoutButton.Get()) b->Owner()->SetActive(true);
  if (auto* t = messageText.Get()) t->text.clear();
  logoutRoutine = StartRoutine(LogoutCountdown());
}

// Runs once a frame until the time is up or something cancels it. The ship's handles are read anew
// each round, since the ship may vanish between two frames.
engine::Routine TopPanelUI::LogoutCountdown() {
  auto* premium = localStats.Get() ? localStats->GetComponent<PlayerPremiumOnline>() : nullptr;
  // The length is fixed here, so gaining or losing premium during the countdown does not change
  // it.
  float timer = premium && premium->IsPremium() ? PremiumLogoutSeconds : logoutSeconds;
  for (;;) {
    // Tested before the cancel reasons, so once the time is used up a movement in that same frame
    // no longer stops the logout. With 0.01 s left and a frame of 0.016 s the timer falls to
    // -0.006, and the next round hands over to the sequence.
    if (timer <= 0) {
      logoutRoutine = 0;
      sequenceRoutine_ = StartRoutine(LogoutSequence());
      co_return;
    }
    const char* key = nullptr;
    const char* fallback = nullptr;
    auto* m = localMovement.Get();
    // Distance catches a ship that drifted or was displaced, IsMoving one that has just set off.
    // The first reason that holds picks the message: movement, then own attack, then being
    // attacked.
    if (MovedTooFar(logoutStartPosition, ShipPosition()) || (m && m->IsMoving())) {
      key = "LOGOUT_CANCELLED_MOVED";
      fallback = "Hareket ettiğin için çıkış iptal edildi.";
    } else if (auto* c = localCombat.Get(); c && c->IsAutoAttacking()) {
      key = "LOGOUT_CANCELLED_ATTACKED";
      fallback = "Saldırı başlattığın için çıkış iptal edildi.";
    } else if (auto* s = localStats.Get(); s && s->IsUnderAttack()) {
      key = "LOGOUT_CANCELLED_UNDER_ATTACK";
      fallback = "Saldırı altında olduğun için çıkış iptal edildi.";
    }
    if (key) {
      // Ends this routine: forget it before the cancel would stop it from inside.
      logoutRoutine = 0;
      CancelWithMessage(L(key, fallback));
      co_return;
    }
    // Rounded up, so 4.2 s shows 5 and 0.3 s shows 1; zero is never written, as the timer is above
    // zero here.
    if (auto* t = countdownText.Get()) t->text = std::to_string(static_cast<int>(std::ceil(timer)));
    timer -= world().time().deltaTime;
    co_await engine::NextFrame();
  }
}

// Stops the countdown if one runs and reports why. The box is hidden only for a moment, since the
// warning opens it again with the message. logoutRoutine must be zero by then, or the warning
// would leave the box open at its end.
void TopPanelUI::CancelWithMessage(const std::string& message) {
  if (logoutRoutine) StopRoutine(logoutRoutine);
  logoutRoutine = 0;
  if (auto* box = logoutCountdownPanel.Get()) box->SetActive(false);
  ShowWarning(message);
}

void TopPanelUI::ShowWarning(const std::string& message) {
  // Restarting gives the new message its full time; the older routine would otherwise close the
  // box while the newer text is still being read.
  if (warningRoutine) StopRoutine(warningRoutine);
  warningRoutine = StartRoutine(Warning(message));
}

// Takes the text by value, so the routine owns its copy even if its body runs after the caller's
// string is gone.
engine::Routine TopPanelUI::Warning(std::string message) {
  if (auto* box = logoutCountdownPanel.Get()) box->SetActive(true);
  if (auto* t = messageText.Get()) t->text = message;
  if (auto* t = countdownText.Get()) t->text.clear();
  // There is nothing to cancel while a warning shows; the button comes back at the end, or in
  // BeginCountdown if a countdown cuts the warning short.
  if (auto* b = cancelLogoutButton.Get()) b->Owner()->SetActive(false);
  co_await engine::WaitSeconds(warningSeconds);
  // A countdown begun meanwhile keeps its box.
  if (!logoutRoutine)
    if (auto* box = logoutCountdownPanel.Get()) box->SetActive(false);
  if (auto* t = countdownText.Get(); t && !logoutRoutine) t->text.clear();
  if (auto* b = cancelLogoutButton.Get()) b->Owner()->SetActive(true);
  // Forgotten last, so later calls do not try to stop a routine that has ended.
  warningRoutine = 0;
}

// Sends the ship's last requests, waits, leaves the network and quits. From here on the cancel
// checks of the countdown no longer run.
engine::Routine TopPanelUI::LogoutSequence() {
  FindLocalComponents();
  if (auto* s = localStats.Get(); s && s->isDead) s->CmdRequestRespawn();
  // The server removes the ship at once only when its own check agrees.
  if (auto* keeper = localStats.Get() ? localStats->GetComponent<PlayerOfflineKeeper>() : nullptr)
    keeper->CmdRequestImmediateDestroy();
  // The requests above need the connection that is closed below, so they get a second to go out
  // first.
  co_await engine::WaitSeconds(1);
  auto& client = net::NetworkClient::For(world());
  // A host runs server and client together and has to stop both through the manager; a plain
  // client only disconnects. Without a connection neither branch applies and the game just quits.
  if (auto* server = world().FindService<net::NetworkServer>(); server && server->active() && client.isConnected()) {
    if (auto* manager = net::NetworkManager::Instance()) manager->StopHost();
  } else if (client.isConnected()) {
    client.Disconnect();
  }
  sequenceRoutine_ = 0;
  world().RequestQuit();
}

// --- the scene's bar ---

namespace {

constexpr Color kBarColor{0.10f, 0.08f, 0.06f, 0.9f};
constexpr Color kButtonColor{0.22f, 0.17f, 0.11f, 1};
constexpr float kBarH = 48;

RectTransform* Rect(engine::World& w, const std::string& name, GameObject* parent) {
  return RectTransform::Of(ui::CreateUiObject(w, name, parent));
}

// Fills the parent with the label; callers that want margins call Stretch again afterwards.
ui::Text* TextIn(engine::World& w, const std::string& name, GameObject* parent, float size, ui::TextAnchor align) {
  auto* rt = Rect(w, name, parent);
  rt->Stretch();
  return AddHudLabel(rt->gameObject(), size, align);
}

ui::Button* BarButton(engine::World& w, GameObject* bar, const std::string& name, float x, const char* icon) {
  // The 40-unit button is set at x from the bar's left edge, halfway up. Its picture is inset by 5
  // on each side, leaving 30 by 30, and ignores the pointer so that clicks land on the button.
  auto* rt = Rect(w, name, bar);
  rt->Place({0, 0.5f}, {x, 0}, {40, 40});
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = kButtonColor;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  auto* iconRt = Rect(w, "Icon", &rt->gameObject());
  iconRt->Stretch(5, 5, 5, 5);
  auto* iconImg = iconRt->gameObject().AddComponent<ui::Image>();
  iconImg->raycastTarget = false;
  iconImg->preserveAspect = true;
  if (icon) iconImg->sprite = render::PixelSprite::LoadPicture(icon);
  // With no picture named, or one that did not load, the icon remains as a plain coloured square
  // instead of a blank button.
  if (!iconImg->sprite) iconImg->color = Color::FromBytes(196, 154, 86);
  return b;
}

}  // namespace

// Returns the panel already in the world if there is one, so a second call builds nothing twice; a
// null hud gives null.
TopPanelUI* BuildTopPanel(engine::World& w, GameObject* hud) {
  engine::World::Scope scope(w);
  if (!hud) return nullptr;
  if (auto* existing = TopPanelUI::Find(w)) return existing;

  auto* barRt = Rect(w, TopPanelUI::kObjectName, hud);
  // Anchored along the whole top edge: the width difference of 0 makes it follow the hud's width,
  // and the pivot at the top lets its 48 units hang downwards.
  barRt->anchorMin = {0, 1};
  barRt->anchorMax = {1, 1};
  barRt->pivot = {0.5f, 1};
  barRt->sizeDelta = {0, kBarH};
  GameObject* bar = &barRt->gameObject();
  bar->SetActive(false);  // the panel wakes with its references in place
  bar->AddComponent<ui::Image>()->color = kBarColor;
  auto* top = bar->AddComponent<TopPanelUI>();

  // The rope under the icon bar; the menu strip hides it.
  auto* rope = Rect(w, "Rope", bar);
  rope->anchorMin = {0, 0};
  rope->anchorMax = {1, 0};
  // Its top edge is pinned to the bar's bottom edge, so the 4 units hang below the bar.
  rope->pivot = {0.5f, 1};
  rope->sizeDelta = {0, 4};
  rope->gameObject().AddComponent<ui::Image>()->color = Color::FromBytes(150, 116, 64);

  // The scene's buttons, in the order the icon bar shows them.
  float x = 28;
  // Each button takes the current x and moves it on by 48, 8 more than its width: chat sits at 28,
  // quests at 76, guild at 124, and the admin button, twelfth in the row, at 556.
  auto next = [&](const char* name, const char* icon) {
    ui::Button* b = BarButton(w, bar, name, x, icon);
    x += 48;
    return b;
  };
  // The chat button takes its slot in the row but is not kept in the panel, so Start attaches no
  // action to it.
  BarButton(w, bar, "ChatButton", x, "TopBarMenu/chat_bubble_passive");
  x += 48;
  top->questButton = next("QuestButton", nullptr);
  top->guildButton = next("GuildButton", nullptr);
  top->trophyButton = next("TrophyButton", nullptr);
  top->shipPanelButton = next("ShipPanelButton", nullptr);
  top->logbookButton = next("LogbookButton", nullptr);
  top->mojoButton = next("MojoButton", nullptr);
  top->rankingButton = next("RankingButton", nullptr);
  top->marketButton = next("MarketButton", nullptr);
  top->settingsButton = next("SettingsButton", nullptr);
  top->logoutButton = next("LogoutButton", nullptr);
  // A small square at the bar's right end once the menu strip lays it out: its picture fills it.
  top->adminButton = next("AdminButton", "TopBarIcons/AdminButton");
  if (GameObject* icon = top->adminButton->Owner()->FindChild("Icon")) RectTransform::Of(icon)->Stretch(0, 0, 0, 0);
  // RefreshAdminButtonNow looks for this trigger on the button and fills in its title; without it
  // the tooltip is skipped.
  top->adminButton->Owner()->AddComponent<ItemTooltipTrigger>();

  // The currency read-out in the middle of the bar.
  auto* curRt = Rect(w, TopCurrencyUI::kObjectName, bar);
  curRt->Place({0.5f, 0.5f}, {0, 0}, {460, kBarH});
  GameObject* cur = &curRt->gameObject();
  // Kept inactive until its symbols and texts are set, because its Awake goes through those
  // handles to switch off their clicks.
  cur->SetActive(false);
  auto* currency = cur->AddComponent<TopCurrencyUI>();
  auto icon = [&](const char* name, const char* picture, float at) {
    auto* rt = Rect(w, name, cur);
    rt->Place({0.5f, 0.5f}, {at, 0}, {36, 24});
    auto* img = rt->gameObject().AddComponent<ui::Image>();
    img->sprite = render::PixelSprite::LoadPicture(picture);
    img->preserveAspect = true;
    return img;
  };
  auto amount = [&](const char* name, float at, ui::TextAnchor align) {
    auto* rt = Rect(w, name, cur);
    rt->Place({0.5f, 0.5f}, {at, 0}, {130, 23});
    auto* t = rt->gameObject().AddComponent<ui::Text>();
    t->fontSize = 16;
    t->fontStyle = ui::FontStyle::Bold;
    t->alignment = align;
    t->color = Color::White();
    t->enableWordWrapping = false;
    t->text.assign(1, '0');  // (not = "0": GCC 12 at -O2 warns falsely about overlap)
    return t;
  };
  // Offsets count from the middle of the bar. The gold symbol, 36 wide at -154, ends at -136, and
  // its 130-wide text at -69 starts at -134 and reads away from it; pearls mirror this with the
  // text to the left of the symbol.
  currency->goldIcon = icon("GoldIcon", "TopBarMenu/currency_gold", -154);
  currency->goldText = amount("GoldText", -69, ui::TextAnchor::MiddleLeft);
  currency->pearlIcon = icon("PearlIcon", "TopBarMenu/currency_pearl", 220);
  currency->pearlText = amount("PearlText", 132, ui::TextAnchor::MiddleRight);
  currency->coinIcon = icon("CoinIcon", "TopBarMenu/currency_coin", 290);
  currency->coinText = amount("CoinText", 370, ui::TextAnchor::MiddleLeft);
  cur->SetActive(true);

  // The logout countdown box under the bar's middle, up by the top edge: the own ship sails
  // in the middle of the screen, whatever the zoom.
  auto* boxRt = Rect(w, "LogoutCountdownPanel", hud);
  boxRt->Place({0.5f, 1}, {0, -215}, {420, 130});
  auto* boxImg = boxRt->gameObject().AddComponent<ui::Image>();
  boxImg->color = {0.06f, 0.05f, 0.04f, 1};
  GameObject* box = &boxRt->gameObject();
  top->messageText = TextIn(w, "MessageText", box, 18, ui::TextAnchor::UpperCenter);
  RectTransform::Of(&top->messageText->gameObject())->Stretch(12, 60, 12, 10);
  top->messageText->enableWordWrapping = true;
  top->countdownText = TextIn(w, "CountdownText", box, 40, ui::TextAnchor::MiddleCenter);
  RectTransform::Of(&top->countdownText->gameObject())->Stretch(12, 40, 12, 16);
  top->countdownText->fontStyle = ui::FontStyle::Bold;
  top->countdownText->color = Color::FromBytes(255, 236, 170);
  auto* cancelRt = Rect(w, "CancelLogoutButton", box);
  cancelRt->Place({0.5f, 0}, {0, 22}, {150, 30});
  auto* cancelImg = cancelRt->gameObject().AddComponent<ui::Image>();
  cancelImg->color = kButtonColor;
  auto* cancel = cancelRt->gameObject().AddComponent<ui::Button>();
  cancel->targetGraphic = cancelImg;
  // Keep ties the label to its key, with the Turkish word as the fallback.
  LocalizedText::Keep(TextIn(w, "Label", &cancelRt->gameObject(), 16, ui::TextAnchor::MiddleCenter),
                      "LOGOUT_CANCEL_BUTTON", "İptal");
  top->cancelLogoutButton = cancel;
  top->logoutCountdownPanel = box;
  top->messageText->text = TopPanelUI::L("LOGOUT_COUNTDOWN_MESSAGE", "Çıkış yapılıyor...");

  // The panels the buttons open, where the scene has them.
  if (auto* s = w.FindObjectOfType<SettingsPanelUI>(true)) top->settingsPanel = s->Owner();
  if (auto* l = w.FindObjectOfType<LogbookPanelUI>(true)) top->logbookPanel = l->Owner();
  if (auto* m = w.FindObjectOfType<MojoPanelUI>(true)) top->mojoPanel = m->Owner();
  if (auto* m = w.FindObjectOfType<MarketPanelUI>(true)) top->marketPanel = m->Owner();
  if (auto* s = w.FindObjectOfType<ShipPanelUI>(true)) top->shipPanel = s->Owner();
  if (auto* r = w.FindObjectOfType<RankingPanelUI>(true)) top->rankingPanel = r->Owner();
  if (auto* g = w.FindObjectOfType<GuildPanelUI>(true)) top->guildPanel = g->Owner();
  if (auto* q = w.FindObjectOfType<QuestPanelUI>(true)) top->questPanel = q->Owner();
  if (auto* t = w.FindObjectOfType<TrophyRoomPanelUI>(true)) top->trophyPanel = t->Owner();

  // Must come last: waking the panel resolves the button bar through trophyButton, and Start wires
  // only the buttons already set.
  bar->SetActive(true);
  return top;
}

}  // namespace tdw
