#pragma once
// The guild islands as a client draws them: the keep picture named by the island at its
// centre, a wall walk joining its twelve tower places, the flag banner and the owner label;
// fed by the world map's owner lists and by ownership changes. Nothing on the headless server.

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

namespace IslandViews {
constexpr const char* PictureFolder = "GuildIslands/";
constexpr const char* OwnedPlate = "IslandBanner/owner_plate_owned";
constexpr const char* OwnerlessPlate = "IslandBanner/owner_plate_none";
// Where the owner label sits below the island's centre, world units.
constexpr float OwnerLabelY = -1.35f;

// The towers' looks; every guild island of the world dressed; the owner lists and changes
// listened to.
void Install(engine::World& world);
// One island's picture, walls, banner and owner label (once).
void Dress(engine::GameObject& island);
}  // namespace IslandViews

}  // namespace tdw
