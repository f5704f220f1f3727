#pragma once
// While the scout rings show, a hit-point label under every other player ship, computer
// ship, sea monster and island tower within the widest ring: "HP: " and the effective hit
// points in short form (12.3K, 1.99M). The target list is rebuilt once a second; labels are
// pooled and reused by index, and a label's text is rebuilt only when its value changes.
#include <climits>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::render {
class SpriteRenderer;
}
namespace tdw::ui {
class Text;
}

namespace tdw {

class TowerHitPoints;
class MonsterIdentityOnline;
class NpcIdentityOnline;
class PlayerStatsOnline;
class ScoutRangeRings;

class ScoutHpLabels : public engine::Component {
 public:
  static constexpr double RescanInterval = 1.0;
  static constexpr float LabelGap = 0.04f;
  static constexpr float LabelHeight = 0.22f;
  static constexpr int LabelSortingOrder = 500;

  struct Target {
    engine::Handle<engine::Component> comp;
    engine::Handle<render::SpriteRenderer> hpBar;
    std::vector<engine::Handle<ui::Text>> texts;
  };

  // "850", "12.3K", "123K", "1.99M", "12.3M", "123M" (cut down, never rounded up).
  static std::string FormatHp(int hp);
  // Floors `value` to the decimals of "0", "0.#" or anything else (two) in single precision
  // and writes it with a point and no trailing zeros.
  static std::string Trim(float value, std::string_view pattern);
  // The hit points a label shows for an entity component; false for no label (sunk or
  // invisible players, computer ships, monsters and towers under 1 hit point, anything else).
  static bool TryGetHp(const engine::Component* comp, int& hp);

  // The labels shown now, in order (for the tests and the benchmark).
  int ShownCount() const { return shown_; }
  ui::Text* Label(int i) const;
  size_t TargetCount() const { return scanned_; }
  engine::GameObject* root() const { return root_.Get(); }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Rescan();
  ui::Text* GetLabel(int index);
  engine::Vec3 LabelPosition(const Target& t, engine::Vec3 p) const;
  void Add(engine::Component* comp);
  static render::SpriteRenderer* FindHpBar(engine::Component* comp);

  engine::Handle<ScoutRangeRings> rings_;
  // The scene's lists of one rescan, kept so a rescan allocates nothing once they are large
  // enough.
  std::vector<PlayerStatsOnline*> scanPlayers_;
  std::vector<NpcIdentityOnline*> scanNpcs_;
  std::vector<MonsterIdentityOnline*> scanMonsters_;
  std::vector<TowerHitPoints*> scanTowers_;
  std::vector<Target> targets_;
  size_t scanned_ = 0;  // entries of targets_ in use
  std::vector<engine::Handle<ui::Text>> pool_;
  std::vector<int> poolHp_;
  engine::Handle<engine::GameObject> root_;
  double nextScan_ = 0;
  int shown_ = 0;
};

}  // namespace tdw
