#include "game/combat/ClashSword.h"

namespace tdw {

void ClashSword::RegisterServer() {}
void ClashSword::RegisterClient() {}
void ClashSword::ServerTick() {}

}  // namespace tdw
