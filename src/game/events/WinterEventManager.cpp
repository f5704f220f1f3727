#include "game/events/WinterEventManager.h"

namespace tdw {

void WinterEventManager::ServerDeliverGiftNotices(engine::GameObject*, int) {}

}  // namespace tdw
