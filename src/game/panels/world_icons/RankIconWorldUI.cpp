/*
 * Both icons turn a rank component found through their parents into a picture, and both redraw
 * through Refresh, which Start, the view events and the retries in Update call. While no picture
 * has resolved, Update tries again at most twice a second for up to a minute of unscaled time. The
 * daily icon then disables its own updates, while the battle icon keeps running because it has to
 * notice sinking and invisibility.
 */
#include "game/panels/world_icons/RankIconWorldUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/PerfCompat.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/common/DedicatedServer.h"
#include "game/panels/world_icons/NameplateLayout.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {

// --- the daily rank ---

void RankIconWorldUI::Awake() {
  if (!iconRenderer.Get()) iconRenderer = GetComponent<render::SpriteRenderer>();
  rank = GetComponentInParent<PlayerRankOnline>();
  iconSet_ = ViewEvent<RankIconSetChanged>::Subscribe(world(), [this](const RankIconSetChanged&) { Refresh(); });
  // The ship's tier changed: only the icon over that ship redraws.
  rankChanged_ = ViewEvent<ShipRankChanged>::Subscribe(world(), [this](const ShipRankChanged& e) {
    // The lookup is repeated because Awake may have found no rank component; without one the event
    // cannot be matched to this ship.
    if (!rank.Get()) rank = GetComponentInParent<PlayerRankOnline>();
    if (rank.Get() && e.ship == &rank->gameObject()) Refresh();
  });
}

void RankIconWorldUI::CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const {
  if (auto* r = iconRenderer.Get()) out.push_back(r);
}

void RankIconWorldUI::Start() {
  startTime = world().time().unscaledTime;
  Refresh();
}

// Without a rank component or renderer it leaves the icon as it is. A missing definition, an empty
// path or a failed load hides the icon instead. resolved is never cleared again, so a later
// failure does not restart the retries.
void RankIconWorldUI::Refresh() {
  if (!rank.Get()) rank = GetComponentInParent<PlayerRankOnline>();
  PlayerRankOnline* r = rank.Get();
  render::SpriteRenderer* icon = iconRenderer.Get();
  if (!r || !icon) return;
  ++refreshes;
  const RankDefinition* def = r->GetCurrentRank();
  std::shared_ptr<render::Sprite> picture;
  if (def)
    if (const std::string& path = def->Icon(world()); !path.empty()) picture = render::PixelSprite::LoadPicture(path);
  if (picture) {
    icon->sprite = std::move(picture);
    icon->SetEnabled(true);
    resolved = true;
  } else {
    icon->sprite = nullptr;
    icon->SetEnabled(false);
  }
}

void RankIconWorldUI::Update() {
  const double now = world().time().unscaledTime;
  // Start has already tried once, so a picture found there ends the updates on the first call.
  if (resolved || now - startTime > StartupRetrySeconds) {
    // The change hook and the icon-set switch still reach Refresh.
    SetEnabled(false);
    return;
  }
  if (now < nextRetry) return;
  nextRetry = now + 0.5;
  if (!rank.Get()) rank = GetComponentInParent<PlayerRankOnline>();
  // An id of 0 or less skips the attempt but still uses up the half-second slot, since nextRetry
  // has already moved on.
  if (rank.Get() && rank->rankId > 0) Refresh();
}

// --- the battle rank ---

void BattleRankWorldIconUI::Awake() {
  if (!iconRenderer.Get()) iconRenderer = GetComponent<render::SpriteRenderer>();
  FindParts();
  // The ship's synchronised rank changed: this ship's icon redraws.
  battleRankChanged_ = ViewEvent<BattleRankShown>::Subscribe(world(), [this](const BattleRankShown& e) {
    FindParts();
    if (battleRank.Get() && e.ship == &battleRank->gameObject()) Refresh();
  });
}

// Looks up only the parts still missing, so it can be called repeatedly until the ship has them
// all.
void BattleRankWorldIconUI::FindParts() {
  if (!battleRank.Get()) battleRank = GetComponentInParent<PlayerBattleRankOnline>();
  if (!inventory.Get()) inventory = GetComponentInParent<PlayerItemInventoryOnline>();
  if (!stats.Get()) stats = GetComponentInParent<PlayerStatsOnline>();
}

bool BattleRankWorldIconUI::IsLocalShip() const {
  auto* id = GetComponentInParent<net::NetworkIdentity>();
  return id && id->isLocalPlayer();
}

void BattleRankWorldIconUI::CollectSelfShownRenderers(std::vector<render::SpriteRenderer*>& out) const {
  if (auto* r = iconRenderer.Get()) out.push_back(r);
}

void BattleRankWorldIconUI::Start() {
  startTime = world().time().unscaledTime;
  Refresh();
}

void BattleRankWorldIconUI::Refresh() {
  FindParts();
  PlayerBattleRankOnline* br = battleRank.Get();
  render::SpriteRenderer* icon = iconRenderer.Get();
  if (!br || !icon) return;
  ++refreshes;
  PlayerItemInventoryOnline* inv = inventory.Get();
  PlayerStatsOnline* st = stats.Get();
  // Checked here as well as in Update, because events call Refresh directly and would otherwise
  // reveal a sunk or invisible ship's icon. The own ship stays exempt from the invisibility rule.
  // Returning here leaves resolved unchanged.
  if ((!IsLocalShip() && inv && inv->invisibleActive.Value()) || (st && st->isDead.Value())) {
    icon->SetEnabled(false);
    return;
  }
  const BattleRankDatabase* db = BattleRankDatabase::Instance();
  // A positive id is looked up in the database when there is one, and an id unknown there hides
  // the icon; GetCurrentRank serves only when the id is not positive or no database exists.
  const BattleRankDefinition* def =
      br->battleRankId > 0 && db ? db->GetRankById(br->battleRankId) : br->GetCurrentRank();
  std::shared_ptr<render::Sprite> picture =
      def && !def->icon.empty() ? render::PixelSprite::LoadPicture(def->icon) : nullptr;
  if (picture) {
    icon->sprite = std::move(picture);
    icon->SetEnabled(true);
    resolved = true;
  } else {
    icon->sprite = nullptr;
    icon->SetEnabled(false);
  }
  UpdatePosition();
}

void BattleRankWorldIconUI::Update() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  render::SpriteRenderer* icon = iconRenderer.Get();
  if (!icon) return;
  if (!inventory.Get() || !stats.Get() || !battleRank.Get()) FindParts();
  const bool legacy = PerfCompat::Legacy(world());
  PlayerItemInventoryOnline* inv = inventory.Get();
  // Until the battle rank component is found, the ship counts as another player's, so invisibility
  // hides the icon.
  if ((!battleRank.Get() || !IsLocalShip()) && inv && inv->invisibleActive.Value()) {
    if (!legacy) {
      // Invisible and sunk share state 1. A ship that sinks while invisible causes no further
      // work, and the icon returns only when neither holds and the state falls to 0.
      if (lastHideState == 1) return;
      lastHideState = 1;
    }
    SetShown(icon, false);
    return;
  }
  const bool dead = stats.Get() && stats->isDead.Value();
  int32_t hideState = dead ? 1 : 0;
  const double now = world().time().unscaledTime;
  // Covers a rank that arrives after Start; a sunk ship is not retried, as Refresh would only hide
  // its icon.
  if (!resolved && !dead && now - startTime <= StartupRetrySeconds && now >= nextRetry && battleRank.Get() &&
      battleRank->battleRankId > 0) {
    nextRetry = now + 0.5;
    Refresh();
    hideState = 0;
  }
  if (!legacy) {
    // lastHideState starts at -1, so the first pass acts whichever state it finds. After that, 0
    // to 1 hides the icon and 1 to 0 redraws it.
    if (hideState == lastHideState) return;
    lastHideState = hideState;
    if (!dead) {
      Refresh();
      return;
    }
    SetShown(icon, false);
    return;
  }
  // The legacy path keeps no state: it hides on every frame while sunk, and otherwise refreshes
  // for as long as the icon is disabled.
  if (dead) SetShown(icon, false);
  else if (!icon->enabled()) Refresh();
}

void BattleRankWorldIconUI::UpdatePosition() {
  ui::Text* name = nameText.Get();
  if (!name) return;
  // The layout is looked up once, on the first call that has a name text, so its bpIcon must be
  // assigned by then. If it manages this object, writing x here as well would compete with its
  // placement.
  if (!layoutChecked) {
    layoutChecked = true;
    auto* layout = GetComponentInParent<NameplateLayout>();
    managedByLayout = layout && layout->bpIcon.Get() == &gameObject();
  }
  if (managedByLayout) return;
  const float half = name->preferredWidth() * 0.5f;
  transform().localPosition.x = half + gap;
}

}  // namespace tdw
