#pragma once
// While a ship's bloodlust runs, a trail of the bloodlust item's animated frames along its
// path: a piece every `bloodlustTrailSpacing` of travel (at most 8 a frame, none across a
// jump such as a teleport), a piece every 0.4 lifetimes while the ship stands, each growing
// and fading over its life. Pieces are reused from the component's own list. On the local
// player the bloodlust slot of the active-buff display follows the time left.
//
// It sits on every player object; on the dedicated server, where nobody would see it, it
// does nothing at all.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw::render {
class Material;
class SpriteRenderer;
}  // namespace tdw::render

namespace tdw {

class PlayerItemInventoryOnline;
class PlayerStatsOnline;
struct UsableItemDefinition;

class BloodlustEffect : public engine::Component {
 public:
  static constexpr int MaxPiecesPerFrame = 8;
  static constexpr float JumpSpacings = 40;
  static constexpr float StandingDropLifetimes = 0.4f;
  static constexpr double UiRefreshSeconds = 0.2;

  struct TrailPiece {
    engine::Handle<render::SpriteRenderer> renderer;
    float age = 0;
    bool alive = false;
    float baseScale = 1;
    int frameOffset = 0;
  };

  // A piece's lifetime: `bloodlustTrailLifetime` above 0, else frames / max(rate, 1).
  static float PieceLifetime(const UsableItemDefinition& item, size_t frameCount);
  // A random first frame in [0, n / 4), 0 when n / 4 is below 2.
  static int PickFrameOffset(int frameCount, engine::Random& rng);
  // The scale factor at `age` of `life`, and the alpha factor (full until 0.6 of the life).
  static float GrowthAt(float age, float life, float growOverLife);
  static float AlphaAt(float age, float life);

  bool shown() const { return shown_; }
  const std::vector<TrailPiece>& pieces() const { return pieces_; }
  int AliveCount() const;

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  bool FindItem();
  bool IsLocal() const;
  void LayAlongPath(float dt);
  void Spawn(engine::Vec3 at);
  void UpdatePieces(float dt);

  engine::Handle<PlayerItemInventoryOnline> inventory_;
  engine::Handle<PlayerStatsOnline> stats_;
  engine::Handle<render::SpriteRenderer> shipRenderer_;
  const UsableItemDefinition* item_ = nullptr;
  bool itemSearched_ = false;
  SpriteFrameList frames_;
  std::shared_ptr<render::Material> material_;
  std::shared_ptr<render::Sprite> icon_;
  bool shown_ = false;
  double nextUiRefresh_ = 0;
  engine::Vec3 lastDropPos_{};
  bool hasLastDrop_ = false;
  float timeSinceDrop_ = 0;
  std::vector<TrailPiece> pieces_;
  engine::Handle<engine::GameObject> poolRoot_;
};

}  // namespace tdw
