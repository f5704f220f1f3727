#pragma once
// The icons of the buffs and status effects for the owner's buff display, loaded once per
// world: the frost debuff, the event gain boosts and the small winter-buff icons (their
// picture under "WinterBuffs/", else the black market's "_pearl" item).
#include <array>
#include <memory>
#include <string>

#include "game/loadout/BuffIconSource.h"
#include "game/loadout/TimedBuffRules.h"

namespace tdw {

class LoadoutIcons : public BuffIconSource {
 public:
  // Makes the world's icon source (the module list calls it for every world).
  static void Install(engine::World& world);

  std::shared_ptr<render::Sprite> GainBoostIcon(bool experience) override;
  std::shared_ptr<render::Sprite> WinterBuffIcon(const std::string& id) override;
  std::shared_ptr<render::Sprite> FrostIcon() override;

 private:
  std::array<std::shared_ptr<render::Sprite>, WinterBuffCount> winter_;
};

}  // namespace tdw
