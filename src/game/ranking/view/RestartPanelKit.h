#pragma once
// What the restart card and the countdown bar share: their few pictures, drawn in code (a
// picture under "RestartUI/" replaces one when present), and the element makers (images that
// catch no clicks; texts without auto-size or wrapping that end in an ellipsis).
#include <memory>
#include <string>
#include <string_view>

#include "render/Color.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw::RestartPanelKit {

// A rounded bar, nine-sliced; "RestartUI/pill" when present.
std::shared_ptr<render::Sprite> Pill();
// The OK button's face: a dark rounded bar with a gold rim, nine-sliced.
std::shared_ptr<render::Sprite> ButtonPill();
// The card's frame: a dark panel with a gold rim, nine-sliced.
std::shared_ptr<render::Sprite> Frame();
// A thin gold circle.
std::shared_ptr<render::Sprite> Circle();
// A small gold diamond.
std::shared_ptr<render::Sprite> Diamond();
// The timer ring; "RestartUI/ring" when present.
std::shared_ptr<render::Sprite> Ring();
// A picture of "RestartUI/", or none.
std::shared_ptr<render::Sprite> Optional(std::string_view name);

ui::Image* MakeImage(const std::string& name, ui::RectTransform* parent, std::shared_ptr<render::Sprite> sprite);
ui::Text* MakeText(const std::string& name, ui::RectTransform* parent, std::shared_ptr<const ui::Font> font, float size,
                   render::Color colour, ui::TextAnchor alignment);
void Style(ui::Text* text, float size, render::Color colour, ui::TextAnchor alignment);
// The font of the first text inside `root`, inactive ones included; none without one.
std::shared_ptr<const ui::Font> FontOf(engine::GameObject* root);
// Anchors and pivot at the centre, position and size as given, scale 1, no rotation.
void Place(ui::RectTransform* r, engine::Vec2 position, engine::Vec2 size);
// Place at ((x0 + x1) / 2, (yTop + yBottom) / 2), size (x1 - x0, yTop - yBottom).
void PlaceRect(ui::RectTransform* r, float x0, float x1, float yTop, float yBottom);
// Anchors over the whole parent, pivot centre, every edge `inset` inside (outside when
// negative), scale 1, no rotation.
void Stretch(ui::RectTransform* r, float inset);
// Anchors over the whole parent, pivot centre, offsets (left, bottom) and (-right, -top).
void Stretch(ui::RectTransform* r, float left, float bottom, float right, float top);
// Activates every inactive ancestor of `go`, then `go`.
void ActivateWithAncestors(engine::GameObject* go);

}  // namespace tdw::RestartPanelKit
