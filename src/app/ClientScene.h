#pragma once
// The client's first scene until the game's own scenes exist: the sea under a camera that
// follows a placeholder ship, and a canvas with a title and a quit button.
namespace tdw::engine { class World; }

namespace tdw::app {

// Object names the scene uses (tests and tools find them by name).
inline constexpr const char* kClientCameraName = "Main Camera";
inline constexpr const char* kClientShipName = "PlaceholderShip";
inline constexpr const char* kClientCanvasName = "ClientCanvas";
inline constexpr const char* kClientQuitButtonName = "QuitButton";

void BuildPlaceholderClientScene(engine::World& world);

}  // namespace tdw::app
