#pragma once
// The flat or three-dimensional sea look on the sea maps. The choice is SeaLookSetting
// ("Graphics_Sea3D" in the preferences store); it is applied to every sea map when it
// changes here and to each sea map when that map starts (SeaMapStarted). The loaded
// material and the recorded own materials are kept per world.
#include <memory>
#include <string_view>

#include "game/maps/SeaLookSetting.h"

namespace tdw::engine {
class World;
}
namespace tdw::render {
class Material;
class SpriteRenderer;
class Texture;
}  // namespace tdw::render

namespace tdw {

class OnlineSeaMap;

class SeaVisualMode {
 public:
  static constexpr const char* PrefKey = SeaLookSetting::PrefKey;
  static constexpr const char* Material3DPath = "Sea/Sea3D";

  // The setting, read from the preferences store on first use and kept afterwards.
  static bool Is3D();
  // Changes the setting, stores and saves it, and applies the look to every sea map.
  static void Set3D(bool on);
  // Applies the look to every sea map of the scene, inactive ones included.
  static void ApplyAll();
  // Gives one sea map's sea renderers the material of the chosen look; nothing for a
  // missing map or on the headless server.
  static void Apply(OnlineSeaMap* map);

  // A renderer draws sea when its sprite's texture is the map's sea texture, or its sprite's
  // name begins with "water".
  static bool IsSeaRenderer(const render::SpriteRenderer* renderer, const render::Texture* seaTexture);
  // The three-dimensional material, loaded on the first call only; null (with a warning,
  // once) when it is missing or cannot be drawn here.
  static std::shared_ptr<render::Material> Load3D();

  // Listens for the world's sea maps starting; the boot does it for every world, and any
  // other call of a world does it too.
  static void Bootstrap(engine::World& world);

  static bool Is3DIn(engine::World& world);
  static std::shared_ptr<render::Material> Load3DIn(engine::World& world);
  static void Set3DIn(engine::World& world, bool on);
  static void ApplyAllIn(engine::World& world);

  // A sprite name counts as sea when it begins with "water", in any letter case.
  static bool IsSeaSpriteName(std::string_view name);
};

}  // namespace tdw
