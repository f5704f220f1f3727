// The bot's look test of the Freedom event ship: a screenshot each time the nearest live
// Freedom ship's drawn sprite changes, up to eight shots or 400 s.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotTestRules.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/load_test/RunFixtures.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/data/InstalledTable.h"
#include "game/npc/NpcShipKinds.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "net/NetworkIdentity.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

namespace {

constexpr float kWatchRange = 25;
constexpr int kMaxShots = 8;

// The name of the sprite the ship's sprite controller draws: a player-style hull's, else the
// animated hull of a computer ship. Sprites carry their resource path; the name is its file stem.
std::string SpriteName(const NpcIdentityOnline& ship) {
  const render::SpriteRenderer* renderer = nullptr;
  if (const auto* hull = ship.GetComponentInChildren<ShipSpriteController>(true)) renderer = hull->shipSpriteRenderer.Get();
  else if (const auto* animated = ship.GetComponentInChildren<NpcAnimatedSpriteController>(true)) renderer = animated->Renderer();
  if (!renderer || !renderer->sprite || renderer->sprite->name.empty()) return "?";
  return std::filesystem::path(renderer->sprite->name).stem().string();
}

// "Freedom", and the shown name of the ship kind the runs' fixture table gives for it (this
// build's Freedom ship carries its kind's name).
std::vector<std::string> FreedomNames(engine::World& world) {
  std::vector<std::string> names{"Freedom"};
  RunFixtures::Ensure(world);
  NpcShipKinds::Ensure(world);
  const auto* fixtures = RunFixtures::Instance();
  const auto* kinds = InstalledTable<NpcShipKinds>::Current();
  if (const auto* kind = fixtures && kinds ? kinds->Find(fixtures->Resolve("Freedom")) : nullptr; kind && !kind->name.empty())
    names.push_back(kind->name);
  return names;
}

// The windows that open by themselves after login (the monthly login bonus, the invite
// window) would cover the ship beside the player.
void ClearTheSea() {
  if (auto* bonus = LoginBonusPanelUI::Instance()) bonus->Hide();
  if (auto* invite = InvitePanelUI::Instance(); invite && invite->IsOpen()) invite->Close();
}

}  // namespace

engine::Routine Bot::FreedomUi(net::NetworkIdentity& me, std::string) {
  engine::Handle<engine::GameObject> hero(me.Owner());
  auto E = this->E("freedom_ui_");
  co_await engine::WaitSeconds(5);
  const std::vector<std::string> names = FreedomNames(world());
  std::string lastSprite;
  int shots = 0;
  const double deadline = world().time().unscaledTime + 400;
  while (true) {
    if (world().time().unscaledTime >= deadline || shots >= kMaxShots) {
      E("done", shots);
      co_return;
    }
    // The nearest live Freedom ship strictly within range; on equal distance the first found.
    NpcIdentityOnline* watched = nullptr;
    if (auto* self = hero.Get()) {
      const engine::Vec3 p = self->transform().position();
      float best = kWatchRange;
      world().FindObjectsOfType(npcs_);
      for (auto* npc : npcs_) {
        if (std::find(names.begin(), names.end(), npc->npcName.Value()) == names.end() || npc->currentHp.Value() < 1)
          continue;
        const engine::Vec3 q = npc->gameObject().transform().position();
        const float d = std::hypot(q.x - p.x, q.y - p.y);
        if (d < best) {
          best = d;
          watched = npc;
        }
      }
    }
    if (!watched) {
      co_await engine::WaitSeconds(0.3);
      continue;
    }
    const std::string sprite = SpriteName(*watched);
    if (sprite == lastSprite) {
      co_await engine::WaitSeconds(0.3);
      continue;
    }
    lastSprite = sprite;
    engine::Handle<NpcIdentityOnline> ship(watched);
    co_await engine::WaitSeconds(0.6);
    ++shots;
    ClearTheSea();
    StartRoutine(Shot(BotTestRules::FreedomShotFileName(shots, sprite)));
    const auto* s = ship.Get();
    const auto* name = s ? s->nameText.Get() : nullptr;
    E("shot", fmt::format("{} sprite={} hp={}/{} name={}", shots, sprite, s ? s->currentHp.Value() : 0,
                          s ? s->maxHp.Value() : 0, name ? name->text : std::string("?")));
    co_await engine::WaitSeconds(0.3);
  }
}

}  // namespace tdw
