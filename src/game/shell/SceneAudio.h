#pragma once
// The game's own clips bound to the sound managers of a scene: one AudioManager (the first
// scene's stays for the whole run; a later scene's copy destroys itself) and the scene's own
// UIAudioManager. The clips are made by tools/make_sounds.py.
#include <array>
#include <string_view>

namespace tdw::engine {
class World;
}

namespace tdw {

inline constexpr std::array<std::string_view, 2> kAmbienceClipPaths = {"Sounds/sea_ambience_1",
                                                                       "Sounds/sea_ambience_2"};
inline constexpr std::string_view kMenuOpenClipPath = "Sounds/menu_open";
inline constexpr std::string_view kMenuCloseClipPath = "Sounds/menu_close";
inline constexpr std::string_view kButtonClickClipPath = "Sounds/button_click";

// Adds the scene's sound objects ("AudioManager" with its "Effects" source, "UIAudioManager").
void BuildSceneAudio(engine::World& world);

}  // namespace tdw
