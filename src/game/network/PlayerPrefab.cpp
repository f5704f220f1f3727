// The player object: one networked object per connection with one component per feature.
// Server and clients build it from the same prefab; it gathers the components of every
// folder, views included, so it sits with the wiring. A dedicated server draws nothing: its
// player objects carry the same networked components in the same order, and none of the
// parts that only draw the ship (its sprites, rings, bars, labels and effect objects).
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/network/GameModules.h"
#include "game/admin/AdminSystem.h"
#include "game/shell/PlayerStatsTestInput.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/view/WorldHpBar.h"
#include "game/combat/view/ShipEffects.h"
#include "game/maps/ClickSnapSystem.h"
#include "game/maps/PlayerTargeting.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/maps/TargetableEntity.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/market/PlayerRedeemOnline.h"
#include "game/market/PlayerStarterPackOnline.h"
#include "game/player/view/LocalPlayerVisuals.h"
#include "game/player/view/PlayerHpBarView.h"
#include "game/shell/ClickToMoveHandler.h"
#include "physics/CircleCollider2D.h"
#include "render/PixelSprite.h"
#include "game/data/DeckDatabase.h"
#include "game/data/ShipSkinDatabase.h"
#include "game/maps/view/ShipHullSprites.h"
#include "game/maps/view/PlayerTargetingInput.h"
#include "game/maps/view/ShipJumpSprites.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/view/ShipMovementInput.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/items/view/ItemViewLink.h"
#include "game/items/view/PlayerItemVisual.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/items/PlayerSlowEffectOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/level/PlayerQuestOnline.h"
#include "game/level/view/QuestCoordMarker.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/trophy_room/PlayerTrophyOnline.h"
#include "game/trophy_room/TrophyBonusManager.h"
#include "game/daily_missions/PlayerDailyMissionsOnline.h"
#include "game/login_bonus/PlayerLoginBonusOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/panels/loadout/DeckVisualLock.h"
#include "game/panels/ship/DeckVisualUI.h"
#include "game/panels/hud/PlayerAfkLogoutWatcher.h"
#include "game/panels/hud/PlayerHotkeyInput.h"
#include "game/panels/world_icons/ShipWorldIcons.h"
#include "game/ranking/PlayerBattleRankOnline.h"
#include "game/loadout/PlayerBoardingOnline.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerLoginDeadline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/loadout/PlayerPirateInventoryOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/loadout/PlayerRepairmanJohnOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/loadout/PlayerSpyOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/ShipSkinBonusManager.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "game/loadout/view/ShipSkinView.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/player/view/PlayerNameplateView.h"
#include "game/loadout/view/ShipEffectObjects.h"
#include "game/shell/ShipBuffViewLink.h"
#include "game/shell/ShipDistanceFade.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
// A dark backing and a fill over the ship, drawn above hull and wake; its view scales and
// colours the fill as the stats say.
constexpr engine::Vec3 kHpBarPosition{0, 0.85f, 0};
constexpr engine::Vec3 kHpBarSize{1.1f, 0.13f, 1};
constexpr int kHpBarSortingOrder = 20;

void AddHitPointBar(engine::World& world, engine::GameObject& ship) {
  const WorldHpBar bar = WorldHpBar::Add(world, ship, kHpBarPosition, kHpBarSize, kHpBarSortingOrder);
  auto* view = ship.AddComponent<PlayerHpBarView>();
  view->fill = bar.fill;
  view->fillRenderer = bar.fillRenderer;
}

// What makes the ship selectable and steerable by clicks: its marker with the selection
// circle, the own-ship ring, click-to-move and the snap helper. Only clients test clicks
// against ships, so the server gets no target collider; the rings only where the ship is drawn.
void AddTargetingParts(engine::World& world, engine::GameObject& ship, bool drawn) {
  auto ringSprite = [&](const char* name, const char* path) {
    auto* ring = world.CreateObject(name, &ship);
    ring->transform().localScale = {1.6f, 1.6f, 1};
    auto* r = ring->AddComponent<render::SpriteRenderer>();
    r->sprite = render::PixelSprite::LoadPicture(path);
    r->sortingOrder = -1;
    ring->SetActive(false);
    return ring;
  };
  auto* marker = ship.AddComponent<TargetableEntity>();
  if (drawn) {
    marker->selectionCircle = ringSprite("SelectionCircle", "Targeting/selection_circle.png");
    // The red ring of a ship that attacks the local player (the combat panel switches it).
    ringSprite("EnemyAttackRing", "Targeting/selection_circle.png")->GetComponent<render::SpriteRenderer>()->color =
        render::Color::FromBytes(230, 40, 30, 230);
  }
  auto* local = ship.AddComponent<LocalPlayerVisuals>();
  if (drawn) local->localSelectionRing = ringSprite("LocalSelectionRing", "Targeting/local_ring.png");
  if (!world.isBatchMode()) {
    auto* hit = world.CreateObject("TargetCollider", &ship);
    hit->layer = TargetableEntity::Layer;
    auto* circle = hit->AddComponent<physics::CircleCollider2D>();
    circle->isTrigger = true;
    circle->SetRadius(0.6f);
  }
  ship.AddComponent<ClickSnapSystem>();
  ship.AddComponent<ClickToMoveHandler>();
}

// The parts that only draw the ship: its hull sprite, deck marks, hit-point bar, nameplate
// and reload icons, skin and effect objects. None is networked.
void AddDrawnParts(engine::World& world, engine::GameObject& g) {
  auto* hull = world.CreateObject("Hull", &g);
  hull->AddComponent<render::SpriteRenderer>();
  // The deck marks under the ship, held in place whatever the hull sprite does.
  auto* deckMarks = world.CreateObject("DeckMarks", &g);
  DressDeckMarks(world, *deckMarks);
  deckMarks->AddComponent<DeckVisualLock>()->localOffset = {0, -0.5f, 0};
  ShipHullSprites::Dress(*g.AddComponent<ShipSpriteController>(), world);
  AddHitPointBar(world, g);
  // The nameplate under the ship and the reload icons over it (clients only).
  ShipWorldIcons::Dress(world, g);
  // The sparkles of the skins that have them (switched on by the skin's look).
  world.CreateObject("ShipSkinSparkleEffect", &g)->AddComponent<ShipSkinSparkleEffect>();
  g.AddComponent<ShipSkinView>();
  // The buffs', status effects' and repair's effect objects (the ice over the hull).
  ShipEffectObjects::Dress(world, g, *hull);
  // The fire over a damaged ship, the hit and heal flashes, the explosion and the victory.
  ShipEffects::Dress(world, g, hull->GetComponent<render::SpriteRenderer>()->sortingLayer);
  g.AddComponent<ShipDistanceFade>();
}

engine::GameObject* MakePlayer(engine::World& world) {
  // Decided as the object is made: a dedicated server's player objects are made while its
  // server runs, and a host's or a client's draw.
  const bool drawn = !DedicatedServer::ActiveIn(world);
  auto* g = world.CreateObject("Player");
  g->AddComponent<net::NetworkIdentity>();
  // The ship at sea: its map, its synchronised facing, the owner's input and the mover, in
  // this order (the mover finds the visual state; the map change below finds both). The
  // input goes before the mover so that a host's click sails in the frame it was made.
  g->AddComponent<MapLocationOnline>();
  g->AddComponent<ShipNetworkSync>();
  g->AddComponent<ShipMovementInput>();
  g->AddComponent<ShipMovement>();
  g->AddComponent<PlayerIdentityOnline>();
  g->AddComponent<PlayerLoginDeadline>();
  g->AddComponent<PlayerShipProfileOnline>();
  if (drawn) g->AddComponent<PlayerNameplateView>();
  g->AddComponent<PlayerWalletOnline>();
  g->AddComponent<PlayerStatsOnline>();
  // The account's premium time (the session save stores and restores its expiry) and its
  // ranking counters (the login loads them, the saves write them).
  g->AddComponent<PlayerPremiumOnline>();
  g->AddComponent<PlayerRankingStatsOnline>();
  // The daily rank tier and the battle rank, which the nameplate's icons show.
  g->AddComponent<PlayerRankOnline>();
  g->AddComponent<PlayerRankingRequestOnline>();
  g->AddComponent<PlayerBattleRankOnline>();
  // The timed buffs and supports (the wallet's load loads them).
  g->AddComponent<PlayerTimedBuffOnline>();
  g->AddComponent<PlayerSessionSaveOnline>();
  auto* skins = g->AddComponent<PlayerShipSkinOnline>();
  if (const ShipSkinDatabase* table = ShipSkinDatabase::Instance()) skins->skins = table->skins;
  // The worn skin's bonuses (server-side state; the combat and damage code read them).
  g->AddComponent<ShipSkinBonusManager>();
  // The loadout. The three inventories reach their owner only: no client reads another
  // ship's stacks (its speed comes with the mover, its deck marks with the decks).
  auto* cannons = g->AddComponent<PlayerCannonInventoryOnline>();
  cannons->maxEquippedCannons = 105;
  cannons->syncMode = net::SyncMode::Owner;
  auto* pirates = g->AddComponent<PlayerPirateInventoryOnline>();
  pirates->maxEquippedPirates = 200;
  pirates->syncMode = net::SyncMode::Owner;
  auto* sails = g->AddComponent<PlayerShipInventoryOnline>();
  sails->maxEquippedSails = 3;
  sails->syncMode = net::SyncMode::Owner;
  auto* decks = g->AddComponent<PlayerDeckOnline>();
  if (const DeckDatabase* table = DeckDatabase::Instance()) {
    decks->deckDefinitions = table->gold;
    decks->eliteDeckDefinitions = table->elite;
  }
  g->AddComponent<AdminSystem>();
  g->AddComponent<PlayerStatsTestInput>();
  g->AddComponent<PlayerOfflineKeeper>();
  g->AddComponent<PlayerItemInventoryOnline>();
  // The speed stone's look on every client (the sparks; the icon trail behind a switch).
  if (drawn) g->AddComponent<PlayerItemVisual>()->speedEffectPrefab = PlayerItemVisual::IconTrailPieceTemplate;
  g->AddComponent<ItemViewLink>();
  // Cannon combat: the selected target, the ammunition (every ship starts with the plain
  // shot) and the auto-attack.
  auto* targeting = g->AddComponent<PlayerTargeting>();
  targeting->targetLayerMask = 1 << TargetableEntity::Layer;
  if (drawn) {
    auto* pointer = g->AddComponent<PlayerTargetingInput>();
    pointer->normalCursor = "Targeting/cursor_normal.png";
    pointer->targetCursor = "Targeting/cursor_target.png";
    pointer->cursorHotspot = {0, 0};
  }
  auto* ammo = g->AddComponent<PlayerAmmoInventoryOnline>();
  ammo->startingAmmos = {{"ball", 1000}};
  ammo->maxAmmoPerType = 100000000;
  g->AddComponent<PlayerCombatOnline>();
  // Harpoons against sea monsters; the stock reaches the owner only.
  g->AddComponent<PlayerHarpoonOnline>()->syncMode = net::SyncMode::Owner;
  // The bonus-map runs (the disconnect stops a running one).
  g->AddComponent<PlayerBonusMapOnline>();
  g->AddComponent<PlayerHotkeyInput>();
  g->AddComponent<PlayerAfkLogoutWatcher>();
  // What the mover and the map change ask of a player ship: freeze, dizziness, the repair
  // hold, the level gate; the map change last, as it reads the map location and the mover.
  g->AddComponent<PlayerFreezeEffectOnline>();
  g->AddComponent<PlayerDizzyEffectOnline>();
  g->AddComponent<PlayerSlowEffectOnline>();
  g->AddComponent<PlayerRepairOnline>();
  g->AddComponent<PlayerRepairmanJohnOnline>();
  g->AddComponent<PlayerLevelOnline>();
  // The quests; the local player's client marks the coordinate goals at sea.
  auto* quests = g->AddComponent<PlayerQuestOnline>();
  quests->coordMarkerTemplate = QuestCoordMarker::TemplateName;
  quests->coordMarkerSprite = QuestCoordMarker::DefaultSprite;
  // The castles and the skill tree: stat sums that combat, boarding, repair and harpoons ask.
  g->AddComponent<PlayerCastleOnline>();
  g->AddComponent<PlayerSkillTreeOnline>();
  // The trophy room and the sink of every progress key, which forwards each key to the daily
  // missions (synchronised to their owner); then the shelves' bonuses, which combat, stats, chests, computer-ship gold,
  // boarding and harpoons ask.
  g->AddComponent<PlayerDailyMissionsOnline>()->syncMode = net::SyncMode::Owner;
  g->AddComponent<PlayerTrophyOnline>();
  g->AddComponent<TrophyBonusManager>();
  // The monthly login calendar and its stage chests (synchronised to their owner).
  g->AddComponent<PlayerLoginBonusOnline>()->syncMode = net::SyncMode::Owner;
  g->AddComponent<MapTransitionOnline>();
  if (drawn) g->AddComponent<ShipJumpSprites>();
  // The guild membership, which boarding and cannon fire ask, and the world map's owner list.
  g->AddComponent<PlayerGuildOnline>();
  g->AddComponent<PlayerChatOnline>();
  // The starter packs the account redeemed (the market window reads them) and the codes.
  g->AddComponent<PlayerStarterPackOnline>();
  g->AddComponent<PlayerRedeemOnline>();
  g->AddComponent<PlayerMarketBuyerOnline>();
  // The referral invites: the code, the invited friends and the reward tiers (owner only).
  g->AddComponent<PlayerInviteOnline>()->syncMode = net::SyncMode::Owner;
  // Boarding a weakened enemy ship with the crew aboard.
  auto* boarding = g->AddComponent<PlayerBoardingOnline>();
  boarding->boardingRange = 4;
  boarding->boardingHpThreshold = 0.3f;
  boarding->stealPercent = 0.1f;
  boarding->scanInterval = 0.3f;
  boarding->boardingImmunitySeconds = 3600;
  boarding->boardCooldownSeconds = 30;
  // The spy service: its fee and the grid it falls back on where a map has no sea map.
  auto* spy = g->AddComponent<PlayerSpyOnline>();
  spy->spyPearlCost = 100;
  spy->minColumn = 1;
  spy->maxColumn = 60;
  spy->minRow = "AA";
  spy->maxRow = "CI";
  // What clients show of the ship: the owner's prediction, the others' smoothing, the hull
  // sprite with its facing (and the wake it brings), the fade at the edge of sight. The
  // prediction and the smoothing stay idle on the server.
  g->AddComponent<ShipLocalPrediction>();
  g->AddComponent<ShipRemoteFollower>();
  if (drawn) AddDrawnParts(world, *g);
  // The owner's lookout vision and the effect sounds.
  g->AddComponent<ShipBuffViewLink>();
  AddTargetingParts(world, *g, drawn);
  return g;
}
}  // namespace

void GameModules::InstallPlayerTemplates(engine::World& world) {
  world.RegisterPrefab("Player", MakePlayer);
  world.RegisterPrefab(ShipEffectObjects::RepairEffectTemplate, ShipEffectObjects::MakeRepairEffect);
  world.RegisterPrefab(ShipEffectObjects::RepairPlusTemplate, ShipEffectObjects::MakeRepairPlus);
}

}  // namespace tdw
