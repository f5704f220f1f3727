/*
 * Supplies the pictures for the owner's buff display, one source per world. The gain-boost icons
 * are passed on from EventGainBoostOnline, while the frost and winter-buff icons are loaded
 * through PixelSprite.
 */
#include "game/loadout/view/LoadoutIcons.h"

#include "engine/World.h"
#include "game/events/EventGainBoostOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/market/BlackMarketDatabase.h"
#include "render/PixelSprite.h"

namespace tdw {

void LoadoutIcons::Install(engine::World& world) { BuffIconSource::Install(world, std::make_unique<LoadoutIcons>()); }

std::shared_ptr<render::Sprite> LoadoutIcons::GainBoostIcon(bool experience) {
  return experience ? EventGainBoostOnline::AnyXpIcon() : EventGainBoostOnline::AnyEliteIcon();
}

std::shared_ptr<render::Sprite> LoadoutIcons::WinterBuffIcon(const std::string& id) {
  for (size_t i = 0; i < WinterBuffIds.size(); ++i) {
    // The position in WinterBuffIds is also the slot in winter_, so the two must keep the same
    // length and order. An unlisted id goes straight to the market lookup.
    if (id != WinterBuffIds[i]) continue;
    // Kept once found, for every ship of the world.
    auto& cached = winter_[i];
    // A failed load leaves the slot empty, so the next request tries again.
    if (!cached) cached = render::PixelSprite::LoadPicture("WinterBuffs/" + id + "_small");
    if (cached) return cached;
    break;
  }
  // Else the picture of the black market's pearl offer of that buff.
  if (const MarketItemDefinition* item = BlackMarketDatabase::FindInPool(id + "_pearl"))
    return render::PixelSprite::LoadPicture(item->icon);
  return nullptr;
}

std::shared_ptr<render::Sprite> LoadoutIcons::FrostIcon() {
  return render::PixelSprite::LoadPicture(PlayerFreezeEffectOnline::FrostIconPath);
}

}  // namespace tdw
