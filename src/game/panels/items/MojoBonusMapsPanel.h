#pragma once
// The bonus-map section of the mojo cauldron window, built in code when the window starts: one
// row per bonus map (its icon, name, the pieces and maps held, the paused wave and today's
// runs, a help button whose tooltip tells the map and its prizes), and a legend that splits the
// cauldron's loot chances into four groups. It also moves the window's reward grid into the
// left half and restyles its tiles. Refreshed from the local player every half second.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
struct Font;
class Image;
class Text;
enum class TextAnchor;
}  // namespace tdw::ui

namespace tdw {

class MojoPanelUI;
class ItemTooltipTrigger;

class MojoBonusMapsPanel : public engine::Component {
 public:
  static constexpr float IconSize = 46;
  static constexpr float CountWidth = 56, CountHeight = 16, CountFontSize = 13;
  static constexpr engine::Vec2 RewardsCenter{-250, 118};
  static constexpr engine::Vec2 RewardsSize{440, 150};
  static constexpr engine::Vec2 ListTopCenter{245, 252};
  static constexpr engine::Vec2 ChancesCenter{245, -205};
  static constexpr float RowWidth = 440, RowHeight = 78, RowGap = 4;
  // The maps line (held, paused wave, today's runs): one line at its size while it fits its
  // 250 units, else its last part on a second line in the room the row has below the pieces
  // line, as large as the two lines fit there.
  static constexpr float MapsLineSize = 15, MapsLineMinSize = 11;
  static constexpr engine::Vec2 MapsLineCenter{10, -25}, MapsLineBox{250, 28};
  static constexpr double RefreshSeconds = 0.5;

  struct Row {
    int index = -1;
    engine::Handle<ui::Text> name, pieces, maps;
    engine::Handle<ui::Image> icon;
    engine::Handle<ItemTooltipTrigger> help;
  };

  // Builds the section into the window once (nothing while the window or the bonus-map
  // table is missing: a later call builds it).
  void Build(MojoPanelUI& panel);
  // Reads the local player's pieces, maps, paused waves and today's runs into the rows, and
  // the cauldron's reward table into the legend.
  void Refresh();
  // "ItemIcon" 46 x 46 at the cell's top centre, "ItemCount" 56 x 16 at its bottom centre,
  // both at (0, 0) of their anchors; the count in size 13, centred, on one line.
  static void FitRewardRow(engine::GameObject* tile);
  // The tooltip body of a row: the map's pieces, waves and each prize with its chance.
  static std::string HelpText(int mapIndex);

  engine::Handle<MojoPanelUI> mojo;
  std::vector<Row> rows;
  std::vector<engine::Handle<ui::Text>> chanceTexts;
  bool built = false;
  int refreshCount = 0;

 protected:
  void Update() override;

 private:
  engine::GameObject* NewRect(const std::string& name, engine::GameObject* parent, engine::Vec2 centre,
                              engine::Vec2 size);
  ui::Text* NewText(const std::string& name, engine::GameObject* parent, engine::Vec2 centre, engine::Vec2 size,
                    float fontSize, render::Color color, ui::TextAnchor alignment, std::string_view text = {});

  std::shared_ptr<const ui::Font> font_;
  double nextRefresh_ = 0;
};

}  // namespace tdw
