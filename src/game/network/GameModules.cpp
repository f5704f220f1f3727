#include "game/network/GameModules.h"

#include "engine/World.h"
#include "game/admin/AdminModule.h"
#include "game/auction/AuctionModule.h"
#include "game/bonus_maps/BonusMapsModule.h"
#include "game/castles/CastlesModule.h"
#include "game/chat/ChatModule.h"
#include "game/combat/CombatModule.h"
#include "game/combat/view/IceTrailFx.h"
#include "game/combat/view/PlayerCombatView.h"
#include "game/combat/view/ProjectileItemVisual.h"
#include "game/guild/IslandManager.h"
#include "game/items/view/LootTemplates.h"
#include "game/items/view/PlayerItemVisual.h"
#include "game/maps/view/ClickMarker.h"
#include "game/maps/view/SeaMapPicture.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/npc/view/NpcViews.h"
#include "game/common/SceneNames.h"
#include "game/data/DataModule.h"
#include "game/events/EventsModule.h"
#include "game/events/view/EventBoostIcons.h"
#include "game/events/view/KrakenTemplates.h"
#include "game/events/view/WinterClientLooks.h"
#include "game/guild/GuildModule.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/loadout/SpyPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/invite/InviteModule.h"
#include "game/items/ItemsModule.h"
#include "game/items/view/ItemViewLink.h"
#include "game/level/LevelModule.h"
#include "game/level/view/QuestCoordMarker.h"
#include "game/load_test/LoadTestModule.h"
#include "game/panels/bot/BotModule.h"
#include "game/daily_missions/DailyMissionsModule.h"
#include "game/login_bonus/LoginBonusModule.h"
#include "game/maps/MapsModule.h"
#include "game/market/MarketModule.h"
#include "game/common/AtomicFileUtility.h"
#include "game/network/DedicatedServerTrim.h"
#include "game/npc/NpcModule.h"
#include "game/loadout/LoadoutModule.h"
#include "game/loadout/view/LoadoutIcons.h"
#include "game/panels/login/LoginScene.h"
#include "game/panels/skill_tree/SkillTreePanelUI.h"
#include "game/panels/PanelsModule.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/player/PlayerModule.h"
#include "game/ranking/RankingModule.h"
#include "game/shell/ShellModule.h"
#include "game/skill_tree/SkillTreeModule.h"
#include "game/social/SocialModule.h"
#include "game/trophy_room/TrophyRoomModule.h"

namespace tdw::GameModules {
namespace {
struct LaterSubsystemsListen {};
}  // namespace

void InstallTemplates(engine::World& world) {
  InstallPlayerTemplates(world);
  MonsterKinds::InstallBaseTemplate(world);
  NpcShipPrefab::Install(world);
  InstallLootTemplates(world);
  PlayerItemVisual::InstallTemplates(world);
  ProjectileItemVisual::InstallTemplates(world);
  IceTrailFx::InstallTemplates(world);
  QuestCoordMarker::InstallTemplates(world);
  IslandManager::InstallTowerTemplate(world);
  ClickMarker::InstallTemplates(world);
  InstallLoginTemplates(world);
}

bool InstallShared(engine::World& world) {
  engine::World::Scope scope(world);
  InstallTemplates(world);
  // Pending files are written before the program ends, whatever ends it.
  AtomicFileUtility::HookQuit(world);
  // The sea maps the world data builds get their sea pictures.
  SeaMapPicture::ListenIn(world);
  // The item looks follow the item state's client hooks from the first object on.
  ItemViewLink::ListenIn(world);
  // The quests' coordinate markers follow the local player's quest component.
  QuestCoordMarker::ListenIn(world);
  // What the computer ships ask of the items (smoke, invisibility, item rewards), on both sides.
  ItemsModule::AnswerNpc(world);
  // What the player ships' hit points ask of the later subsystems and their views.
  ListenToPlayerShips(world);
  // Every table is tried even after a broken one, so that one start reports every problem.
  bool ok = DataModule::InstallTables(world);
  LoadoutModule::InstallShared(world);
  LoadoutIcons::Install(world);
  ok = NpcModule::InstallShared(world) && ok;
  // The kraken event's loot template and the kraken's rise, over the computer-ship kinds.
  KrakenTemplates::Install(world);
  GuildModule::InstallShared(world);
  EventsModule::InstallShared(world);
  ok = BonusMapsModule::InstallShared(world) && ok;
  ok = TrophyRoomModule::InstallShared(world) && ok;
  ok = SkillTreeModule::InstallShared(world) && ok;
  ok = CastlesModule::InstallShared(world) && ok;
  ok = DailyMissionsModule::InstallShared(world) && ok;
  ok = LoginBonusModule::InstallShared(world) && ok;
  ok = RankingModule::InstallShared(world) && ok;
  // How a client shows the player ships' cannon combat (a dedicated server shows nothing).
  PlayerCombatView::Install(world);
  // How computer ships and sea monsters look, and the harpoon's sounds.
  NpcViews::Install(world);
  return ok;
}

void ListenToPlayerShips(engine::World& world) {
  MapsModule::ListenToLocalShip(world);
  LoadoutModule::ListenToPlayerStats(world);
  CombatModule::ListenToPlayerLooks(world);
  ItemsModule::AnswerPlayerStats(world);
}

bool InstallServer(engine::World& world) {
  engine::World::Scope scope(world);
  // Before any store is read: a move of value cut by the last stop is finished or dropped.
  AtomicFileUtility::OpenServerStores(world);
  bool ok = InstallShared(world);
  BootDedicatedServerTrim(world);
  ok = MapsModule::InstallShared(world) && ok;
  CombatModule::InstallServer(world);
  // The spawners read the maps and the kinds; the cauldron checks its rewards against the
  // item and ammunition tables.
  ok = NpcModule::InstallServer(world) && ok;
  ok = ItemsModule::InstallShared(world) && ok;
  ok = ItemsModule::InstallServer(world) && ok;
  // The shop's tables, the grant folders and the pearl promotion.
  ok = MarketModule::InstallServer(world) && ok;
  // The ranking store and the website push.
  RankingModule::InstallServerObjects(world);
  ok = LevelModule::InstallShared(world) && ok;
  // The later subsystems hear what the earlier ones raise, in subsystem order; a level reached
  // counts for the trophies first, then for the invite: the level step's order; a sinking ship
  // gives the novice protection back before its bonus-map run stops: the sinking's order; a
  // paid player kill counts for the trophies before the killer's quests: the kill credit's
  // order, so the trophies hear cannon combat ahead of the levels. The
  // subscriptions last the world's life, so a host started again keeps the ones it has.
  if (!world.FindService<LaterSubsystemsListen>()) {
    world.Service<LaterSubsystemsListen>();
    MapsModule::ListenToPlayer(world);
    MapsModule::ListenToPlayerStats(world);
    LoadoutModule::InstallServer(world);
    CombatModule::AnswerPlayerStats(world);
    NpcModule::ListenServer(world);
    NpcModule::AnswerPlayerStats(world);
    ItemsModule::ListenToPlayer(world);
    ItemsModule::ListenToLoadout(world);
    ItemsModule::ListenToCombat(world);
    TrophyRoomModule::ListenToCombat(world);
    LevelModule::InstallServer(world);
    SkillTreeModule::InstallServer(world);
    CastlesModule::InstallServer(world);
    TrophyRoomModule::InstallServer(world);
    GuildModule::ListenServer(world);
    ChatModule::ListenToGuild(world);
    SocialModule::InstallServer(world);
    InviteModule::InstallServer(world);
    ok = EventsModule::InstallServer(world) && ok;
    BonusMapsModule::InstallServer(world);
    RankingModule::InstallServer(world);
    AdminModule::InstallServer(world);
    LoadTestModule::ListenServer(world);
    // The login's last step delivers what waited for the account in the login's order: the
    // auction's rewards, then the rewards an earlier session could not pay, then the winter
    // event's gift notices.
    AuctionModule::ListenToLoginDeliveries(world);
    LoginBonusModule::ListenToLoginDeliveries(world);
    EventsModule::ListenToLoginDeliveries(world);
  }
  ok = GuildModule::InstallServer(world) && ok;
  ok = ChatModule::InstallServer(world) && ok;
  ok = LoadTestModule::InstallServer(world) && ok;
  // The hourly auction's object with its table, made at every start.
  ok = AuctionModule::InstallServer(world) && ok;
  return ok;
}

void InstallClient(engine::World& world) {
  engine::World::Scope scope(world);
  // A client goes on without a broken table: its panels show what they can.
  InstallShared(world);
  PlayerModule::InstallClient(world);
  ShellModule::InstallClient(world);
  PanelsModule::InstallClient(world);
  LoadTestModule::InstallClient(world);
  BotModule::InstallClient(world);
  world.RegisterScene(kGameSceneName, [](engine::World& w) {
    BuildGameSceneBase(w);
    InstallClientScene(w);
  });
}

void InstallClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  // Loading the game scene took the login screen's objects away: the sea the client shows,
  // predicts on and tests for land comes first, before the camera and everything that looks
  // for it, then the catalogues the panels read.
  MapsModule::InstallShared(world);
  // The guild islands stand on the sea maps.
  GuildModule::InstallClientScene(world);
  ItemsModule::InstallClientScene(world);
  MarketModule::InstallClientScene(world);
  RankingModule::InstallClientScene(world);
  LevelModule::InstallShared(world);
  TrophyRoomModule::InstallShared(world);
  DailyMissionsModule::InstallShared(world);
  LoginBonusModule::InstallShared(world);
  ShellModule::InstallSeaCamera(world);
  CombatModule::InstallClientScene(world);
  PanelsModule::InstallHud(world);
  NpcModule::InstallClientScene(world);
  ChatModule::InstallClientScene(world);
  ShellModule::InstallClientScene(world);
  MapsModule::InstallClientScene(world);
  PanelsModule::InstallOverlays(world);
  // The castle window is made beside the trophy button when the local player starts.
  CastlePanelUI::InstallClientScene(world);
  // The skill tree window (hidden); its dimmed top-bar button is made when the local wallet starts.
  SkillTreePanelUI::InstallClientScene(world);
  // The guild window (hidden, for the top bar's button) and the help button's maker.
  GuildPanelUI::InstallClientScene(world);
  // The tower window the islands page opens, and the spy panel with the minimap's spy button.
  GuildTowerManagePanelUI::InstallClientScene(world);
  SpyPanelUI::InstallClientScene(world);
  // The rankings window (hidden, for the top bar's button).
  RankingPanelUI::InstallClientScene(world);
  // The trophy room with its dialogs and information panel (hidden, for the top bar's button).
  TrophyRoomPanelUI::InstallClientScene(world);
  // The login calendar is made beside the trophy button when the local player starts.
  LoginBonusPanelUI::InstallClientScene(world);
  // The invite window is made beside the trophy button when the local player's invite
  // component starts; without the invite settings neither it nor its button is made.
  InviteModule::InstallClientScene(world);
  InvitePanelUI::InstallClientScene(world);
  // The idle event neighbours the quests read.
  EventsModule::InstallNeighbours(world);
  EventBoostIcons::Apply(world);
  // The kraken manager's HUD icons and poison animation (its final countdown shows on the
  // restart countdown bar of the ranking install).
  KrakenTemplates::ApplyClientScene(world);
  // The winter event's gift-box look on carrying ships and the carriers' floating points.
  WinterClientLooks::ApplyClientScene(world);
  // The quest window (hidden, for the top bar's button), the tracker and the daily-missions tab.
  QuestPanelUI::InstallClientScene(world);
  // The hourly auction's object, whose slots the market window's auction page shows.
  AuctionModule::InstallClientScene(world);
  // The item icon cache and the announcement popup.
  AdminModule::InstallClientScene(world);
}

}  // namespace tdw::GameModules
