#pragma once
// Computer-ship pictures are not centred on their objects' pivots, so the rings around a ship
// would sit off its hull. The client component moves the ship's ring children to the visual
// centre of the picture shown, read from the shipped table "NpcRingCenters"; the ship's
// sinking explosion is placed at the same centre. Never added on the dedicated server.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

// The visual centres of the computer-ship pictures by key, loaded on the first lookup.
class NpcRingCenterData {
 public:
  static constexpr const char* kResource = "NpcRingCenters.json";

  // The picture's name (its file name without folder or extension), "|", its width and "|",
  // its height in pixels, each rounded half to even.
  static std::string Key(const render::Sprite& sprite);
  static std::string Key(std::string_view name, float width, float height);
  // The centre's offset from the picture's pivot in its local units, before any flip; false and
  // (0, 0) without an entry.
  static bool TryGet(engine::World& world, const std::shared_ptr<render::Sprite>& sprite, engine::Vec2& centre);
  // Replaces the world's table (before any lookup) instead of loading the resource.
  static void Install(engine::World& world, std::map<std::string, engine::Vec2, std::less<>> table);
  // The table's rows parsed from the resource's text; later rows replace earlier ones.
  static std::map<std::string, engine::Vec2, std::less<>> Parse(std::string_view text);
};

class NpcRingCenterer : public engine::Component {
 public:
  static constexpr std::array<const char*, 3> RingNames{"TargetSelectionCircle", "EnemyAttackRing", "LocalSelectionRing"};

  // The object's centerer, added when missing; none on the dedicated server.
  static NpcRingCenterer* Ensure(engine::GameObject* object);

  // The visual centre in world space, or the object's position before one was found.
  engine::Vec3 WorldCenter() const;
  bool hasCenter() const { return hasCenter_; }
  engine::Vec3 centerLocal() const { return centerLocal_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Handle<render::SpriteRenderer> body_;
  bool bodyOnSelf_ = true;
  std::array<engine::Handle<engine::GameObject>, 3> rings_;
  std::array<float, 3> ringZ_{};
  std::shared_ptr<render::Sprite> lastSprite_;
  engine::Vec3 lastBodyPos_{}, lastBodyScale_{};
  bool computed_ = false;
  engine::Vec3 centerLocal_{};
  bool hasCenter_ = false;
};

}  // namespace tdw
