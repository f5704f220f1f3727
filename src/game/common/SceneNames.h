#pragma once
// The names of the client's scenes and of the objects features look for in them: scene
// parts of every folder register under these names, so they live below all of them.
namespace tdw {

inline constexpr const char* kLoginSceneName = "Login";
inline constexpr const char* kGameSceneName = "Game";

inline constexpr const char* kGameHudName = "HUD";

}  // namespace tdw
