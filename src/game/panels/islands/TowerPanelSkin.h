#pragma once
// The tower panel's run-time look: a framed 1000 x 540 window with the current tower on the
// left (picture with a name ribbon, a build overlay with countdown and progress, the hit-point
// bar, damage and reload chips, the repair line) and the upgrade box on the right (a row of
// tier cards that choose the tier, the chosen tier's name, three comparison rows and the cost
// row, the build button). It moves the panel's own texts and buttons into that layout, hides
// the tier dropdown and redraws from the panel's record at every refresh.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"
#include "game/guild/IslandManager.h"
#include "game/panels/common/SkinKit.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Sprite;
}
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
class GuildTowerManagePanelUI;

// Rules of the look, free of any window so that tests read them directly.
namespace TowerSkinRules {
struct CardSize {
  float width, photoHeight, height;
};
// Card width, photo height and card height for n cards on a row of rowWidth (430 while the
// row is not laid out yet).
CardSize Cards(size_t n, float rowWidth);
// The bar's colour at fraction f: HpLow up to 20 %, HpGood from 70 %, mixed between.
render::Color HpColour(float f);
// The comparison's text ("+5.000", "−1,0") and whether it is an improvement; empty when there
// is no difference to show.
struct Diff {
  std::string text;
  bool better = false;
};
Diff Difference(float difference, bool lowerIsBetter, bool compare);
// Columns of the cost row from the left: gold, pearls, time (each -1 when not shown).
struct CostColumns {
  int gold, pearl, time;
};
CostColumns Columns(bool goldShown, bool pearlShown);
}  // namespace TowerSkinRules

class TowerPanelSkin : public engine::Component {
 public:
  using TierLookup = std::function<const IslandTowerDefinition*(int32_t)>;

  static constexpr float W = 1000, H = 540, Top = 202, HeadH = 32;
  static constexpr float LX0 = -485, LX1 = -35, RX0 = 35, RX1 = 485, BoxBottom = -202;
  static constexpr float ImgTop = 162, ImgH = 242, CardGap = 10, CardH = 77, RowH = 32;

  static constexpr render::Color HeadText = render::Color::FromBytes(214, 210, 200, 255);
  static constexpr render::Color UpColor = render::Color::FromBytes(130, 214, 120, 255);
  static constexpr render::Color DownColor = render::Color::FromBytes(255, 118, 100, 255);
  static constexpr render::Color RowColor = render::Color::FromBytes(22, 21, 18, 255);
  static constexpr render::Color HpGood = render::Color::FromBytes(88, 170, 72, 255);
  static constexpr render::Color HpLow = render::Color::FromBytes(196, 70, 52, 255);
  static constexpr render::Color EmptyPlaceholder = render::Color::FromBytes(30, 28, 24, 255);
  static constexpr render::Color BuildFill = render::Color::FromBytes(214, 176, 90, 255);
  static constexpr render::Color CardChip = render::Color::FromBytes(40, 34, 20, 235);

  struct Card {
    int32_t tier = 0;
    engine::Handle<ui::Button> button;
    engine::Handle<ui::Image> bg, photo;
    engine::Handle<ui::Text> name, chip;
    engine::Handle<engine::GameObject> chipRoot;
  };

  // The panel's skin, added to its window and built once; the existing one on a second call.
  static TowerPanelSkin* Apply(GuildTowerManagePanelUI* panel);
  // Redraws from the panel's record, its chosen tier and the tier table. `frameOnly` marks the
  // frame loop's countdown redraw, which leaves alone what has not changed since the last one.
  void Refresh(const GuildTowerSlotSnapshot& snapshot, int32_t selectedTier,
               const std::vector<IslandTowerDefinition>& defs, const TierLookup& lookup, bool frameOnly = false);
  void RefreshLabels() { labels.Refresh(); }

  engine::Handle<GuildTowerManagePanelUI> panel;
  SkinLabels labels;
  engine::Handle<ui::Image> curImage, curPlaceholder;
  engine::Handle<ui::Text> curPlaceholderText, curTierText;
  engine::Handle<engine::GameObject> buildOverlay;
  engine::Handle<ui::Text> buildLabel, buildTimer;
  engine::Handle<ui::RectTransform> buildFill, hpFill;
  engine::Handle<ui::Image> hpFillImg;
  engine::Handle<engine::GameObject> hpBar, statDamage, statReload, cardRow;
  std::vector<Card> cards;
  engine::Handle<ui::Text> rowValue[3], rowDiff[3];
  engine::Handle<ui::Text> goldText, pearlText, timeText, buildButtonText;
  engine::Handle<ui::Image> goldIcon, pearlIcon;
  float costColW = 430.0f / 3;
  // Redraws so far, and the tier the last one showed as chosen.
  int redraws = 0;
  int32_t shownTier = -1;

 protected:
  void OnDestroy() override;

 private:
  void Build();
  void BuildLeft(engine::GameObject* root);
  void BuildRight(engine::GameObject* root);
  void BuildCards(const std::vector<IslandTowerDefinition>& defs);
  void PlaceCost(ui::Text* text, ui::Image* icon, int column);
  ui::Text* Label(const std::string& name, engine::GameObject* parent, std::string_view key, std::string_view fallback,
                  float size, render::Color colour, ui::TextAnchor alignment);
  ui::Text* Text(ui::Text* t, float size, render::Color colour, ui::TextAnchor alignment);
  std::shared_ptr<render::Sprite> Picture(const std::string& path);
  void SetRow(int row, const std::string& value, float difference, bool lowerIsBetter, bool compare);

  struct ShownKey {
    bool hasTower, building;
    int32_t towerTier, currentHp, maxHp, selectedTier;
    size_t defCount;
    const IslandTowerDefinition *cur, *sel;
    int language;
    bool operator==(const ShownKey&) const = default;
  };
  std::optional<ShownKey> shown_;
  std::map<std::string, std::shared_ptr<render::Sprite>, std::less<>> pictures_;
  // The build label is composed again only when its tower or the language changes.
  const IslandTowerDefinition* labelFor_ = nullptr;
  int labelLanguage_ = -2;
  bool labelBuilding_ = false;
};

}  // namespace tdw
