#pragma once
// The clients' picture of the clash swords: from the last sword state, every sword lying on the
// local player's own map is an animated sprite on the sea, and every held sword an animated aura
// behind its holder's ship. One hidden view per client world; nothing on the dedicated server.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class ClashSwordView : public engine::Component {
 public:
  static constexpr float SwordScale = 1.0f;
  static constexpr float EffectScale = 1.0f;
  static constexpr float SwordFps = 8;
  static constexpr float EffectFps = 10;
  static constexpr const char* SwordPath = "ClashEvent/Sword";
  static constexpr const char* EffectPath = "ClashEvent/SwordEffect";

  struct Aura {
    engine::Handle<engine::GameObject> go;
    engine::Handle<render::SpriteRenderer> renderer;
    engine::Handle<render::SpriteRenderer> ship;
  };

  // The world's view, made when missing (the sword client half calls it at the client start).
  static ClashSwordView* Ensure();
  static ClashSwordView* Instance();

  // Every picture under a resource folder, ordered by file name.
  static std::vector<std::shared_ptr<render::Sprite>> LoadFrames(std::string_view path);
  // The frame shown `time` seconds into the game at `fps`; none without frames.
  static const std::shared_ptr<render::Sprite>* Frame(const std::vector<std::shared_ptr<render::Sprite>>& frames,
                                                      float fps, double time);
  // The scale that draws `sprite` at the pixel density of the ship's picture.
  static float MatchShipScale(const render::Sprite* sprite, const render::SpriteRenderer* ship);

  std::vector<std::shared_ptr<render::Sprite>> swordFrames, effectFrames;
  bool warnedMissing = false;

  render::SpriteRenderer* Ground(size_t index) const { return index < grounds_.size() ? grounds_[index].Get() : nullptr; }
  const Aura* AuraOf(uint32_t holder) const;

  void Awake() override;
  void Update() override;

 private:
  void UpdateGroundSword(size_t index, bool lying, int map, int layer, engine::Vec3 pos, engine::GameObject* me);
  void UpdateAura(uint32_t holder, engine::GameObject* me);
  void DestroyAura(uint32_t holder);
  static render::SpriteRenderer* ShipRenderer(engine::GameObject* object);

  std::vector<engine::Handle<render::SpriteRenderer>> grounds_;
  std::map<uint32_t, Aura> auras_;
  std::set<uint32_t> liveHolders_;
  std::vector<uint32_t> staleHolders_;
};

}  // namespace tdw
