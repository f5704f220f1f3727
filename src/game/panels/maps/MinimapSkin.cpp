/*
 * Dresses an existing minimap panel in its pictures: it sizes the panel, places the chart, adds a
 * frame and ribbon, restyles the buttons and has MinimapCoordinateInput build its drawer. Apply
 * drives the rest and works on children found by name, skipping those that are absent. Draw order
 * rests on sibling order, so the frame has to be in place before the ribbon, the buttons and the
 * drawer are ordered around it.
 */
#include "game/panels/maps/MinimapSkin.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/maps/MinimapCoordinateInput.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using ui::RectTransform;

namespace {
// Gives -1 for an object that is not a direct child, null included; Apply relies on this when
// there is no chart.
int SiblingIndex(const GameObject& parent, const GameObject* child) {
  const auto& kids = parent.children();
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == child) return static_cast<int>(i);
  return -1;
}
}  // namespace

// The normal tint is below white so that the highlight can brighten the picture: tints multiply
// the sprite, and at multiplier 1 white is the brightest.
ui::ColorBlock MinimapSkin::IconColors() {
  ui::ColorBlock c;
  c.normalColor = {0.88f, 0.88f, 0.88f, 1};
  c.highlightedColor = {1, 1, 1, 1};
  c.pressedColor = {0.75f, 0.7f, 0.6f, 1};
  c.selectedColor = {0.88f, 0.88f, 0.88f, 1};
  c.disabledColor = {0.45f, 0.45f, 0.45f, 1};
  c.colorMultiplier = 1;
  c.fadeDuration = 0.08f;
  return c;
}

// With both anchors on the parent's centre, position is the offset between the two centres and
// sizeDelta is the real size, whatever the parent measures.
void MinimapSkin::Place(RectTransform* rt, engine::Vec2 position, engine::Vec2 size) {
  if (!rt) return;
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
}

// Without the object or its picture the button keeps its old look and place. Otherwise it becomes
// the last sibling, which draws it over the frame and ribbon.
void MinimapSkin::IconButton(GameObject* go, std::shared_ptr<render::Sprite> picture, engine::Vec2 position,
                             engine::Vec2 size) {
  if (!go || !picture) return;
  Place(RectTransform::Ensure(go), position, size);
  if (auto* img = go->GetComponent<ui::Image>()) {
    img->sprite = std::move(picture);
    img->color = render::Color::White();
    img->preserveAspect = true;
    img->type = ui::ImageType::Simple;
  }
  if (auto* b = go->GetComponent<ui::Button>()) b->colors = IconColors();
  go->SetAsLastSibling();
}

// Accepts null, as Apply passes on whatever GetComponent finds. Unlike IconButton it leaves the
// sibling order alone.
void MinimapSkin::StyleHelpButton(ui::Button* button) {
  if (!button) return;
  auto picture = render::PixelSprite::LoadPicture(TargetPath);
  if (!picture) return;
  GameObject* go = &button->gameObject();
  Place(RectTransform::Ensure(go), HelpButtonPos, SideButtonSize);
  if (auto* img = go->GetComponent<ui::Image>()) {
    img->sprite = std::move(picture);
    img->color = render::Color::White();
    img->preserveAspect = true;
  }
  button->colors = IconColors();
}

void MinimapSkin::Apply(RectTransform* panel) {
  // The frame child doubles as the mark that the skin is applied, so a second call changes
  // nothing.
  if (!panel || panel->gameObject().FindChild("MinimapFrame")) return;
  auto frame = render::PixelSprite::LoadPicture(FramePath);
  // Tested before anything is touched: without the frame picture the panel stays as it was and a
  // later call can try again.
  if (!frame) return;
  GameObject& p = panel->gameObject();
  panel->sizeDelta = {PanelW, PanelH};
  if (auto* own = p.GetComponent<ui::Image>()) {
    own->sprite = nullptr;
    own->color = {1, 1, 1, 0};
  }
  GameObject* content = p.FindChild("MinimapContent");
  if (content) Place(RectTransform::Of(content), MapWindowPos, MapWindowSize);

  ui::Image* frameImg = MarketSkin::MakeImage("MinimapFrame", panel, frame);
  Place(RectTransform::Of(&frameImg->gameObject()), FramePos, FrameSize);
  const int contentIndex = content ? SiblingIndex(p, content) : -1;
  // Directly after the chart, so the frame's border covers the chart's edges; without a chart it
  // goes behind all the other children.
  frameImg->gameObject().SetSiblingIndex(contentIndex >= 0 ? contentIndex + 1 : 0);

  if (auto ribbon = render::PixelSprite::LoadPicture(RibbonPath)) {
    ui::Image* r = MarketSkin::MakeImage("MinimapRibbon", panel, ribbon);
    auto* rt = RectTransform::Of(&r->gameObject());
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // The pivot is at the top centre, so RibbonTop is the ribbon's upper edge and a larger height
    // extends it downwards.
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {RibbonX, RibbonTop};
    rt->sizeDelta = {RibbonW, RibbonH};
    r->gameObject().SetSiblingIndex(SiblingIndex(p, &frameImg->gameObject()) + 1);
  }
  if (GameObject* code = p.FindChild("MapCodeText")) {
    auto* rt = RectTransform::Of(code);
    rt->anchoredPosition = MapCodePos;
    rt->sizeDelta = {140, 26};
    if (auto* t = code->GetComponent<ui::Text>()) {
      t->enableAutoSizing = true;
      t->fontSizeMin = 9;
      t->fontSizeMax = 19;
      t->alignment = ui::TextAnchor::MiddleCenter;
    }
    code->SetAsLastSibling();
  }
  IconButton(p.FindChild("SpyButton"), render::PixelSprite::LoadPicture(ShipPath), ShipButtonPos, SideButtonSize);
  IconButton(p.FindChild("MapButton"), render::PixelSprite::LoadPicture(GlobePath), GlobeButtonPos, ButtonSize);
  if (GameObject* help = p.FindChild("GuildHelpButton")) StyleHelpButton(help->GetComponent<ui::Button>());
  // The coordinate drawer lies under the frame and over the chart.
  auto plate = render::PixelSprite::LoadPicture(CoordPlatePath);
  auto ok = render::PixelSprite::LoadPicture(OkPath);
  // Both pictures are required, so there is never a plate without its OK picture.
  if (plate && ok && !p.FindChild("CoordinateDrawer")) {
    std::shared_ptr<const ui::Font> font;
    // Borrows the font of the first text under the panel, inactive ones included; with no text
    // there the drawer gets a null font.
    if (auto texts = p.GetComponentsInChildren<ui::Text>(true); !texts.empty()) font = texts.front()->font;
    if (auto* drawer = MinimapCoordinateInput::Build(panel, CoordPanelPos, CoordClipRight, plate, ok, font)) {
      GameObject& root = drawer->Root->gameObject();
      // Taking the frame's index pushes the frame and what follows up by one: chart 0, frame 1,
      // ribbon 2 becomes chart 0, drawer 1, frame 2, ribbon 3.
      root.SetSiblingIndex(SiblingIndex(p, &frameImg->gameObject()));
    }
  }
  // The drawer takes the place of the coordinate texts on screen (the controller still writes them).
  for (const char* name : {"CoordNumberText", "CoordLettersText"})
    if (GameObject* g = p.FindChild(name)) g->SetActive(false);
}

}  // namespace tdw
