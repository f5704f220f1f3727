#include "game/admin/Announcement.h"

namespace tdw {

void Announcement::RegisterClient() {}

}  // namespace tdw
