#pragma once
// The game scene's settings window as plain controls (window, close button, four tabs, the
// general, keyboard, sound and graphics pages), restyled in code by SettingsPanelSkin at the
// window's first start, and the logbook that the notices feed.
#include <span>

#include "render/Input.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

class SettingsPanelUI;

// One row of the keyboard page as the scene lays it out.
struct SettingsKeyRowSpec {
  const char* actionId;
  render::Key defaultKey;
  const char* labelKey;
  const char* labelFallback;
  bool rightColumn;
};
std::span<const SettingsKeyRowSpec> SettingsKeyRows();

// Builds the window and the logbook under the HUD canvas; returns the window.
SettingsPanelUI* BuildSettingsWindow(engine::World& world, engine::GameObject* hud);

}  // namespace tdw
