/*
 * Every body here is empty: the calls ignore their arguments and keep no state, so their order has
 * no effect.
 */
#include "game/network/BotDetectionSystem.h"

namespace tdw {

void BotDetectionSystem::EnsureStarted() {}
void BotDetectionSystem::StopAndDispose() {}
void BotDetectionSystem::ReportSessionEnd(int) {}
void BotDetectionSystem::ReportMove(int, std::string_view, engine::Vec2) {}
void BotDetectionSystem::ReportThrottle(int, std::string_view) {}
void BotDetectionSystem::ReportItem(int, std::string_view) {}

}  // namespace tdw
