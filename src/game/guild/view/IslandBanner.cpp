/*
 * Hangs a flag with a tag text on an island and keeps it current from the world's
 * IslandBannerCache. Ensure finds or makes the banner, Build assembles the flag and its text, and
 * OnEnable and OnDisable enter it in the cache's list of live banners and take it out again.
 * SetTag and SetAll change the cached tags first and then call RefreshAll, so the listed banners
 * redraw from the new state.
 */
#include "game/guild/view/IslandBanner.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/guild/IslandManager.h"
#include "game/guild/IslandRuntime.h"
#include "net/NetworkServer.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

namespace {
bool Headless(const engine::World& w) { return DedicatedServer::ActiveIn(w) || !w.hasGraphicsDevice(); }
IslandBannerCache& Cache(engine::World& w) { return w.Service<IslandBannerCache>(); }
}  // namespace

std::string IslandBannerWorldUI::FlagText(std::string_view tag) {
  const std::string trimmed = util::Trim(tag);
  // A tag is the players' own text: it shows as written on every screen, never as markup.
  return trimmed.empty() ? std::string() : "[" + ui::RichText::Escape(trimmed) + "]";
}

IslandBannerWorldUI* IslandBannerWorldUI::Ensure(engine::GameObject* island) {
  if (!island || Headless(island->world())) return nullptr;
  auto* runtime = island->GetComponent<IslandRuntime>();
  const int32_t id = runtime ? runtime->islandId : 0;
  // The search includes inactive children, so a banner on a hidden map is reused rather than
  // doubled.
  if (auto* existing = island->GetComponentInChildren<IslandBannerWorldUI>(true)) {
    existing->islandId = id;
    existing->Refresh();
    return existing;
  }
  engine::World& w = island->world();
  engine::GameObject* go = w.CreateObject("IslandBanner", island);
  go->transform().localPosition = {BannerFootLocal.x, BannerFootLocal.y, 0};
  const engine::Vec3 s = island->transform().lossyScale();
  // Cancels the island's own scale so the flag keeps one world size: an island scaled by 2 gives
  // 0.5 here. The floor of 0.01 keeps a zero scale out of the division.
  go->transform().localScale = {1 / std::max(s.x, 0.01f), 1 / std::max(s.y, 0.01f), 1};
  auto* banner = go->AddComponent<IslandBannerWorldUI>();
  banner->islandId = id;
  banner->Build(*island);
  return banner;
}

void IslandBannerWorldUI::Build(engine::GameObject& island) {
  engine::World& w = world();
  IslandBannerCache& cache = Cache(w);
  // spriteTried records the attempt, not its success, so a missing picture is not loaded again for
  // every island.
  if (!cache.cachedSprite && !cache.spriteTried) {
    cache.spriteTried = true;
    cache.cachedSprite = render::PixelSprite::LoadPicture(SpritePath);
  }
  auto* flag = gameObject().AddComponent<render::SpriteRenderer>();
  flag->sprite = cache.cachedSprite;
  if (auto* islandRenderer = island.GetComponent<render::SpriteRenderer>()) {
    flag->sortingLayer = islandRenderer->sortingLayer;
    flag->sortingOrder = islandRenderer->sortingOrder + 1;
  } else {
    flag->sortingLayer = 0;
    flag->sortingOrder = 2;
  }
  bannerRenderer = flag;

  engine::GameObject* text = w.CreateObject("OwnerTag", &gameObject());
  text->transform().localPosition = {FlagCenterLocal.x, FlagCenterLocal.y, -0.01f};
  text->transform().localScale = {TextUnit, TextUnit, 1};
  // The rectangle is counted in font units, so the world size is divided by TextUnit: 0.82 by 0.45
  // becomes 8.2 by 4.5.
  ui::RectTransform::Ensure(text)->sizeDelta = {FlagTextSize.x / TextUnit, FlagTextSize.y / TextUnit};
  auto* canvas = text->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::WorldSpace;
  canvas->sortingOrder = flag->sortingOrder + 1;
  auto* t = text->AddComponent<ui::Text>();
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Overflow;
  t->enableAutoSizing = true;
  t->fontSizeMin = 0.6f;
  t->fontSizeMax = 3.2f;
  t->fontSize = 3.2f;
  t->fontStyle = ui::FontStyle::Bold;
  t->color = render::Color::White();
  t->outlineShare = 0.18f;
  t->outlineColor = render::Color::FromBytes(16, 20, 42, 255);
  t->raycastTarget = false;
  tagText = t;
  // Run by hand now that tagText is linked, since Refresh does nothing without it. The duplicate
  // test in OnEnable keeps the banner listed once however often it runs.
  OnEnable();
}

// A banner of a hidden map misses the redraws; it catches up when its map shows again.
void IslandBannerWorldUI::OnEnable() {
  auto& list = Cache(world()).instances;
  if (std::none_of(list.begin(), list.end(), [this](const auto& h) { return h.Get() == this; })) list.push_back(this);
  Refresh();
}

void IslandBannerWorldUI::OnDisable() {
  auto& list = Cache(world()).instances;
  std::erase_if(list, [this](const auto& h) { return h.Get() == this; });
}

void IslandBannerWorldUI::Refresh() {
  ui::Text* t = tagText.Get();
  if (!t) return;
  const auto& tags = Cache(world()).tagByIsland;
  std::string tag;
  // The cached tag wins; the registry is asked only for an island with no cached entry, and only
  // while a server is active.
  if (auto it = tags.find(islandId); it != tags.end()) {
    tag = it->second;
  } else if (auto* registry = IslandManager::Instance(); registry && net::NetworkServer::Active()) {
    // A host knows every owner itself.
    if (registry->GetOwnerGuildId(islandId) > 0) tag = registry->GetOwnerTag(islandId);
  }
  t->text = FlagText(tag);
  // Only the text child is switched. The bare flag stays up, and the banner itself is not
  // disabled, which would change the instance list while RefreshAll walks it.
  t->gameObject().SetActive(!t->text.empty());
}

void IslandBannerWorldUI::SetTag(engine::World& world, int32_t islandId, std::optional<std::string_view> tag) {
  if (islandId < 1) return;
  // A missing tag is treated like a blank one: both erase the island's entry.
  const std::string trimmed = util::Trim(tag.value_or(""));
  auto& tags = Cache(world).tagByIsland;
  if (trimmed.empty())
    tags.erase(islandId);
  else
    tags[islandId] = trimmed;
  RefreshAll(world);
}

void IslandBannerWorldUI::SetAll(engine::World& world, const std::optional<std::vector<int32_t>>& islandIds,
                                 const std::optional<std::vector<std::string>>& tags) {
  auto& cache = Cache(world).tagByIsland;
  // Cleared first so that islands absent from the new lists lose their tags.
  cache.clear();
  if (islandIds && tags) {
    // Three ids with two tags use two pairs. When an id repeats, its last non-blank tag stays.
    const size_t n = std::min(islandIds->size(), tags->size());
    for (size_t i = 0; i < n; ++i) {
      std::string trimmed = util::Trim((*tags)[i]);
      if ((*islandIds)[i] >= 1 && !trimmed.empty()) cache[(*islandIds)[i]] = std::move(trimmed);
    }
  }
  RefreshAll(world);
}

void IslandBannerWorldUI::RefreshAll(engine::World& world) {
  auto& list = Cache(world).instances;
  // Walks backwards so that erasing a dead handle shifts only entries already visited.
  for (size_t i = list.size(); i-- > 0;) {
    if (IslandBannerWorldUI* b = list[i].Get())
      b->Refresh();
    else
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace tdw
