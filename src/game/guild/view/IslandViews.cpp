/*
 * Dresses the guild islands on clients and keeps their banners and owner labels in line with the
 * owners the client is told of. Install sets the tower looks, dresses the islands already in the
 * world and subscribes to two events: full owner lists and a single island's change. Both handlers
 * update the banner cache first, then walk the islands for their labels. Dress builds keep, walls,
 * banner and label as children of the island. Islands must exist before Install runs to be dressed
 * by it; one made later needs its own call to Dress.
 */
#include "game/guild/view/IslandViews.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/IslandRuntime.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/IslandBanner.h"
#include "game/guild/view/IslandOwnerWorldUI.h"
#include "game/guild/view/IslandTowerLooks.h"
#include "render/LineRenderer.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw::IslandViews {

namespace {
// The other island parts count up from this: walls at 1, the keep at 2, the owner plates at 3 and
// the owner text at 4. Raising it lifts them all against the towers, whose order is fixed
// separately at 4.
constexpr int kIslandOrder = 1;  // over the land, under ships and towers
constexpr float kTextUnit = 0.1f;

// Held as a world service so the subscriptions outlive the Install call that makes them.
struct Listening {
  ViewSubscription owners, owner;
};

bool Headless(const engine::World& w) { return DedicatedServer::ActiveIn(w) || !w.hasGraphicsDevice(); }

render::SpriteRenderer* PictureChild(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec3 at,
                                     const std::string& path, int order, float scale) {
  auto* g = w.CreateObject(name, parent);
  g->transform().localPosition = at;
  g->transform().localScale = {scale, scale, 1};
  auto* r = g->AddComponent<render::SpriteRenderer>();
  r->sprite = render::PixelSprite::LoadPicture(path);
  r->sortingOrder = order;
  return r;
}

// The walk along the tower places, in slot order, closed.
void Walls(engine::World& w, engine::GameObject& island, const IslandRuntime& runtime) {
  std::vector<engine::Vec3> points;
  for (const auto& h : runtime.slots)
    if (const IslandTowerSlot* s = h.Get()) points.push_back(s->gameObject().transform().position());
  // Empty slot handles were skipped above. Fewer than three places enclose nothing, so no wall is
  // made; with four, the loop draws four sides, the last one back to the first place.
  if (points.size() < 3) return;
  auto* g = w.CreateObject("IslandWalls", &island);
  auto* line = g->AddComponent<render::LineRenderer>();
  line->loop = true;
  line->startWidth = line->endWidth = 0.28f;
  line->startColor = line->endColor = render::Color::FromBytes(120, 112, 100, 235);
  line->sortingOrder = kIslandOrder;
  line->SetPositionCount(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) line->SetPosition(static_cast<int>(i), points[i]);
}

void OwnerLabel(engine::World& w, engine::GameObject& island, int32_t islandId) {
  auto* root = w.CreateObject("IslandOwnerLabel", &island);
  root->transform().localPosition = {0, OwnerLabelY, 0};
  auto* label = root->AddComponent<IslandOwnerWorldUI>();
  label->islandId = islandId;
  label->hasOwnerObject = &PictureChild(w, "HasOwner", root, {0, 0, 0}, OwnedPlate, kIslandOrder + 2, 1)->gameObject();
  label->noOwnerObject = &PictureChild(w, "NoOwner", root, {0, 0, 0}, OwnerlessPlate, kIslandOrder + 2, 1)->gameObject();
  auto* text = w.CreateObject("OwnerTagText", root);
  text->transform().localPosition = {0, 0, -0.01f};
  text->transform().localScale = {kTextUnit, kTextUnit, 1};
  ui::RectTransform::Ensure(text)->sizeDelta = {16, 4};
  auto* canvas = text->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::WorldSpace;
  canvas->sortingOrder = kIslandOrder + 3;
  auto* t = text->AddComponent<ui::Text>();
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Overflow;
  t->fontSize = 2.4f;
  t->fontStyle = ui::FontStyle::Bold;
  t->color = render::Color::White();
  t->outlineShare = 0.18f;
  t->outlineColor = render::Color::FromBytes(16, 20, 42, 255);
  t->raycastTarget = false;
  label->ownerTagText = t;
  // Starts out ownerless; the label's Start or an owner event replaces this once an owner is
  // known.
  label->Refresh(0, "");
}

void ForEachIsland(engine::World& w, const std::function<void(IslandRuntime&)>& f) {
  // The true argument takes in inactive islands as well, so those on a hidden map are dressed and
  // updated too.
  for (IslandRuntime* r : w.FindObjectsOfType<IslandRuntime>(true)) f(*r);
}
}  // namespace

void Dress(engine::GameObject& island) {
  engine::World& w = island.world();
  auto* runtime = island.GetComponent<IslandRuntime>();
  // The IslandKeep child marks a dressed island: a second call stops here and adds nothing. The
  // name must match the one given to the keep below.
  if (!runtime || Headless(w) || island.FindChild("IslandKeep")) return;
  const std::string picture = runtime->spriteName.empty() ? "guild_island" : runtime->spriteName;
  // The keep grows with the ring of tower places round it.
  float ring = 0;
  // The farthest tower place sets the radius, measured in the xy plane; with no places it stays 0.
  for (const auto& h : runtime->slots)
    if (const IslandTowerSlot* s = h.Get())
      ring = std::max(ring, (s->gameObject().transform().position() - island.transform().position()).xy().Magnitude());
  // A ring of 6 gives a scale of 1.5; anything up to 4 stays at 1, and from 8.8 on it is held at
  // 2.2.
  PictureChild(w, "IslandKeep", &island, {0, 0, 0}, PictureFolder + picture, kIslandOrder + 1,
               std::clamp(ring / 4.0f, 1.0f, 2.2f));
  Walls(w, island, *runtime);
  IslandBannerWorldUI::Ensure(&island);
  OwnerLabel(w, island, runtime->islandId);
}

void Install(engine::World& world) {
  if (Headless(world)) return;
  IslandTowerLooks::Install(world, std::make_unique<IslandTowerLooksView>());
  ForEachIsland(world, [](IslandRuntime& r) { Dress(r.gameObject()); });
  auto& listening = world.Service<Listening>();
  listening.owners = ViewEvent<WorldMapOwnersShown>::Subscribe(world, [&world](const WorldMapOwnersShown& e) {
    IslandBannerWorldUI::SetAll(world, e.islandIds, e.tags);
    // The owner labels follow the same lists: a listed island with a tag has an owner (the
    // lists name no guild ids, and an ownership call may never come on this client).
    ForEachIsland(world, [&](IslandRuntime& r) {
      auto* label = r.gameObject().GetComponentInChildren<IslandOwnerWorldUI>(true);
      if (!label) return;
      std::string tag;
      // A missing list leaves the tag empty, so the label turns ownerless. Only the common length
      // is read, and the last entry for the island decides.
      if (e.islandIds && e.tags)
        for (size_t i = 0; i < std::min(e.islandIds->size(), e.tags->size()); ++i)
          if ((*e.islandIds)[i] == r.islandId) tag = (*e.tags)[i];
      label->Show(!tag.empty(), tag);
    });
  });
  listening.owner = ViewEvent<IslandOwnerShown>::Subscribe(world, [&world](const IslandOwnerShown& e) {
    IslandBannerWorldUI::SetTag(world, e.islandId, e.ownerTag);
    ForEachIsland(world, [&](IslandRuntime& r) {
      // Returns from the lambda only, so the walk goes on to the next island.
      if (r.islandId != e.islandId) return;
      // This event carries the owner's guild id, so Refresh is used rather than Show: an id below
      // 1 shows ownerless even with a tag.
      if (auto* label = r.gameObject().GetComponentInChildren<IslandOwnerWorldUI>(true))
        label->Refresh(e.ownerGuildId, e.ownerTag);
    });
  });
}

}  // namespace tdw::IslandViews
