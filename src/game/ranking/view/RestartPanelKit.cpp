/*
 * Draws the restart panels' small pictures from distance formulas and makes and lays out their
 * images and texts. Each drawing function gives a pixel an alpha from its distance to the shape's
 * edge, which softens the outline. The makers create an object under a given parent and hand back
 * its component, and the placing functions then overwrite its anchors, pivot, scale and rotation.
 * No state is kept, so a drawn picture is asked for afresh on each call.
 */
#include "game/ranking/view/RestartPanelKit.h"

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/PixelSprite.h"

namespace tdw::RestartPanelKit {

namespace {
using render::PixelSprite;
}

std::shared_ptr<render::Sprite> Optional(std::string_view name) {
  return PixelSprite::LoadPicture(std::string("RestartUI/") + std::string(name));
}

// Drawn in white so that the image's colour tints it. The 13-pixel borders hold the 12-pixel
// corners whole and leave 6 of the 32 pixels to stretch.
std::shared_ptr<render::Sprite> Pill() {
  if (auto own = Optional("pill")) return own;
  return PixelSprite::Draw(
      32, 32,
      [](int x, int y, int w, int h) {
        const float d = PixelSprite::RoundRect(x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), 12);
        // The distance is negative inside the shape: -1 gives alpha 1, 0 gives 0.5, and 0.5 or
        // more gives 0, a soft edge one pixel wide.
        return render::Color{1, 1, 1, PixelSprite::Clamp01(0.5f - d)};
      },
      {13, 13, 13, 13});
}

namespace {
// A dark body with a gold rim inside a rounded box of corner radius `radius`.
render::Color RimmedBox(int x, int y, int w, int h, float radius, render::Color body) {
  const float d = PixelSprite::RoundRect(x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), radius);
  const float inside = PixelSprite::Clamp01(0.5f - d);
  // The rim is strongest 2 pixels inside the edge and gone 1 pixel to either side. At a distance
  // of -2.5 it is 0.5, which turns a body red of 58 into 127, halfway to the gold's 196.
  const float rim = PixelSprite::Clamp01(1.0f - std::abs(d + 2.0f));
  const render::Color gold = PixelSprite::Rgb(196, 160, 90, 255);
  render::Color c = body;
  c.r += (gold.r - c.r) * rim;
  c.g += (gold.g - c.g) * rim;
  c.b += (gold.b - c.b) * rim;
  c.a = inside * (body.a + (gold.a - body.a) * rim);
  return c;
}
}  // namespace

std::shared_ptr<render::Sprite> ButtonPill() {
  return PixelSprite::Draw(
      32, 32, [](int x, int y, int w, int h) { return RimmedBox(x, y, w, h, 12, PixelSprite::Rgb(58, 46, 30, 255)); },
      {13, 13, 13, 13});
}

// The same mix as RimmedBox, with a radius of 8 and a slightly see-through body (alpha 246) whose
// rim rises towards 255. Borders of 10 leave 12 pixels to stretch.
std::shared_ptr<render::Sprite> Frame() {
  return PixelSprite::Draw(
      32, 32,
      [](int x, int y, int w, int h) {
        const float d = PixelSprite::RoundRect(x + 0.5f, y + 0.5f, static_cast<float>(w), static_cast<float>(h), 8);
        const float inside = PixelSprite::Clamp01(0.5f - d);
        const float rim = PixelSprite::Clamp01(1.0f - std::abs(d + 2.0f));
        const render::Color body = PixelSprite::Rgb(26, 23, 19, 246), gold = PixelSprite::Rgb(196, 160, 90, 255);
        render::Color c = body;
        c.r += (gold.r - c.r) * rim;
        c.g += (gold.g - c.g) * rim;
        c.b += (gold.b - c.b) * rim;
        c.a = inside * (body.a + (gold.a - body.a) * rim);
        return c;
      },
      {10, 10, 10, 10});
}

std::shared_ptr<render::Sprite> Circle() {
  return PixelSprite::Draw(128, 128, [](int x, int y, int w, int) {
    const float r = w / 2.0f, d = std::hypot(x + 0.5f - r, y + 0.5f - r);
    // With a radius of 64 the line is centred 61 pixels out, full within half a pixel of that and
    // gone at 1.5.
    return render::Color{0.77f, 0.63f, 0.35f, PixelSprite::Clamp01(1.5f - std::abs(d - (r - 3)))};
  });
}

std::shared_ptr<render::Sprite> Diamond() {
  return PixelSprite::Draw(16, 16, [](int x, int y, int w, int) {
    // Adding the horizontal and vertical distances makes the diamond shape. With c at 8 it is
    // solid up to 6.5 and gone at 7.5.
    const float c = w / 2.0f, d = std::abs(x + 0.5f - c) + std::abs(y + 0.5f - c);
    return render::Color{0.77f, 0.63f, 0.35f, PixelSprite::Clamp01(c - 0.5f - d)};
  });
}

std::shared_ptr<render::Sprite> Ring() {
  if (auto own = Optional("ring")) return own;
  return PixelSprite::Draw(136, 136, [](int x, int y, int w, int) {
    const float r = w / 2.0f, d = std::hypot(x + 0.5f - r, y + 0.5f - r);
    // With a radius of 68 the band runs from 57 to 67 pixels out, softened over one pixel at both
    // edges. It is white, so the same picture serves as the faint back and the coloured fill.
    return render::Color{1, 1, 1, PixelSprite::Clamp01(std::min(r - 1 - d, d - (r - 11)))};
  });
}

// The parent must not be null: it supplies both the world and the place in the tree. The sprite
// may be null, as for the plain lines and tracks.
ui::Image* MakeImage(const std::string& name, ui::RectTransform* parent, std::shared_ptr<render::Sprite> sprite) {
  auto* go = ui::CreateUiObject(parent->gameObject().world(), name, &parent->gameObject());
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = std::move(sprite);
  img->raycastTarget = false;
  return img;
}

// Resets sizing and wrapping, so a caller that wants either must set it after this call; MakeText
// ends with it too.
void Style(ui::Text* t, float size, render::Color colour, ui::TextAnchor alignment) {
  if (!t) return;
  t->enableAutoSizing = false;
  t->fontSize = size;
  t->color = colour;
  t->alignment = alignment;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  t->margin = {};
  t->raycastTarget = false;
}

ui::Text* MakeText(const std::string& name, ui::RectTransform* parent, std::shared_ptr<const ui::Font> font, float size,
                   render::Color colour, ui::TextAnchor alignment) {
  auto* go = ui::CreateUiObject(parent->gameObject().world(), name, &parent->gameObject());
  auto* t = go->AddComponent<ui::Text>();
  if (font) t->font = std::move(font);
  Style(t, size, colour, alignment);
  return t;
}

// Texts that have no font are passed over until one with a font is found.
std::shared_ptr<const ui::Font> FontOf(engine::GameObject* root) {
  if (!root) return nullptr;
  for (auto* t : root->GetComponentsInChildren<ui::Text>(true))
    if (t->font) return t->font;
  return nullptr;
}

void Place(ui::RectTransform* r, engine::Vec2 position, engine::Vec2 size) {
  if (!r) return;
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = position;
  r->sizeDelta = size;
  auto& tr = r->gameObject().transform();
  tr.localScale = {1, 1, 1};
  tr.localEulerAngles = {0, 0, 0};
}

// From -46 to 252 and from 80 down to 14 gives the centre (103, 47) and the size (298, 66). yTop
// has to be the larger y, or the height turns negative.
void PlaceRect(ui::RectTransform* r, float x0, float x1, float yTop, float yBottom) {
  Place(r, {(x0 + x1) / 2, (yTop + yBottom) / 2}, {x1 - x0, yTop - yBottom});
}

void Stretch(ui::RectTransform* r, float inset) { Stretch(r, inset, inset, inset, inset); }

void Stretch(ui::RectTransform* r, float left, float bottom, float right, float top) {
  if (!r) return;
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 0.5f};
  r->SetOffsetMin({left, bottom});
  // Right and top are given as distances inwards, hence the minus signs.
  r->SetOffsetMax({-right, -top});
  auto& tr = r->gameObject().transform();
  tr.localScale = {1, 1, 1};
  tr.localEulerAngles = {0, 0, 0};
}

void ActivateWithAncestors(engine::GameObject* go) {
  if (!go) return;
  std::vector<engine::GameObject*> chain;
  for (auto* g = go->parent(); g; g = g->parent()) chain.push_back(g);
  // The chain was gathered from the nearest parent upwards and is walked backwards, so the
  // outermost goes first and `go` becomes active under parents that already are. The ancestors
  // stay active when a panel later hides its own root.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (!(*it)->activeSelf()) (*it)->SetActive(true);
  if (!go->activeSelf()) go->SetActive(true);
}

}  // namespace tdw::RestartPanelKit
