#pragma once
// The minimap's look, built at run time from pictures loaded by path: the panel's size, the
// frame around the chart, the ribbon with the map's name and the round side buttons. Built
// once per panel; a panel without the frame picture keeps the look the scene gave it.
#include <memory>

#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class RectTransform;
struct ColorBlock;
}  // namespace tdw::ui
namespace tdw::engine {
class GameObject;
}

namespace tdw {

struct MinimapSkin {
  static constexpr float PanelW = 300, PanelH = 260, FrameScale = 1.4f;
  static constexpr float RibbonW = 280, RibbonH = 70, SideNudgeX = 7;
  static constexpr engine::Vec2 FramePos{4, -6};
  static constexpr engine::Vec2 ButtonSize{54, 54};
  static constexpr engine::Vec2 SideButtonSize{54, 54};
  static constexpr engine::Vec2 CoordPanelPos{-176, -6};
  // Offsets inside the frame picture (159 x 173) scale with it.
  static constexpr engine::Vec2 FrameSize{159 * FrameScale, 173 * FrameScale};
  static constexpr engine::Vec2 MapWindowPos{FramePos.x - 6.5f * FrameScale, FramePos.y};
  static constexpr engine::Vec2 MapWindowSize{126, 126};
  static constexpr float BandMidY = FramePos.y + 64.5f * FrameScale;
  static constexpr float RibbonTop = BandMidY + 22;
  static constexpr float RibbonX = MapWindowPos.x;
  static constexpr engine::Vec2 MapCodePos{MapWindowPos.x, BandMidY};
  static constexpr engine::Vec2 ShipButtonPos{FramePos.x + 51.5f * FrameScale + SideNudgeX,
                                              FramePos.y + 16.5f * FrameScale};
  static constexpr engine::Vec2 HelpButtonPos{FramePos.x + 51.5f * FrameScale + SideNudgeX,
                                              FramePos.y - 14.5f * FrameScale};
  static constexpr engine::Vec2 GlobeButtonPos{FramePos.x - 7 * FrameScale, FramePos.y - 60.5f * FrameScale};
  static constexpr float CoordClipRight = FramePos.x - 58.5f * FrameScale + 4;

  static constexpr const char* FramePath = "MinimapUI/minimap_frame";
  static constexpr const char* RibbonPath = "MinimapUI/minimap_ribbon";
  static constexpr const char* GlobePath = "MinimapUI/minimap_btn_globe";
  static constexpr const char* TargetPath = "MinimapUI/minimap_btn_target";
  static constexpr const char* ShipPath = "MinimapUI/minimap_btn_ship";
  static constexpr const char* CoordPlatePath = "MinimapUI/minimap_coord_plate";
  static constexpr const char* OkPath = "MinimapUI/minimap_ok";

  static ui::ColorBlock IconColors();
  static void Apply(ui::RectTransform* panel);
  static void StyleHelpButton(ui::Button* button);
  static void Place(ui::RectTransform* rt, engine::Vec2 position, engine::Vec2 size);
  static void IconButton(engine::GameObject* go, std::shared_ptr<render::Sprite> picture, engine::Vec2 position,
                         engine::Vec2 size);
};

}  // namespace tdw
