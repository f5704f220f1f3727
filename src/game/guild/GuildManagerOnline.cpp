#include "game/guild/GuildManagerOnline.h"

#include "game/common/PlayerSaveUtility.h"

namespace tdw {

int GuildManagerOnline::ServerRecentFormerGuildId(int accountId) {
  auto* w = engine::World::Current();
  if (!w || accountId < 1) return 0;
  const int guild = PlayerSaveUtility::LoadInt(accountId, "PvpLeftGuildId", 0);
  const int64_t leftAt = PlayerSaveUtility::LoadLong(accountId, "PvpLeftGuildAt", 0);
  if (guild < 1 || leftAt <= 0) return 0;
  const int64_t ago = w->utc().UnixSeconds() - leftAt;
  return ago >= 0 && ago <= 86399 ? guild : 0;
}

}  // namespace tdw
