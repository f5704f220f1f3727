#pragma once
// Small steps the feature panel tests of the bot share: hiding the login-bonus window that
// opens by itself, the real-time clock of their deadlines, and an object's button state.
#include <string_view>

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::ui {
class Button;
}

namespace tdw::BotPanelSteps {

// Hides the login-bonus window when one exists.
void HideLoginBonus();
// Real seconds since the current world started (the tests' deadlines).
double Now();
// The button on an object, or none.
ui::Button* ButtonOn(engine::GameObject* object);
// The button exists and can be pressed.
bool Interactable(const ui::Button* button);
// Active in the hierarchy (false for none).
bool ActiveInHierarchy(const engine::GameObject* object);

}  // namespace tdw::BotPanelSteps
