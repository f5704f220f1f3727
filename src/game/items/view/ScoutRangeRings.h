#pragma once
// While the local player's scout item runs, rings around the own ship: one solid ring per
// distinct cannon range (ranges within 0.01 share a ring and join their names with " / "),
// a dashed harpoon ring and a dashed boarding ring, each with a small label just inside its
// top; the scout slot of the active-buff display follows the time left. Nothing is built
// before the first scout; ring points are recomputed only when radius or centre change.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"
#include "render/Sprite.h"

namespace tdw::render {
class LineRenderer;
class Material;
class SpriteRenderer;
class Texture;
}  // namespace tdw::render
namespace tdw::ui {
class Text;
}

namespace tdw {

class PlayerItemInventoryOnline;
class PlayerHarpoonOnline;
class PlayerBoardingOnline;

class ScoutRangeRings : public engine::Component {
 public:
  static constexpr int Segments = 120;
  static constexpr float SolidWidth = 0.035f;
  static constexpr float DashWidth = 0.03f;
  static constexpr float DashesPerUnit = 2.5f;
  static constexpr float VerticalScale = 1.0f;
  static constexpr render::Color RingColor{1, 1, 1, 0.85f};

  struct Ring {
    engine::Handle<render::LineRenderer> line;
    engine::Handle<ui::Text> label;  // its canvas object is the label's parent
    float radius = -1;
    engine::Vec3 center{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    engine::GameObject* LabelObject() const;
  };

  // The cannon ranges of a list of (range, name): ranges within 0.01 of an earlier entry
  // join it (its range becomes the later one, the names joined by " / "; an empty name adds
  // nothing), ranges of 0.05 or less are dropped, the result sorted largest first.
  static std::vector<std::pair<float, std::string>> MergeRanges(const std::vector<std::pair<float, std::string>>& in);
  // Max(0, end - now).
  static double SecondsLeft(double endTime, double now) { return endTime - now > 0 ? endTime - now : 0; }

  bool IsShowing() const { return shown_; }
  float CannonRadius() const { return RadiusOf(cannonRing_); }
  float HarpoonRadius() const { return RadiusOf(harpoonRing_); }
  float BoardingRadius() const { return RadiusOf(boardingRing_); }
  int CannonRingCount() const { return static_cast<int>(cannonRanges_.size()); }
  // The label texts and positions, for the views' tests.
  const Ring& cannonRing() const { return cannonRing_; }
  const Ring& harpoonRing() const { return harpoonRing_; }
  const Ring& boardingRing() const { return boardingRing_; }
  const std::vector<Ring>& extraCannonRings() const { return extraCannonRings_; }
  std::string LabelText(const Ring& r) const;
  engine::GameObject* root() const { return root_.Get(); }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  static std::string L(std::string_view key, std::string_view fallback);
  void RefreshLabelTexts();
  double SecondsLeft() const;
  void EnsureBuilt();
  std::shared_ptr<render::Sprite> ScoutIcon() const;
  void RefreshCannonRanges();
  void Place(Ring& ring, engine::Vec3 center, float radius);
  float HarpoonRange();
  Ring MakeRing(const std::string& name, const std::shared_ptr<render::Material>& baseMat, bool dashed);
  static std::shared_ptr<render::Texture> SolidTexture();
  static std::shared_ptr<render::Texture> DashTexture();
  static float RadiusOf(const Ring& r);
  void SetLabel(Ring& r, const std::string& text);

  engine::Handle<PlayerItemInventoryOnline> inventory_;
  engine::Handle<PlayerHarpoonOnline> harpoon_;
  engine::Handle<PlayerBoardingOnline> boarding_;
  engine::Handle<render::SpriteRenderer> shipRenderer_;
  Ring cannonRing_, harpoonRing_, boardingRing_;
  std::vector<Ring> extraCannonRings_;
  std::vector<std::pair<float, std::string>> cannonRanges_;
  std::string cannonText_, harpoonText_, boardingText_;
  int labelLanguage_ = -1;
  bool labelTextsFilled_ = false;
  std::shared_ptr<render::Material> ringBaseMat_;
  engine::Handle<engine::GameObject> root_;
  bool built_ = false;
  bool shown_ = false;
  double nextUiRefresh_ = 0;
  bool slotShown_ = false;
};

}  // namespace tdw
