/*
 * Counts attack requests per account in a service of the current world; the other reports have
 * empty bodies. Reading only looks the service up, so a query gives 0 without a world, a service
 * or an entry and creates nothing.
 */
#include "game/social/BotDetectionSystem.h"

#include <map>

#include "engine/World.h"

namespace tdw {

void BotDetectionSystem::EnsureStarted() {}
void BotDetectionSystem::StopAndDispose() {}
void BotDetectionSystem::ReportSessionEnd(int) {}
void BotDetectionSystem::ReportMove(int, std::string_view, engine::Vec2) {}
void BotDetectionSystem::ReportThrottle(int, std::string_view) {}
void BotDetectionSystem::ReportItem(int, std::string_view) {}

namespace {
struct AttackCounts {
  std::map<int, int> byAccount;
};
}  // namespace

void BotDetectionSystem::ReportAttack(int accountId, std::string_view) {
  // A new account's entry starts at 0, so its first report makes it 1.
  if (auto* w = engine::World::Current()) ++w->Service<AttackCounts>().byAccount[accountId];
}

int BotDetectionSystem::AttackReports(int accountId) {
  auto* w = engine::World::Current();
  auto* counts = w ? w->FindService<AttackCounts>() : nullptr;
  if (!counts) return 0;
  auto it = counts->byAccount.find(accountId);
  return it == counts->byAccount.end() ? 0 : it->second;
}

}  // namespace tdw
