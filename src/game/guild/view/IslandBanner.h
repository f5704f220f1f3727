#pragma once
// The flag banner every guild island carries on clients: a flag picture beside the island with
// the owner guild's tag in square brackets on its cloth. The tags known to this client live in
// a cache per world, kept for islands whose banners are not loaded, so a banner made later
// shows the right tag at once. Nothing is made on the headless server.
#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render
namespace tdw::ui {
class Text;
}

namespace tdw {

class IslandBannerWorldUI;

// Per world: the tag of each island (id -> trimmed tag), the live banners and the flag
// picture, loaded once.
struct IslandBannerCache {
  std::map<int32_t, std::string> tagByIsland;
  std::vector<engine::Handle<IslandBannerWorldUI>> instances;
  std::shared_ptr<render::Sprite> cachedSprite;
  bool spriteTried = false;
};

class IslandBannerWorldUI : public engine::Component {
 public:
  static constexpr const char* SpritePath = "IslandBanner/IslandBanner";
  static constexpr engine::Vec2 BannerFootLocal{1.2f, -0.7f};
  static constexpr engine::Vec2 FlagCenterLocal{-0.01f, 0.9f};
  static constexpr engine::Vec2 FlagTextSize{0.82f, 0.45f};
  // World-space text: one font unit is this many world units.
  static constexpr float TextUnit = 0.1f;

  int32_t islandId = 0;
  engine::Handle<render::SpriteRenderer> bannerRenderer;
  engine::Handle<ui::Text> tagText;

  // The island's banner, made on first call; none on the headless server or without an island.
  static IslandBannerWorldUI* Ensure(engine::GameObject* island);
  // One island's tag changed ("" or blanks: it has none).
  static void SetTag(engine::World& world, int32_t islandId, std::optional<std::string_view> tag);
  // Every known tag replaced by the world map's owner lists (parallel; missing lists clear).
  static void SetAll(engine::World& world, const std::optional<std::vector<int32_t>>& islandIds,
                     const std::optional<std::vector<std::string>>& tags);
  static void RefreshAll(engine::World& world);
  void Refresh();

  // What the cloth shows for a tag: "[tag]" with the tag trimmed and escaped, "" for none.
  static std::string FlagText(std::string_view tag);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { Refresh(); }

 private:
  void Build(engine::GameObject& island);
};

}  // namespace tdw
