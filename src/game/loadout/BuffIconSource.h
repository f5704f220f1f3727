#pragma once
// Where the buffs' and status effects' client hooks get the icons they hand to the owner's
// buff display: the loadout's view implements it and installs it for each world, so the
// state never loads a picture itself.
#include <memory>
#include <string>
#include <utility>

#include "engine/World.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

class BuffIconSource {
 public:
  virtual ~BuffIconSource() = default;
  // The gain boost's icon of any running event boost (experience or elite points).
  virtual std::shared_ptr<render::Sprite> GainBoostIcon(bool experience) = 0;
  // The small icon of the winter buff with that id: its picture, else the market's item.
  virtual std::shared_ptr<render::Sprite> WinterBuffIcon(const std::string& id) = 0;
  // The frost debuff's icon.
  virtual std::shared_ptr<render::Sprite> FrostIcon() = 0;

  static void Install(engine::World& world, std::unique_ptr<BuffIconSource> source) {
    world.Service<Slot>().source = std::move(source);
  }
  // Null where no view installed one.
  static BuffIconSource* Of(engine::World& world) {
    auto* slot = world.FindService<Slot>();
    return slot ? slot->source.get() : nullptr;
  }

 private:
  struct Slot {
    std::unique_ptr<BuffIconSource> source;
  };
};

}  // namespace tdw
