#include "game/panels/world_icons/ShipWorldIcons.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/view/GuildTagWorldUI.h"
#include "game/panels/world_icons/CannonReloadIconUI.h"
#include "game/panels/world_icons/NameplateLayout.h"
#include "game/panels/world_icons/RankIconWorldUI.h"
#include "game/panels/world_icons/StaffBadgeWorldUI.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

namespace {

// The icons' pictures, loaded once per world: every ship a client makes shows the same ones,
// and reading and decoding the files again for each would cost more than the rest of the
// ship's dressing.
struct WorldIconPictures {
  std::map<std::string, std::shared_ptr<render::Sprite>, std::less<>> byPath;
};

std::shared_ptr<render::Sprite> CachedPicture(engine::World& w, std::string_view path) {
  auto& pictures = w.Service<WorldIconPictures>().byPath;
  if (auto it = pictures.find(path); it != pictures.end()) return it->second;
  // A picture that did not load is tried again by the next ship, as before.
  auto picture = render::PixelSprite::LoadPicture(path);
  if (picture) pictures.emplace(std::string(path), picture);
  return picture;
}

// A line of world-space text: its own canvas (which the nameplate lock sorts), centred, one
// line that may run past its box, dark-rimmed to read over sea and hulls.
ui::Text* Label(engine::World& w, const char* name, engine::GameObject* parent, float y, float size) {
  auto* g = w.CreateObject(name, parent);
  g->transform().localPosition = {0, y, 0};
  g->transform().localScale = {ShipWorldIcons::TextUnit, ShipWorldIcons::TextUnit, 1};
  ui::RectTransform::Ensure(g)->sizeDelta = {40, size * 1.6f};
  g->AddComponent<ui::Canvas>()->renderMode = ui::RenderMode::WorldSpace;
  auto* t = g->AddComponent<ui::Text>();
  t->fontSize = size;
  t->fontStyle = ui::FontStyle::Bold;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Overflow;
  t->raycastTarget = false;
  t->outlineShare = ShipWorldIcons::OutlineShare;
  t->outlineColor = render::Color::FromBytes(0, 0, 0, 220);
  return t;
}

render::SpriteRenderer* Picture(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec3 at,
                                int sortingOrder, const char* path = nullptr) {
  auto* g = w.CreateObject(name, parent);
  g->transform().localPosition = at;
  g->transform().localScale = {ShipWorldIcons::IconScale, ShipWorldIcons::IconScale, 1};
  auto* r = g->AddComponent<render::SpriteRenderer>();
  r->sortingOrder = sortingOrder;
  if (path) r->sprite = CachedPicture(w, path);
  return r;
}

void AddNameplate(engine::World& w, engine::GameObject& ship) {
  auto* plate = w.CreateObject("Nameplate", &ship);
  const int order = ShipWorldIcons::NameplateSortingOrder;
  // The profile writes the name into texts named with "name" and the account id into those
  // named with "id".
  ui::Text* name = Label(w, "NameText", plate, 0, ShipWorldIcons::NameFontSize);
  name->color = render::Color::White();
  ui::Text* tag = Label(w, "GuildTag", plate, 0, ShipWorldIcons::TagFontSize);
  tag->color = GuildTagWorldUI::ColorNormal;
  tag->gameObject().AddComponent<GuildTagWorldUI>()->tagText = tag;
  ui::Text* id = Label(w, "IdText", plate, ShipWorldIcons::IdLineY, 1.8f);
  id->fontStyle = ui::FontStyle::Normal;
  id->color = render::Color::FromBytes(215, 225, 235);
  auto* rank = Picture(w, "RankIcon", plate, {0, 0, 0}, order);
  rank->SetEnabled(false);
  rank->gameObject().AddComponent<RankIconWorldUI>()->iconRenderer = rank;
  auto* battle = Picture(w, "BattleRankIcon", plate, {0, 0, 0}, order);
  battle->SetEnabled(false);
  auto* battleIcon = battle->gameObject().AddComponent<BattleRankWorldIconUI>();
  battleIcon->iconRenderer = battle;
  battleIcon->nameText = name;
  auto* layout = plate->AddComponent<NameplateLayout>();
  layout->nameText = &name->gameObject();
  layout->guildTagObj = &tag->gameObject();
  layout->rankIcon = &rank->gameObject();
  layout->bpIcon = &battle->gameObject();
  // Last: the lock gathers the texts made above.
  plate->AddComponent<WorldNameplateLock>();
  // The staff badge joins the lock's texts when a staff role first shows.
  plate->AddComponent<StaffBadgeWorldUI>();
}

void AddReloadIcons(engine::World& w, engine::GameObject& ship) {
  const int order = ShipWorldIcons::ReloadIconSortingOrder;
  auto* cannonHolder = w.CreateObject("CannonReloadIcon", &ship);
  cannonHolder->transform().localPosition = {ShipWorldIcons::ReloadIconX, ShipWorldIcons::ReloadIconY, 0};
  auto* cannon = cannonHolder->AddComponent<CannonReloadIconUI>();
  cannon->cannonIconRenderer = Picture(w, "CannonIcon", cannonHolder, {}, order + 1, "WorldIcons/cannon_icon");
  cannon->reloadArrowRenderer = Picture(w, "ReloadArrow", cannonHolder, {}, order + 2, "WorldIcons/reload_arrow");
  auto* harpoonHolder = w.CreateObject("HarpoonReloadIcon", &ship);
  harpoonHolder->transform().localPosition = {-ShipWorldIcons::ReloadIconX, ShipWorldIcons::ReloadIconY, 0};
  auto* harpoon = harpoonHolder->AddComponent<HarpoonReloadIconUI>();
  harpoon->harpoonIconRenderer = Picture(w, "HarpoonIcon", harpoonHolder, {}, order + 1, "WorldIcons/harpoon_icon");
  harpoon->reloadArrowRenderer = Picture(w, "ReloadArrow", harpoonHolder, {}, order + 2, "WorldIcons/reload_arrow");
  // Hidden until the own ship fires (their Start hides them too).
  for (auto* r : {cannon->cannonIconRenderer.Get(), cannon->reloadArrowRenderer.Get(), harpoon->harpoonIconRenderer.Get(),
                  harpoon->reloadArrowRenderer.Get()})
    r->SetEnabled(false);
}

}  // namespace

void ShipWorldIcons::Dress(engine::World& world, engine::GameObject& ship) {
  if (world.isBatchMode()) return;
  AddNameplate(world, ship);
  AddReloadIcons(world, ship);
}

}  // namespace tdw
