#include "game/events/ChampionsLeagueSkins.h"

#include "engine/Log.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/player/PlayerShipProfileOnline.h"

namespace tdw {

void ChampionsLeagueSkins::ServerCheckCollection(PlayerShipSkinOnline* skins) {
  if (!skins || !skins->isServer()) return;
  if (skins->HasSpecialSkin(ChampionSkinId) || !skins->GetSkin(ChampionSkinId)) return;
  for (int id = FirstTeamSkin; id <= LastTeamSkin; ++id)
    if (!skins->HasSpecialSkin(id)) return;
  skins->ServerUnlockSpecialSkin(ChampionSkinId);
  auto* profile = skins->GetComponent<PlayerShipProfileOnline>();
  engine::Log::Info("[ChampionsLeague] {} takım tasarımının hepsini topladı, Şampiyon Gemisi verildi: accountId={}",
                    TeamSkinCount, profile ? profile->accountId.Value() : 0);
}

}  // namespace tdw
