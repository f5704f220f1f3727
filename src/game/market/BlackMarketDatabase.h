#pragma once
// The black market's item tables; they come with the market. So far: the pool lookup the
// winter buffs take an icon from, over whatever items the scene registered.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw::render {
class Sprite;
}

namespace tdw {

struct BlackMarketItem {
  std::string id;
  std::shared_ptr<render::Sprite> icon;
};

class BlackMarketDatabase : public engine::Component, public engine::WorldSingleton<BlackMarketDatabase> {
 public:
  // Every item of the black market's defaults, the normal and VIP markets and the generated
  // entries, in lookup order.
  std::vector<BlackMarketItem> pool;

  // The first market item of that id, or none (also without a database in the scene).
  static const BlackMarketItem* FindInPool(std::string_view itemId) {
    auto* db = Instance();
    if (!db) return nullptr;
    for (const auto& item : db->pool)
      if (item.id == itemId) return &item;
    return nullptr;
  }

 protected:
  void Awake() override { world().SetSingleton<BlackMarketDatabase>(this); }
  void OnDestroy() override { world().ClearSingleton<BlackMarketDatabase>(this); }
};

}  // namespace tdw
