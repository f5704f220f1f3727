#pragma once
// The client's login scene ("Login") and the game scene it leads to ("Game"). The login
// screen's objects carry the names the screen's controller and its later skin look for;
// their look here is the toolkit's plain one.
namespace tdw::engine {
class World;
}

namespace tdw {

inline constexpr const char* kLoginSceneName = "Login";
inline constexpr const char* kGameSceneName = "Game";

// Builds the login scene into the world (the scene builder of "Login").
void BuildLoginScene(engine::World& world);

}  // namespace tdw
