#pragma once
// Pieces that the code-built HUD and its bags make the same way: the outlined white label of
// the HUD's texts and the dark radial sweep laid over a button or an icon while it cools down.
#include <string>

#include "ui/Text.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Image;
}

namespace tdw {

// A white label with a dark outline, no word wrapping and no pointer hits, on `go`.
ui::Text* AddHudLabel(engine::GameObject& go, float size, ui::TextAnchor align);
// A dark radial fill stretched over `parent`, empty until a cooldown sets its amount.
ui::Image* AddCooldownFill(engine::World& w, const std::string& name, engine::GameObject* parent);

}  // namespace tdw
