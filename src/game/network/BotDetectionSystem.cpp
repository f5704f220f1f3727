#include "game/network/BotDetectionSystem.h"

namespace tdw {

void BotDetectionSystem::EnsureStarted() {}
void BotDetectionSystem::StopAndDispose() {}
void BotDetectionSystem::ReportSessionEnd(int) {}

}  // namespace tdw
