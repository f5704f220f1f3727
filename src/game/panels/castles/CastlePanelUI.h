#pragma once
// The castle window, built in code when the local player starts: a top-bar button beside the
// trophy button, a draggable window with the three castles and their nine slot cells, and a
// details window of one castle with its three slot rows and the rows of its skills. Its
// buttons send the castle commands of the local player; the castle component marks it dirty
// (CastlePanelDirty) and it redraws from the local player's synchronised lists. Only clients
// whose castle table is present and open get one.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "render/Color.h"
#include "ui/Font.h"
#include "ui/Text.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
}  // namespace tdw::ui

namespace tdw {

class ItemTooltipTrigger;
class PlayerCastleOnline;

class CastlePanelUI : public engine::Component, public engine::WorldSingleton<CastlePanelUI> {
 public:
  static constexpr render::Color Gold{1, 0.85f, 0.45f, 1};
  static constexpr render::Color Cream{0.95f, 0.9f, 0.8f, 1};
  static constexpr render::Color Wood{0.16f, 0.1f, 0.05f, 1};
  static constexpr render::Color DarkPanel{0.05f, 0.04f, 0.03f, 0.92f};
  static constexpr float W = 1000;
  static constexpr float H = 563;

  bool dirty = false;
  std::shared_ptr<const ui::Font> font;
  engine::Handle<engine::GameObject> root, openButton, details;
  std::array<engine::Handle<ui::Image>, 9> cellIcons, cellFrames;
  std::array<engine::Handle<ui::Text>, 9> cellLevels;
  std::array<engine::Handle<ItemTooltipTrigger>, 9> cellTips;
  std::array<engine::Handle<ui::Text>, 3> castleNames;
  engine::Handle<ui::Text> detailsTitle, windowTitle;
  engine::Handle<ui::Text> hintText;  // over the empty place of the details while they are hidden
  int32_t detailsCastle = -1;
  int32_t selectedSlot = -1;

  struct SlotRow {
    engine::Handle<ui::Image> background, icon;
    engine::Handle<ui::Text> level, info, buyLabel, removeLabel;
    engine::Handle<ui::Button> buy, remove;
  };
  struct SkillRow {
    engine::Handle<engine::GameObject> row;
    engine::Handle<ui::Image> background, icon;
    engine::Handle<ui::Text> name, desc, level, buyLabel, activateLabel;
    engine::Handle<ui::Button> buy, activate;
    engine::Handle<ItemTooltipTrigger> tip;
  };
  std::array<SlotRow, 3> slotRows;
  std::array<SkillRow, 6> skillRows;
  std::shared_ptr<render::Sprite> plusSprite;

  // Makes the panel once (nothing without an open castle table or a top bar under a canvas).
  static void EnsureCreated();
  static void MarkDirty();
  // The subscriptions of the client's game scene: the panel is made when the local player
  // starts and marked dirty when the castle component asks.
  static void InstallClientScene(engine::World& world);

  void Toggle();
  void Open();
  void Close();
  bool IsOpen() const;
  bool DetailsOpen() const;
  void OpenDetails(int castle, int slot);
  void SelectSlot(int slot);
  void Refresh();

  static std::string CastleName(int castle);
  static std::string SkillName(int skill);
  static std::string SkillDesc(int skill, int level);
  static std::string Pearls(int64_t amount);
  // The empty slot's picture, pixel by pixel (x, y from the bottom left of 64 x 64).
  static render::Color PlusPixel(int x, int y);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void BuildTopBarButton();
  void BuildDetails(engine::GameObject* window);
  // A one-line label in the window's font (rich text, cut with an ellipsis, not clickable).
  ui::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                  float fontSize, render::Color color, ui::TextAnchor align);
  PlayerCastleOnline* LocalCastle() const;
};

}  // namespace tdw
