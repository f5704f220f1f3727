/*
 * Shows the death panel over a dark curtain, with the reason, the place of sinking and a picture
 * of the player's hull, and sends the respawn or quit request. View events drive Show,
 * SetDeathReason and Hide. An opening panel plays a fade and pop routine, while a repeated Show
 * just renews the content. The introRoutine id is shared state: 0 means none is running, and Hide
 * and OnDestroy use it to stop an unfinished one.
 */
#include "game/panels/combat/DeathRespawnUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerViewEvents.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

engine::GameObject* LocalPlayerObject(engine::World& w) {
  auto* client = w.FindService<net::NetworkClient>();
  net::NetworkIdentity* lp = client ? client->localPlayer() : nullptr;
  return lp && !lp->Destroyed() ? lp->Owner() : nullptr;
}

// Clamps first, so an out-of-range colour part can't wrap around in the byte. 0.5 becomes 127.5,
// rounds to 128 and prints as 80 in hex.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

DeathRespawnUI* DeathRespawnUI::Find(engine::World& world) { return world.FindObjectOfType<DeathRespawnUI>(true); }

void DeathRespawnUI::Awake() {
  // The skin goes first because it creates infoText and needs the references set by the builder.
  // Hide comes last, so the panel starts closed with its scale and alpha at rest.
  DeathPanelSkin::Apply(this);
  if (auto* b = standardRepairButton.Get()) b->onClick.AddListener([this] { RequestRespawn(); });
  if (auto* b = exitButton.Get()) b->onClick.AddListener([this] { ExitGame(); });
  shown_ = ViewEvent<DeathPanelShown>::Subscribe(world(), [this](const DeathPanelShown&) { Show(); });
  hidden_ = ViewEvent<DeathPanelHidden>::Subscribe(world(), [this](const DeathPanelHidden&) { Hide(); });
  reason_ = ViewEvent<DeathReasonShown>::Subscribe(world(),
                                                   [this](const DeathReasonShown& e) { SetDeathReason(e.killerName); });
  Hide();
}

void DeathRespawnUI::OnDestroy() {
  if (introRoutine) StopRoutine(introRoutine);
  introRoutine = 0;
}

// The handle may lead to an image already destroyed. Null makes EnsureBlackout build a new curtain
// on the next Show.
ui::Image* DeathRespawnUI::Curtain() const {
  ui::Image* c = blackout.Get();
  return c && !c->Destroyed() ? c : nullptr;
}

void DeathRespawnUI::Show(std::optional<std::string> message) {
  respawnClicked = false;
  engine::GameObject* r = root.Get();
  // Taken before the root is activated. A reason that arrives while the panel is open thus changes
  // the text without replaying the intro. The last call decides the text, and each one allows a
  // respawn click again.
  const bool fresh = !r || !r->activeSelf();
  EnsureBlackout();
  if (auto* c = Curtain()) c->gameObject().SetActive(true);
  if (r) r->SetActive(true);
  if (auto* t = messageText.Get()) t->text = message ? *message : L("DEATH_SHIP_SUNK", "Geminiz battı.");
  RefreshInfoAndWreck();
  if (auto* b = standardRepairButton.Get()) b->interactable = true;
  if (auto* b = exitButton.Get()) b->interactable = true;
  if (fresh) PlayIntro();
}

std::string DeathRespawnUI::DeathReasonText(std::string_view killerName) const {
  // Six hex digits and the closing zero need seven characters. A pure red gives FF0000.
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", Byte(killerNameColor.r), Byte(killerNameColor.g),
                Byte(killerNameColor.b));
  // The name comes from a player: the escape keeps every "<" of it literal (each in a no-parse
  // span of its own), so no tag of the name can style the text or close the spans around it.
  const std::string name = ui::RichText::Escape(killerName.empty() ? std::string_view("?") : killerName);
  const std::string wrapped = std::string("<color=#") + hex + "><b>" + name + "</b></color>";
  return util::Format(L("DEATH_SUNK_BY", "{0} tarafından batırıldın."), wrapped);
}

void DeathRespawnUI::SetDeathReason(std::string_view killerName) { Show(DeathReasonText(killerName)); }

void DeathRespawnUI::Hide() {
  // The intro must stop first, or its next frame would change alpha and scale again after the
  // reset below.
  if (introRoutine) StopRoutine(introRoutine);
  introRoutine = 0;
  if (auto* r = root.Get()) {
    r->transform().localScale = {1, 1, 1};
    r->SetActive(false);
  }
  if (auto* g = panelGroup.Get()) g->alpha = 1;
  if (auto* c = Curtain()) c->gameObject().SetActive(false);
}

// Sends one request per Show: after the first click the flag and the disabled button block more.
// The panel isn't closed here; that is left to the DeathPanelHidden event.
void DeathRespawnUI::RequestRespawn() {
  if (respawnClicked) return;
  respawnClicked = true;
  auto* button = standardRepairButton.Get();
  if (button) button->interactable = false;
  for (auto* stats : world().FindObjectsOfType<PlayerStatsOnline>(true))
    if (stats->isLocalPlayer()) {
      ++respawnRequests;
      stats->CmdRequestRespawn();
      return;
    }
  // No own ship here (yet): the player can try again.
  respawnClicked = false;
  if (button) button->interactable = true;
}

void DeathRespawnUI::ExitGame() { world().RequestQuit(); }

// Builds the curtain once, on the root canvas of the nearest canvas above the panel. If none is
// found it returns without a curtain, and the next Show tries again.
void DeathRespawnUI::EnsureBlackout() {
  engine::GameObject* r = root.Get();
  if (!r || Curtain()) return;
  ui::Canvas* near = nullptr;
  for (engine::GameObject* g = r->parent(); g && !near; g = g->parent()) near = g->GetComponent<ui::Canvas>();
  ui::Canvas* top = near ? near->rootCanvas() : nullptr;
  if (!top) return;
  engine::GameObject* go = ui::CreateUiObject(world(), "DeathBlackout", &top->gameObject());
  go->layer = r->layer;
  ui::RectTransform::Of(go)->Stretch();
  auto* canvas = go->AddComponent<ui::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = BlackoutSortingOrder;
  go->AddComponent<ui::GraphicRaycaster>();
  auto* img = go->AddComponent<ui::Image>();
  img->color = blackoutColor;
  img->raycastTarget = true;  // nothing behind the curtain takes clicks
  blackout = img;
  auto* own = r->GetComponent<ui::Canvas>();
  if (!own) own = r->AddComponent<ui::Canvas>();
  own->overrideSorting = true;
  // One step above the curtain, so the panel is drawn over it. Its canvas also gets a raycaster of
  // its own, so that its buttons can take clicks.
  own->sortingOrder = BlackoutSortingOrder + 1;
  if (!r->GetComponent<ui::GraphicRaycaster>()) r->AddComponent<ui::GraphicRaycaster>();
}

void DeathRespawnUI::RefreshInfoAndWreck() {
  engine::GameObject* player = LocalPlayerObject(world());
  if (auto* info = infoText.Get()) {
    auto* map = player ? player->GetComponent<MapLocationOnline>() : nullptr;
    if (map) {
      const int number = map->mapNumber;
      // A map number of 0 or less hides the line, as does a missing player or MapLocationOnline.
      // Map 3 with layer 2 reads "Batma yeri: 3/2" in the fallback text.
      info->gameObject().SetActive(number > 0);
      info->text = util::Format(L("DEATH_SUNK_AT", "Batma yeri: {0}"),
                                std::to_string(number) + "/" + std::to_string(map->mapLayer.Value()));
    } else {
      info->gameObject().SetActive(false);
    }
  }
  if (auto* wreck = wreckImage.Get()) {
    std::shared_ptr<render::Sprite> hull;
    if (player) {
      auto* ctrl = player->GetComponent<ShipSpriteController>();
      // The renderer named by the ship's controller is preferred; the first one found in the
      // children serves if there is no such renderer.
      if (auto* r = ctrl ? ctrl->shipSpriteRenderer.Get() : nullptr) hull = r->sprite;
      else if (auto* first = player->GetComponentInChildren<render::SpriteRenderer>(true)) hull = first->sprite;
    }
    // Tested before the move on the next line empties hull.
    wreck->gameObject().SetActive(hull != nullptr);
    wreck->sprite = std::move(hull);
  }
}

// An ease-out curve with overshoot, for p from 0 to 1. At p = 0 the curve is 0 and the scale 0.85;
// at 0.5 it is about 1.088 and the scale about 1.013; at 1 both are exactly 1, so the panel
// settles at full size.
float DeathRespawnUI::PopScale(float p) {
  const float q = p - 1;
  const float e = 1 + 2.70158f * q * q * q + 1.70158f * q * q;
  return 0.85f + 0.15f * e;
}

void DeathRespawnUI::PlayIntro() {
  engine::GameObject* r = root.Get();
  // Without an active root or an enabled behaviour no intro starts, and the panel simply stands as
  // it is.
  if (!r || !isActiveAndEnabled()) return;
  if (!panelGroup.Get()) {
    auto* g = r->GetComponent<ui::CanvasGroup>();
    panelGroup = g ? g : r->AddComponent<ui::CanvasGroup>();
  }
  if (introRoutine) StopRoutine(introRoutine);
  introRoutine = 0;
  introRoutine = StartRoutine(Intro());
}

engine::Routine DeathRespawnUI::Intro() {
  float t = 0;
  // The pop starts after 0.6 of its own length, which makes 1.6 in total, and the longer of pop
  // and fade decides. With a pop of 0.5 and a fade of 0.4 seconds, the pop runs from 0.3 to 0.8
  // and the loop lasts 0.8.
  const float total = std::max(blackoutFadeTime, 1.6f * panelPopTime);
  const float target = blackoutColor.a;
  while (t < total) {
    // Unscaled time keeps the intro moving while the game's time is slowed or stopped.
    t += world().time().unscaledDeltaTime;
    // The handle is read again each frame, as the object may go away between frames. The lower
    // limit of 0.01 prevents a division by zero when the fade time is 0.
    if (auto* c = Curtain()) c->color.a = target * std::clamp(t / std::max(0.01f, blackoutFadeTime), 0.0f, 1.0f);
    const float p = std::clamp((t - 0.6f * panelPopTime) / std::max(0.01f, panelPopTime), 0.0f, 1.0f);
    if (auto* g = panelGroup.Get()) g->alpha = p;
    const float s = PopScale(p);
    if (auto* r = root.Get()) r->transform().localScale = {s, s, 1};
    co_await engine::NextFrame();
  }
  // Sets the exact end values, also when both times are 0 and the loop didn't run at all.
  if (auto* c = Curtain()) c->color = blackoutColor;
  if (auto* g = panelGroup.Get()) g->alpha = 1;
  if (auto* r = root.Get()) r->transform().localScale = {1, 1, 1};
  // The routine has ended, so Hide and OnDestroy must not try to stop it by its old id.
  introRoutine = 0;
}

}  // namespace tdw
