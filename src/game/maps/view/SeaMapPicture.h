#pragma once
// The sea picture under each sea map: the world data builds a map's object and this view
// gives it its own sprite renderer, the map's sea picture tiled over exactly the grid's box
// (loaded once per world; a world without a graphics device loads none).
namespace tdw::engine {
class World;
}
namespace tdw::render {
class SpriteRenderer;
}

namespace tdw {

class OnlineSeaMap;

namespace SeaMapPicture {
// Makes the world dress every sea map built from now on.
void ListenIn(engine::World& world);
// The renderer that draws a map's sea, or null.
render::SpriteRenderer* Of(const OnlineSeaMap& map);
}  // namespace SeaMapPicture

}  // namespace tdw
