/*
 * Restyles a trophy window's existing objects in place and adds the decorative ones around them.
 * Apply does the whole pass: it cuts the art from the background, lays out header, shelves and
 * list, then settles the drawing order, which depends on sibling order. The helpers above it place
 * rectangles, create or restyle images and texts, and tolerate parts the window lacks. Titles made
 * here are recorded in a SkinLabels service held by the world, which RefreshLabels walks whenever
 * the language changes.
 */
#include "game/panels/trophy_room/TrophyRoomSkin.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Shadow.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

// Keeps the key and fallback rather than the resolved string, so the title can be looked up again
// for each new language. The handle lets the entry outlive its text; check Alive before
// dereferencing it.
struct SkinLabel {
  engine::Handle<ui::Text> text;
  std::string key, fallback;
};
// The remembered titles of a world and its language subscription.
struct SkinLabels {
  std::vector<SkinLabel> labels;
  // Tells whether the manager subscribed to still exists; while it does, Apply adds no second
  // subscription.
  engine::Handle<LocalizationManager> manager;
  uint64_t subscription = 0;
};

// Anchors and pivot share the parent's centre, so pos is an offset from that centre and sizeDelta
// is the actual size. Scale and rotation are reset so values left in the scene can't distort the
// layout.
void Centre(ui::RectTransform* r, Vec2 pos, Vec2 size) {
  if (!r) return;
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  r->transform().localScale = {1, 1, 1};
  r->transform().localEulerAngles = {0, 0, 0};
}

// Places a rectangle by its edges, with y pointing up, so top must be the larger value. The art
// box with x -480 to -262, top 206 and bottom -284 gets centre (-371, -39) and size 218 by 490.
void Between(ui::RectTransform* r, float x0, float x1, float top, float bottom) {
  Centre(r, {(x0 + x1) / 2, (top + bottom) / 2}, {x1 - x0, top - bottom});
}

// Stretched over the parent with the given offsets of the lower-left and upper-right corners.
void Offsets(ui::RectTransform* r, Vec2 anchorMin, Vec2 anchorMax, Vec2 offMin, Vec2 offMax) {
  if (!r) return;
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = {0.5f, 0.5f};
  r->SetOffsetMin(offMin);
  r->SetOffsetMax(offMax);
}

// New images start with raycastTarget off so that decoration doesn't take pointer input; a caller
// that wants it turns it back on.
ui::Image* NewImage(GameObject* parent, const std::string& name, std::shared_ptr<render::Sprite> sprite, bool sliced) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* img = go->AddComponent<ui::Image>();
  img->sprite = std::move(sprite);
  img->type = sliced ? ui::ImageType::Sliced : ui::ImageType::Simple;
  img->raycastTarget = false;
  return img;
}

// A null font leaves the new component's own font in place.
ui::Text* NewText(GameObject* parent, const std::string& name, const std::shared_ptr<const ui::Font>& font, float size,
                  Color colour, ui::TextAnchor align, bool bold) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* t = go->AddComponent<ui::Text>();
  if (font) t->font = font;
  MarketSkin::Style(t, size, colour, align);
  t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  return t;
}

void StyleText(ui::Text* t, const std::shared_ptr<const ui::Font>& font, float size, Color colour, bool bold) {
  if (!t) return;
  if (font) t->font = font;
  MarketSkin::Style(t, size, colour, ui::TextAnchor::MiddleCenter);
  t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
}

// The lookup has to come before the push, which moves key and fallback away. The text must not be
// null.
void Remember(engine::World& world, ui::Text* text, std::string key, std::string fallback) {
  auto& s = world.Service<SkinLabels>();
  text->text = LocalizationManager::Text(key, fallback);
  s.labels.push_back({text, std::move(key), std::move(fallback)});
}

// Returns the box, not its header, so the caller can order it among its siblings. The title is
// registered for language changes.
GameObject* TitledBox(GameObject* parent, const std::string& name, float x0, float x1, float top, float bottom,
                      const std::string& key, const std::string& fallback, const std::shared_ptr<const ui::Font>& font) {
  ui::Image* box = NewImage(parent, name, MarketSkin::Panel(), true);
  // Unlike the other images made here, the box itself takes pointer input.
  box->raycastTarget = true;
  Between(ui::RectTransform::Of(box->Owner()), x0, x1, top, bottom);
  ui::Image* header = NewImage(box->Owner(), "Header", SettingsPanelSkin::BarSprite(), true);
  // Anchored to the parent's top edge: the bar starts 1 unit below it and ends 32 below, so it is
  // 31 high at any box width.
  Offsets(ui::RectTransform::Of(header->Owner()), {0, 1}, {1, 1}, {1, -32}, {-1, -1});
  ui::Text* title = NewText(header->Owner(), "Title", font, 15, TrophyRoomSkin::HeadText, ui::TextAnchor::MiddleCenter, false);
  ui::RectTransform::Of(title->Owner())->Stretch();
  Remember(parent->world(), title, key, fallback);
  return box->Owner();
}

void StyleShelf(TrophyShelfUI* shelf, float top, float bottom, const std::shared_ptr<const ui::Font>& font) {
  GameObject* go = shelf->Owner();
  Between(ui::RectTransform::Of(go), TrophyRoomSkin::ShelfX0, TrophyRoomSkin::ShelfX1, top, bottom);
  if (auto* img = go->GetComponent<ui::Image>()) {
    img->sprite = MarketSkin::Panel();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
  }
  if (auto* o = go->GetComponent<ui::Outline>()) o->SetEnabled(false);
  ui::Image* bar = NewImage(go, "HeaderBar", SettingsPanelSkin::BarSprite(), true);
  Offsets(ui::RectTransform::Of(bar->Owner()), {0, 1}, {1, 1}, {1, -26}, {-1, -1});
  // The bar is created after the shelf's own children, so it goes first to be drawn behind them;
  // the title is raised to the end below.
  bar->Owner()->SetAsFirstSibling();
  if (ui::Text* title = shelf->titleText.Get()) {
    if (font) title->font = font;
    MarketSkin::Style(title, 15, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleLeft);
    title->fontStyle = ui::FontStyle::Bold;
    Offsets(ui::RectTransform::Of(title->Owner()), {0, 1}, {1, 1}, {12, -26}, {-12, -1});
    title->Owner()->SetAsLastSibling();
  }
  if (GameObject* slots = go->FindChild("Slots")) {
    // Leaves 28 units for the header and 6 on each side. A shelf is 492 wide (-252 to 240), so the
    // row is 480, the width SlotX divides up. Changing the shelf edges or these margins means
    // changing SlotX too.
    Offsets(ui::RectTransform::Of(slots), {0, 0}, {1, 1}, {6, 4}, {-6, -28});
    std::vector<ui::RectTransform*> cells;
    // Only children with a slot component count towards n, so other objects in the row don't shift
    // the spacing. Just x is changed below; each slot keeps its height position.
    for (GameObject* c : slots->children())
      if (c->GetComponent<TrophyShelfSlotUI>()) cells.push_back(ui::RectTransform::Of(c));
    const int n = static_cast<int>(cells.size());
    for (int k = 0; k < n; ++k)
      if (auto* r = cells[static_cast<size_t>(k)]) r->anchoredPosition.x = TrophyRoomSkin::SlotX(k, n);
  }
}

void StyleScrollbar(ui::Scrollbar* bar) {
  if (!bar) return;
  if (auto* img = bar->Owner()->GetComponent<ui::Image>()) {
    img->sprite = MarketSkin::InputBox();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
  }
  if (auto* r = ui::RectTransform::Of(bar->Owner())) r->sizeDelta.x = 12;
  if (auto* h = bar->handleRect.Get())
    if (auto* img = h->Owner()->GetComponent<ui::Image>()) {
      img->sprite = SettingsPanelSkin::PillSprite();
      img->type = ui::ImageType::Sliced;
      img->color = TrophyRoomSkin::HandleColor;
    }
}

}  // namespace

// The 490 is Top minus Bottom, shared out after removing the gaps between shelves. With three
// shelves the height is (490 - 16) / 3 = 158, so index 1 runs from 40 to -118 and index 2 ends at
// -284, exactly Bottom. A count of 0 or 1 gives the full height without dividing by zero.
TrophyRoomSkin::Band TrophyRoomSkin::ShelfBand(int index, int count) {
  const float height = (490 - ShelfGap * static_cast<float>(std::max(count - 1, 0))) / static_cast<float>(std::max(count, 1));
  const float top = Top - static_cast<float>(index) * (height + ShelfGap);
  return {top, top - height};
}

// Splits the row into n equal cells and returns the middle of cell k: four slots land at 60, 180,
// 300 and 420.
float TrophyRoomSkin::SlotX(int k, int n) { return (static_cast<float>(k) + 0.5f) * 480 / static_cast<float>(std::max(n, 1)); }

// Adds the picture's own origin, so it also works for a sprite that is part of a larger texture. A
// 1000 by 600 picture at the origin gives x 30, y 20, width 210, height 482.
render::Rect TrophyRoomSkin::ArtRect(const render::Rect& p) {
  return {p.x + p.width * ArtLeft, p.y + p.height * ArtBottom, p.width * ArtWidth, p.height * ArtHeight};
}

void TrophyRoomSkin::Apply(TrophyRoomPanelUI* window) {
  if (!window) return;
  GameObject* parent = window->root.Get() ? window->root.Get() : window->Owner();
  // The list box doubles as the mark that the skin is already applied. A second pass would add
  // every ornament again and cut the art from the frame sprite instead of the picture.
  if (parent->FindChild("TrophyListBox")) return;
  engine::World& world = parent->world();
  auto font = RankingPanelSkin::FontOf(parent);
  {
    auto& s = world.Service<SkinLabels>();
    // Drops titles of windows destroyed since the last call, so the list doesn't keep growing.
    std::erase_if(s.labels, [](const SkinLabel& l) { return !l.text.Alive(); });
  }

  // The picture column comes out of the background picture; the background becomes a frame.
  GameObject* background = parent->FindChild("Background");
  // Without a Background child, the window's own image serves as the background.
  ui::Image* bgImage = (background ? background : parent)->GetComponent<ui::Image>();
  std::shared_ptr<render::Sprite> art;
  // The cut must happen before the sprite is replaced by the frame below, since src refers to that
  // very member.
  if (bgImage && bgImage->sprite && bgImage->sprite->texture()) {
    const auto& src = bgImage->sprite;
    art = render::Sprite::Create(src->texture(), ArtRect(src->rect()), {0.5f, 0.5f}, src->pixelsPerUnit());
    art->name = "TrophyRoomArt";
  }
  if (bgImage) {
    bgImage->sprite = SettingsPanelSkin::FrameSprite();
    bgImage->type = ui::ImageType::Sliced;
    bgImage->color = Color::White();
    bgImage->preserveAspect = false;
  }
  // First sibling index for the new objects: just after the background, or 0 when there is none.
  int at = 0;
  if (background) {
    const auto& kids = parent->children();
    at = static_cast<int>(std::find(kids.begin(), kids.end(), background) - kids.begin()) + 1;
  }
  // New objects in their intended back-to-front order; the index loop further down relies on it.
  std::vector<GameObject*> made;

  // Ornaments and the header line.
  for (int side = 0; side < 2; ++side) {
    ui::Image* o = NewImage(parent, side == 0 ? "OrnamentLeft" : "OrnamentRight", SettingsPanelSkin::DiamondSprite(), false);
    o->preserveAspect = true;
    auto* r = ui::RectTransform::Of(o->Owner());
    // Anchor and pivot sit on the same top corner, so the two ornaments mirror each other, 64
    // units in and 14 down.
    const Vec2 corner = side == 0 ? Vec2{0, 1} : Vec2{1, 1};
    r->anchorMin = r->anchorMax = r->pivot = corner;
    r->anchoredPosition = {side == 0 ? 64.0f : -64.0f, -14};
    r->sizeDelta = {30, 30};
    made.push_back(o->Owner());
  }
  ui::Image* line = NewImage(parent, "HeaderLine", nullptr, false);
  line->color = HeaderLineColor;
  Centre(ui::RectTransform::Of(line->Owner()), {0, 242}, {960, 1});
  made.push_back(line->Owner());

  if (GameObject* t = parent->FindChild("HeaderTitle")) {
    StyleText(t->GetComponent<ui::Text>(), font, 22, SettingsPanelSkin::Gold, true);
    Centre(ui::RectTransform::Of(t), {0, 270}, {500, 36});
  }
  if (GameObject* t = parent->FindChild("HeaderHint")) {
    StyleText(t->GetComponent<ui::Text>(), font, 14, HeadText, false);
    Centre(ui::RectTransform::Of(t), {0, 224}, {940, 24});
  }

  if (ui::Button* close = window->closeButton.Get()) {
    GameObject* c = close->Owner();
    auto* r = ui::RectTransform::Of(c);
    r->anchorMin = r->anchorMax = r->pivot = {1, 1};
    r->anchoredPosition = {-14, -14};
    r->sizeDelta = {32, 32};
    if (auto* img = c->GetComponent<ui::Image>()) {
      img->sprite = SettingsPanelSkin::CircleSprite();
      img->type = ui::ImageType::Simple;
      img->color = Color::White();
      img->preserveAspect = true;
    }
    // Hides the button's old content. This has to precede the creation of the new X, which would
    // otherwise be hidden as well.
    for (GameObject* child : c->children()) child->SetActive(false);
    ui::Text* x = NewText(c, "X", font, 16, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter, true);
    x->text = "X";
    ui::RectTransform::Of(x->Owner())->Stretch();
  }

  ui::Image* artBox = NewImage(parent, "TrophyArtBox", MarketSkin::Panel(), true);
  Between(ui::RectTransform::Of(artBox->Owner()), ArtX0, ArtX1, Top, Bottom);
  if (art) {
    ui::Image* pic = NewImage(artBox->Owner(), "Art", art, false);
    // The picture fills the box inside a 3 unit border, 212 by 484, even where its proportions
    // differ slightly.
    pic->preserveAspect = false;
    ui::RectTransform::Of(pic->Owner())->Stretch(3, 3, 3, 3);
  }
  made.push_back(artBox->Owner());

  std::vector<TrophyShelfUI*> shelves;
  // Shelves are stacked from the top in child order, and their number decides the height of each.
  for (GameObject* c : parent->children())
    if (auto* s = c->GetComponent<TrophyShelfUI>()) shelves.push_back(s);
  const int n = static_cast<int>(shelves.size());
  for (int i = 0; i < n; ++i) {
    const Band b = ShelfBand(i, n);
    StyleShelf(shelves[static_cast<size_t>(i)], b.top, b.bottom, font);
  }

  made.push_back(TitledBox(parent, "TrophyListBox", ListX0, ListX1, Top, Bottom, "TROPHY_SKIN_LIST", "Zafer Hatıraları", font));
  // Moves the new objects from the end to just above the background, beneath the existing content.
  // Going upwards keeps those already placed where they are: with the background at 0, the five
  // objects take indices 1 to 5.
  for (size_t k = 0; k < made.size(); ++k) made[k]->SetSiblingIndex(at + static_cast<int>(k));

  // The list's scroll view, then the close button, go last.
  ui::ScrollRect* scroll = nullptr;
  if (auto* content = window->trophyListContent.Get())
    scroll = content->Owner()->GetComponentInParent<ui::ScrollRect>();
  if (scroll) {
    GameObject* view = scroll->Owner();
    // The view is not a child of the list box but is laid over it, 4 units inside its sides and
    // bottom and 36 below its top to clear the header. These numbers must follow ListX0, ListX1,
    // Top and Bottom.
    Between(ui::RectTransform::Of(view), 254, 476, 170, -280);
    // Fully transparent, so the list box's panel shows through.
    if (auto* img = view->GetComponent<ui::Image>()) img->color = Color{0, 0, 0, 0};
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = ui::MovementType::Clamped;
    StyleScrollbar(scroll->verticalScrollbar.Get());
    if (auto* vp = scroll->viewport.Get()) vp->Stretch(0, 0, 14, 0);
    view->SetAsLastSibling();
  }
  if (ui::Button* close = window->closeButton.Get()) close->Owner()->SetAsLastSibling();

  auto& s = world.Service<SkinLabels>();
  // Subscribes once per living manager, however many windows are skinned in this world. With no
  // manager yet, the titles keep their current text and a later Apply for another window tries
  // again.
  if (!s.manager.Alive())
    if (auto* manager = LocalizationManager::Instance()) {
      s.manager = manager;
      s.subscription = manager->OnLanguageChanged.Subscribe([&world] { RefreshLabels(world); });
    }
}

void TrophyRoomSkin::RefreshLabels(engine::World& world) {
  auto& s = world.Service<SkinLabels>();
  // Must run before the loop, which dereferences every handle unchecked.
  std::erase_if(s.labels, [](const SkinLabel& l) { return !l.text.Alive(); });
  for (SkinLabel& l : s.labels) l.text->text = LocalizationManager::Text(l.key, l.fallback);
}

}  // namespace tdw
