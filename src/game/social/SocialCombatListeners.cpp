// What groups and behaviour monitoring hear from and answer cannon combat: bot detection
// counts the attack commands, and a player kill asks the group for its rules and shares.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatEvents.h"
#include "game/common/GameEvent.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "game/social/GroupManager.h"
#include "game/social/SocialModule.h"

namespace tdw::SocialModule {

void ListenToCombat(engine::World& world) {
  GameEvent<AttackRequested>::Subscribe(
      world, [](const AttackRequested& e) { BotDetectionSystem::ReportAttack(e.accountId, e.playerName); });
  GameEvent<KillSameGroupAsked>::Subscribe(world, [](const KillSameGroupAsked& e) {
    if (GroupManager::SameGroup(e.killerAccountId, e.victimAccountId)) *e.sameGroup = true;
  });
  GameEvent<KillShareMatesAsked>::Subscribe(world, [](const KillShareMatesAsked& e) {
    *e.mates = GroupManager::ServerSameMapMates(e.killerAccountId, e.killer);
  });
  GameEvent<KillShareGranted>::Subscribe(world, [](const KillShareGranted& e) {
    GroupManager::ServerNotifyShare(e.mate, std::string(e.killerName), e.added);
  });
}

}  // namespace tdw::SocialModule
